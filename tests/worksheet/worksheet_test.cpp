/*
 * Plays scripted keys into the worksheet and checks what is left behind: the frames the terminal
 * recorded, the global Sheet and the cells reached through WorksheetCell. The cases rely on a
 * RunTumblix call starting afresh at A1 with 1 in the cells, so one loop can run many of them.
 * Drawing and colour functions are also called directly, with RunScripted giving the drawing ones
 * a terminal. Sheet and Display outlive a test, so a setting changed there can reach the next one.
 */
#include "worksheet/worksheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "screen/keys.h"
#include "support/tumblix_run.h"

namespace {

// A screen row written with the box glyphs, as code page 437 bytes padded to
// the screen's width.
std::string Cp437Row(std::string_view utf8) {
  struct Glyph {
    std::string_view text;
    char code;
  };
  // Each glyph is three bytes of UTF-8 in this source but one byte on the screen, so a row's
  // length is right only after the replacement.
  static constexpr Glyph kGlyphs[] = {{"╒", '\xD5'}, {"╕", '\xB8'}, {"╘", '\xD4'},
                                      {"╛", '\xBE'}, {"═", '\xCD'}, {"│", '\xB3'}};
  std::string row;
  while (!utf8.empty()) {
    bool matched = false;
    for (const Glyph& glyph : kGlyphs)
      if (utf8.starts_with(glyph.text)) {
        row += glyph.code;
        utf8.remove_prefix(glyph.text.size());
        matched = true;
        break;
      }
    // Other bytes are copied singly. A box glyph absent from the table would come out as three
    // bytes and push the rest of the row to the right.
    if (!matched) {
      row += utf8.front();
      utf8.remove_prefix(1);
    }
  }
  // Pads with blanks, but would also cut a longer row without a word.
  row.resize(ScreenWidth, ' ');
  return row;
}

// The name of the one cell whose text shows in the highlight, "" for none.
std::string HighlightedCell(const ScreenBuffer& screen) {
  // Names are appended rather than returned at the first hit, so two highlighted cells give "A1B1"
  // and fail the comparison. Only the first character of a cell's text is looked at: for B3 that
  // is row 11, column 24.
  std::string found;
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 6; ++r)
      if (screen.At(3 * r + 2, 10 * c + 4).Attribute == 0x70) {
        found += static_cast<char>('A' + c - 1);
        found += static_cast<char>('0' + r);
      }
  return found;
}

TEST(StartScreen, MatchesTheLayoutCellByCell) {
  ScriptedTerminal term;
  // With no keys the run stops at its first wait for one, which leaves exactly the opening frame
  // to compare.
  EXPECT_EQ(RunTumblix(term, {}), OutOfKeysExitCode);
  ASSERT_EQ(term.Frames.size(), 1u);
  const ScreenBuffer& screen = term.Frames[0];

  std::vector<std::string> expected = {
      Cp437Row("Enter a slash (\"/\") to obtain menu.                                         A1"),
      Cp437Row(""),
      Cp437Row("               A         B         C"),
  };
  for (int r = 1; r <= 6; ++r) {
    expected.push_back(Cp437Row("          ╒═════════╒═════════╒═════════╕"));
    expected.push_back(Cp437Row("      " + std::to_string(r) + "   │       1 │       1 │       1 │"));
    expected.push_back(Cp437Row("          ╘═════════╘═════════╘═════════╛"));
  }
  expected.push_back(Cp437Row(""));
  expected.push_back(Cp437Row("B = 4+A"));
  expected.push_back(Cp437Row("C = 3*(B+2)+A"));
  expected.push_back(Cp437Row(""));
  // 3 heading rows, 6 times 3 cell rows and 4 rows below make 25. The check must stop the test
  // here, since the loop below indexes the list by screen row.
  ASSERT_EQ(expected.size(), 25u);
  for (int row = 1; row <= ScreenHeight; ++row) EXPECT_EQ(RowText(screen, row), expected[row - 1]) << "row " << row;

  // Everything in the normal attribute but the text of A1, which is highlighted.
  for (int row = 1; row <= ScreenHeight; ++row)
    for (int column = 1; column <= ScreenWidth; ++column) {
      // The highlight covers the six text positions only; the blanks between them and the box
      // sides stay normal.
      bool a1Text = row == 5 && column >= 14 && column <= 19;
      EXPECT_EQ(screen.At(row, column).Attribute, a1Text ? 0x70 : 0x07) << row << "," << column;
    }
  EXPECT_EQ(screen.Shape, CursorShape::Hidden);
}

