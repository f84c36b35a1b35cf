// Pull-down menus: a tree of panes and entries on the heap, built by a fixed
// sequence of calls, then run with the keyboard and closed again.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "runtime/shortstring.h"
#include "screen/keys.h"
#include "screen/screen.h"

// Frame, header, body, selected entry, select letter, help line.
using ColourSet = std::array<Attr, 6>;
using MenuKeySet = std::bitset<256>;
using EntryTextHook = ShortString (*)(const ShortString& text, std::int32_t code);

inline constexpr FrameChars NoFrame = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

struct MenuPane;

struct MenuEntry {
  std::uint8_t Position;
  std::uint8_t LetterPos;
  std::int32_t Code;
  std::uint8_t* Name;  // heap strings (StoreString)
  std::uint8_t* Help;
  MenuEntry* Next;
  MenuEntry* Prev;
  MenuPane* SubPane;
};

struct MenuPane {
  std::uint8_t Left;
  std::uint8_t Top;
  std::uint8_t Right;
  std::uint8_t Bottom;
  std::uint8_t HelpRow;      // 0: no help line
  std::uint8_t Orientation;  // 0 vertical, 1 horizontal
  FrameChars Frame;
  ColourSet Colours;
  bool Frameless;
  std::uint8_t* Header;
  MenuEntry* FirstEntry;
  MenuEntry* LastEntry;
  MenuEntry* CurrentEntry;
  std::uint8_t* SavedBox;  // saved screen regions while shown
  std::uint8_t* SavedHelp;
};

struct PaneStackNode {
  MenuPane* Pane;
  PaneStackNode* Below;
};

struct Menu {
  MenuPane* TopPane;
  MenuPane* CurrentPane;
  PaneStackNode* PaneStack;
  EntryTextHook TextHook;
  MenuKeySet SelectKeys;
  bool OnScreen;
  // The last run ended with a click outside the top pane: it ended as Esc
  // does, but the user meant to leave the menu.
  bool ClickedOutside;
};

// The menu system's state. MenuOutOfMemory is sticky: set by the first
// failed memory test, never cleared in a run. BuildingMenu is the tree the
// building calls add to.
struct MenuState {
  bool MenuOutOfMemory = false;
  Menu* BuildingMenu = nullptr;
  bool HideCursorInMenu = true;
};
extern MenuState Menus;

// The menu system's start values (MenuOutOfMemory cleared).
void InitMenus();

// Building.
Menu* CreateMenu(const MenuKeySet& selectKeys, EntryTextHook textHook);
void AddPane(std::uint8_t left, std::uint8_t top, std::uint8_t helpRow, std::uint8_t orientation,
             const FrameChars& frame, const ColourSet& colours, const ShortString& header);
void AddEntry(const ShortString& name, std::uint8_t position, std::uint8_t letterPos,
              std::int32_t code, const ShortString& help);
void EndPane();
void FinishMenu(Menu* menu);

void PushPane(Menu* menu, MenuPane* pane);
void PopPane(Menu* menu);
void PopAllPanes(Menu* menu);
// PopPane without the out-of-memory test, so that CloseMenu can always empty the stack.
void PopPaneNode(Menu* menu);
void ClampToScreen(std::uint8_t& right, std::uint8_t& bottom);
void ResetCurrentEntries(MenuPane* pane);

// Running.
enum MenuAction : std::uint8_t {
  ActNone,
  ActPrevious,
  ActNext,
  ActParentPrevious,
  ActParentNext,
  ActFirst,
  ActLast,
  ActSelectKey,
  ActEnter,
  ActBack,
};

std::int32_t RunMenu(Menu* menu, MenuKey& key);
void CloseMenu(Menu* menu, bool reset);
