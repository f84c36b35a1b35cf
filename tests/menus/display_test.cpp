/*
 * Plays scripted keys against small menus and checks what each run returns, draws and keeps in
 * memory. A builder declares panes and entries, RunOnce runs the finished menu until a key ends
 * it, and CloseMenu takes it off the screen. term.Frames gets one screen for each key read, taken
 * before that key acts, so Frames[0] is the menu as first drawn and Frames[n] shows the effect of
 * key n-1. The frame numbers run on when a test runs several menus on one terminal. Most drawing
 * checks compare two screens and name the areas that may differ, so a stray cell anywhere else
 * fails.
 */
#include <string>
#include <vector>

#include "menu_support.h"
#include "runtime/heap.h"
#include "screen/keys.h"

namespace {

// The order follows TestColours: frame, header, body, selected, select letter, help. The six
// values all differ, so a cell drawn in the wrong role can't pass by chance.
constexpr Attr FrameAttr = TestColours[0], HeaderAttr = TestColours[1], BodyAttr = TestColours[2],
               SelectedAttr = TestColours[3], LetterAttr = TestColours[4], HelpAttr = TestColours[5];
// Left, top, right and bottom of the two BuildSample boxes. A framed vertical box is its longest
// name plus 4 columns and its entry count plus 2 rows: Alpha gives 5 + 4 = 9 columns, 10 to 18,
// and four entries give 6 rows, 3 to 8.
constexpr Area SampleTop = {10, 3, 18, 8};
constexpr Area SampleSub = {30, 5, 36, 9};

// A framed horizontal bar, columns 1-20, rows 2-4, with a header wider than
// its top edge; its entries on row 3 from columns 3, 9 and 15:
//   File: a pull-down at columns 2-9 with Open (11) and Save, which opens a
//     pane of its own with As text (13);
//   Edit: a pull-down at columns 8-16 with Copy (21) and Paste (22);
//   Help (30), without pull-down.
Menu* BuildBar() {
  Menu* menu = CreateMenu({}, nullptr);
  // The numbers are column, row, help row (0 for none) and 1 for a horizontal pane.
  AddPane(1, 2, 1, 1, DoubleFrame, TestColours, "A header wider than the bar");
  // The numbers after the name are the position in the pane, the place of the select letter in the
  // name (0 for none) and the code returned. Position 2 in a pane at column 1 puts File at column
  // 3.
  AddEntry("File", 2, 1, 0, "File things");
  // A pane added right after an entry becomes that entry's sub-pane, so the order of these calls
  // is the tree. Each AddPane needs its own EndPane before the next entry can go to the pane
  // above.
  AddPane(2, 5, 1, 0, DoubleFrame, TestColours, "");
  AddEntry("Open", 1, 1, 11, "");
  AddEntry("Save", 2, 1, 12, "");
  AddPane(12, 7, 1, 0, DoubleFrame, TestColours, "");
  AddEntry("As text", 1, 1, 13, "");
  EndPane();
  EndPane();
  AddEntry("Edit", 8, 1, 0, "Edit things");
  AddPane(8, 5, 1, 0, DoubleFrame, TestColours, "");
  AddEntry("Copy", 1, 1, 21, "");
  AddEntry("Paste", 2, 1, 22, "");
  EndPane();
  AddEntry("Help", 14, 1, 30, "No pull-down");
  EndPane();
  FinishMenu(menu);
  return menu;
}

// A vertical pane whose first two entries open frameless horizontal rows;
// Green, in the first row, opens a framed pane of its own.
Menu* BuildRows() {
  Menu* menu = CreateMenu({}, nullptr);
  AddPane(5, 5, 0, 0, DoubleFrame, TestColours, "");
  AddEntry("Colours", 1, 1, 0, "");
  AddPane(20, 5, 0, 1, NoFrame, TestColours, "");
  AddEntry("Red", 0, 1, 11, "");
  AddEntry("Green", 4, 1, 12, "");
  AddPane(30, 7, 0, 0, DoubleFrame, TestColours, "");
  AddEntry("Lime", 1, 1, 13, "");
  EndPane();
  EndPane();
  AddEntry("Sizes", 2, 1, 0, "");
  // This row is 4 cells wide: L at position 2, its one character and one blank after it. At 2
  // bytes a cell its background takes 8 bytes, less than a stack node, and the memory test below
  // depends on that, so longer names here would weaken it.
  AddPane(20, 6, 0, 1, NoFrame, TestColours, "");
  AddEntry("S", 0, 1, 21, "");
  AddEntry("L", 2, 1, 22, "");
  EndPane();
  AddEntry("Plain", 3, 1, 3, "");
  EndPane();
  FinishMenu(menu);
  return menu;
}

// BuildSample takes a hook with a default value, which a plain function pointer can't carry. This
// wrapper has the signature the Build fields need.
Menu* BuildSampleMenu() { return BuildSample(); }

// RunWithKeys fails when keys are left over or run out, so Expected also fixes the key at which
// the run must end: the last one in Keys.
struct KeyCase {
  const char* What;
  // A function rather than a finished menu, because the menu has to be built inside the scripted
  // run, after InitMenus.
  Menu* (*Build)();
  std::vector<KeyCode> Keys;
  MenuResult Expected;
};

// Expected holds the code of the entry selected at the end and the key that ended the run;
// choosing by letter reports 13, like Enter. So "Q" gives {4, 13}, choosing Quit, while "q" is a
// select key and gives {1, 'q'} with Alpha still selected. On the bar, Down opens File's
// pull-down, Right swaps it for Edit's with Copy selected, and Enter returns {21, 13}.
TEST(MenuKeys, EveryWayARunEnds) {
  const KeyCase cases[] = {
      {"Enter on the first entry", BuildSampleMenu, {KeyEnter}, {1, 13}},
      {"Down moves on", BuildSampleMenu, {KeyDown, KeyDown, KeyEnter}, {3, 13}},
      {"Up on the first wraps to the last", BuildSampleMenu, {KeyUp, KeyEnter}, {4, 13}},
      {"Down on the last wraps to the first", BuildSampleMenu, {KeyEnd, KeyDown, KeyEnter}, {1, 13}},
      {"End, then Home", BuildSampleMenu, {KeyEnd, KeyHome, KeyEnter}, {1, 13}},
      {"End", BuildSampleMenu, {KeyEnd, KeyEnter}, {4, 13}},
      {"a typed 0xD0 is Down", BuildSampleMenu, {CharKey(0xD0), KeyDown, KeyEnter}, {3, 13}},
      {"the earlier of two entries with one letter", BuildSampleMenu, Keys("a"), {1, 13}},
      {"a letter in upper case", BuildSampleMenu, Keys("Q"), {4, 13}},
      {"letters open a sub-pane and choose in it", BuildSampleMenu, Keys("bw"), {22, 13}},
      {"the same in upper case", BuildSampleMenu, Keys("BW"), {22, 13}},
      {"a select key beats Quit's letter", BuildSampleMenu, Keys("q"), {1, 'q'}},
      {"a select key opens nothing", BuildSampleMenu, {KeyDown, KeyF1}, {2, 0xBB}},
      {"a select key in a sub-pane", BuildSampleMenu, Keys("b") + std::vector{KeyF1}, {21, 0xBB}},
      {"Esc on the top pane", BuildSampleMenu, {KeyDown, KeyDown, KeyEsc}, {3, 27}},
      {"Esc in a sub-pane goes back", BuildSampleMenu, Keys("b") + std::vector{KeyEsc, KeyEsc}, {2, 27}},
      {"Right opens a sub-pane", BuildSampleMenu, {KeyDown, KeyRight, KeyEnter}, {21, 13}},
      {"Left opens a sub-pane", BuildSampleMenu, {KeyDown, KeyLeft, KeyEnter}, {21, 13}},
      {"Left and Right close nothing under a vertical pane", BuildSampleMenu,
       Keys("b") + std::vector{KeyRight, KeyLeft, KeyDown, KeyEnter}, {22, 13}},
      {"wrap-around in a sub-pane", BuildSampleMenu, Keys("b") + std::vector{KeyUp, KeyEnter}, {23, 13}},
      {"an entry without a letter is not typed", BuildSampleMenu, Keys("bb") + std::vector{KeyEnter}, {21, 13}},
      {"other keys are ignored", BuildSampleMenu, Keys("x9") + std::vector{KeyPgDn, KeyF2, KeyEnter}, {1, 13}},

      {"Down on the bar opens a pull-down", BuildBar, {KeyDown, KeyEnter}, {11, 13}},
      {"Up on the bar opens it too", BuildBar, {KeyUp, KeyEnter}, {11, 13}},
      {"a pane under a pull-down", BuildBar, {KeyDown, KeyDown, KeyRight, KeyEnter}, {21, 13}},
      {"Left on an entry with a pane moves along the bar", BuildBar, {KeyDown, KeyDown, KeyLeft, KeyEnter}, {30, 13}},
      {"Enter opens a pane under a pull-down", BuildBar, {KeyDown, KeyDown, KeyEnter, KeyEnter}, {13, 13}},
      {"Right moves along the bar", BuildBar, {KeyRight, KeyEnter, KeyEnter}, {21, 13}},
      {"Right in a pull-down opens the next one", BuildBar, {KeyDown, KeyRight, KeyEnter}, {21, 13}},
      {"Left in a pull-down wraps to an entry without one", BuildBar, {KeyDown, KeyLeft, KeyEnter}, {30, 13}},
      {"Up on a bar entry without pull-down", BuildBar, {KeyLeft, KeyUp, KeyEnter}, {30, 13}},
      {"Esc in a pull-down, then along the bar", BuildBar, {KeyDown, KeyEsc, KeyRight, KeyDown, KeyEnter}, {21, 13}},
      {"Esc on the bar", BuildBar, {KeyDown, KeyEsc, KeyEsc}, {0, 27}},

      {"Right wraps in a row", BuildRows, {KeyEnter, KeyRight, KeyRight, KeyEnter}, {11, 13}},
      {"Down in a row opens the next entry's row", BuildRows, {KeyEnter, KeyDown, KeyEnter}, {21, 13}},
      {"Up in a row wraps in the pane under it", BuildRows, {KeyEnter, KeyUp, KeyEnter}, {3, 13}},
      {"Down to an entry without a row", BuildRows, {KeyEnter, KeyDown, KeyDown, KeyEnter}, {3, 13}},
      {"Right opens a row, Left wraps in it", BuildRows, {KeyDown, KeyRight, KeyLeft, KeyEnter}, {22, 13}},
      {"Down in a row opens its entry's pane first", BuildRows, {KeyEnter, KeyRight, KeyDown, KeyEnter}, {13, 13}},
      {"Left in that pane moves along the row", BuildRows, {KeyEnter, KeyRight, KeyDown, KeyLeft, KeyEnter}, {11, 13}},
  };
  for (const KeyCase& c : cases) {
    // All cases share one test, so the trace is what tells which of them failed.
    SCOPED_TRACE(c.What);
    EXPECT_EQ(RunWithKeys(c.Keys, c.Build), c.Expected);
  }
}

TEST(MenuDraw, FramedVerticalPane) {
  // End moves from Alpha to Quit and Enter chooses it, hence code 4. The drawing checks use the
  // frame taken before End, with Alpha still selected.
  ScriptedTerminal term({KeyEnd, KeyEnter});
  RunOnScreen(term, [&] {
    // A place and a shape that the menu itself doesn't use, so the checks after the run show that
    // RunMenu puts both back, even though the menu is still on the screen.
    SetCursorPos(5, 20);
    CursorBlock();
    ScreenBuffer before = Screen();
    EXPECT_EQ(RunOnce(BuildSample()), (MenuResult{4, 13}));
    EXPECT_EQ(Screen().CursorColumn, 5);
    EXPECT_EQ(Screen().CursorRow, 20);
    EXPECT_EQ(Screen().Shape, CursorShape::Block);

    const ScreenBuffer& shown = term.Frames[0];
    // Nine cells: the corner, one edge character, the four letters of the header, two more edge
    // characters and the corner. The header therefore starts at column 12, which the attribute
    // checks below rely on.
    EXPECT_EQ(TextAt(shown, 3, 10, 9), "\xC9\xCDMenu\xCD\xCD\xBB");
    EXPECT_EQ(TextAt(shown, 4, 10, 9), "\xBA Alpha \xBA");
    EXPECT_EQ(TextAt(shown, 5, 10, 9), "\xBA Beta  \xBA");
    EXPECT_EQ(TextAt(shown, 7, 10, 9), "\xBA Quit  \xBA");
    EXPECT_EQ(TextAt(shown, 8, 10, 9), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
    EXPECT_TRUE(AllAttr(shown, 3, 10, 2, FrameAttr));
    EXPECT_TRUE(AllAttr(shown, 3, 12, 4, HeaderAttr));
    EXPECT_TRUE(AllAttr(shown, 3, 16, 3, FrameAttr));
    EXPECT_TRUE(AllAttr(shown, 4, 10, 1, FrameAttr));
    // The selection bar fills the inside of the box, columns 11 to 17, and covers the select
    // letter too; only unselected entries show LetterAttr.
    EXPECT_TRUE(AllAttr(shown, 4, 11, 7, SelectedAttr));
    EXPECT_TRUE(AllAttr(shown, 5, 11, 1, BodyAttr));
    EXPECT_TRUE(AllAttr(shown, 5, 12, 1, LetterAttr));
    EXPECT_TRUE(AllAttr(shown, 5, 13, 5, BodyAttr));
    EXPECT_EQ(RowText(shown, 1), PadRight("First entry", 80).Str());
    EXPECT_TRUE(AllAttr(shown, 1, 1, 80, HelpAttr));
    EXPECT_EQ(ChangedOutside(before, shown, {SampleTop, Row(1)}), 0);
    // The cursor stands on the first cell of the selected entry, on the blank before the name.
    EXPECT_EQ(shown.CursorColumn, 11);
    EXPECT_EQ(shown.CursorRow, 4);
    EXPECT_EQ(shown.Shape, CursorShape::Hidden);
  });
}

TEST(MenuDraw, CursorHiddenOnlyWhenAsked) {
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hidden" : "shown");
    ScriptedTerminal term({KeyDown, KeyEsc});
    RunOnScreen(term, [&] {
      Menus.HideCursorInMenu = hide;
      // Must differ from the hidden shape and be set before the run, because the run has to show
      // or restore exactly this shape.
      CursorInsert();
      RunOnce(BuildSample());
      EXPECT_EQ(Screen().Shape, CursorShape::Insert);
    });
    for (const ScreenBuffer& frame : term.Frames)
      EXPECT_EQ(frame.Shape, hide ? CursorShape::Hidden : CursorShape::Insert);
    // The position follows the selection in both passes, hidden or not: Down has moved it from row
    // 4 to Beta's row 5.
    EXPECT_EQ(term.Frames[1].CursorColumn, 11);
    EXPECT_EQ(term.Frames[1].CursorRow, 5);
  }
}

TEST(MenuDraw, FramelessPanesShowNeitherFrameNorHeader) {
  ScriptedTerminal term({KeyEsc, KeyEsc});
  RunOnScreen(term, [&] {
    ScreenBuffer before = Screen();
    CreateMenu({}, nullptr);
    AddPane(5, 10, 0, 0, NoFrame, TestColours, "Hidden");
    // Without a frame, positions count from 0, and the box is just as wide as the longest name,
    // with no blanks at the sides: Cdef gives columns 5 to 8.
    AddEntry("Ab", 0, 1, 1, "");
    // Letter 3 of Cdef is the e, so the letter colour belongs at column 5 + 3 - 1 = 7.
    AddEntry("Cdef", 1, 3, 2, "");
    EndPane();
    // BuildingMenu still points at the menu after FinishMenu, so the test can run and close it
    // without keeping the pointer from CreateMenu.
    FinishMenu(Menus.BuildingMenu);
    EXPECT_EQ(RunOnce(Menus.BuildingMenu), (MenuResult{1, 27}));
    const ScreenBuffer& column = term.Frames[0];
    EXPECT_EQ(TextAt(column, 10, 5, 4), "Ab  ");
    EXPECT_TRUE(AllAttr(column, 10, 5, 4, SelectedAttr));
    EXPECT_EQ(TextAt(column, 11, 5, 4), "Cdef");
    EXPECT_TRUE(AllAttr(column, 11, 5, 2, BodyAttr));
    EXPECT_TRUE(AllAttr(column, 11, 7, 1, LetterAttr));
    EXPECT_TRUE(AllAttr(column, 11, 8, 1, BodyAttr));
    EXPECT_EQ(ChangedOutside(before, column, {{5, 10, 8, 11}}), 0);
    // The second menu is compared with the same saved screen, so the first one must be gone by
    // then or its cells would count as changes.
    CloseMenu(Menus.BuildingMenu, false);

    CreateMenu({}, nullptr);
    AddPane(20, 15, 0, 1, NoFrame, TestColours, "Hidden");
    AddEntry("File", 0, 1, 1, "");
    // Position 6, four letters and one blank after them make the row 11 cells wide, columns 20 to
    // 30. The two cells between File and Edit belong to the pane and take the body colour.
    AddEntry("Edit", 6, 1, 2, "");
    EndPane();
    FinishMenu(Menus.BuildingMenu);
    EXPECT_EQ(RunOnce(Menus.BuildingMenu), (MenuResult{1, 27}));
    const ScreenBuffer& row = term.Frames[1];
    EXPECT_EQ(TextAt(row, 15, 20, 11), "File  Edit ");
    EXPECT_TRUE(AllAttr(row, 15, 20, 4, SelectedAttr));
    EXPECT_TRUE(AllAttr(row, 15, 24, 2, BodyAttr));
    EXPECT_TRUE(AllAttr(row, 15, 26, 1, LetterAttr));
    EXPECT_TRUE(AllAttr(row, 15, 27, 4, BodyAttr));
    EXPECT_EQ(ChangedOutside(before, row, {{20, 15, 30, 15}}), 0);
  });
}

TEST(MenuDraw, BarSwapsItsPullDowns) {
  // Down opens File's pull-down, Right swaps it for Edit's, the first Esc returns to the bar and
  // the second ends the run. That gives four frames, one for each state.
  ScriptedTerminal term({KeyDown, KeyRight, KeyEsc, KeyEsc});
  RunOnScreen(term, [&] { RunOnce(BuildBar()); });
  const ScreenBuffer& bar = term.Frames[0];
  const ScreenBuffer& file = term.Frames[1];
  const ScreenBuffer& edit = term.Frames[2];
  // A header wider than the box keeps its first characters, from the corner.
  EXPECT_EQ(TextAt(bar, 2, 1, 20), "A header wider than ");
  EXPECT_TRUE(AllAttr(bar, 2, 1, 20, HeaderAttr));
  EXPECT_EQ(TextAt(bar, 3, 1, 20), "\xBA File  Edit  Help \xBA");
  EXPECT_TRUE(AllAttr(bar, 3, 3, 4, SelectedAttr));
  EXPECT_EQ(TextAt(file, 6, 2, 8), "\xBA Open \xBA");
  // With a pull-down open the bar keeps its own selection: nothing on row 3 may change, so File
  // stays highlighted above its box.
  EXPECT_EQ(ChangedOutside(bar, file, {{2, 5, 9, 8}, Row(1)}), 0);
  // File's pull-down is gone where Edit's does not cover it.
  EXPECT_EQ(ChangedOutside(bar, edit, {{8, 5, 16, 8}, {3, 3, 12, 3}, Row(1)}), 0);
  EXPECT_EQ(TextAt(edit, 6, 8, 9), "\xBA Copy  \xBA");
  EXPECT_TRUE(AllAttr(edit, 3, 9, 4, SelectedAttr));
  EXPECT_TRUE(AllAttr(edit, 3, 3, 1, LetterAttr));
  // Copy has no help text, so the pull-down's help row is blanked; the bar's text for the entry
  // must not remain.
  EXPECT_EQ(RowText(edit, 1), PadRight("", 80).Str());
  // Back on the bar, Edit is selected instead of File, so row 3 differs from column 3, where File
  // starts, to column 12, where Edit ends. Everything below must be as it was before any pull-down
  // opened.
  EXPECT_EQ(ChangedOutside(bar, term.Frames[3], {{3, 3, 12, 3}, Row(1)}), 0) << "Esc left the pull-down";
}

TEST(MenuDraw, MoveRedrawsTwoEntriesAndTheHelpLine) {
  ScriptedTerminal term({KeyDown, KeyEnd, KeyEnter});
  RunOnScreen(term, [&] { RunOnce(BuildSample()); });
  // Alpha loses the selection and Beta gets it, so only rows 4 and 5 inside the frame may change,
  // plus the help row.
  EXPECT_EQ(ChangedOutside(term.Frames[0], term.Frames[1], {{11, 4, 17, 5}, Row(1)}), 0);
  // End jumps from row 5 to row 7. Row 6, Again, is left out of the areas on purpose: redrawing
  // the entries in between would fail here.
  EXPECT_EQ(ChangedOutside(term.Frames[1], term.Frames[2], {{11, 5, 17, 5}, {11, 7, 17, 7}, Row(1)}), 0);
  EXPECT_EQ(RowText(term.Frames[2], 1), PadRight("Leave", 80).Str());
  EXPECT_TRUE(AllAttr(term.Frames[2], 7, 11, 7, SelectedAttr));
  EXPECT_TRUE(AllAttr(term.Frames[2], 5, 12, 1, LetterAttr));
}

TEST(MenuDraw, EscInASubPaneGivesBackWhatItCovered) {
  // Down selects Beta (frame 1), Enter opens its pane (frame 2), the first Esc closes it (frame 3)
  // and the second ends the run with Beta's code.
  ScriptedTerminal term({KeyDown, KeyEnter, KeyEsc, KeyEsc});
  RunOnScreen(term, [&] { EXPECT_EQ(RunOnce(BuildSample()), (MenuResult{2, 27})); });
  const ScreenBuffer& opened = term.Frames[2];
  EXPECT_EQ(TextAt(opened, 6, 30, 7), "\xBA One \xBA");
  EXPECT_EQ(ChangedOutside(term.Frames[1], opened, {SampleSub, Row(1)}), 0);
  EXPECT_EQ(RowText(opened, 1), PadRight("Help one", 80).Str());
  const ScreenBuffer& back = term.Frames[3];
  // The whole screen is compared, help row included, so Beta's own help text must be back after
  // the sub-pane wrote over it.
  EXPECT_EQ(back.Cells, term.Frames[1].Cells);
  EXPECT_EQ(back.CursorColumn, 11);
  EXPECT_EQ(back.CursorRow, 5);
}

TEST(MenuDraw, PaneWithoutEntries) {
  // Three runs share these keys. The first reads nine, up to the first Esc (frames 0 to 8), the
  // second reads only k (frame 9), and the third reads the last four (frames 10 to 13).
  ScriptedTerminal term(std::vector{KeyEnter, KeyHome, KeyEnd, KeyUp, KeyDown, KeyLeft, KeyRight} +
                        Keys("a") + std::vector{KeyEsc} + Keys("k") +
                        std::vector{KeyEnter, KeyEnter, KeyEsc, KeyEsc});
  RunOnScreen(term, [&] {
    CreateMenu(SelectKeySet({'k'}), nullptr);
    AddPane(10, 3, 1, 0, DoubleFrame, TestColours, "");
    EndPane();
    // With no entry to select, the code is 0, and only Esc or a select key ends the run.
    EXPECT_EQ(RunOnce(Menus.BuildingMenu), (MenuResult{0, 27}));
    EXPECT_EQ(RunOnce(Menus.BuildingMenu), (MenuResult{0, 'k'}));
    CloseMenu(Menus.BuildingMenu, false);

    ScreenBuffer before = Screen();
    Menu* menu = CreateMenu({}, nullptr);
    AddPane(10, 3, 0, 0, DoubleFrame, TestColours, "");
    AddEntry("Empty", 1, 1, 5, "");
    AddPane(30, 10, 1, 0, NoFrame, TestColours, "");
    EndPane();
    EndPane();
    FinishMenu(menu);
    // Code 5 is that of Empty: the first Esc only leaves the pane without entries, and the second
    // ends the run on the pane above.
    EXPECT_EQ(RunOnce(menu), (MenuResult{5, 27}));
    // The empty frameless pane covers nothing; only its help row shows.
    EXPECT_EQ(ChangedOutside(term.Frames[10], term.Frames[11], {Row(1)}), 0);
    EXPECT_TRUE(AllAttr(term.Frames[11], 1, 1, 80, HelpAttr));
    EXPECT_EQ(term.Frames[12].Cells, term.Frames[11].Cells) << "Enter did something";
    CloseMenu(menu, false);
    EXPECT_EQ(Screen().Cells, before.Cells);
  });
  // Frame i shows the screen after key i-1, so this covers Enter, the six movement keys and the
  // letter a: none of them may draw anything.
  for (std::size_t i = 1; i < 9; ++i) EXPECT_EQ(term.Frames[i].Cells, term.Frames[0].Cells) << "key " << i;
}

TEST(MenuDraw, HelpLine) {
  // The 80th character is the exclamation mark, so a row cut one character early or late shows at
  // once.
  const std::string longHelp = std::string(79, 'h') + "!over the edge";
  // The first run takes b, Down, Esc and Esc, which makes frame 2 the one with Two selected. The
  // second menu starts at frame 4, and o opens its sub-pane in frame 5.
  ScriptedTerminal term(Keys("b") + std::vector{KeyDown, KeyEsc, KeyEsc} + Keys("o") +
                        std::vector{KeyEsc, KeyEsc});
  RunOnScreen(term, [&] {
    ScreenBuffer before = Screen();
    Menu* sample = BuildSample();
    RunOnce(sample);
    CloseMenu(sample, false);
    // Two's help text is empty: the row is blank, in the help colour.
    EXPECT_EQ(RowText(term.Frames[2], 1), std::string(80, ' '));
    EXPECT_TRUE(AllAttr(term.Frames[2], 1, 1, 80, HelpAttr));

    Menu* menu = CreateMenu({}, nullptr);
    AddPane(10, 3, 1, 0, DoubleFrame, TestColours, "");
    AddEntry("Open", 1, 1, 1, std::string_view(longHelp));
    AddPane(30, 5, 0, 0, DoubleFrame, TestColours, "");
    AddEntry("Inner", 1, 1, 2, "never shown");
    EndPane();
    EndPane();
    FinishMenu(menu);
    RunOnce(menu);
    // The help row holds 80 characters; the rest is dropped, not wrapped.
    EXPECT_EQ(RowText(term.Frames[4], 1), longHelp.substr(0, 80));
    EXPECT_EQ(ChangedOutside(before, term.Frames[4], {SampleTop, Row(1)}), 0);
    // A pane without help row leaves the one of the pane under it.
    EXPECT_EQ(RowText(term.Frames[5], 1), longHelp.substr(0, 80));
    EXPECT_EQ(TextAt(term.Frames[5], 6, 30, 9), "\xBA Inner \xBA");
  });
}

TEST(MenuDraw, PanesClampedAtTheScreenEdges) {
  // End and Enter belong to the first menu, and the other two menus get one Esc each. Their only
  // frames are therefore 2 and 3.
  ScriptedTerminal term({KeyEnd, KeyEnter, KeyEsc, KeyEsc});
  RunOnScreen(term, [&] {
    ScreenBuffer before = Screen();
    Menu* menu = CreateMenu({}, nullptr);
    AddPane(70, 20, 0, 0, DoubleFrame, TestColours, "");
    // 17 letters plus 4 would reach column 90, and eight entries plus 2 rows would reach row 29.
    // Both are clamped to the screen's 80 by 25.
    AddEntry("A long entry name", 1, 1, 1, "");
    for (std::uint8_t i = 2; i <= 8; ++i) AddEntry(ShortString("E") + static_cast<char>('0' + i), i, 1, i, "");
    EndPane();
    FinishMenu(menu);
    // End may select an entry below the last row: E8 would be on row 28, yet Enter still returns
    // its code.
    EXPECT_EQ(RunOnce(menu), (MenuResult{8, 13}));
    const ScreenBuffer& shown = term.Frames[0];
    // The name is cut at column 80, over the right edge of the frame.
    EXPECT_EQ(TextAt(shown, 21, 70, 11), "\xBA A long en");
    // Row 25 holds E5 over the bottom edge; E6 to E8 lie below the screen.
    EXPECT_EQ(TextAt(shown, 25, 70, 11), "\xC8 E5      \xBC");
    EXPECT_EQ(ChangedOutside(before, shown, {{70, 20, 80, 25}}), 0);
    // Only row 21 changes, where the first entry loses its highlight; the newly selected entry has
    // no row on the screen.
    EXPECT_EQ(ChangedOutside(shown, term.Frames[1], {{71, 21, 80, 21}}), 0) << "End drew more";
    CloseMenu(menu, false);
    EXPECT_EQ(Screen().Cells, before.Cells);

    // 42 - 1 + 4 + 220 wraps to 9 in a byte: the box stays 4 columns wide,
    // and the entry is cut at its right edge.
    menu = CreateMenu({}, nullptr);
    AddPane(42, 2, 0, 0, DoubleFrame, TestColours, "");
    AddEntry(std::string_view(std::string(220, 'n')), 1, 1, 1, "");
    EndPane();
    FinishMenu(menu);
    RunOnce(menu);
    EXPECT_EQ(TextAt(term.Frames[2], 3, 42, 4), "\xBA nn");
    EXPECT_EQ(ChangedOutside(before, term.Frames[2], {{42, 2, 45, 4}}), 0);
    CloseMenu(menu, false);

    // Positions with a gap: the box counts two entries, so the one placed
    // below it is not drawn.
    menu = CreateMenu({}, nullptr);
    AddPane(42, 2, 0, 0, DoubleFrame, TestColours, "");
    // The longest name, Out, makes the box 3 + 4 = 7 columns wide, 42 to 48, and two entries make
    // it 4 rows high, 2 to 5. Out itself would be on row 2 + 5 = 7.
    AddEntry("In", 1, 1, 1, "");
    AddEntry("Out", 5, 1, 2, "");
    EndPane();
    FinishMenu(menu);
    RunOnce(menu);
    EXPECT_EQ(ChangedOutside(before, term.Frames[3], {{42, 2, 48, 5}}), 0);
    CloseMenu(menu, false);
    EXPECT_EQ(Screen().Cells, before.Cells);
  });
}

// The text comes in already padded to the inside of the box, such as " Again " with 7 characters.
// The two changed entries test a replacement of exactly that width and a text that is 10
// characters too long.
ShortString TestHook(const ShortString& text, std::int32_t code) {
  if (code == 1) return "Zzzzzzz";
  if (code == 3) return text + "!!!!!!!!!!";
  return text;
}

TEST(MenuDraw, TextHookChangesWhatIsDrawnButNotTheLetters) {
  ScriptedTerminal term(Keys("a"));
  RunOnScreen(term, [&] {
    ScreenBuffer before = Screen();
    // Typing a still chooses Alpha although the row shows Zzzzzzz, because letters are matched
    // against the names given to AddEntry.
    EXPECT_EQ(RunOnce(BuildSample(TestHook)), (MenuResult{1, 13}));
    const ScreenBuffer& shown = term.Frames[0];
    EXPECT_EQ(TextAt(shown, 4, 11, 7), "Zzzzzzz");
    EXPECT_EQ(TextAt(shown, 5, 11, 7), " Beta  ");
    // A longer text stops at the box's edge.
    EXPECT_EQ(TextAt(shown, 6, 11, 8), " Again !");
    // The box is sized from the names as well, so the longer text from the hook must not widen it.
    // The cut falls on column 18, over the right edge of the frame.
    EXPECT_EQ(ChangedOutside(before, shown, {SampleTop, Row(1)}), 0);
  });
}

TEST(MenuRun, SecondRunWithoutCloseGoesOnWhereItStopped) {
  // b opens the sub-pane, Down selects Two and q ends the first run there. Enter is left for the
  // second run, whose first frame is number 3.
  ScriptedTerminal term(Keys("b") + std::vector{KeyDown} + Keys("q") + std::vector{KeyEnter});
  RunOnScreen(term, [&] {
    Menu* menu = BuildSample();
    EXPECT_EQ(RunOnce(menu), (MenuResult{22, 'q'}));
    ScreenBuffer between = Screen();
    EXPECT_EQ(RunOnce(menu), (MenuResult{22, 13}));
    // RunMenu leaves its panes on the screen when it returns, and the next run must take them over
    // without drawing anything new.
    EXPECT_EQ(term.Frames[3].Cells, between.Cells);
  });
}

TEST(MenuRun, CloseMenuKeepsOrResetsTheSelection) {
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "kept");
    // When the selection is kept, the first Enter opens Beta's pane again, still on Two, and the
    // second returns 22. After a reset, the first Enter already chooses Alpha and the last key
    // stays unread.
    ScriptedTerminal term(Keys("b") + std::vector{KeyDown} + Keys("q") + std::vector{KeyEnter, KeyEnter});
    RunOnScreen(term, [&] {
      ScreenBuffer before = Screen();
      Menu* menu = BuildSample();
      RunOnce(menu);
      CloseMenu(menu, reset);
      EXPECT_EQ(RunOnce(menu), (reset ? MenuResult{1, 13} : MenuResult{22, 13}));
      const ScreenBuffer& again = term.Frames[3];
      EXPECT_EQ(ChangedOutside(before, again, {SampleTop, Row(1)}), 0) << "a sub-pane came back";
      // Row 4 is Alpha and row 5 is Beta, so the highlight shows which selection the new run
      // starts from.
      EXPECT_TRUE(AllAttr(again, reset ? 4 : 5, 11, 7, SelectedAttr));
    });
  }
}

