// The renderer on any frames with any options, in a window of 25 rows or of
// 24: a model terminal replays its bytes and must show each frame as it is,
// cell by cell, with the cursor where the frame has it.
#include <cstddef>
#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "support/render_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  RenderOptions options;
  options.Utf8 = input.ConsumeBool();
  options.Colours = static_cast<ColourMode>(input.ConsumeIntegralInRange(0, 3));
  options.LinuxConsole = input.ConsumeBool();
  options.EraseInColour = input.ConsumeBool();
  options.EraseChars = input.ConsumeBool();
  RenderReplay replay(options, input.ConsumeBool() ? MinWindowRows : ScreenHeight);
  ScreenBuffer screen;
  // Each step: cells to change, each as row, column, character and
  // attribute; then the cursor, and now and then a full redraw. A few dozen
  // frames an input keep the runs many.
  for (int step = 0; step < 48 && input.remaining_bytes() > 0; ++step) {
    for (int n = input.ConsumeIntegralInRange(0, 16); n > 0; --n) {
      int row = input.ConsumeIntegralInRange(1, ScreenHeight);
      int column = input.ConsumeIntegralInRange(1, ScreenWidth);
      screen.Cells[row - 1][column - 1] = {input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<Attr>()};
    }
    screen.CursorRow = input.ConsumeIntegralInRange(0, ScreenHeight + 1);
    screen.CursorColumn = input.ConsumeIntegralInRange(0, ScreenWidth + 1);
    screen.Shape = static_cast<CursorShape>(input.ConsumeIntegralInRange(0, 3));
    if (input.ConsumeIntegralInRange(0, 15) == 0) replay.Invalidate();
    std::string difference = replay.Show(screen);
    if (!difference.empty()) std::fprintf(stderr, "%s\n", difference.c_str());
    FUZZ_CHECK(difference.empty());
  }
  return 0;
}
