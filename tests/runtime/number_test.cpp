/*
 * Checks Number arithmetic at the edges of its range: results too large end the program with 205,
 * a zero divisor with 200, a logarithm of zero, a negative or NaN with 207, and products,
 * quotients and differences too small to hold become plus zero. Each fault body runs inside
 * RunProgram, which returns the exit code instead of ending the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "runtime/number.h"
#include "runtime/program.h"

namespace {

struct FaultCase {
  const char* name;
  std::function<void()> body;
  int code;
};

// GoogleTest finds this by its name and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class NumberFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(NumberFaultTest, EndsTheProgramWithItsError) {
  const FaultCase& c = GetParam();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram(c.body), c.code);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Runtime.ExitCode, c.code);
  EXPECT_TRUE(Runtime.ErrorAddress);
}

// The very next double above MaxNumber, so the check must be exact, without tolerance.
const Number Above = std::nextafter(MaxNumber, 1e300);
// About -88.72, where the exponential reaches 2 to the power -128. From here down NumExp faults
// instead of returning zero, while -88.7 still gives a result.
const Number Threshold = -128 * std::log(2.0);

INSTANTIATE_TEST_SUITE_P(Cases, NumberFaultTest, testing::Values(
    FaultCase{"SumPastTheLargest", [] { NumAdd(MaxNumber, MaxNumber); }, 205},
    FaultCase{"DifferencePastTheLargest", [] { NumSub(-MaxNumber, 1e30); }, 205},
    FaultCase{"ProductPastTheLargest", [] { NumMul(1e20, -1e20); }, 205},
    FaultCase{"QuotientPastTheLargest", [] { NumDiv(1e38, 0.01); }, 205},
    FaultCase{"OneStepAboveTheLargest", [] { CheckNumber(Above); }, 205},
    FaultCase{"Infinity", [] { CheckNumber(std::numeric_limits<double>::infinity()); }, 205},
    FaultCase{"NotANumber", [] { CheckNumber(std::numeric_limits<double>::quiet_NaN()); }, 205},
    FaultCase{"ExpTooLarge", [] { NumExp(88.8); }, 205},
    FaultCase{"ExpAtTheSmallest", [] { NumExp(Threshold); }, 205},
    FaultCase{"ExpBelowTheSmallest", [] { NumExp(-1000); }, 205},
    FaultCase{"DivisionByZero", [] { NumDiv(1, 0); }, 200},
    FaultCase{"ZeroByZero", [] { NumDiv(0, 0); }, 200},
    FaultCase{"DivisionByMinusZero", [] { NumDiv(5, -0.0); }, 200},
    FaultCase{"LnOfZero", [] { NumLn(0); }, 207},
    FaultCase{"LnOfNegative", [] { NumLn(-1); }, 207},
    FaultCase{"LnOfNotANumber", [] { NumLn(std::numeric_limits<double>::quiet_NaN()); }, 207}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(Number, ResultsInRangeAreExact) {
  EXPECT_EQ(NumMul(MaxNumber, 1), MaxNumber);
  EXPECT_EQ(NumNeg(MaxNumber), -MaxNumber);
  EXPECT_EQ(NumMul(MinNumber, 1), MinNumber);
  EXPECT_EQ(NumDiv(7, 2), 3.5);
  EXPECT_EQ(NumSub(2, 5), -3);
  EXPECT_EQ(NumLn(1), 0);
  EXPECT_EQ(NumExp(0), 1);
  EXPECT_GT(NumExp(88), 1.6e38);
  // Just above the threshold the result is tiny but not zero.
  EXPECT_GT(NumExp(-88.7), 0);
}

TEST(Number, TinyResultsBecomePlusZero) {
  // Plain doubles would give a negative zero for several of these, such as -1 times 0.
  const Number results[] = {
      NumMul(1e-20, 1e-20), NumMul(-1e-20, 1e-20), NumDiv(MinNumber, 2),  NumDiv(-MinNumber, 3),
      NumSub(MinNumber, MinNumber * 1.5), NumNeg(0), NumMul(-1, 0), NumDiv(0, -5),
      NumAdd(-0.0, -0.0), NumSub(-0.0, 0), CheckNumber(-0.0)};
  for (Number r : results) {
    EXPECT_EQ(r, 0);
    // Needed because -0.0 == 0 is true, so the comparison above can't see the sign.
    EXPECT_FALSE(std::signbit(r));
  }
}

}  // namespace
