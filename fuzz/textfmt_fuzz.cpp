// The conversions between numbers and text on any text, mask, width and
// double. None of them may end the program, so they run outside RunProgram:
// a run-time error here escapes as an uncaught exception and stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "textfmt/textfmt.h"

namespace {

// Every bit pattern: NaNs, infinities, subnormals and negative zero too.
double AnyDouble(FuzzedDataProvider& input) {
  std::uint64_t bits = input.ConsumeIntegral<std::uint64_t>();
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void CheckTextToReal(const ShortString& text) {
  int errorPos = -1;
  Number value = TextToReal(text, errorPos);
  FUZZ_CHECK(IsNumber(value));
  FUZZ_CHECK(errorPos >= 0 && errorPos <= static_cast<int>(text.Length()) + 1);
  if (errorPos != 0) FUZZ_CHECK(value == 0.0);
}

void CheckTextToInt(const ShortString& text) {
  int errorPos = -1;
  std::int32_t value = TextToInt(text, errorPos);
  FUZZ_CHECK(errorPos >= 0 && errorPos <= static_cast<int>(text.Length()) + 1);
  if (errorPos != 0) FUZZ_CHECK(value == 0);
}

void CheckRealToText(double value, int width, int decimals) {
  ShortString text = RealToText(value, width, decimals);
  FUZZ_CHECK(text.Length() >= static_cast<std::size_t>(std::clamp(width, 0, 255)));
  // What the program writes for a Number it can read back: the computation
  // puts cell values into formulas this way.
  if (IsNumber(value) && width < 200) {
    int errorPos = -1;
    TextToReal(text, errorPos);
    FUZZ_CHECK(errorPos == 0);
  }
}

void CheckFormatNumber(const ShortString& mask, double value) {
  FUZZ_CHECK(FormatNumber(mask, value).Length() == mask.Length());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
      CheckTextToReal(ShortString(input.ConsumeRemainingBytesAsString()));
      break;
    case 1:
      CheckTextToInt(ShortString(input.ConsumeRemainingBytesAsString()));
      break;
    case 2: {
      const int width = input.ConsumeIntegral<std::int16_t>();
      const int decimals = input.ConsumeIntegral<std::int16_t>();
      CheckRealToText(AnyDouble(input), width, decimals);
      break;
    }
    default: {
      const double value = AnyDouble(input);
      CheckFormatNumber(ShortString(input.ConsumeRemainingBytesAsString()), value);
      break;
    }
  }
  return 0;
}
