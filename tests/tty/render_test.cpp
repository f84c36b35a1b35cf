// The renderer: frames in, bytes out. Colours, code page 437, the least
// cursor movement, cursor shapes, and nothing sent that did not change.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "screen/cp437.h"
#include "tty/palette.h"
#include "tty/render.h"

namespace {

constexpr char kSetUp[] = "\x1b[0;37;40m\x1b[2J";

ScreenBuffer Blank(CursorShape shape = CursorShape::Hidden) {
  ScreenBuffer s;
  s.Shape = shape;
  return s;
}

void Put(ScreenBuffer& s, int row, int column, std::uint8_t c, Attr attr = 0x07) {
  s.Cells[row - 1][column - 1] = {c, attr};
}

TEST(Render, FirstFrameClearsInLightGreyOnBlackAndDrawsTheRest) {
  Renderer r({});
  ScreenBuffer s = Blank();
  Put(s, 1, 1, 'A');
  EXPECT_EQ(r.Frame(s), std::string(kSetUp) + "\x1b[HA\x1b[?25l");
  EXPECT_EQ(r.Frame(s), "");  // nothing changed, nothing sent
  r.Invalidate();
  EXPECT_EQ(r.Frame(s), std::string(kSetUp) + "\x1b[HA");
}

// Where erasing leaves the terminal's own background, a cleared blank would
// show it: every cell is written once, in explicit colours, and no erase
// stands in for a run of blanks.
TEST(Render, WritesEveryBlankWhereErasingIgnoresTheColour) {
  Renderer r({.EraseInColour = false});
  ScreenBuffer s = Blank();
  Put(s, 1, 2, 'A', 0x1E);
  Put(s, 25, 80, ' ', 0x70);
  auto whole = [&](char first) {
    std::string out = std::string(kSetUp) + "\x1b[H" + first + "\x1b[93;44;1mA\x1b[37;40;22m" + std::string(78, ' ');
    for (int row = 2; row < 25; ++row) out += "\r\n" + std::string(80, ' ');
    return out + "\r\n" + std::string(79, ' ') + "\x1b[30;47m ";
  };
  EXPECT_EQ(r.Frame(s), whole(' ') + "\x1b[?25l");
  Put(s, 1, 1, 'B');
  EXPECT_EQ(r.Frame(s), "\x1b[H\x1b[37;40mB");  // then only what changes
  r.Invalidate();
  EXPECT_EQ(r.Frame(s), whole('B'));
  r.Notice(23, 80, true);
  EXPECT_EQ(r.Frame(s), whole('B'));
}

// PC colours have red and blue swapped against ANSI; bright is 90-97, and
// bold as well.
TEST(Render, MapsEveryAttributeToExplicitColours) {
  struct Case {
    Attr attr;
    const char* sgr;
  } cases[] = {{0x01, "\x1b[34m"}, {0x04, "\x1b[31m"}, {0x03, "\x1b[36m"}, {0x06, "\x1b[33m"},
               {0x0F, "\x1b[97;1m"}, {0x09, "\x1b[94;1m"}, {0x08, "\x1b[90;1m"}, {0x70, "\x1b[30;47m"},
               {0x1E, "\x1b[93;44;1m"}, {0x47, "\x1b[41m"}, {0x87, "\x1b[5m"}, {0x07, ""}};
  for (const Case& c : cases) {
    Renderer r({});
    ScreenBuffer s = Blank();
    r.Frame(s);
    Put(s, 1, 1, 'X', c.attr);
    EXPECT_EQ(r.Frame(s), std::string("\x1b[H") + c.sgr + "X") << std::hex << int{c.attr};
  }
  Renderer r({});
  ScreenBuffer s = Blank();
  r.Frame(s);
  Put(s, 1, 1, 'X', 0x8F);
  Put(s, 1, 2, 'Y', 0x0F);
  Put(s, 1, 3, 'Z', 0x07);
  EXPECT_EQ(r.Frame(s), "\x1b[H\x1b[97;1;5mX\x1b[25mY\x1b[37;22mZ");
}

// Each attribute set in full (after the terminal's own state) and changed
// from light grey on black, in every colour mode.
TEST(Render, ColourModesSendTheirOwnCodes) {
  struct Case {
    ColourMode mode;
    Attr attr;
    const char* full;
    const char* change;
  } cases[] = {
      {ColourMode::Basic, 0x07, "0;37;40", ""},
      {ColourMode::Basic, 0x0F, "0;97;40;1", "97;1"},
      {ColourMode::Basic, 0x70, "0;30;47", "30;47"},
      {ColourMode::Basic, 0x1F, "0;97;44;1", "97;44;1"},
      {ColourMode::Indexed, 0x07, "0;38;5;248;48;5;16", ""},
      {ColourMode::Indexed, 0x0F, "0;38;5;231;48;5;16", "38;5;231"},
      {ColourMode::Indexed, 0x70, "0;38;5;16;48;5;248", "38;5;16;48;5;248"},
      {ColourMode::Indexed, 0x1F, "0;38;5;231;48;5;19", "38;5;231;48;5;19"},
      {ColourMode::Direct, 0x07, "0;38;2;170;170;170;48;2;0;0;0", ""},
      {ColourMode::Direct, 0x0F, "0;38;2;255;255;255;48;2;0;0;0", "38;2;255;255;255"},
      {ColourMode::Direct, 0x70, "0;38;2;0;0;0;48;2;170;170;170", "38;2;0;0;0;48;2;170;170;170"},
      {ColourMode::Direct, 0x1F, "0;38;2;255;255;255;48;2;0;0;170", "38;2;255;255;255;48;2;0;0;170"},
  };
  auto sgr = [](const char* codes) { return *codes ? "\x1b[" + std::string(codes) + 'm' : std::string(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", attribute " << std::hex << int{c.attr});
    Renderer r({.Colours = c.mode});
    ScreenBuffer s = Blank();
    // The set-up is the mode's light grey on black, in full.
    EXPECT_EQ(r.Frame(s), sgr(cases[4 * (int(c.mode) - 1)].full) + "\x1b[2J\x1b[?25l");
    Put(s, 1, 1, 'X', c.attr);
    EXPECT_EQ(r.Frame(s), "\x1b[H" + sgr(c.change) + "X");
    r.Leave(26);
    Put(s, 1, 1, 'Y', c.attr);
    EXPECT_EQ(r.Frame(s), "\x1b[H" + sgr(c.full) + "Y\x1b[?25l");
  }
}

// The 256-colour table holds, for every VGA colour, an index of 16-255 that
// no other comes nearer to.
TEST(Palette, XtermIndicesAreTheNearestFixedColours) {
  auto distance = [](Rgb a, Rgb b) {
    auto d = [](int x, int y) { return (x - y) * (x - y); };
    return d(a.Red, b.Red) + d(a.Green, b.Green) + d(a.Blue, b.Blue);
  };
  for (int colour = 0; colour < 16; ++colour) {
    int index = XtermIndex[colour];
    ASSERT_GE(index, 16) << colour;
    for (int other = 16; other < 256; ++other)
      EXPECT_LE(distance(VgaPalette[colour], XtermColour(index)), distance(VgaPalette[colour], XtermColour(other)))
          << colour << " is nearer to " << other;
  }
  EXPECT_EQ(XtermIndex[7], 248);
  EXPECT_EQ(XtermIndex[8], 240);
  EXPECT_EQ(XtermIndex[15], 231);
  EXPECT_EQ(XtermIndex[1], 19);
  struct Known {
    int index;
    Rgb rgb;
  } known[] = {{16, {0, 0, 0}}, {21, {0, 0, 255}}, {196, {255, 0, 0}}, {145, {175, 175, 175}}, {232, {8, 8, 8}},
               {255, {238, 238, 238}}};
  for (const Known& k : known) {
    Rgb rgb = XtermColour(k.index);
    EXPECT_EQ(distance(rgb, k.rgb), 0) << k.index;
  }
}

TEST(Render, MonochromeKeepsReverseVideo) {
  struct Case {
    Attr attr;
    const char* sgr;
  } cases[] = {{0x70, "\x1b[0;7m"}, {0x1F, "\x1b[0;7m"}, {0x0F, "\x1b[0;1m"},
               {0x8F, "\x1b[0;1;5m"}, {0x00, "\x1b[0;8m"}, {0x02, ""}};
  for (const Case& c : cases) {
    Renderer r({.Colours = ColourMode::Mono});
    ScreenBuffer s = Blank();
    EXPECT_EQ(r.Frame(s), "\x1b[0m\x1b[2J\x1b[?25l");
    Put(s, 1, 1, 'X', c.attr);
    EXPECT_EQ(r.Frame(s), std::string("\x1b[H") + c.sgr + "X") << std::hex << int{c.attr};
  }
}

TEST(Render, ShowsEveryCodePage437CodeAsItsOwnCharacter) {
  std::set<char32_t> seen;
  for (int c = 0; c < 256; ++c) {
    auto code = static_cast<std::uint8_t>(c);
    char32_t u = Cp437ToUnicode(code);
    EXPECT_TRUE(u >= 0x20 && u != 0x7F && (u < 0x80 || u >= 0xA0)) << c;  // never a control
    seen.insert(u);
    if (c >= 0x80) {
      EXPECT_EQ(UnicodeToCp437(u), code) << c;
    }
    char a = Cp437Ascii(code);
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << c;
  }
  EXPECT_EQ(seen.size(), 255u);  // 0 and the space are both blank
  struct Case {
    std::uint8_t code;
    const char* utf8;
    char ascii;
  } cases[] = {{0x01, "☺", 'o'}, {0xCD, "═", '='}, {0xB3, "│", '|'}, {0xD5, "╒", '+'}, {0x7F, "⌂", '^'},
               {0x82, "é", 'e'}, {0xE3, "π", 'p'}, {0xFF, "\u00a0", ' '}, {0x00, " ", ' '}};
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437Utf8(c.code), c.utf8);
    EXPECT_EQ(Cp437Ascii(c.code), c.ascii);
    for (bool utf8 : {true, false}) {
      Renderer r({.Utf8 = utf8});
      ScreenBuffer s = Blank();
      r.Frame(s);
      Put(s, 1, 1, c.code);
      EXPECT_EQ(r.Frame(s), "\x1b[H" + (utf8 ? std::string(c.utf8) : std::string(1, c.ascii)));
    }
  }
}

