// Small menus on the scripted terminal. The screen under a menu is painted
// with a different character and attribute in every cell, so whatever a
// pane covers, or fails to give back, shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menus.h"
#include "textfmt/textfmt.h"
#include "support/scripted_run.h"

inline constexpr FrameChars DoubleFrame = {0xC9, 0xC8, 0xBB, 0xBC, 0xCD, 0xBA};
// Frame, header, body, selected, select letter, help: all different.
inline constexpr ColourSet TestColours = {0x1F, 0x1E, 0x17, 0x71, 0x1C, 0x30};

inline void PaintBackground() {
  for (int row = 1; row <= ScreenHeight; ++row)
    for (int column = 1; column <= ScreenWidth; ++column) {
      ShortString c;
      c.Append(static_cast<std::uint8_t>('!' + (row * 7 + column) % 90));
      WriteText(c, row, column, static_cast<Attr>(0x40 + (row * 13 + column) % 0x40));
    }
}

inline MenuKeySet SelectKeySet(std::initializer_list<MenuKey> keys) {
  MenuKeySet set;
  for (MenuKey key : keys) set.set(key);
  return set;
}

// Runs body on a painted screen with the menu system's start values.
template <class Body>
void RunOnScreen(ScriptedTerminal& term, Body body) {
  int exitCode = RunScripted(term, [&] {
    InitMenus();
    PaintBackground();
    body();
  });
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(term.RanOutOfKeys);
}

struct MenuResult {
  std::int32_t Code;
  MenuKey Key;
  friend bool operator==(const MenuResult&, const MenuResult&) = default;
  friend std::ostream& operator<<(std::ostream& out, const MenuResult& r) {
    return out << "{code " << r.Code << ", key " << int{r.Key} << "}";
  }
};

inline MenuResult RunOnce(Menu* menu) {
  MenuKey key = 0xEE;
  std::int32_t code = RunMenu(menu, key);
  return {code, key};
}

// Builds a menu with build and runs it once on keys.
template <class Build>
MenuResult RunWithKeys(const std::vector<KeyCode>& keys, Build build) {
  ScriptedTerminal term(keys);
  MenuResult result{-1, 0};
  RunOnScreen(term, [&] { result = RunOnce(build()); });
  EXPECT_EQ(term.KeysLeft(), 0u) << "keys left unread";
  return result;
}

inline Attr AttrAt(const ScreenBuffer& screen, int row, int column) {
  return screen.At(row, column).Attribute;
}

// The attributes of count cells from (row, column) on, all equal to attr.
inline bool AllAttr(const ScreenBuffer& screen, int row, int column, int count, Attr attr) {
  for (int i = 0; i < count; ++i)
    if (AttrAt(screen, row, column + i) != attr) return false;
  return true;
}

inline std::string Text(const std::uint8_t* stored) { return FetchString(stored).Str(); }

// A framed top pane at (10, 3), columns 10-18, rows 3-8, help on row 1:
//   Alpha (code 1), Beta (2, opens the sub-pane), Again (3, the same select
//   letter as Alpha), Quit (4);
// Beta's pane at (30, 5), columns 30-36, rows 5-9: One (21), Two (22, letter
//   "w", empty help), Bad (23, no select letter).
// "q" and F1 are select keys.
inline Menu* BuildSample(EntryTextHook hook = nullptr) {
  Menu* menu = CreateMenu(SelectKeySet({'q', 0xBB}), hook);
  AddPane(10, 3, 1, 0, DoubleFrame, TestColours, "Menu");
  AddEntry("Alpha", 1, 1, 1, "First entry");
  AddEntry("Beta", 2, 1, 2, "Opens more");
  AddPane(30, 5, 1, 0, DoubleFrame, TestColours, "");
  AddEntry("One", 1, 1, 21, "Help one");
  AddEntry("Two", 2, 2, 22, "");
  AddEntry("Bad", 3, 0, 23, "No letter");
  EndPane();
  AddEntry("Again", 3, 1, 3, "Same letter as Alpha");
  AddEntry("Quit", 4, 1, 4, "Leave");
  EndPane();
  FinishMenu(menu);
  return menu;
}

struct Area {
  int Left, Top, Right, Bottom;
  bool Holds(int row, int column) const {
    return row >= Top && row <= Bottom && column >= Left && column <= Right;
  }
};

// How many cells differ between a and b outside all the areas.
inline int ChangedOutside(const ScreenBuffer& a, const ScreenBuffer& b, std::initializer_list<Area> areas) {
  int changed = 0;
  for (int row = 1; row <= ScreenHeight; ++row)
    for (int column = 1; column <= ScreenWidth; ++column) {
      bool inside = false;
      for (const Area& area : areas) inside = inside || area.Holds(row, column);
      if (!inside && !(a.At(row, column) == b.At(row, column))) ++changed;
    }
  return changed;
}

inline Area Row(int row) { return {1, row, ScreenWidth, row}; }
