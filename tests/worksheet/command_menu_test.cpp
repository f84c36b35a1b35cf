#include "worksheet/command_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/heap.h"
#include "screen/keys.h"
#include "support/closing_text.h"
#include "support/tumblix_run.h"
#include "textfmt/textfmt.h"
#include "tty/render.h"
#include "worksheet/worksheet.h"

namespace {

using KeyList = std::vector<KeyCode>;

const KeyList Open = Keys("/");

// The frame and the blank inside of a double-lined menu box.
void ExpectBox(const ScreenBuffer& screen, int left, int top, int right, int bottom) {
  SCOPED_TRACE("box " + std::to_string(left) + "-" + std::to_string(right) + " x " + std::to_string(top) + "-" +
               std::to_string(bottom));
  for (int column = left; column <= right; ++column) {
    std::uint8_t horizontal = column == left ? 0 : column == right ? 1 : 2;
    const std::uint8_t tops[] = {0xC9, 0xBB, 0xCD};
    const std::uint8_t bottoms[] = {0xC8, 0xBC, 0xCD};
    EXPECT_EQ(screen.At(top, column).Char, tops[horizontal]) << column;
    EXPECT_EQ(screen.At(bottom, column).Char, bottoms[horizontal]) << column;
    EXPECT_EQ(screen.At(top, column).Attribute, 0x0F);
  }
  for (int row = top + 1; row < bottom; ++row) {
    EXPECT_EQ(screen.At(row, left).Char, 0xBA) << row;
    EXPECT_EQ(screen.At(row, right).Char, 0xBA) << row;
    EXPECT_EQ(screen.At(row, right - 1).Char, ' ') << row;  // a blank before the right edge
  }
  if (right < ScreenWidth) {
    EXPECT_NE(screen.At(top, right + 1).Char, 0xCD);
  }
}

bool MenuShown(const ScreenBuffer& screen) { return screen.At(2, 42).Char == 0xC9; }

// The inside of a menu entry's row: one blank, then the name.
std::string EntryRow(const ScreenBuffer& screen, int row, int left, int right) {
  return TextAt(screen, row, left + 1, right - left - 1);
}

std::string Padded(const std::string& text, int width) { return text + std::string(width - text.size(), ' '); }

TEST(CommandMenu, PanesAndTheirBoxes) {
  ScriptedTerminal term;
  RunTumblix(term, Open);
  const ScreenBuffer& top = term.Last;
  ExpectBox(top, 42, 2, 62, 10);
  const char* names[] = {"Compute", "Clear", "Enter B= equation", "Enter C= equation", "Teacher/Parent",
                         "eXit this menu", "Stop Tumblix"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(EntryRow(top, 3 + i, 42, 62), Padded(std::string(" ") + names[i], 19));
  EXPECT_EQ(top.At(3, 43).Attribute, 0x0F);  // Compute selected, the whole bar
  EXPECT_EQ(top.At(3, 61).Attribute, 0x0F);
  EXPECT_EQ(top.At(4, 44).Attribute, 0x07);  // the select letter is not marked
  EXPECT_EQ(RowText(top, 1), Padded("Tumblix demo does calculations and then exits.", 80));
  EXPECT_EQ(top.At(1, 80).Attribute, 0x0F);

  ScriptedTerminal clear;
  RunTumblix(clear, Open + KeyList{KeyDown, KeyEnter});
  ExpectBox(clear.Last, 46, 6, 58, 11);
  EXPECT_EQ(EntryRow(clear.Last, 10, 46, 58), Padded(" Clear All", 11));
  EXPECT_EQ(RowText(clear.Last, 1), Padded("Clear entries in column A to zero.", 80));

  ScriptedTerminal teacher;
  RunTumblix(teacher, Open + Keys("t"));
  ExpectBox(teacher.Last, 48, 9, 79, 13);
  EXPECT_EQ(EntryRow(teacher.Last, 11, 48, 79), Padded(" Delay after each computation", 30));
  EXPECT_EQ(RowText(teacher.Last, 1), Padded("Should Tumblix print numbers with decimal points?", 80));
}

MenuEntry* Entry(const MenuPane* pane, const std::string& name) {
  for (MenuEntry* entry = pane->FirstEntry; entry != nullptr; entry = entry->Next)
    if (FetchString(entry->Name).Str() == name) return entry;
  ADD_FAILURE() << "no entry " << name;
  return nullptr;
}

// The tree as the menu builds it, before anything is drawn: each pane's box
// grows with its entries from where it was placed.
TEST(CommandMenu, TreeComesOutAtItsPlaces) {
  ScriptedTerminal term;
  RunScripted(term, [&] {
    InitMenus();
    Menu* menu = nullptr;
    BuildCommandMenu(menu);
    ASSERT_NE(menu, nullptr);
    const MenuPane* main = menu->TopPane;
    EXPECT_EQ((std::vector<int>{main->Left, main->Right, main->Top, main->Bottom}),
              (std::vector<int>{42, 62, 2, 10}));
    const MenuPane* clear = Entry(main, "Clear")->SubPane;
    EXPECT_EQ((std::vector<int>{clear->Left, clear->Right, clear->Top, clear->Bottom}),
              (std::vector<int>{46, 58, 6, 11}));
    const MenuPane* settings = Entry(main, "Teacher/Parent")->SubPane;
    EXPECT_EQ((std::vector<int>{settings->Left, settings->Right, settings->Top, settings->Bottom}),
              (std::vector<int>{48, 79, 9, 13}));
  });
}

TEST(CommandMenu, SelectLetters) {
  struct Case {
    KeyList keys;  // after "/"
    int row;
    int column;
    std::string text;
  };
  const Case cases[] = {
      {Keys("b"), 25, 1, "Enter the equation: B ="},
      {KeyList{KeyDown, KeyDown, KeyDown, KeyEnter}, 25, 1, "Enter the equation: C ="},
      {Keys("C"), 25, 1, ClosingText},
      {Keys("t"), 10, 50, "Print Decimals?"},
      {Keys("tp"), 25, 1, "Do you want Tumblix to print numbers with decimal points? [N] "},
      {Keys("TD"), 25, 1, "Should Tumblix to delay a few seconds after each cell computation? [N] "},
      {Keys("t") + KeyList{KeyDown, KeyDown, KeyEnter}, 25, 1,
       "Should Tumblix wait for <RETURN> after each cell computation? [N] "},
      {Keys("x"), 1, 1, StatusText},
  };
  for (const Case& c : cases) {
    ScriptedTerminal term;
    EXPECT_EQ(RunTumblix(term, Open + c.keys), OutOfKeysExitCode);
    EXPECT_EQ(TextAt(term.Last, c.row, c.column, static_cast<int>(c.text.size())), c.text);
  }
}

TEST(CommandMenu, ClearCommands) {
  struct Case {
    KeyList keys;  // in the Clear pane
    bool cleared[3];
  };
  const Case cases[] = {
      {Keys("l"), {true, false, false}},
      {Keys("E"), {false, true, false}},
      {Keys("a"), {false, false, true}},  // the fourth letter of "Clear C" comes first
      {KeyList{KeyEnd, KeyEnter}, {true, true, true}},
  };
  for (const Case& c : cases) {
    ScriptedTerminal term;
    RunTumblix(term, Open + KeyList{KeyDown, KeyEnter} + c.keys);
    for (int column = 1; column <= 3; ++column)
      for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(WorksheetCell(column, row).Value, c.cleared[column - 1] ? 0 : 1);
        EXPECT_EQ(CellText(term.Last, column, row), c.cleared[column - 1] ? "     0" : "     1");
      }
    // The menu is back at once, with Clear selected in the main pane.
    ExpectBox(term.Last, 42, 2, 62, 10);
    EXPECT_EQ(term.Last.At(4, 43).Attribute, 0x0F);
    EXPECT_NE(term.Last.At(6, 46).Char, 0xC9);
  }
}

TEST(CommandMenu, EscOnTheMainPaneShowsTheMenuAgain) {
  ScriptedTerminal term;
  RunTumblix(term, Open + KeyList{KeyDown, KeyEsc});
  ASSERT_EQ(term.Frames.size(), 4u);
  ExpectBox(term.Last, 42, 2, 62, 10);
  EXPECT_EQ(term.Last.At(4, 43).Attribute, 0x0F);  // still on Clear
  EXPECT_EQ(TextAt(term.Last, 1, 1, 41), "Clear all or part of Tumblix Spreadsheet.");
}

TEST(CommandMenu, PanesKeepTheirEntryWithinAnOpeningOnly) {
  ScriptedTerminal term;
  // Clear B chosen in the Clear pane, then the pane opened again in the same
  // opening; then the menu left and opened anew.
  RunTumblix(term, Open + KeyList{KeyDown, KeyEnter, KeyDown, KeyEnter, KeyEnter});
  EXPECT_EQ(term.Last.At(8, 47).Attribute, 0x0F);  // Clear B
  EXPECT_EQ(term.Last.At(7, 47).Attribute, 0x07);

  ScriptedTerminal reopened;
  RunTumblix(reopened, Open + KeyList{KeyDown} + Keys("x") + Open);
  EXPECT_EQ(reopened.Last.At(3, 43).Attribute, 0x0F);  // back on Compute
  EXPECT_EQ(reopened.Last.At(4, 43).Attribute, 0x07);
}

TEST(CommandMenu, ScreenUnderTheMenuIsRestored) {
  ScriptedTerminal term;
  RunTumblix(term, Open + Keys("t") + KeyList{KeyEsc, KeyHome, KeyDown, KeyEnter, KeyEsc, KeyEsc} + Keys("x"));
  ASSERT_FALSE(MenuShown(term.Last));
  EXPECT_EQ(term.Last.Cells, term.Frames[0].Cells);
  EXPECT_EQ(term.Last.Shape, CursorShape::Hidden);
}

TEST(CommandMenu, StopEndsWithTheScreenUnchanged) {
  ScriptedTerminal term;
  EXPECT_EQ(RunTumblix(term, Keys("3") + KeyList{KeyEnter} + Open + Keys("s") + Keys("9")), 0);
  EXPECT_FALSE(term.RanOutOfKeys);
  EXPECT_FALSE(term.BreakEnded);
  EXPECT_EQ(term.KeysLeft(), 1u);
  // As it was when the menu opened, with the highlight taken off A1.
  ScreenBuffer expected = term.Frames[2];
  for (int column = 14; column <= 19; ++column) expected.Cells[4][column - 1].Attribute = 0x07;
  EXPECT_EQ(term.Last.Cells, expected.Cells);
  EXPECT_EQ(CellText(term.Last, 1, 1), "     3");
}

TEST(CommandMenu, EquationsAreUpperCasedAndTrimmed) {
  ScriptedTerminal term;
  // B typed, then C typed, then C opened again and left with Esc.
  RunTumblix(term, Open + Keys("b  4*a+b  \r") + KeyList{KeyDown, KeyEnter} + Keys(" b-1\r") +
                       KeyList{KeyEnter, KeyEsc});
  EXPECT_EQ(Sheet.EquationB.Str(), "4*A+B");
  ASSERT_GE(term.Frames.size(), 3u);
  const ScreenBuffer& typed = term.Frames[term.Frames.size() - 3];  // the menu before the last Enter
  EXPECT_EQ(RowText(typed, 23), Padded("B = 4*A+B", 80));
  EXPECT_EQ(RowText(typed, 24), Padded("C = B-1", 80));
  EXPECT_EQ(RowText(typed, 25), Padded("", 80));

  // The field starts empty, so Esc leaves an equation empty whatever it was.
  EXPECT_EQ(Sheet.EquationC.Str(), "");
  EXPECT_EQ(RowText(term.Last, 24), Padded("C = ", 80));
  ExpectBox(term.Last, 42, 2, 62, 10);
  EXPECT_EQ(term.Last.At(6, 43).Attribute, 0x0F);  // Enter C= equation stays selected
}

// An equation row shows "B = " and what fits of the equation in the row's 80
// columns, leaves the C row alone, and nothing of the field stays on row 25.
TEST(CommandMenu, LongEquationKeepsToItsRow) {
  for (std::size_t length : {76, 79}) {
    SCOPED_TRACE(length);
    ScriptedTerminal term;
    const std::string equation = std::string(length - 1, '7') + "8";
    RunTumblix(term, Open + Keys("b" + equation + "\r"));
    EXPECT_EQ(Sheet.EquationB.Str(), equation);
    EXPECT_EQ(RowText(term.Last, 23), "B = " + equation.substr(0, 76));
    EXPECT_EQ(TextAt(term.Last, 24, 1, 13), "C = 3*(B+2)+A");
    EXPECT_EQ(RowText(term.Last, 25), Padded("", 80));
  }
}

// In a window of 24 rows the view follows row 25: rows 1-24 at the
// worksheet and in the menu, rows 2-25 while the equation is typed, rows
// 1-24 again once it is taken.
TEST(CommandMenu, TwentyFourRowViewShowsTheEquationPrompt) {
  ScriptedTerminal term;
  RunTumblix(term, Open + Keys("b4\r"));
  std::vector<int> first;
  for (const ScreenBuffer& frame : term.Frames) first.push_back(FirstShownRow(frame, MinWindowRows));
  EXPECT_EQ(first, (std::vector<int>{1, 1, 2, 2, 1}));
}

TEST(CommandMenu, EmptyEquationLeavesItsColumnAlone) {
  ScriptedTerminal term;
  RunTumblix(term, Open + Keys("b4*a+b\r") + KeyList{KeyDown, KeyEnter, KeyEsc} + Keys("c"));
  for (int row = 1; row <= 6; ++row) {
    EXPECT_EQ(WorksheetCell(2, row).Value, 5);
    EXPECT_EQ(WorksheetCell(3, row).Value, 1);
  }
}

TEST(CommandMenu, CtrlBreakInAnEquationOnlyCancelsIt) {
  ScriptedTerminal term;
  EXPECT_EQ(RunTumblix(term, Open + Keys("b12") + KeyList{KeyBreak}), OutOfKeysExitCode);
  EXPECT_FALSE(term.BreakEnded);
  EXPECT_EQ(Sheet.EquationB.Str(), "");
  EXPECT_EQ(RowText(term.Last, 23), Padded("B = ", 80));
  EXPECT_TRUE(MenuShown(term.Last));
}

TEST(CommandMenu, CtrlBreakInTheMenuEndsTheProgram) {
  for (const KeyList& keys : {Open + KeyList{KeyBreak}, Open + Keys("t") + KeyList{KeyBreak}}) {
    ScriptedTerminal term;
    EXPECT_EQ(RunTumblix(term, keys + Keys("x")), 255);
    EXPECT_TRUE(term.BreakEnded);
    EXPECT_EQ(term.KeysLeft(), 1u);
  }
}

TEST(CommandMenu, PrintDecimalsShowsOnlyWhenCellsAreDrawnAgain) {
  ScriptedTerminal term;
  RunTumblix(term, Open + Keys("tpy") + Keys("x") + KeyList{KeyDown} + Open + KeyList{KeyDown, KeyEnter} +
                       Keys("l"));
  ASSERT_GE(term.Frames.size(), 6u);
  const ScreenBuffer& answered = term.Frames[4];  // the menu again
  EXPECT_EQ(RowText(answered, 25), Padded("", 80));
  EXPECT_EQ(CellText(answered, 1, 2), "     1");
  const ScreenBuffer& left = term.Frames[5];  // back in the cursor loop
  EXPECT_EQ(TextAt(left, 2, 56, 24), "Decimal Printing Enabled");
  EXPECT_EQ(CellText(left, 1, 1), "    1.");
  EXPECT_EQ(CellText(left, 1, 2), "     1");
  EXPECT_EQ(CellText(left, 2, 1), "     1");
  const ScreenBuffer& moved = term.Frames[6];
  EXPECT_EQ(CellText(moved, 1, 1), "    1.");
  EXPECT_EQ(CellText(moved, 1, 2), "    1.");
  EXPECT_EQ(CellText(term.Last, 1, 4), "    0.");  // cleared with decimals on
  EXPECT_EQ(CellText(term.Last, 2, 4), "     1");

  ScriptedTerminal off;
  RunTumblix(off, Open + Keys("tpy") + Keys("tp\rx"));
  EXPECT_FALSE(Sheet.PrintDecimals);
  EXPECT_EQ(TextAt(off.Last, 2, 56, 24), std::string(24, ' '));
}

TEST(CommandMenu, DelaySetting) {
  struct Case {
    KeyList keys;  // answers to the delay question and the amount
    bool on;
    int amount;
    std::string indicator;
  };
  const Case cases[] = {
      {Keys("y0\r"), true, 0, "Delay Enabled(   0)"},
      {Keys("y\r"), true, 1000, "Delay Enabled(1000)"},
      {Keys("y250") + KeyList{KeyEsc}, true, 1000, "Delay Enabled(1000)"},  // Esc keeps the amount
      {Keys("y98765\r"), true, 9876, "Delay Enabled(9876)"},                // the field holds four digits
      {Keys("y-1\r") + Keys(" 5\r"), true, 5, "Delay Enabled(   5)"},      // refused, asked again
      {Keys("\r"), false, 1000, std::string(24, ' ')},
      {Keys("n"), false, 1000, std::string(24, ' ')},
  };
  for (const Case& c : cases) {
    ScriptedTerminal term;
    RunTumblix(term, Open + Keys("td") + c.keys + Keys("x"));
    EXPECT_EQ(Sheet.DelayAfterCell, c.on) << c.indicator;
    EXPECT_EQ(Sheet.DelayAmount, c.amount) << c.indicator;
    EXPECT_EQ(TextAt(term.Last, 4, 56, 24), Padded(c.indicator, 24));
    EXPECT_EQ(RowText(term.Last, 25), Padded("", 80));
  }

  ScriptedTerminal refused;
  RunTumblix(refused, Open + Keys("tdy-1\r"));
  EXPECT_EQ(TextAt(refused.Last, 25, 1, 38), Padded("Invalid number. Press any key...", 38));
}

TEST(CommandMenu, PauseSetting) {
  const KeyList pause = Keys("t") + KeyList{KeyDown, KeyDown, KeyEnter};
  ScriptedTerminal term;
  RunTumblix(term, Open + pause + Keys("yx"));
  EXPECT_TRUE(Sheet.PauseAfterCell);
  EXPECT_EQ(TextAt(term.Last, 3, 56, 24), Padded("Pause Enabled", 24));
  EXPECT_EQ(RowText(term.Last, 25), Padded("", 80));

  ScriptedTerminal off;
  // The Teacher/Parent pane opens again on the pause, the entry chosen last.
  RunTumblix(off, Open + pause + Keys("yt\rnx"));
  EXPECT_FALSE(Sheet.PauseAfterCell);
  EXPECT_EQ(TextAt(off.Last, 3, 56, 24), std::string(24, ' '));
}

TEST(CommandMenu, ComputeEndsTheDemonstration) {
  ScriptedTerminal term;
  // "/" right after digits only ends the entry; the second one opens the menu.
  EXPECT_EQ(RunTumblix(term, Keys("5//c\r")), 0);
  EXPECT_FALSE(term.RanOutOfKeys);
  ASSERT_EQ(term.Frames.size(), 5u);
  EXPECT_FALSE(MenuShown(term.Frames[2]));
  EXPECT_TRUE(MenuShown(term.Frames[3]));

  EXPECT_EQ(WorksheetCell(2, 1).Value, 9);
  EXPECT_EQ(WorksheetCell(3, 1).Value, 38);
  for (int row = 2; row <= 6; ++row) {
    EXPECT_EQ(WorksheetCell(2, row).Value, 5);
    EXPECT_EQ(WorksheetCell(3, row).Value, 22);
  }
  EXPECT_EQ(term.Delays, std::vector<unsigned>{1000});

  const ScreenBuffer& closing = term.Frames[4];
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(RowText(closing, row), Padded("", 80)) << row;
  EXPECT_EQ(RowText(closing, 24), Padded(ProductBanner, 80));
  EXPECT_EQ(RowText(closing, 25), Padded(ClosingText, 80));
  EXPECT_EQ(closing.CursorRow, 25);
  EXPECT_EQ(closing.CursorColumn, static_cast<int>(ClosingText.size()) + 1);  // the field right after the message
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(term.Last, row), Padded("", 80)) << row;
}

