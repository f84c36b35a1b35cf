// EvaluateFormula on any text: it either ends the program through a run-time
// error or gives back a Number and the position of a character it could not
// use; with a decimal comma it reads as with the point.
#include <cstddef>
#include <cstdint>

#include "formula/formula.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > ShortString::MaxLength()) return 0;
  RunQuietly([&] {
    ShortString text = Text(data, size);
    Number value = 1.0;
    int errorPos = -1;
    EvaluateFormula(text, value, errorPos);
    FUZZ_CHECK(IsNumber(value));
    // errorPos counts in the text as rewritten; it never names a blank or the
    // carriage return that ends the reading.
    FUZZ_CHECK(errorPos >= 0 && errorPos <= static_cast<int>(text.Length()));
    if (errorPos != 0) FUZZ_CHECK(text.At(errorPos) != ' ' && text.At(errorPos) != 13);
  });
  // A decimal comma reads as the point does: the text with its commas made
  // points, read with the point alone, gives the same, fault or value.
  Number comma = 1.0, point = 1.0;
  int commaPos = -1, pointPos = -1;
  int commaCode = RunQuietly([&] {
    ShortString text = Text(data, size);
    EvaluateFormula(text, comma, commaPos, ',');
  });
  int pointCode = RunQuietly([&] {
    ShortString text = WithDecimalPoint(Text(data, size), ',');
    EvaluateFormula(text, point, pointPos);
  });
  FUZZ_CHECK(commaCode == pointCode);
  if (commaCode == 0) FUZZ_CHECK(comma == point && commaPos == pointPos);
  return 0;
}