class RenderMoves : public testing::Test {
 protected:
  // The bytes that show the change of one cell more.
  std::string Change(int row, int column, std::uint8_t c) {
    Put(screen, row, column, c);
    return renderer.Frame(screen);
  }
  Renderer renderer{{}};
  ScreenBuffer screen = Blank();
  void SetUp() override { renderer.Frame(screen); }
};

TEST_F(RenderMoves, WritesOnlyTheChangedCellsWithTheCheapestMoves) {
  Put(screen, 5, 14, 'a');
  EXPECT_EQ(Change(5, 16, 'b'), "\x1b[5;14Ha b");  // a blank between is cheaper than a move
  EXPECT_EQ(Change(6, 1, 'c'), "\r\nc");
  EXPECT_EQ(Change(6, 79, 'd'), "\x1b[79Gd");
  Put(screen, 6, 80, 'e');
  EXPECT_EQ(Change(7, 1, 'f'), "e\r\nf");  // after the last column, CR first
  EXPECT_EQ(Change(7, 9, 'g'), "\x1b[9Gg");
  EXPECT_EQ(Change(7, 7, 'h'), "\b\b\bh");
  EXPECT_EQ(Change(3, 40, 'i'), "\x1b[3;40Hi");
  EXPECT_EQ(Change(12, 40, 'j'), "\x1b[9B\bj");
  EXPECT_EQ(Change(12, 40, 'j'), "");
}

