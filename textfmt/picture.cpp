#include <cmath>
#include <string_view>

#include "textfmt/textfmt.h"

namespace {

constexpr std::string_view MaskChars = "#@*$-+,.";
// The sign at a "+" position and at a "-" position: [negative].
constexpr char PlusSign[] = {'+', '-'};
constexpr char MinusSign[] = {' ', '-'};
// The fill character by fill kind.
constexpr char FillChar[] = {' ', '*', '0'};

bool IsMaskChar(std::uint8_t c) { return MaskChars.find(static_cast<char>(c)) != std::string_view::npos; }
bool IsDigitPosition(std::uint8_t c) { return c == '#' || c == '@' || c == '*' || c == '$'; }
bool IsSeparator(std::uint8_t c) { return c == ',' || c == '.'; }

}  // namespace

ShortString FormatNumber(const ShortString& mask, Number value) {
  std::size_t first = 1;
  while (first <= mask.Length() && !IsMaskChar(mask.At(first))) ++first;
  if (first > mask.Length()) return mask;

  // The sign is decided before rounding: -0.001 shows as -0.
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);

  std::size_t last = first;
  int fillKind = 0;
  bool dollar = false;
  bool floatingMinus = true;
  std::size_t decimalMark = 0;
  int digitPositions = 0;
  int decimals = 0;
  for (std::size_t pos = first; pos <= mask.Length() && IsMaskChar(mask.At(pos)); ++pos) {
    const std::uint8_t c = mask.At(pos);
    last = pos;
    if (c == '*') fillKind = 1;
    if (c == '@') fillKind = 2;
    if (c == '$') dollar = true;
    if (c == '+' || c == '-') floatingMinus = false;
    if (IsSeparator(c)) {
      decimalMark = pos;
      decimals = 0;
    }
    if (IsDigitPosition(c)) {
      ++digitPositions;
      if (decimalMark != 0) ++decimals;
    }
  }
  if (fillKind == 2) dollar = false;
  const int width = digitPositions + (decimals > 0 ? 1 : 0);

  int extra = dollar ? 1 : 0;
  if (negative && floatingMinus && fillKind == 0) ++extra;
  else floatingMinus = false;

  // A field that asks for more decimals than RealToText writes gets zeros
  // for the rest, so its digits stay in line with its mark.
  const int missing = decimals > MaxDecimals ? decimals - MaxDecimals : 0;
  ShortString digits = RealToText(magnitude, width - missing, decimals);
  for (int i = 0; i < missing; ++i) digits.Append('0');
  std::size_t lead = 0;
  while (digits.At(lead + 1) == ' ') ++lead;

  ShortString result = mask;
  if (static_cast<int>(digits.Length()) > width || static_cast<int>(lead) < extra) {
    for (std::size_t pos = first; pos <= last; ++pos) {
      const std::uint8_t c = mask.At(pos);
      if (IsDigitPosition(c)) result.SetAt(pos, '*');
      if (c == '+') result.SetAt(pos, PlusSign[negative]);
      if (c == '-') result.SetAt(pos, MinusSign[negative]);
    }
    return result;
  }

  const std::size_t firstDigit = lead + 1;
  const char fill = FillChar[fillKind];
  for (std::size_t i = 1; i <= lead; ++i) digits.SetAt(i, fill);
  if (lead > 0 && dollar) digits.SetAt(lead--, '$');
  if (lead > 0 && floatingMinus) digits.SetAt(lead, '-');

  // Right to left; the field keeps its own decimal mark, so the point of
  // digits is passed over.
  std::size_t cursor = digits.Length();
  for (std::size_t pos = last; pos >= first; --pos) {
    const std::uint8_t c = mask.At(pos);
    // A separator with no digit left of it becomes fill like a digit would.
    const bool spent = IsSeparator(c) && pos < decimalMark && cursor < firstDigit;
    if (IsDigitPosition(c) || spent) {
      if (cursor == 0) {
        result.SetAt(pos, fill);
      } else {
        result.SetAt(pos, digits.At(cursor--));
        if (digits.At(cursor) == '.') --cursor;
      }
    }
    if (c == '+') result.SetAt(pos, PlusSign[negative]);
    if (c == '-') result.SetAt(pos, MinusSign[negative]);
  }
  return result;
}