TEST(CursorLoop, MovesWithinTheEdges) {
  struct Case {
    std::vector<KeyCode> keys;
    const char* cell;
  };
  // Moves past an edge stay put instead of wrapping round, and the last case holds keys that must
  // not move the cursor at all.
  const Case cases[] = {
      {{KeyUp, KeyLeft}, "A1"},
      {{KeyRight, KeyRight, KeyRight, KeyRight}, "C1"},
      {{KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown}, "A6"},
      {{KeyEnd}, "C6"},
      {{KeyEnd, KeyDown, KeyRight}, "C6"},
      {{KeyEnd, KeyHome}, "A1"},
      {{KeyRight, KeyPgDn}, "B6"},
      {{KeyEnd, KeyLeft, KeyPgUp}, "B1"},
      {{KeyDown, KeyRight, KeyUp, KeyLeft}, "A1"},
      {{KeyPgDn, KeyEnd, KeyUp, KeyUp}, "C4"},
      {Keys("x\t") + std::vector<KeyCode>{KeyEnter, KeyF2, KeyDel}, "A1"},
  };
  for (const Case& c : cases) {
    ScriptedTerminal term;
    RunTumblix(term, c.keys);
    // The name in the top line, the highlight and Sheet's own position must agree, as each could
    // go wrong alone. "C6" stands for column 3, row 6.
    EXPECT_EQ(TextAt(term.Last, 1, 77, 2), c.cell) << c.cell;
    EXPECT_EQ(HighlightedCell(term.Last), c.cell);
    EXPECT_EQ(Sheet.CurrentColumn, c.cell[0] - 'A' + 1);
    EXPECT_EQ(Sheet.CurrentRow, c.cell[1] - '0');
  }
}

TEST(CursorLoop, NumberEntry) {
  struct Case {
    std::vector<KeyCode> keys;  // typed into A1, then Enter
    Number value;
    const char* shown;
  };
  // A text that is no number yet, such as "-", leaves the 1 in place when nothing was entered
  // before it, while "5--" turns the 5 already entered into 0. Taking back the last minus makes
  // the text "5-" again, hence -5.
  const Case cases[] = {
      {Keys("-"), 1, "     1"},
      {Keys("-5"), -5, "    -5"},
      {Keys("5-"), -5, "    -5"},
      {Keys("5--"), 0, "     0"},
      {Keys("5--\b"), -5, "    -5"},
      {Keys("-5-5"), 0, "     0"},
      {Keys("123\b"), 12, "    12"},
      {Keys("12\b\b"), 0, "     0"},  // the empty text is no number
      {Keys("\b"), 1, "     1"},      // Backspace starts no entry
      {Keys("0042"), 42, "    42"},
      {Keys("-999999999999"), -999999999999.0, "******"},  // beyond 32-bit integers
      {Keys("-") + Keys(std::string(300, '9')), 0, "     0"},  // past the range: no number
  };
  for (const Case& c : cases) {
    ScriptedTerminal term;
    // Enter closes the entry, during which the cell shows in the normal attribute; the highlight
    // checked below is back only after that.
    RunTumblix(term, c.keys + std::vector<KeyCode>{KeyEnter});
    EXPECT_DOUBLE_EQ(WorksheetCell(1, 1).Value, c.value) << c.shown;
    EXPECT_EQ(CellText(term.Last, 1, 1), c.shown);
    EXPECT_EQ(HighlightedCell(term.Last), "A1");
  }
}

TEST(CursorLoop, EntryShowsEachKeyInTheNormalAttribute) {
  ScriptedTerminal term;
  RunTumblix(term, Keys("-5-"));
  // The opening frame and one for each of the three keys.
  ASSERT_EQ(term.Frames.size(), 4u);
  EXPECT_EQ(CellText(term.Frames[1], 1, 1), "     1");  // "-" alone changes nothing
  EXPECT_EQ(CellText(term.Frames[2], 1, 1), "    -5");
  EXPECT_EQ(CellText(term.Frames[3], 1, 1), "     0");
  EXPECT_EQ(term.Frames[3].At(5, 14).Attribute, 0x07);
}

TEST(CursorLoop, KeyEndingAnEntryStillMoves) {
  ScriptedTerminal term;
  // Down stores 7 in A1 and moves to A2, "." closes the 8 there without moving, Right goes on to
  // B2, and Enter closes the 9 in place.
  RunTumblix(term, Keys("7") + std::vector<KeyCode>{KeyDown} + Keys("8.") + std::vector<KeyCode>{KeyRight} +
                       Keys("9") + std::vector<KeyCode>{KeyEnter});
  EXPECT_EQ(WorksheetCell(1, 1).Value, 7);
  EXPECT_EQ(WorksheetCell(1, 2).Value, 8);  // "." only ends the entry
  EXPECT_EQ(WorksheetCell(2, 2).Value, 9);  // typed numbers go into any column
  EXPECT_EQ(CellText(term.Last, 1, 1), "     7");
  EXPECT_EQ(HighlightedCell(term.Last), "B2");
  EXPECT_EQ(CellText(term.Last, 2, 2), "     9");
}