TEST_F(RenderMoves, ShowsTheCursorInItsShapeOnlyOnTheScreen) {
  screen.CursorRow = 10;
  screen.CursorColumn = 20;
  screen.Shape = CursorShape::Normal;
  EXPECT_EQ(renderer.Frame(screen), "\x1b[10;20H\x1b[3 q\x1b[?25h");
  screen.Shape = CursorShape::Insert;
  EXPECT_EQ(renderer.Frame(screen), "\x1b[5 q");
  screen.Shape = CursorShape::Block;
  EXPECT_EQ(renderer.Frame(screen), "\x1b[1 q");
  EXPECT_EQ(Change(10, 5, 'x'), "\x1b[5Gx\x1b[20G");
  screen.CursorColumn = 81;  // past the last column: not shown
  EXPECT_EQ(renderer.Frame(screen), "\x1b[?25l");
  screen.CursorColumn = 80;
  screen.CursorRow = 26;
  EXPECT_EQ(renderer.Frame(screen), "");
  screen.CursorRow = 25;
  EXPECT_EQ(renderer.Frame(screen), "\x1b[25;80H\x1b[?25h");
  screen.Shape = CursorShape::Hidden;
  EXPECT_EQ(renderer.Frame(screen), "\x1b[?25l");
}

TEST(Render, UsesTheLinuxConsolesOwnCursorShapes) {
  Renderer r({.LinuxConsole = true});
  ScreenBuffer s = Blank(CursorShape::Insert);
  EXPECT_EQ(r.Frame(s), std::string(kSetUp) + "\x1b[H\x1b[?4c\x1b[?25h");
  s.Shape = CursorShape::Normal;
  EXPECT_EQ(r.Frame(s), "\x1b[?2c");
  EXPECT_EQ(r.Leave(26), "\x1b[0m\x1b[26H\x1b[?0c\x1b[?25h");
}

