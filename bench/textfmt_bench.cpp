// The cost of turning a Number into text, per call, for the pictures and
// conversions the worksheet uses most.
#include <benchmark/benchmark.h>

#include "textfmt/textfmt.h"

namespace {

struct PictureInput {
  const char* mask;
  Number value;
};

constexpr PictureInput Pictures[] = {
    {"######", 16},        // a whole cell value
    {"###.##", -0.125},    // a cell with a fraction
    {"#,###.##", 1234.5},  // separators
    {"*$###.##", 12.5},    // fill and a floating dollar
    {"######", 1e12},      // too large: the star pattern
};

void BM_FormatNumber(benchmark::State& state) {
  const PictureInput& in = Pictures[state.range(0)];
  const ShortString mask(in.mask);
  for (auto _ : state) benchmark::DoNotOptimize(FormatNumber(mask, in.value));
  state.SetLabel(in.mask);
}
BENCHMARK(BM_FormatNumber)->DenseRange(0, 4);

struct RealInput {
  Number value;
  int width;
  int decimals;
  const char* label;
};

constexpr RealInput Reals[] = {
    {16, 6, 0, "16 w6 d0"},
    {107.0 / 40, 6, 3, "107/40 w6 d3"},
    {-123456789012.0, 0, 0, "-123456789012 w0 d0"},
    {1.0 / 3, 0, 11, "1/3 w0 d11"},
    {1.7e38, 0, 2, "1.7e38 w0 d2"},
};

void BM_RealToText(benchmark::State& state) {
  const RealInput& in = Reals[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(RealToText(in.value, in.width, in.decimals));
  state.SetLabel(in.label);
}
BENCHMARK(BM_RealToText)->DenseRange(0, 4);

}  // namespace
