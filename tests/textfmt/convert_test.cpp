/*
 * Checks the conversions between numbers and text in both directions, from tables of cases.
 * Formatting cases hold the exact text expected for a value, a width and a number of decimals;
 * reading cases hold a text, the value read from it and an error position, 0 for success and
 * otherwise counted from 1. Each table goes through one TEST_P body that makes all the assertions,
 * so new behaviour is usually covered by adding a row. The expected values are compared exactly,
 * without tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "textfmt/textfmt.h"

namespace {

// One call of RealToText. text is the whole result, leading blanks included.
struct RealCase {
  Number value;
  int width;
  int decimals;
  const char* text;
};

// gtest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// RealCase; without it a failing parameter is shown as raw bytes.
void PrintTo(const RealCase& c, std::ostream* out) { *out << c.value << " w" << c.width << " d" << c.decimals; }

class RealToTextTest : public testing::TestWithParam<RealCase> {};

TEST_P(RealToTextTest, WritesFixedPoint) {
  const RealCase& c = GetParam();
  EXPECT_EQ(RealToText(c.value, c.width, c.decimals).Str(), c.text)
      << "value " << c.value << " width " << c.width << " decimals " << c.decimals;
}

// 99999999999.5 has 12 significant digits, so the first rounding keeps its tie and the second
// carries it to 100000000000. 123456789012 also has 12, one more than is printed, so its last
// digit becomes 0. With 11 decimals, 5e-12 is half of the last place and goes up, while 4.999e-12
// goes down.
INSTANTIATE_TEST_SUITE_P(Rounding, RealToTextTest, testing::Values(
    // Ties go away from zero.
    RealCase{0.125, 0, 2, "0.13"},
    RealCase{2.5, 0, 0, "3"},
    RealCase{-2.5, 0, 0, "-3"},
    RealCase{0.5, 0, 0, "1"},
    RealCase{0.49, 0, 0, "0"},
    // The first rounding to 12 digits decides, not the binary value: the
    // doubles below lie just under the tie, where printf rounds down.
    RealCase{107.0 / 40, 0, 2, "2.68"},
    RealCase{0.285, 0, 2, "0.29"},
    RealCase{1.005, 0, 2, "1.01"},
    RealCase{1.0 / 3, 0, 3, "0.333"},
    RealCase{2.0 / 3, 0, 11, "0.66666666667"},
    // Carries run through nines into a new digit.
    RealCase{999.999, 0, 2, "1000.00"},
    RealCase{9.9995, 0, 3, "10.000"},
    RealCase{99999999999.5, 0, 0, "100000000000"},
    // At most 11 significant digits; later places are zeros.
    RealCase{123456789012, 0, 0, "123456789010"},
    RealCase{1.23456789012345, 0, 11, "1.23456789010"},
    RealCase{0.000123456789012345, 0, 11, "0.00012345679"},
    RealCase{MaxNumber, 0, 0, "170141183460000000000000000000000000000"},
    RealCase{5e-12, 0, 11, "0.00000000001"},
    RealCase{4.999e-12, 0, 11, "0.00000000000"},
    RealCase{MinNumber, 0, 2, "0.00"}));

// The width counts the sign and the point: 2.5 with 3 decimals is the five characters 2.500, so
// width 6 adds one blank, while -999.999 takes eight and stays whole. NaN is written as 0 and
// minus infinity as the digits of MaxNumber with a minus.
INSTANTIATE_TEST_SUITE_P(Layout, RealToTextTest, testing::Values(
    // A negative value keeps its sign even when it rounds to zero; -0 has none.
    RealCase{-0.001, 0, 2, "-0.00"},
    RealCase{-0.0, 0, 2, "0.00"},
    RealCase{0, 5, 0, "    0"},
    RealCase{5, 6, 0, "     5"},
    RealCase{-5, 6, 0, "    -5"},
    RealCase{2.5, 6, 3, " 2.500"},
    // Never cut to the width.
    RealCase{1234.5, 6, 3, "1234.500"},
    RealCase{-999.999, 6, 3, "-999.999"},
    // Decimals above 11 are 11, below 0 are 0; a negative width pads nothing.
    RealCase{1.0 / 3, 0, 15, "0.33333333333"},
    RealCase{2.5, 0, -1, "3"},
    RealCase{5, -3, 0, "5"},
    // Values no Number holds still get a bounded answer.
    RealCase{std::numeric_limits<double>::quiet_NaN(), 0, 1, "0.0"},
    RealCase{-std::numeric_limits<double>::infinity(), 0, 0, "-170141183460000000000000000000000000000"}));

TEST(RealToText, WidthPastTheLimitKeepsTheFirstCharacters) {
  EXPECT_EQ(RealToText(1, 255, 0).Str(), std::string(254, ' ') + "1");
  // The full text would be 299 blanks and the digit; the 255 characters a ShortString holds are
  // all blanks, so the digit is lost.
  EXPECT_EQ(RealToText(1, 300, 0).Str(), std::string(255, ' '));
}

TEST(IntToText, RightAlignsAndNeverCuts) {
  EXPECT_EQ(IntToText(0, 0).Str(), "0");
  EXPECT_EQ(IntToText(-5, 4).Str(), "  -5");
  EXPECT_EQ(IntToText(123, 2).Str(), "123");
  // INT32_MIN has no positive counterpart in 32 bits, so digits taken from a plainly negated value
  // would go wrong here.
  EXPECT_EQ(IntToText(INT32_MIN, 0).Str(), "-2147483648");
  EXPECT_EQ(IntToText(INT32_MAX, 11).Str(), " 2147483647");
}

// text is a std::string because some rows are built at run time from long runs of zeros. A row
// with a fault expects the value 0.
struct ReadCase {
  std::string text;
  Number value;
  int errorPos;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
  // Keeps the rows of more than 200 characters from flooding the test output.
  if (c.text.size() <= 24) *out << testing::PrintToString(c.text);
  else *out << testing::PrintToString(c.text.substr(0, 12)) << "... (" << c.text.size() << " characters)";
}

class TextToRealTest : public testing::TestWithParam<ReadCase> {};

TEST_P(TextToRealTest, ReadsOrPointsAtTheFault) {
  const ReadCase& c = GetParam();
  // No row expects -1, so a call that leaves errorPos unset fails.
  int errorPos = -1;
  const Number value = TextToReal(ShortString(c.text), errorPos);
  EXPECT_EQ(errorPos, c.errorPos) << "'" << c.text << "'";
  EXPECT_EQ(value, c.value) << "'" << c.text << "'";
  // -0 compares equal to 0, so the check above cannot tell them apart; rows such as "-0" and
  // "-1E-45" need this one.
  EXPECT_FALSE(std::signbit(value) && value == 0) << "'" << c.text << "' gave -0";
}

// An exponent may be hexadecimal after "$": 1E$A is 1E10. Whether a number is too large is known
// only once its exponent is read, so the position is one past the end: 5 for 1E39.
INSTANTIATE_TEST_SUITE_P(Numbers, TextToRealTest, testing::Values(
    ReadCase{"5", 5, 0},
    ReadCase{"  -12.5", -12.5, 0},
    ReadCase{"+3", 3, 0},
    ReadCase{"5.", 5, 0},
    ReadCase{".5", 0.5, 0},
    ReadCase{".", 0, 0},
    ReadCase{"-0", 0, 0},
    ReadCase{"-0.0E5", 0, 0},
    ReadCase{"0.1", 0.1, 0},
    ReadCase{"2.675", 2.675, 0},
    ReadCase{"00000000000000000001", 1, 0},
    ReadCase{"123456789012345678901234567890", 123456789012345678901234567890.0, 0},
    ReadCase{"1.5E2", 150, 0},
    ReadCase{"2e-3", 0.002, 0},
    ReadCase{"1E+5", 1e5, 0},
    ReadCase{"7.e1", 70, 0},
    ReadCase{"1E$A", 1e10, 0},
    ReadCase{"1e-$1A", 1e-26, 0},
    ReadCase{"1E0038", 1e38, 0},
    ReadCase{"0.00000000000000000000000001E63", 1e37, 0},
    ReadCase{std::string(".").append(200, '0').append("1E63"), 0, 0},
    // The ends of the range: too large fails, too small reads as 0.
    ReadCase{"1.7014118346E38", 1.7014118346e38, 0},
    ReadCase{"-1.7014118346E38", -1.7014118346e38, 0},
    ReadCase{"3E-39", 3e-39, 0},
    ReadCase{"1E-39", 0, 0},
    ReadCase{"-1E-45", 0, 0},
    ReadCase{"1.70141183461E38", 0, 17},
    ReadCase{"1E39", 0, 5},
    ReadCase{"1E63", 0, 5},
    ReadCase{"1e-$3F", 0, 0},
    ReadCase{"-1000E36", 0, 9},
    ReadCase{std::string("1").append(250, '0'), 0, 252}));

// Leading blanks are skipped but a trailing one is a fault, and text that ends early points one
// past its end. An exponent above 63 is reported at the digit that takes it there: 1E64 and 1E6400
// both give 4.
INSTANTIATE_TEST_SUITE_P(Faults, TextToRealTest, testing::Values(
    ReadCase{"", 0, 1},
    ReadCase{"   ", 0, 4},
    ReadCase{"-", 0, 2},
    ReadCase{"- 5", 0, 2},
    ReadCase{"1E", 0, 3},
    ReadCase{"12 ", 0, 3},
    ReadCase{" 12 +3", 0, 4},
    ReadCase{"1.5x", 0, 4},
    ReadCase{"1.2.3", 0, 4},
    ReadCase{"E5", 0, 1},
    ReadCase{"-E5", 0, 2},
    ReadCase{"$10", 0, 1},
    ReadCase{"1E+", 0, 4},
    ReadCase{"1Ex", 0, 3},
    ReadCase{"1E$", 0, 4},
    ReadCase{"1E$G", 0, 4},
    ReadCase{"1E5 ", 0, 4},
    ReadCase{"2E*3", 0, 3},
    ReadCase{"1E64", 0, 4},
    ReadCase{"1E-64", 0, 5},
    ReadCase{"1E$40", 0, 5},
    ReadCase{"1E6400", 0, 4}));

struct IntCase {
  const char* text;
  std::int32_t value;
  int errorPos;
};

void PrintTo(const IntCase& c, std::ostream* out) { *out << testing::PrintToString(c.text); }

class TextToIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(TextToIntTest, ReadsOrPointsAtTheFault) {
  const IntCase& c = GetParam();
  int errorPos = -1;
  // This call also sets errorPos, so it has to come before the check of the position.
  EXPECT_EQ(TextToInt(c.text, errorPos), c.value) << "'" << c.text << "'";
  EXPECT_EQ(errorPos, c.errorPos) << "'" << c.text << "'";
}

// Hexadecimal digits fill the 32 bits as a pattern, so $FFFFFFFF is -1 and $80000000 is INT32_MIN,
// which decimal text cannot reach. Leading zeros do not count towards the size.
INSTANTIATE_TEST_SUITE_P(Cases, TextToIntTest, testing::Values(
    IntCase{"0", 0, 0},
    IntCase{"  42", 42, 0},
    IntCase{"-17", -17, 0},
    IntCase{"+17", 17, 0},
    IntCase{"2147483647", 2147483647, 0},
    IntCase{"-2147483647", -2147483647, 0},
    IntCase{"0000000000002147483647", 2147483647, 0},
    IntCase{"$7FFFFFFF", 2147483647, 0},
    IntCase{"$ff", 255, 0},
    IntCase{"$FFFFFFFF", -1, 0},
    IntCase{"$80000000", INT32_MIN, 0},
    IntCase{"-$80000000", INT32_MIN, 0},
    IntCase{"-$1", -1, 0},
    IntCase{"$000000001", 1, 0},
    // The digit that makes the value too large.
    IntCase{"2147483648", 0, 10},
    IntCase{"-2147483648", 0, 11},
    IntCase{"99999999999", 0, 10},
    IntCase{"$100000000", 0, 10},
    // Text that ends too early, or goes on.
    IntCase{"", 0, 1},
    IntCase{" ", 0, 2},
    IntCase{"-", 0, 2},
    IntCase{"$", 0, 2},
    IntCase{"$G", 0, 2},
    IntCase{"12 ", 0, 3},
    IntCase{"12x", 0, 3},
    IntCase{"1.5", 0, 2},
    IntCase{"- 1", 0, 2},
    IntCase{"--1", 0, 2}));

}  // namespace