TEST(Render, LeavesTheTerminalInItsOwnStateBelowTheScreen) {
  Renderer r({});
  ScreenBuffer s = Blank();
  Put(s, 1, 1, 'A', 0x1E);
  r.Frame(s);
  EXPECT_EQ(r.Leave(26), "\x1b[0m\x1b[26H\x1b[0 q\x1b[?25h");
  // Back from a suspend: the attribute is sent again in full.
  r.Invalidate();
  EXPECT_EQ(r.Frame(s), std::string(kSetUp) + "\x1b[H\x1b[93;44;1mA\x1b[?25l");
}

TEST(Render, NoticeSaysTheSizeNeededAndFitsTheWindow) {
  Renderer r({});
  EXPECT_EQ(r.Notice(23, 80, true),
            "\x1b[?25l\x1b[0m\x1b[H\x1b[2JTumblix needs a window of at least 80 x 24; this one is 80 x 23. Make the window"
            "\r\nlarger, or press q to quit.");
  // A narrow window gets it on several rows, every word whole.
  EXPECT_EQ(r.Notice(30, 20, false),
            "\x1b[0m\x1b[H\x1b[2JTumblix needs a\r\nwindow of at least\r\n80 x 24; this one is\r\n20 x 30. Make the"
            "\r\nwindow larger to go\r\non.");
  EXPECT_EQ(r.NoticeRows(), 6);
  // A window too low for all of it keeps the first rows.
  EXPECT_EQ(r.Notice(2, 20, false), "\x1b[0m\x1b[H\x1b[2JTumblix needs a\r\nwindow of at least");
  EXPECT_EQ(r.NoticeRows(), 2);
  // The screen after a notice is drawn whole again.
  EXPECT_EQ(r.Frame(Blank()), std::string(kSetUp));
}

// No cursor stands in the notice; the screen after it has its cursor back,
// where it was and as it was.
TEST(Render, NoticeHidesTheCursorUntilTheScreenIsBack) {
  Renderer r({});
  ScreenBuffer s = Blank(CursorShape::Insert);
  s.CursorRow = 25;
  s.CursorColumn = 7;
  const std::string first = r.Frame(s);
  ASSERT_TRUE(first.ends_with("\x1b[25;7H\x1b[5 q\x1b[?25h")) << testing::PrintToString(first);
  EXPECT_TRUE(r.Notice(23, 80, false).starts_with("\x1b[?25l\x1b[0m"));
  EXPECT_TRUE(r.Notice(22, 80, false).starts_with("\x1b[0m"));  // still hidden
  EXPECT_TRUE(r.Frame(s).ends_with("\x1b[25;7H\x1b[?25h"));
}

// A window of 24 rows shows rows 1-24, or 2-25 while row 25 is in use; it
// changes between them by scrolling one row, and sends only the row that
// comes into view.
class RenderView : public testing::Test {
 protected:
  void SetUp() override {
    renderer.SetWindowRows(24);
    Put(screen, 1, 1, 'T');
    Put(screen, 24, 1, 'C');
    Put(screen, 25, 1, 'Q', 0x0F);
  }
  Renderer renderer{{}};
  ScreenBuffer screen = Blank();
};

TEST_F(RenderView, ShowsRowTwentyFiveOnlyWhileItIsInUse) {
  Put(screen, 25, 1, ' ');
  EXPECT_EQ(renderer.Frame(screen), std::string(kSetUp) + "\x1b[HT\x1b[24HC\x1b[?25l");
  EXPECT_EQ(renderer.RowOffset(), 0);
  // Something on row 25: up one row, then only row 25 is drawn.
  Put(screen, 25, 1, 'Q', 0x0F);
  EXPECT_EQ(renderer.Frame(screen), "\x1b[24H\n\x1b[97;1mQ");
  EXPECT_EQ(renderer.RowOffset(), 1);
  Put(screen, 2, 2, 'x');  // screen row 2 is the window's row 1
  EXPECT_EQ(renderer.Frame(screen), "\x1b[d\x1b[37;22mx");
  // Blank in another attribute still counts as in use.
  Put(screen, 25, 1, ' ', 0x70);
  EXPECT_EQ(renderer.Frame(screen), "\x1b[24H\x1b[30;47m ");
  // Row 25 blank again: down one row, row 1 drawn; it came in black on light
  // grey (the terminal erases in the current colour), so all of it, its
  // blank tail erased.
  Put(screen, 25, 1, ' ');
  EXPECT_EQ(renderer.Frame(screen), "\x1b[H\x1bM\x1b[37;40mT\x1b[K");
  // Where it comes in black, only what is not blank.
  Put(screen, 25, 1, 'Q', 0x0F);
  renderer.Frame(screen);
  Put(screen, 25, 1, ' ');
  EXPECT_EQ(renderer.Frame(screen), "\x1b[H\x1bM\x1b[37;22mT");
  EXPECT_EQ(renderer.RowOffset(), 0);
}

