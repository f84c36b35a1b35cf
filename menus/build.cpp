/*
 * Builds a menu as a tree of heap records, panes holding linked entries and entries leading to
 * sub-panes. CreateMenu comes first and makes its menu the one being built; AddPane then opens a
 * pane, AddEntry fills the open one, EndPane goes back to the pane below, and FinishMenu sets the
 * selections for use. The stack of open panes kept here also serves the menu while it runs. Once
 * the shared out-of-memory flag is set, the building calls do nothing.
 */
#include <algorithm>

#include "menus/menus.h"
#include "runtime/heap.h"
#include "textfmt/textfmt.h"

MenuState Menus;

namespace {

// The memory test before every record: a block that does not fit sets the
// sticky flag, and the caller ends its operation where it is.
template <class T>
T* NewRecord() {
  T* record = HeapNew<T>();  // null exactly when MaxAvail() < sizeof(T)
  if (record == nullptr) Menus.MenuOutOfMemory = true;
  return record;
}

std::uint8_t FrameWidth(const MenuPane& pane) { return pane.Frameless ? 0 : 1; }

}  // namespace

void InitMenus() { Menus = MenuState{}; }

Menu* CreateMenu(const MenuKeySet& selectKeys, EntryTextHook textHook) {
  if (Menus.MenuOutOfMemory) return nullptr;
  Menu* menu = NewRecord<Menu>();
  if (menu == nullptr) return nullptr;
  menu->SelectKeys = selectKeys;
  menu->TextHook = textHook;
  Menus.BuildingMenu = menu;
  return menu;
}

void AddPane(std::uint8_t left, std::uint8_t top, std::uint8_t helpRow, std::uint8_t orientation,
             const FrameChars& frame, const ColourSet& colours, const ShortString& header) {
  if (Menus.MenuOutOfMemory || Menus.BuildingMenu == nullptr) return;
  MenuPane* pane = NewRecord<MenuPane>();
  if (pane == nullptr) return;
  if (!header.Empty()) {
    pane->Header = StoreString(header);
    if (pane->Header == nullptr) {
      Menus.MenuOutOfMemory = true;
      return;
    }
  }
  pane->Orientation = orientation;
  pane->Frame = frame;
  pane->Frameless = frame == NoFrame;
  // A corner off the screen is moved onto its edge, so that every box drawn
  // lies inside the rectangle its pane saves.
  pane->Left = std::clamp<std::uint8_t>(left, 1, ScreenWidth);
  pane->Top = std::clamp<std::uint8_t>(top, 1, ScreenHeight);
  pane->HelpRow = helpRow;
  for (std::size_t i = 0; i < colours.size(); ++i)
    pane->Colours[i] = Display.AdaptColours ? AdaptAttr(colours[i]) : colours[i];

  // The smallest box, before any entry. Framed at Top 5, a vertical pane ends at row 6, just its
  // two borders, and each entry adds a row; a horizontal one ends at row 7, with its single row of
  // entries inside. A frameless vertical pane starts with Bottom one above Top, which cannot wrap
  // because Top is at least 1.
  std::uint8_t w = FrameWidth(*pane);
  pane->Right = static_cast<std::uint8_t>(pane->Left + 3 * w);
  pane->Bottom = static_cast<std::uint8_t>(pane->Top + 2 * w - (orientation == 0 ? 1 : 0));
  ClampToScreen(pane->Right, pane->Bottom);

  // The new pane belongs to the entry added last in the open pane. This must precede PushPane,
  // which makes the new pane the current one.
  MenuPane* open = Menus.BuildingMenu->CurrentPane;
  if (open != nullptr && open->CurrentEntry != nullptr) open->CurrentEntry->SubPane = pane;
  PushPane(Menus.BuildingMenu, pane);
}

