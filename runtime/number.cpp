/*
 * Computes in plain double and passes each raw result through CheckNumber; operands that are ruled
 * out end the run first.
 */
#include "runtime/number.h"

#include <cmath>

#include "runtime/program.h"

Number CheckNumber(double result) {
  // The isfinite test also catches NaN, which would pass both comparisons.
  if (!std::isfinite(result) || std::fabs(result) > MaxNumber) RunError(205);
  if (std::fabs(result) < MinNumber) return 0.0;  // also turns -0 into +0
  return result;
}

Number NumAdd(Number a, Number b) { return CheckNumber(a + b); }
Number NumSub(Number a, Number b) { return CheckNumber(a - b); }
Number NumMul(Number a, Number b) { return CheckNumber(a * b); }

Number NumDiv(Number a, Number b) {
  if (b == 0.0) RunError(200);
  return CheckNumber(a / b);
}

Number NumNeg(Number a) { return CheckNumber(-a); }

Number NumLn(Number a) {
  if (!(a > 0.0)) RunError(207);
  return CheckNumber(std::log(a));
}

Number NumExp(Number x) {
  static const double kSmallest = -128.0 * std::log(2.0);
  // Without this test CheckNumber would turn NumExp(-89) into 0 instead of error 205.
  if (x <= kSmallest) RunError(205);
  return CheckNumber(std::exp(x));
}