TEST_F(RenderView, TheCursorOnRowTwentyFiveShowsIt) {
  Put(screen, 25, 1, ' ');
  renderer.Frame(screen);
  screen.CursorRow = 25;
  screen.CursorColumn = 24;
  screen.Shape = CursorShape::Normal;
  EXPECT_EQ(renderer.Frame(screen), "\x1b[24H\n\x1b[24G\x1b[3 q\x1b[?25h");
  // The cursor on row 1 while row 25 is in use is out of the view.
  Put(screen, 25, 1, 'Q');
  screen.CursorRow = 1;
  EXPECT_EQ(renderer.Frame(screen), "\rQ\x1b[?25l");
  // The first frame after a resize shows the view row 25 asks for.
  renderer.SetWindowRows(24);
  renderer.Invalidate();
  EXPECT_EQ(renderer.Frame(screen), std::string(kSetUp) + "\x1b[23HC\r\nQ");
  // A window of 25 rows or more shows them all.
  renderer.SetWindowRows(25);
  EXPECT_EQ(renderer.Frame(screen), std::string(kSetUp) + "\x1b[HT\x1b[24HC\r\nQ\x1b[;24H\x1b[?25h");
  EXPECT_EQ(renderer.RowOffset(), 0);
  // A hidden cursor on row 25 does not count.
  renderer.SetWindowRows(24);
  Put(screen, 25, 1, ' ');
  screen.CursorRow = 25;
  screen.Shape = CursorShape::Hidden;
  renderer.Frame(screen);
  EXPECT_EQ(renderer.RowOffset(), 0);
}

// The window's last row is the screen's last shown row: the end moves down a
// line from it, so the shell's next line leaves row 24 (or 25) as it was.
TEST_F(RenderView, LeavesOnALineBelowTheView) {
  renderer.Frame(screen);
  EXPECT_EQ(renderer.Leave(26), "\x1b[0m\x1b[26H\n\x1b[0 q\x1b[?25h");
  Put(screen, 25, 1, ' ');
  renderer.Invalidate();
  renderer.Frame(screen);
  EXPECT_EQ(renderer.Leave(26), "\x1b[0m\x1b[26H\n\x1b[0 q\x1b[?25h");
  // Below a notice the window has rows to spare.
  EXPECT_EQ(renderer.Leave(3), "\x1b[0m\x1b[3H\x1b[0 q\x1b[?25h");
}

// Where erasing leaves the terminal's own background, the row scrolled in
// is written whole.
TEST(Render, ViewScrollsInAWholeRowWhereErasingIgnoresTheColour) {
  Renderer r({.EraseInColour = false});
  r.SetWindowRows(24);
  ScreenBuffer s = Blank();
  r.Frame(s);
  Put(s, 25, 3, 'Q');
  EXPECT_EQ(r.Frame(s), "\x1b[24H\n  Q" + std::string(77, ' '));
}

// Blanks that replace text cost an erase where that is cheaper; a few are
// written, as are blanks where they stand in the middle of the row.
TEST_F(RenderMoves, ErasesRunsOfBlanksWhereThatIsCheaper) {
  auto text = [&](int row, int from, int to, Attr attr) {
    for (int column = from; column <= to; ++column) Put(screen, row, column, 'x', attr);
  };
  auto blanks = [&](int row, int from, int to, Attr attr) {
    for (int column = from; column <= to; ++column) Put(screen, row, column, ' ', attr);
  };
  text(3, 40, 80, 0x07);
  renderer.Frame(screen);
  blanks(3, 40, 80, 0x07);
  EXPECT_EQ(renderer.Frame(screen), "\x1b[40G\x1b[K");
  text(4, 1, 80, 0x07);
  renderer.Frame(screen);
  blanks(4, 10, 30, 0x17);
  EXPECT_EQ(renderer.Frame(screen), "\x1b[10G\x1b[44m\x1b[21X");
  blanks(4, 50, 52, 0x17);
  EXPECT_EQ(renderer.Frame(screen), "\x1b[50G   ");
  // An erase counts as what it shows: nothing more is sent for it.
  blanks(3, 40, 80, 0x07);
  EXPECT_EQ(renderer.Frame(screen), "");
}

}  // namespace