struct RestoreCase {
  const char* What;
  Menu* (*Build)();
  std::vector<KeyCode> Keys;
};

// Neither box lies wholly on the screen: one starts at row 0 and column 0, the other at column 200
// and row 40 with its help on row 30. Saving, drawing and restoring them must cope with cells that
// don't exist.
Menu* BuildOffScreen() {
  Menu* menu = CreateMenu(SelectKeySet({'q'}), nullptr);
  AddPane(0, 0, 0, 0, DoubleFrame, TestColours, "Corner");
  AddEntry("Low", 1, 1, 1, "");
  AddPane(200, 40, 30, 1, DoubleFrame, TestColours, "Far");
  AddEntry("High", 1, 1, 2, "help on no row");
  EndPane();
  EndPane();
  FinishMenu(menu);
  return menu;
}

TEST(MenuRun, CloseMenuRestoresTheScreenCellForCell) {
  const RestoreCase cases[] = {
      {"a sub-pane over its parent's help row", BuildSampleMenu, Keys("b") + Keys("q")},
      {"a bar and a pull-down", BuildBar, {KeyDown, KeyRight, KeyEnter}},
      {"a row under a pane", BuildRows, {KeyEnter, KeyDown, KeyEnter}},
      {"corners off the screen", BuildOffScreen, Keys("lq")},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.What);
    ScriptedTerminal term(c.Keys);
    RunOnScreen(term, [&] {
      SetCursorPos(33, 22);
      Menu* menu = c.Build();
      ScreenBuffer before = Screen();
      // Measured after the menu is built, so its own memory is part of the baseline. Whatever the
      // run takes on top must be given back by CloseMenu.
      std::size_t used = HeapInUse();
      RunOnce(menu);
      // Shows that the run did draw something; otherwise the restore check would pass for a menu
      // that never appeared.
      EXPECT_NE(Screen().Cells, before.Cells);
      CloseMenu(menu, false);
      EXPECT_EQ(Screen().Cells, before.Cells);
      EXPECT_EQ(Screen().CursorColumn, 33);
      EXPECT_EQ(Screen().CursorRow, 22);
      EXPECT_EQ(HeapInUse(), used) << "saved regions or stack nodes kept";
      EXPECT_EQ(menu->PaneStack, nullptr);
      EXPECT_FALSE(menu->OnScreen);
      // Closing a menu that is already closed must change nothing, since there is no saved screen
      // left to put back.
      CloseMenu(menu, false);
      EXPECT_EQ(Screen().Cells, before.Cells);
    });
  }
}

