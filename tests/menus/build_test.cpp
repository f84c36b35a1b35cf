/*
 * Checks how the calls that build a menu size its boxes, link its panes and entries, and give up
 * when the heap runs short. Each case runs on a scripted terminal inside RunOnScreen and works
 * through the shared Menus state: CreateMenu starts a menu, AddPane opens a pane and makes it
 * current, AddEntry fills the current pane, and EndPane goes back to the pane that was open
 * before. FinishMenu comes last and puts the selection on the first entries. Once MenuOutOfMemory
 * is set, the build calls that follow change nothing.
 */
#include <string>
#include <utility>
#include <vector>

#include "menu_support.h"
#include "runtime/heap.h"

namespace {

// Follows Next from FirstEntry, while NamesBackwards follows Prev from LastEntry. Comparing both
// catches an insertion that mends the links in one direction only. An empty pane gives an empty
// list.
std::vector<std::string> Names(const MenuPane* pane) {
  std::vector<std::string> names;
  for (const MenuEntry* e = pane->FirstEntry; e != nullptr; e = e->Next) names.push_back(Text(e->Name));
  return names;
}

std::vector<std::string> NamesBackwards(const MenuPane* pane) {
  std::vector<std::string> names;
  for (const MenuEntry* e = pane->LastEntry; e != nullptr; e = e->Prev) names.push_back(Text(e->Name));
  return names;
}

// Gives the first entry of that name, or null when the pane has none. The tests use the result
// without a check, so they ask only for names they expect to be there.
MenuEntry* Entry(const MenuPane* pane, const std::string& name) {
  for (MenuEntry* e = pane->FirstEntry; e != nullptr; e = e->Next)
    if (Text(e->Name) == name) return e;
  return nullptr;
}

struct BoxCase {
  const char* What;
  std::uint8_t Left, Top, Orientation;
  bool Framed;
  // In a horizontal pane the position is part of the width: "Edit" at 8 in a framed pane from
  // column 10 ends at 10 + 8 + 4 = 22, which puts the frame on 23.
  std::vector<std::pair<std::string, std::uint8_t>> Entries;  // name, position
  int Right, Bottom;
};

// A vertical pane is as wide as its longest name. Framed, "Defgh" gives 10 + 3 + 5 = 18 and three
// entries give a bottom of 5 + 3 + 1 = 9; frameless, the right edge is 10 - 1 + 5 = 14. A
// frameless empty pane has no rows, so it ends at 4, one above its top. Sums beyond the screen are
// cut: 70 + 3 + 17 = 90 becomes 80, and 20 + 8 + 1 = 29 becomes 25.
TEST(MenuBoxes, SizeFollowsFrameOrientationAndEntries) {
  const std::string e8[] = {"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8"};
  std::vector<std::pair<std::string, std::uint8_t>> eight;
  for (std::uint8_t i = 0; i < 8; ++i) eight.push_back({e8[i], static_cast<std::uint8_t>(i + 1)});
  const BoxCase cases[] = {
      {"framed vertical, empty", 10, 5, 0, true, {}, 13, 6},
      {"frameless vertical, empty", 10, 5, 0, false, {}, 10, 4},
      {"framed horizontal, empty", 10, 5, 1, true, {}, 13, 7},
      {"frameless horizontal, empty", 10, 5, 1, false, {}, 10, 5},
      {"framed vertical", 10, 5, 0, true, {{"Abc", 1}, {"Defgh", 2}, {"I", 3}}, 18, 9},
      {"frameless vertical", 10, 5, 0, false, {{"Abc", 0}, {"Defgh", 1}}, 14, 6},
      {"framed horizontal", 10, 5, 1, true, {{"File", 2}, {"Edit", 8}}, 23, 7},
      {"frameless horizontal", 10, 5, 1, false, {{"File", 0}, {"Edit", 6}}, 20, 5},
      {"a name past column 80", 70, 5, 0, true, {{"A long entry name", 1}}, 80, 7},
      {"more entries than rows", 10, 20, 0, true, eight, 15, 25},
      // 42 - 1 + 4 + 220 is 265, which a byte holds as 9: Right stays.
      {"a width sum past 255 wraps", 42, 2, 0, true, {{std::string(220, 'n'), 1}}, 45, 4},
  };
  ScriptedTerminal term;
  RunOnScreen(term, [&] {
    for (const BoxCase& c : cases) {
      SCOPED_TRACE(c.What);
      CreateMenu({}, nullptr);
      AddPane(c.Left, c.Top, 0, c.Orientation, c.Framed ? DoubleFrame : NoFrame, TestColours, "");
      // Taken before EndPane, after which this pane is no longer the current one.
      MenuPane* pane = Menus.BuildingMenu->CurrentPane;
      for (const auto& [name, position] : c.Entries) AddEntry(std::string_view(name), position, 1, 0, "");
      EndPane();
      EXPECT_EQ(pane->Right, c.Right);
      EXPECT_EQ(pane->Bottom, c.Bottom);
      EXPECT_FALSE(Menus.MenuOutOfMemory);
    }
  });
}

// The size is worked out from the corrected corner: 0,0 becomes 1,1, and an empty framed pane
// there reaches 1 + 3 = 4 and 1 + 1 = 2. From 80,25 the same sums would give 83 and 26, so both
// edges are held at the screen's last column and row.
TEST(MenuBoxes, CornerOffTheScreenIsMovedOntoIt) {
  ScriptedTerminal term;
  RunOnScreen(term, [&] {
    CreateMenu({}, nullptr);
    AddPane(0, 0, 0, 0, DoubleFrame, TestColours, "");
    const MenuPane* low = Menus.BuildingMenu->CurrentPane;
    EXPECT_EQ(low->Left, 1);
    EXPECT_EQ(low->Top, 1);
    EXPECT_EQ(low->Right, 4);
    EXPECT_EQ(low->Bottom, 2);
    AddPane(200, 40, 0, 0, DoubleFrame, TestColours, "");
    const MenuPane* high = Menus.BuildingMenu->CurrentPane;
    EXPECT_EQ(high->Left, 80);
    EXPECT_EQ(high->Top, 25);
    EXPECT_EQ(high->Right, 80);
    EXPECT_EQ(high->Bottom, 25);
  });
}

TEST(MenuTree, EntriesKeepCallOrderAndSubPanesHangUnderTheEntryAddedLast) {
  ScriptedTerminal term;
  RunOnScreen(term, [&] {
    Menu* menu = CreateMenu({}, nullptr);
    EXPECT_EQ(Menus.BuildingMenu, menu);
    AddPane(1, 1, 0, 0, DoubleFrame, TestColours, "");
    // No entry yet: this pane hangs under nothing.
    AddPane(40, 1, 0, 0, DoubleFrame, TestColours, "");
    // Goes into the pane that hangs under nothing, so it must not turn up among the top pane's
    // names below.
    AddEntry("Lost", 1, 1, 99, "");
    EndPane();
    AddEntry("A", 1, 1, 10, "help A");
    AddEntry("B", 2, 0, 11, "");
    AddPane(20, 2, 0, 0, DoubleFrame, TestColours, "");
    AddEntry("x", 1, 1, 20, "");
    EndPane();
    AddEntry("C", 3, 1, 12, "");
    AddPane(20, 4, 0, 0, DoubleFrame, TestColours, "");
    AddEntry("replaced", 1, 1, 30, "");
    EndPane();
    // C is still the entry added last, so this pane takes the place of the one holding "replaced"
    // as C's SubPane.
    AddPane(20, 4, 0, 0, DoubleFrame, TestColours, "");
    AddEntry("y", 1, 1, 31, "");
    AddEntry("z", 2, 1, 32, "");
    EndPane();
    EndPane();

    const MenuPane* top = menu->TopPane;
    EXPECT_EQ(Names(top), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(NamesBackwards(top), (std::vector<std::string>{"C", "B", "A"}));
    const MenuEntry* a = Entry(top, "A");
    EXPECT_EQ((std::vector<int>{a->Position, a->LetterPos, a->Code}), (std::vector<int>{1, 1, 10}));
    EXPECT_EQ(Text(a->Help), "help A");
    EXPECT_EQ(a->SubPane, nullptr);
    EXPECT_EQ(Names(Entry(top, "B")->SubPane), (std::vector<std::string>{"x"}));
    const MenuPane* c = Entry(top, "C")->SubPane;
    EXPECT_EQ(Names(c), (std::vector<std::string>{"y", "z"}));
    EXPECT_EQ(menu->PaneStack, nullptr);
    EXPECT_EQ(menu->CurrentPane, nullptr);
    // Building leaves the selection on the entry added last. FinishMenu has to move it to the
    // first entry in the sub-panes too, hence the check of C's pane.
    EXPECT_EQ(top->CurrentEntry, Entry(top, "C"));

    FinishMenu(menu);
    EXPECT_EQ(top->CurrentEntry, top->FirstEntry);
    EXPECT_EQ(c->CurrentEntry, c->FirstEntry);
    EXPECT_FALSE(Menus.MenuOutOfMemory);
  });
}

TEST(MenuTree, AddEntryAfterEndPaneGoesAfterTheOpeningEntry) {
  ScriptedTerminal term;
  RunOnScreen(term, [&] {
    Menu* menu = CreateMenu({}, nullptr);
    AddPane(1, 1, 0, 0, DoubleFrame, TestColours, "");
    AddEntry("first", 1, 1, 1, "");
    AddEntry("last", 2, 1, 2, "");
    MenuPane* top = menu->TopPane;
    // AddEntry links after CurrentEntry, not at the end of the list. With "first" selected,
    // "middle" must land between the two, and LastEntry must stay "last".
    top->CurrentEntry = top->FirstEntry;  // as a finished menu has it
    AddPane(20, 2, 0, 0, DoubleFrame, TestColours, "");
    EndPane();
    AddEntry("middle", 3, 1, 3, "");
    EndPane();
    EXPECT_EQ(Names(top), (std::vector<std::string>{"first", "middle", "last"}));
    EXPECT_EQ(NamesBackwards(top), (std::vector<std::string>{"last", "middle", "first"}));
  });
}

// Colours are replaced only when the terminal has none and AdaptColours is on; in the other two
// cases the set is stored as given. An empty header is stored as null.
TEST(MenuTree, PaneKeepsHeaderFrameAndAdaptedColours) {
  struct Case {
    bool ColourTerminal, Adapt;
    ColourSet Stored;
  };
  constexpr ColourSet colours = {0x1F, 0x0E, 0x02, 0x71, 0x0C, 0x00};
  const Case cases[] = {
      {true, true, colours},
      {false, true, {0x70, 0x0F, 0x07, 0x70, 0x0F, 0x00}},
      {false, false, colours},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "colour " << c.ColourTerminal << ", adapt " << c.Adapt);
    ScriptedTerminal term;
    term.Colour = c.ColourTerminal;
    RunOnScreen(term, [&] {
      Display.AdaptColours = c.Adapt;
      CreateMenu({}, nullptr);
      AddPane(1, 1, 0, 0, DoubleFrame, colours, "");
      const MenuPane* framed = Menus.BuildingMenu->CurrentPane;
      AddPane(1, 1, 0, 0, NoFrame, TestColours, "Head");
      const MenuPane* frameless = Menus.BuildingMenu->CurrentPane;
      // A single frame byte that differs from 0xFF is enough for the pane to count as framed.
      AddPane(1, 1, 0, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xBA}, TestColours, "");
      const MenuPane* oneEdge = Menus.BuildingMenu->CurrentPane;
      EXPECT_EQ(framed->Colours, c.Stored);
      EXPECT_EQ(framed->Header, nullptr);
      EXPECT_FALSE(framed->Frameless);
      EXPECT_EQ(Text(frameless->Header), "Head");
      EXPECT_TRUE(frameless->Frameless);
      EXPECT_FALSE(oneEdge->Frameless);
    });
  }
}