TEST(CommandMenu, ComputeEndsOnEscAtTheClosingMessage) {
  ScriptedTerminal term;
  EXPECT_EQ(RunTumblix(term, Open + Keys("cbye") + KeyList{KeyEsc}), 0);
  EXPECT_FALSE(term.RanOutOfKeys);
}

TEST(CommandMenu, CtrlBreakAtAComputePause) {
  ScriptedTerminal term;
  const KeyList pause = Keys("t") + KeyList{KeyDown, KeyDown, KeyEnter};
  EXPECT_EQ(RunTumblix(term, Open + pause + Keys("yc ") + KeyList{KeyBreak} + Keys(" ")), 255);
  EXPECT_TRUE(term.BreakEnded);
  EXPECT_EQ(term.KeysLeft(), 1u);
  EXPECT_EQ(CellText(term.Last, 2, 1), "     5");
  EXPECT_EQ(CellText(term.Last, 3, 1), "    22");
  EXPECT_EQ(CellText(term.Last, 2, 2), "     1");  // stopped at the pause after C1
}

// Typed during a wait after a cell, Ctrl-Break ends the program when that
// wait is over, not later in the closing field (which would take it as Esc).
TEST(CommandMenu, CtrlBreakDuringAComputeDelay) {
  ScriptedTerminal term;
  EXPECT_EQ(RunTumblix(term, Open + Keys("tdy250\rc") + KeyList{KeyBreak}), 255);
  EXPECT_TRUE(term.BreakEnded);
  EXPECT_EQ(term.Delays, std::vector<unsigned>{250});
  EXPECT_EQ(CellText(term.Last, 2, 1), "     5");
  EXPECT_EQ(CellText(term.Last, 3, 1), "     1");  // stopped after B1
}