// Any heap limit during a run: either the run goes through, or it ends with
// code 0 and key 0 before the next key, and CloseMenu still gives back the
// whole screen and every byte.
TEST(MenuRunMemory, ShortageEndsTheRunAtOnceAndCloseMenuCleansUp) {
  struct Case {
    const char* What;
    Menu* (*Build)();
    std::vector<KeyCode> Keys;
    MenuResult Done;
  };
  const Case cases[] = {
      {"opening a sub-pane", BuildSampleMenu, Keys("b") + std::vector{KeyEnter}, {21, 13}},
      {"swapping pull-downs", BuildBar, {KeyDown, KeyRight, KeyEnter}, {21, 13}},
      // A row of 8 bytes fits where its stack node of 16 does not.
      {"opening a small row", BuildRows, {KeyDown, KeyRight, KeyEnter}, {21, 13}},
  };
  for (const Case& c : cases) {
    int shortRuns = 0;
    // Raising the limit byte by byte moves the point of failure through the allocations of the
    // run, from the first one to none at all.
    for (std::size_t extra = 0; extra <= 800; ++extra) {
      SCOPED_TRACE(testing::Message() << c.What << ", room for " << extra << " bytes");
      ScriptedTerminal term(c.Keys);
      RunOnScreen(term, [&] {
        Menu* menu = c.Build();
        ScreenBuffer before = Screen();
        std::size_t used = HeapInUse();
        // Set only after the menu is built, so the shortage hits the run and not the builder.
        SetHeapLimit(used + extra);
        MenuResult result = RunOnce(menu);
        if (!Menus.MenuOutOfMemory) {
          EXPECT_EQ(result, c.Done);
          // Leaves only the lambda; the loop goes on with the next limit.
          return;
        }
        ++shortRuns;
        EXPECT_EQ(result, (MenuResult{0, 0}));
        EXPECT_GE(term.KeysLeft(), 1u) << "the last key was read";
        CloseMenu(menu, false);
        EXPECT_EQ(Screen().Cells, before.Cells);
        EXPECT_EQ(HeapInUse(), used);
        std::size_t reads = term.Frames.size();
        // A shortage outlasts CloseMenu. Even with a limit that let the first run draw its top
        // pane and read keys, another run must end at once, without a frame and without touching
        // the screen.
        EXPECT_EQ(RunOnce(menu), (MenuResult{0, 0}));
        EXPECT_EQ(term.Frames.size(), reads);
        EXPECT_EQ(Screen().Cells, before.Cells);
      });
    }
    // The two bounds prove that the loop saw both outcomes: many limits were too small, and some
    // let the run finish.
    EXPECT_GT(shortRuns, 100) << c.What;
    EXPECT_LT(shortRuns, 800) << c.What;
  }
}

