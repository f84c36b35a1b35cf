// Number: the program's real type. A double holds every value; the checked
// operations keep the range of the original 48-bit real: past the largest
// magnitude is run-time error 205, a non-zero result below the smallest
// becomes 0, and no operation yields a negative zero.
#pragma once

#include <cmath>

using Number = double;

// (2 - 2^-39) * 2^126 and 2^-128.
inline constexpr Number MaxNumber = (2.0 - 0x1p-39) * 0x1p126;
inline constexpr Number MinNumber = 0x1p-128;

// No fractional part; holds for values of any size.
inline bool IsWhole(Number value) { return std::trunc(value) == value; }

// Brings a raw result into range: 205 above MaxNumber (or not finite), 0
// below MinNumber, +0 for either zero.
Number CheckNumber(double result);

Number NumAdd(Number a, Number b);
Number NumSub(Number a, Number b);
Number NumMul(Number a, Number b);
Number NumDiv(Number a, Number b);  // 200 for a zero divisor
Number NumNeg(Number a);            // 0 stays +0
Number NumLn(Number a);             // 207 for 0 or less
// 205 when the result is too large, and also when x <= -128 * ln 2: the
// power treats a result too small as a fault rather than as 0.
Number NumExp(Number x);