void AddEntry(const ShortString& name, std::uint8_t position, std::uint8_t letterPos,
              std::int32_t code, const ShortString& help) {
  if (Menus.MenuOutOfMemory || Menus.BuildingMenu == nullptr) return;
  MenuPane* pane = Menus.BuildingMenu->CurrentPane;
  // A pane on the screen keeps its size: its saved region must fit it.
  if (pane == nullptr || pane->SavedBox != nullptr) return;

  std::uint8_t* storedName = StoreString(name);
  // Help stays null when the name found no room, so one test covers both strings.
  std::uint8_t* storedHelp = storedName != nullptr ? StoreString(help) : nullptr;
  if (storedHelp == nullptr) {
    Menus.MenuOutOfMemory = true;
    return;
  }
  // The entry is linked only after its strings and its record exist, so running out of memory
  // leaves the list as it was.
  MenuEntry* entry = NewRecord<MenuEntry>();
  if (entry == nullptr) return;
  entry->Position = position;
  entry->LetterPos = letterPos;
  entry->Code = code;
  entry->Name = storedName;
  entry->Help = storedHelp;

  // The entry goes in after the current one and becomes current itself, so successive calls keep
  // their order. Its own links are set first, while after->Next still names the old follower.
  MenuEntry* after = pane->CurrentEntry;
  if (after == nullptr) {
    pane->FirstEntry = entry;
    pane->LastEntry = entry;
  } else {
    entry->Prev = after;
    entry->Next = after->Next;
    if (after->Next != nullptr) after->Next->Prev = entry;
    after->Next = entry;
    if (after == pane->LastEntry) pane->LastEntry = entry;
  }
  pane->CurrentEntry = entry;

  // Bytes, as the record holds them: a sum past 255 wraps.
  std::uint8_t w = FrameWidth(*pane);
  std::uint8_t candidate;
  if (pane->Orientation == 0) {
    pane->Bottom = static_cast<std::uint8_t>(pane->Bottom + 1);
    // With a frame, Left 10 and a name of 5, the edge is column 18: two borders, a blank on either
    // side and the text. Without a frame it is column 14, the text alone.
    candidate = static_cast<std::uint8_t>(pane->Left - 1 + 4 * w + name.Length());
  } else {
    const MenuEntry* last = pane->LastEntry;
    // Name[0] counts as the length of the stored name. With a frame, Left 1, Position 2 and length
    // 4, the text fills columns 3 to 6 and the border stands at 8.
    candidate = static_cast<std::uint8_t>(pane->Left + w + last->Position + last->Name[0]);
  }
  // The box only widens, so a shorter name leaves room for the longest.
  if (pane->Right < candidate) pane->Right = candidate;
  ClampToScreen(pane->Right, pane->Bottom);
}

void EndPane() { PopPane(Menus.BuildingMenu); }

void FinishMenu(Menu* menu) {
  if (Menus.MenuOutOfMemory || menu == nullptr) return;
  // Building leaves the last entry added current in each pane; the menu should open on the first.
  ResetCurrentEntries(menu->TopPane);
}

void PushPane(Menu* menu, MenuPane* pane) {
  if (Menus.MenuOutOfMemory || menu == nullptr || pane == nullptr) return;
  PaneStackNode* node = NewRecord<PaneStackNode>();
  if (node == nullptr) return;
  // The first pane ever pushed becomes the root and stays so when the stack empties, which lets
  // RunMenu show the menu again.
  if (menu->TopPane == nullptr) menu->TopPane = pane;
  node->Pane = pane;
  node->Below = menu->PaneStack;
  menu->PaneStack = node;
  menu->CurrentPane = pane;
}

void PopPane(Menu* menu) {
  if (!Menus.MenuOutOfMemory) PopPaneNode(menu);
}

// Works even after memory has run out, unlike PopPane, because CloseMenu must still empty the
// stack then. Only the stack node is freed; the pane stays in the tree.
void PopPaneNode(Menu* menu) {
  if (menu == nullptr || menu->PaneStack == nullptr) return;
  PaneStackNode* node = menu->PaneStack;
  menu->PaneStack = node->Below;
  menu->CurrentPane = menu->PaneStack != nullptr ? menu->PaneStack->Pane : nullptr;
  HeapDispose(node);
}

void PopAllPanes(Menu* menu) {
  // PopPane does nothing once memory has run out; stop rather than spin.
  while (menu != nullptr && menu->PaneStack != nullptr && !Menus.MenuOutOfMemory) PopPane(menu);
}

void ClampToScreen(std::uint8_t& right, std::uint8_t& bottom) {
  right = std::min<std::uint8_t>(right, ScreenWidth);
  bottom = std::min<std::uint8_t>(bottom, ScreenHeight);
}

void ResetCurrentEntries(MenuPane* pane) {
  if (pane == nullptr) return;
  pane->CurrentEntry = pane->FirstEntry;
  // Recurses once per level of sub-panes, so the panes must form a tree: a pane reachable from
  // itself would never end.
  for (MenuEntry* entry = pane->FirstEntry; entry != nullptr; entry = entry->Next)
    if (entry->SubPane != nullptr) ResetCurrentEntries(entry->SubPane);
}