TEST(MenuRunMemory, SubPaneThatCannotSaveItsBox) {
  ScriptedTerminal term(Keys("b") + std::vector{KeyEnter});
  RunOnScreen(term, [&] {
    Menu* menu = BuildSample();
    ScreenBuffer before = Screen();
    // The top pane's box, help row and stack node, the sub-pane's node, and
    // one byte short of its box.
    SetHeapLimit(HeapInUse() + 9 * 6 * 2 + 80 * 2 + 2 * sizeof(PaneStackNode) + 7 * 5 * 2 - 1);
    EXPECT_EQ(RunOnce(menu), (MenuResult{0, 0}));
    EXPECT_TRUE(Menus.MenuOutOfMemory);
    EXPECT_EQ(term.Frames.size(), 1u);
    // Only b was read; Enter is still waiting, so the run ended inside the opening of the
    // sub-pane.
    EXPECT_EQ(term.KeysLeft(), 1u);
    EXPECT_EQ(ChangedOutside(before, Screen(), {SampleTop, Row(1)}), 0) << "the sub-pane was drawn";
    EXPECT_EQ(TextAt(Screen(), 5, 10, 9), "\xBA Beta  \xBA");
    CloseMenu(menu, false);
    EXPECT_EQ(Screen().Cells, before.Cells);
  });
}

}  // namespace
