#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textfmt/textfmt.h"

namespace {

// A double carries about 16 significant digits; the program shows 11 of them,
// after a first rounding to 12 that hides the binary representation's error
// (107/40 is 2.67499999999999982..., which must show as 2.68).
constexpr int ExpandedDigits = 12;
constexpr int ShownDigits = 11;
constexpr int MaxExponent = 63;

// The value of a decimal or hexadecimal digit, or -1.
int DigitValue(std::uint8_t c, bool hex) {
  if (IsDigit(c)) return c - '0';
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Blanks on the left of text up to width; a longer text is never cut here.
ShortString RightAligned(std::string_view text, int width) {
  ShortString aligned;
  for (int i = static_cast<int>(text.size()); i < width && aligned.Length() < ShortString::MaxLength(); ++i)
    aligned.Append(' ');
  aligned.Append(text);
  return aligned;
}

std::size_t SkipBlanks(const ShortString& text, std::size_t pos) {
  while (text.At(pos) == ' ') ++pos;
  return pos;
}

// The library's floating-point to_chars and from_chars where it has them;
// where not (the C++ library of the WebAssembly build), the C library's
// printf and strtod, which round correctly as well and so give the same text
// and the same values. The text read has no decimal point, so no locale can
// change it.
#if defined(__cpp_lib_to_chars) && !defined(TUMBLIX_CHARS_FALLBACK)
char* ScientificText(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::scientific, precision).ptr;
}

double DecimalValue(const char* first, const char* last) {
  double value = 0.0;
  std::from_chars(first, last, value);
  return value;
}
#else
char* ScientificText(char* first, char* last, double value, int precision) {
  const int length = std::snprintf(first, last - first + 1, "%.*e", precision, value);
  return first + std::clamp(length, 0, static_cast<int>(last - first));
}

double DecimalValue(const char* first, const char* last) {
  const std::string text(first, last);
  return std::strtod(text.c_str(), nullptr);
}
#endif

}  // namespace

ShortString RealToText(Number value, int width, int decimals) {
  decimals = std::clamp(decimals, 0, MaxDecimals);
  const bool negative = value < 0;
  // Only Numbers reach here in the program; anything else still gets an
  // answer of bounded length.
  const double magnitude = std::isnan(value) ? 0.0 : std::min(std::fabs(value), MaxNumber);

  // The 12 leading digits, correctly rounded, and the count of them that lie
  // left of the point.
  char expanded[32];
  char* end = ScientificText(expanded, expanded + sizeof expanded - 1, magnitude, ExpandedDigits - 1);
  *end = '\0';
  char leading[ExpandedDigits];
  leading[0] = expanded[0];
  std::memcpy(leading + 1, expanded + 2, ExpandedDigits - 1);
  const int integerDigits = std::atoi(std::strchr(expanded, 'e') + 1) + 1;

  // The value times 10^decimals as a whole number: the digits kept, rounded
  // half up at the last of them, then zeros for the places past the 11th
  // significant digit.
  char scaled[64];
  int length = 0;
  const int kept = std::min(integerDigits + decimals, ShownDigits);
  if (magnitude != 0.0 && kept >= 0) {
    std::memcpy(scaled, leading, kept);
    length = kept;
    if (leading[kept] >= '5') {
      int i = length - 1;
      while (i >= 0 && scaled[i] == '9') scaled[i--] = '0';
      if (i >= 0) {
        ++scaled[i];
      } else {
        std::memmove(scaled + 1, scaled, length++);
        scaled[0] = '1';
      }
    }
    const int zeros = integerDigits + decimals - kept;
    std::memset(scaled + length, '0', zeros);
    length += zeros;
  }
  // At least one digit left of the point.
  if (length < decimals + 1) {
    const int zeros = decimals + 1 - length;
    std::memmove(scaled + zeros, scaled, length);
    std::memset(scaled, '0', zeros);
    length = decimals + 1;
  }

  char text[72];
  int n = 0;
  if (negative) text[n++] = '-';
  std::memcpy(text + n, scaled, length - decimals);
  n += length - decimals;
  if (decimals > 0) {
    text[n++] = '.';
    std::memcpy(text + n, scaled + length - decimals, decimals);
    n += decimals;
  }
  return RightAligned(std::string_view(text, n), width);
}