TEST(CommandMenu, DivisionByZeroEndsThroughTheMessage) {
  ScriptedTerminal term;
  EXPECT_EQ(RunTumblix(term, Open + Keys("b1/a\rx") + KeyList{KeyDown, KeyDown} + Keys("0\r/cq")), 0);
  EXPECT_FALSE(term.RanOutOfKeys);
  ASSERT_FALSE(term.Frames.empty());
  const ScreenBuffer& message = term.Frames.back();
  EXPECT_EQ(TextAt(message, 1, 1, 59), "Division by zero error. Terminating program. Press any key.");
  EXPECT_EQ(WorksheetCell(2, 2).Value, 1);
  EXPECT_EQ(WorksheetCell(3, 2).Value, 10);
  EXPECT_EQ(WorksheetCell(2, 3).Value, 1);  // never computed
  for (const ScreenBuffer& frame : term.Frames) EXPECT_NE(TextAt(frame, 24, 1, 7), "TUMBLIX");
}

TEST(CommandMenu, F1OpensTheMenuAlsoRightAfterDigits) {
  ScriptedTerminal term;
  RunTumblix(term, Keys("7") + KeyList{KeyF1});
  EXPECT_EQ(WorksheetCell(1, 1).Value, 7);
  EXPECT_TRUE(MenuShown(term.Last));
  EXPECT_EQ(CellText(term.Last, 1, 1), "     7");
}

