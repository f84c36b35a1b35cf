// Random frames through the renderer, replayed by a model terminal: whatever
// the renderer leaves out, moves wrongly or sets in the wrong colours shows
// as a difference between the model's screen and the frame.
#include <gtest/gtest.h>

#include <random>

#include "support/render_replay.h"

namespace {

constexpr std::uint8_t kChars[] = {' ', 'a', 'Z', 0x00, 0xB3, 0xCD, 0xDB, 0xFF};
constexpr Attr kAttrs[] = {0x07, 0x70, 0x1E, 0x0F, 0x8F, 0x00, 0x47, 0x08, 0xF0};

// Changes to a frame, most of them small, many at the edges of the screen
// where the cursor moves and wraps are told apart.
class FrameMaker {
 public:
  explicit FrameMaker(unsigned seed) : rng_(seed) {}

  void Change(ScreenBuffer& s) {
    switch (Pick(9)) {
      case 0: {  // a run along a row, as text is written
        int row = Row(), from = Column(), count = 1 + Pick(20);
        Attr attr = Attr_();
        for (int column = from; column < from + count && column <= ScreenWidth; ++column)
          s.Cells[row - 1][column - 1] = {Char(), attr};
        break;
      }
      case 1: {  // the whole screen, as a clear does
        ScreenCell cell{' ', Attr_()};
        for (auto& row : s.Cells) row.fill(cell);
        break;
      }
      case 2: {  // blanks in one attribute, as a pane is taken off
        int row = Row(), from = Column(), count = 1 + Pick(40);
        ScreenCell blank{' ', Attr_()};
        for (int column = from; column < from + count && column <= ScreenWidth; ++column)
          s.Cells[row - 1][column - 1] = blank;
        break;
      }
      default:
        for (int n = Pick(12); n > 0; --n) s.Cells[Row() - 1][Column() - 1] = {Char(), Attr_()};
        break;
    }
    s.CursorRow = Pick(10) == 0 ? Pick(ScreenHeight + 2) : Row();
    s.CursorColumn = Pick(10) == 0 ? Pick(ScreenWidth + 2) : Column();
    s.Shape = static_cast<CursorShape>(Pick(4));
  }

  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

 private:
  int Row() { return Pick(3) == 0 ? (Pick(2) ? 1 : ScreenHeight) : 1 + Pick(ScreenHeight); }
  int Column() {
    static constexpr int kEdges[] = {1, 2, ScreenWidth - 1, ScreenWidth};
    return Pick(3) == 0 ? kEdges[Pick(4)] : 1 + Pick(ScreenWidth);
  }
  std::uint8_t Char() { return kChars[Pick(std::size(kChars))]; }
  Attr Attr_() { return kAttrs[Pick(std::size(kAttrs))]; }

  std::mt19937 rng_;
};

TEST(RenderReplay, EveryFrameShowsAsItIsOnEveryKindOfTerminal) {
  const struct {
    const char* name;
    RenderOptions options;
    int rows = ScreenHeight;
  } terminals[] = {
      {"xterm", {}},
      {"vt100-class, erasing no characters", {.EraseChars = false}},
      {"ascii, 24-bit, erasing in its own colours", {.Utf8 = false, .Colours = ColourMode::Direct, .EraseInColour = false}},
      {"Linux console, 256 colours", {.Colours = ColourMode::Indexed, .LinuxConsole = true}},
      {"monochrome", {.Colours = ColourMode::Mono}},
      {"xterm of 24 rows", {}, MinWindowRows},
      {"24 rows, erasing in its own colours", {.EraseInColour = false}, MinWindowRows},
      {"monochrome, 24 rows", {.Colours = ColourMode::Mono}, MinWindowRows},
  };
  for (const auto& t : terminals) {
    SCOPED_TRACE(t.name);
    RenderReplay replay(t.options, t.rows);
    FrameMaker maker(12345);
    ScreenBuffer screen;
    for (int frame = 0; frame < 500; ++frame) {
      maker.Change(screen);
      if (maker.Pick(100) == 0) replay.Invalidate();
      std::string difference = replay.Show(screen);
      ASSERT_EQ(difference, "") << "frame " << frame;
    }
  }
}

// A run of blanks replacing text is erased when that is cheaper, but an
// erase to the end of the row is only for a run that reaches it: one that
// ends a column short keeps that last column as it was.
TEST(RenderReplay, ErasedBlanksEndWhereTheirRunEnds) {
  const RenderOptions terminals[] = {{}, {.EraseChars = false}, {.Colours = ColourMode::Mono}};
  for (const RenderOptions& options : terminals)
    for (int from : {1, 40, 70, 78})
      for (int to : {ScreenWidth - 2, ScreenWidth - 1, ScreenWidth})
        for (Attr blankAttr : {Attr{0x07}, Attr{0x17}}) {
          SCOPED_TRACE(testing::Message() << "ECH " << options.EraseChars << ", mono "
                                          << (options.Colours == ColourMode::Mono) << ", blanks " << from
                                          << " to " << to << " in " << int{blankAttr});
          RenderReplay replay(options);
          ScreenBuffer screen;
          screen.Shape = CursorShape::Hidden;
          for (int row : {3, 4})
            for (int column = 1; column <= ScreenWidth; ++column) screen.Cells[row - 1][column - 1] = {'x', 0x70};
          ASSERT_EQ(replay.Show(screen), "");
          for (int column = from; column <= to; ++column) screen.Cells[2][column - 1] = {' ', blankAttr};
          EXPECT_EQ(replay.Show(screen), "");
        }
}

}  // namespace