TEST(MenuBuildMemory, ShortageStopsTheCallWhereItIsAndEveryLaterOne) {
  ScriptedTerminal term;
  RunOnScreen(term, [&] {
    Menu* menu = CreateMenu({}, nullptr);
    AddPane(1, 1, 0, 0, DoubleFrame, TestColours, "");
    AddEntry("Alpha", 1, 1, 1, "");
    MenuPane* top = menu->TopPane;
    // Room for the name "Beta" (5 bytes) but not for its help text.
    SetHeapLimit(HeapInUse() + 5);
    AddEntry("Beta", 2, 1, 2, "help");
    EXPECT_TRUE(Menus.MenuOutOfMemory);
    EXPECT_EQ(Names(top), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(top->Right, 1 + 3 + 5);

    // With room again, whatever the calls below leave undone is due to the flag alone, not to
    // another failed allocation.
    SetHeapLimit(DefaultHeapLimit);
    std::size_t used = HeapInUse();
    AddPane(10, 1, 0, 0, DoubleFrame, TestColours, "Head");
    AddEntry("Gamma", 3, 1, 3, "");
    EndPane();
    EndPane();
    // A null that FinishMenu would overwrite with the first entry if it still did its work.
    top->CurrentEntry = nullptr;
    FinishMenu(menu);
    EXPECT_EQ(HeapInUse(), used);
    EXPECT_EQ(top->FirstEntry->SubPane, nullptr);
    EXPECT_EQ(top->CurrentEntry, nullptr) << "FinishMenu did something";
    EXPECT_NE(menu->PaneStack, nullptr) << "EndPane popped";
    EXPECT_EQ(CreateMenu({}, nullptr), nullptr);
  });
}

// Every heap limit short of what the sample menu needs stops the build at
// some allocation; wherever it stops, the run shows nothing and reads no key.
TEST(MenuBuildMemory, AnyShortageMakesTheRunReturnAtOnce) {
  // Measured by one build under the default limit; the loop then tries each limit from 0 to 64
  // bytes beyond this.
  std::size_t needed = 0;
  {
    ScriptedTerminal term;
    RunOnScreen(term, [&] {
      BuildSample();
      needed = HeapInUse();
    });
  }
  for (std::size_t limit = 0; limit <= needed + 64; ++limit) {
    SCOPED_TRACE(testing::Message() << "heap limit " << limit);
    // The Enter key is there for a build that succeeds, where it chooses the entry with code 13.
    // After a failed build it must stay unread.
    ScriptedTerminal term({KeyEnter});
    RunOnScreen(term, [&] {
      SetHeapLimit(limit);
      Menu* menu = BuildSample();
      SetHeapLimit(DefaultHeapLimit);  // the run has room; only the build was short
      if (limit < needed) {
        EXPECT_TRUE(Menus.MenuOutOfMemory);
      }
      // Copied after the build, so that only what RunOnce and CloseMenu do to the cells or the
      // cursor can make a difference.
      ScreenBuffer before = Screen();
      if (!Menus.MenuOutOfMemory) {
        EXPECT_EQ(RunOnce(menu), (MenuResult{1, 13}));
        return;
      }
      EXPECT_EQ(RunOnce(menu), (MenuResult{0, 0}));
      CloseMenu(menu, true);
      EXPECT_TRUE(term.Frames.empty()) << "a key was read";
      EXPECT_EQ(Screen().Cells, before.Cells);
      EXPECT_EQ(Screen().CursorRow, before.CursorRow);
      EXPECT_EQ(Screen().CursorColumn, before.CursorColumn);
      EXPECT_EQ(Screen().Shape, before.Shape);
    });
  }
}

}  // namespace