TEST(CommandMenu, OutOfMemoryGivesTheCursorKeysBack) {
  ScriptedTerminal term;
  SetHeapLimit(0);
  EXPECT_EQ(RunTumblix(term, Open + KeyList{KeyF1, KeyDown}), OutOfKeysExitCode);
  EXPECT_EQ(term.Bells, 2);
  EXPECT_FALSE(MenuShown(term.Last));
  EXPECT_EQ(TextAt(term.Last, 1, 77, 2), "A2");
}

// Notes the heap in use at every key read.
class HeapWatchTerminal : public ScriptedTerminal {
 public:
  InputEvent ReadInput(const ScreenBuffer& screen) override {
    InUse.push_back(HeapInUse());
    return ScriptedTerminal::ReadInput(screen);
  }
  std::vector<std::size_t> InUse;
};

TEST(CommandMenu, MemoryRunningOutWhileOpenGivesTheCursorKeysBack) {
  HeapWatchTerminal probe;
  RunTumblix(probe, Open);
  ASSERT_EQ(probe.InUse.size(), 2u);
  // Room for the tree and the main pane, not for the Clear pane's screen.
  SetHeapLimit(probe.InUse[1] + 100);
  ScriptedTerminal term;
  EXPECT_EQ(RunTumblix(term, Open + KeyList{KeyDown, KeyEnter} + Open + KeyList{KeyDown}), OutOfKeysExitCode);
  ASSERT_EQ(term.Frames.size(), 6u);
  EXPECT_TRUE(MenuShown(term.Frames[1]));
  EXPECT_EQ(term.Frames[3].Cells, term.Frames[0].Cells);
  EXPECT_EQ(term.Bells, 2);
  EXPECT_EQ(TextAt(term.Last, 1, 77, 2), "A2");
}

}  // namespace