TEST(ShowCell, PicturesOfValues) {
  struct Case {
    Number value;
    const char* plain;
    const char* decimals;
  };
  // Without decimals a fraction gives stars and is never rounded: 2.5 shows as "******". With
  // decimals 10000 still has room for its mark, but -12345 fills all six places and goes without.
  const Case cases[] = {
      {1, "     1", "    1."},       {-5, "    -5", "   -5."},       {0, "     0", "    0."},
      {10000, " 10000", "10000."},   {10000.5, "******", "******"}, {2.5, "******", "  2.50"},
      {-0.25, "******", " -0.25"},   {1234.5, "******", "***.**"},  {-12345, "-12345", "-12345"},
      {-99999, "-99999", "-99999"},  {-123456, "******", "*****."}, {-3e9, "******", "*****."},
      {-1e30, "******", "*****."},   {1e30, "******", "******"},    {-99999.5, "******", "***.**"},
  };
  // A language that writes a decimal comma shows it where the point stands.
  for (char mark : {'.', ','})
    for (const Case& c : cases)
      for (bool decimals : {false, true}) {
        ScriptedTerminal term;
        // Declared outside the lambda so that its DisplayText can still be read once the run is
        // over.
        Cell cell;
        RunScripted(term, [&] {
          Sheet.DecimalMark = mark;
          // The box starts at column 22 and its text two columns further on, which is why column
          // 24 is read below.
          InitCell(8, 22, cell);
          cell.Value = c.value;
          cell.ShowDecimals = decimals;
          ShowCell(cell);
        });
        std::string expected = decimals ? c.decimals : c.plain;
        std::replace(expected.begin(), expected.end(), '.', mark);
        EXPECT_EQ(cell.DisplayText.Str(), expected) << c.value << (decimals ? " with decimals, " : ", ") << mark;
        EXPECT_EQ(TextAt(term.Last, 8, 24, 6), expected);
        EXPECT_EQ(term.Last.At(8, 24).Attribute, 0x07);
      }
  // The loop ends with the comma set, and Sheet is shared, so later tests in the same process
  // would otherwise inherit it.
  Sheet.DecimalMark = '.';
}

TEST(ShowCell, ClearColumnShowsZerosAndKeepsTheFormat) {
  ScriptedTerminal term;
  RunScripted(term, [] {
    InitWorksheet();
    DrawWorksheet();
    // Set after the drawing, so the "0." expected in row 3 can only come from ClearColumn showing
    // the cell again with its format kept.
    WorksheetCell(2, 3).ShowDecimals = true;
    ClearColumn(2);
  });
  for (int row = 1; row <= 6; ++row) {
    EXPECT_EQ(WorksheetCell(2, row).Value, 0);
    EXPECT_EQ(CellText(term.Last, 2, row), row == 3 ? "    0." : "     0");
    EXPECT_EQ(CellText(term.Last, 1, row), "     1");
  }
}

TEST(SwapAttrColours, ExchangesColoursKeepingIntensityAndBlink) {
  // Only the three colour bits of each half change places. In 0x1F the text is 7 with intensity on
  // ground 1, so the result is ground 7 and text 1 with intensity, 0x79; in 0x8F the blink bit
  // stays as well, giving 0xF8.
  const std::pair<Attr, Attr> cases[] = {{0x07, 0x70}, {0x70, 0x07}, {0x0F, 0x78}, {0x1F, 0x79}, {0x8F, 0xF8}, {0x00, 0x00}};
  for (auto [from, to] : cases) {
    Display.CurrentAttr = from;
    SwapAttrColours();
    EXPECT_EQ(Display.CurrentAttr, to) << std::hex << int{from};
  }
  // Swapping twice must restore all 256 attributes, which shows that no bit is lost.
  for (int attr = 0; attr < 256; ++attr) {
    Display.CurrentAttr = static_cast<Attr>(attr);
    SwapAttrColours();
    SwapAttrColours();
    EXPECT_EQ(Display.CurrentAttr, attr);
  }
}

TEST(CursorLoop, LockIndicatorsFollowTheKeyFlags) {
  ScriptedTerminal term;
  term.Locks = 0x70;
  RunTumblix(term, {KeyIns, KeyIns});
  // Ins draws a new frame each time although no cell changes: the first press shows INSERT, the
  // second blanks it and leaves its neighbour CAPSLOCK alone.
  ASSERT_EQ(term.Frames.size(), 3u);
  EXPECT_EQ(TextAt(term.Frames[0], 2, 1, 44), std::string(17, ' ') + "CAPSLOCK NUMLOCK  SCROLL   ");
  EXPECT_EQ(TextAt(term.Frames[1], 2, 9, 9), "INSERT   ");
  EXPECT_EQ(TextAt(term.Frames[2], 2, 9, 9), "         ");
  EXPECT_EQ(TextAt(term.Frames[2], 2, 18, 8), "CAPSLOCK");
}

TEST(CursorLoop, CtrlBreakEndsTheProgram) {
  for (const std::vector<KeyCode>& keys : {std::vector<KeyCode>{KeyBreak}, Keys("12") + std::vector<KeyCode>{KeyBreak}}) {
    ScriptedTerminal term;
    // The extra "5" must stay unread, so one key left proves that the break ended the run at once,
    // in the middle of an entry too.
    EXPECT_EQ(RunTumblix(term, keys + Keys("5")), 255);
    EXPECT_TRUE(term.BreakEnded);
    EXPECT_FALSE(term.RanOutOfKeys);
    EXPECT_EQ(term.KeysLeft(), 1u);
  }
}

}  // namespace