ShortString IntToText(std::int32_t value, int width) {
  char text[16];
  char* end = std::to_chars(text, text + sizeof text, value).ptr;
  return RightAligned(std::string_view(text, end - text), width);
}

// blanks [+|-] (digits [. digits] | . digits) [(E|e) [+|-] (digits | $ hexdigits)]
Number TextToReal(const ShortString& text, int& errorPos) {
  auto fail = [&](std::size_t pos) {
    errorPos = static_cast<int>(pos);
    return 0.0;
  };
  std::size_t pos = SkipBlanks(text, 1);
  const bool negative = text.At(pos) == '-';
  if (negative || text.At(pos) == '+') ++pos;

  // The mantissa's digits without the point and its leading zeros, and how
  // many digits followed the point.
  char digits[ShortString::MaxLength() + 16];
  int count = 0;
  int fraction = 0;
  bool mantissa = false;
  for (bool point = false;; ++pos) {
    const std::uint8_t c = text.At(pos);
    if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c)) {
      if (count > 0 || c != '0') digits[count++] = static_cast<char>(c);
      if (point) ++fraction;
    } else {
      break;
    }
    mantissa = true;
  }
  if (!mantissa) return fail(pos);

  int exponent = 0;
  if (text.At(pos) == 'E' || text.At(pos) == 'e') {
    ++pos;
    const bool below = text.At(pos) == '-';
    if (below || text.At(pos) == '+') ++pos;
    const bool hex = text.At(pos) == '$';
    if (hex) ++pos;
    const std::size_t first = pos;
    for (int d; (d = DigitValue(text.At(pos), hex)) >= 0; ++pos) {
      exponent = exponent * (hex ? 16 : 10) + d;
      if (exponent > MaxExponent) return fail(pos);
    }
    if (pos == first) return fail(pos);
    if (below) exponent = -exponent;
  }
  if (pos <= text.Length()) return fail(pos);

  errorPos = 0;
  if (count == 0) return 0.0;
  // The value is digits * 10^scale and lies in [10^order, 10^(order+1)), so
  // orders far outside the range are decided before any conversion.
  const int scale = exponent - fraction;
  const int order = count - 1 + scale;
  const std::size_t tooLarge = text.Length() + 1;
  if (order > 38) return fail(tooLarge);
  if (order < -40) return 0.0;
  digits[count] = 'e';
  char* end = std::to_chars(digits + count + 1, digits + sizeof digits, scale).ptr;
  const double value = DecimalValue(digits, end);
  if (value > MaxNumber) return fail(tooLarge);
  if (value < MinNumber) return 0.0;
  return negative ? -value : value;
}

// blanks [+|-] (digits | $ hexdigits)
std::int32_t TextToInt(const ShortString& text, int& errorPos) {
  std::size_t pos = SkipBlanks(text, 1);
  const bool negative = text.At(pos) == '-';
  if (negative || text.At(pos) == '+') ++pos;
  const bool hex = text.At(pos) == '$';
  if (hex) ++pos;
  const std::uint64_t limit = hex ? 0xFFFFFFFFu : 2147483647u;

  std::uint64_t value = 0;
  const std::size_t first = pos;
  for (int d; (d = DigitValue(text.At(pos), hex)) >= 0; ++pos) {
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
    if (value > limit) break;
  }
  if (pos == first || pos <= text.Length()) {
    errorPos = static_cast<int>(pos);
    return 0;
  }
  errorPos = 0;
  // Hex digits give the 32-bit pattern, so '$FFFFFFFF' is -1.
  std::uint32_t pattern = static_cast<std::uint32_t>(value);
  if (negative) pattern = 0u - pattern;
  return static_cast<std::int32_t>(pattern);
}
