/*
 * Checks the formula evaluator by the value it computes, the position it stops at and the changes
 * it makes to its text. Tables of cases go through ExpectCases, which has Evaluate run each
 * formula on a fresh copy. Positions count from 1, blanks included, and 0 means the whole text was
 * used. Arithmetic faults end the program instead of setting a position, so those formulas run
 * inside RunProgram and are judged by its exit code.
 */
#include "formula/formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/program.h"

namespace {

struct Evaluated {
  Number Value;
  int ErrorPos;
  std::string Text;  // the text after the evaluator's rewrites
};

Evaluated Evaluate(const std::string& formula, char decimalMark = '.') {
  ShortString text(formula);
  // No case expects -12345 or position -1, so a result the evaluator fails to set shows up as a
  // mismatch.
  Evaluated result{-12345.0, -1, ""};
  EvaluateFormula(text, result.Value, result.ErrorPos, decimalMark);
  result.Text = text.Str();
  return result;
}

std::string Repeat(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

struct Case {
  std::string Text;
  Number Value;
  int ErrorPos;
};

void ExpectCases(const std::vector<Case>& cases, char decimalMark = '.') {
  for (const Case& c : cases) {
    SCOPED_TRACE("formula '" + c.Text + "'");
    Evaluated got = Evaluate(c.Text, decimalMark);
    // The tolerance is 1e-12 for values up to 1 and grows with larger ones: for 2000 it is 2e-9.
    EXPECT_NEAR(got.Value, c.Value, 1e-12 * std::fmax(1.0, std::fabs(c.Value)));
    EXPECT_EQ(got.ErrorPos, c.ErrorPos);
    // EXPECT_NEAR takes -0.0 for 0, so the sign is checked apart; "-0" and "0*-1" must give plain
    // zero.
    if (got.Value == 0.0) {
      EXPECT_FALSE(std::signbit(got.Value)) << "negative zero";
    }
  }
}

// Powers group from the left: "2^3^2" is (2^3)^2 = 64, where grouping from the right would give
// 2^9 = 512.
TEST(EvaluateFormula, Examples) {
  ExpectCases({
      {"4+(    12)", 16, 0},
      {"3*(    16+2)+(    12)", 66, 0},
      {"2*3+4*5", 26, 0},
      {"7-2-1", 4, 0},
      {"8/2/2", 2, 0},
      {"2^3^2", 64, 0},
      {"2^-2", 0.25, 0},
      {".5*2", 1, 0},
      {"+5", 5, 0},
      {"1.5E2", 150, 0},
      {"4+5)", 9, 4},
      {"12X", 12, 3},
  });
}

TEST(EvaluateFormula, OperatorsAndSigns) {
  ExpectCases({
      {"2+3*4^2", 50, 0},
      {"(2+3)*4", 20, 0},
      {"3*-2", -6, 0},
      {"3--2", 5, 0},
      {"2^-1", 0.5, 0},
      {"-(2+3)", -5, 0},
      {"-0", 0, 0},
      {"-(3-3)", 0, 0},
      {"0*-1", 0, 0},
      {"-1+1", 0, 0},
  });
}

// Blanks inside a number vanish, so "1 2" is 12. A small "e" is no exponent: "1.5e2" reads 1.5 and
// stops at character 4.
TEST(EvaluateFormula, NumbersAndBlanks) {
  ExpectCases({
      {"4 + 12", 16, 0},
      {"4+12   ", 16, 0},
      {"   4+12", 16, 0},
      {"12 +3", 15, 0},
      {"1 2", 12, 0},
      {"1 . 5 E 2", 150, 0},
      {"12.5", 12.5, 0},
      {"7.", 7, 0},
      {"2E-3", 0.002, 0},
      {"2E+3", 2000, 0},
      {"1.5e2", 1.5, 4},
      {"1E39", 0, 0},   // out of range: TextToReal's 0, not reported
      {"2E*3", 0, 0},   // "*" is the exponent's character: one bad number
      {"2E", 0, 0},
      {"2E ", 0, 0},
  });
}

// In "4+*5" the missing operand is the 0 in 0*5, which leaves 4. A point without a digit before it
// is accepted just at the start of the text, so "(.5)" stops at 2. "+.5" loses its plus first, and
// its position 1 counts in the ".5" that remains.
TEST(EvaluateFormula, MissingOperandsCountAsZero) {
  ExpectCases({
      {"", 0, 0},
      {"   ", 0, 0},
      {"4+", 4, 0},
      {"4+*5", 4, 0},
      {"--3", -3, 0},      // (-nothing) - 3
      {"(4+5", 9, 0},
      {"(.5)", 0, 2},
      {"+.5", 0, 1},
      {"()", 0, 0},
  });
}

TEST(EvaluateFormula, StopsAtTheFirstUnusedCharacter) {
  ExpectCases({
      {"2(3)", 2, 2},
      {")(", 0, 1},
      {"4 + 5 )", 9, 7},   // the blank before ")" is never the position
      {"4+5 ) ", 9, 5},
      {"(B+2)", 0, 2},
      {"3+a", 3, 3},
      {"(4+5 6", 60, 0},   // "5 6" is the number 56
      {"(4+5;6)", 9, 5},
  });
}

// What follows the carriage return is not reported either: "12\rX" gives position 0, while "12X"
// gives 3.
TEST(EvaluateFormula, CarriageReturnEndsTheText) {
  ExpectCases({
      {"4+5\r+100", 9, 0},
      {"12\rX", 12, 0},
      {"\r", 0, 0},
      {"2 \r)", 2, 0},
      {"1E\r5", 0, 0},  // the exponent's character is never the end
  });
}

TEST(EvaluateFormula, RewritesTheLeadingPointAndPlusInPlace) {
  EXPECT_EQ(Evaluate(".5*2").Text, "0.5*2");
  EXPECT_EQ(Evaluate("+5").Text, "5");
  EXPECT_EQ(Evaluate("+.5").Text, ".5");
  EXPECT_EQ(Evaluate("4+.5").Text, "4+.5");

  // The point and 254 fives fill all 255 characters. Putting the "0" in front pushes the last five
  // off the end, which leaves "0." and 253 fives.
  Evaluated full = Evaluate(std::string(".").append(254, '5'));
  EXPECT_EQ(full.Text, "0." + std::string(253, '5'));
  EXPECT_NEAR(full.Value, 5.0 / 9.0, 1e-12);
  EXPECT_EQ(full.ErrorPos, 0);
}

// Where children write a decimal comma, it reads as the point does, and
// the point still reads.
const std::vector<Case> CommaCases = {
    {"2,5", 2.5, 0},      {"2.5", 2.5, 0},     {"4+,5", 4, 3},    {",5*2", 1, 0},
    {"1,5E2", 150, 0},    {"1 , 5", 1.5, 0},   {"7,", 7, 0},      {"2,5,3", 2.5, 4},
    {"2,5.3", 2.5, 4},    {"(,5)", 0, 2},      {"+,5", 0, 1},     {"3*(    2,500)", 7.5, 0},
};

TEST(EvaluateFormula, ADecimalCommaReadsAsThePoint) {
  ExpectCases(CommaCases, ',');
  EXPECT_EQ(Evaluate(",5*2", ',').Text, "0,5*2");
  // Without it a comma is no mark: the reading stops there.
  ExpectCases({{"2,5", 2, 2}, {",5*2", 0, 1}, {"1,5E2", 1, 2}});
}

TEST(WithDecimalPoint, ReadsWithThePointAloneAsWithTheComma) {
  for (const Case& c : CommaCases) {
    SCOPED_TRACE("formula '" + c.Text + "'");
    const std::string pointed = WithDecimalPoint(ShortString(c.Text), ',').Str();
    EXPECT_EQ(pointed.find(','), std::string::npos);
    Evaluated got = Evaluate(pointed);
    // Both readings must give the very same number, hence no tolerance. The positions can agree
    // because replacing a comma with a point moves no character.
    EXPECT_EQ(got.Value, Evaluate(c.Text, ',').Value);
    EXPECT_EQ(got.ErrorPos, c.ErrorPos);
  }
  // Where the point is the mark, a comma is left as the comma it is.
  EXPECT_EQ(WithDecimalPoint(ShortString("A*2,5"), '.').Str(), "A*2,5");
}

TEST(EvaluateFormula, PowerIsExpOfLogTimesExponent) {
  // The exact comparison pins the way a power is computed, rounding included; a power made by
  // repeated multiplication could differ in the last bits.
  EXPECT_EQ(Evaluate("2^3").Value, std::exp(3 * std::log(2.0)));
  // 2^-127 is about 5.9E-39, so the usual tolerance of 1e-12 would accept 0 here.
  EXPECT_NEAR(Evaluate("2^-127").Value, std::ldexp(1.0, -127), 1e-50);
}

// Four of these texts, and the row of bare parentheses, are exactly 255 characters long. In the
// fourth, 127 minus signs are an odd number, so the 1 comes out as -1.
TEST(EvaluateFormula, NestsAsDeepAsTheTextAllows) {
  ExpectCases({
      {std::string(254, '(') + "1", 1, 0},
      {std::string(255, '('), 0, 0},
      {std::string(127, '(') + "1" + std::string(127, ')'), 1, 0},
      {Repeat("-(", 127) + "1", -1, 0},
      {std::string(126, '(') + "2" + std::string(126, ')') + "^3", 8, 0},
  });
}

struct ErrorCase {
  std::string Text;
  int ExitCode;
};

// The minus in "-2^2" belongs to the base, so the logarithm is asked for -2 and faults as it does
// for 0. A number too large to compute faults with 205, as "10^39" does, though "1E39" written out
// just reads as 0.
TEST(EvaluateFormula, ArithmeticFaultsEndTheProgram) {
  const ErrorCase cases[] = {
      {"6/(3-3)", 200},
      {"1/0", 200},
      {"4/", 200},        // a missing divisor counts as 0
      {"0^(1/0)", 200},   // the exponent is read before the base's logarithm
      {"-2^2", 207},
      {"0^2", 207},
      {"2^-128", 205},    // y * ln x at -128 ln 2: too small for a power
      {"2^-200", 205},
      {"10^39", 205},
      {"1E38*10", 205},
      {"-1E38-1E38", 205},
      {"1E-38/1E38", 0},  // too small for a quotient is 0, no fault
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE("formula '" + c.Text + "'");
    // The -1 shows that the one case without a fault really stored its 0.
    Number value = -1;
    int code = RunProgram([&] {
      ShortString text(c.Text);
      int errorPos = 0;
      EvaluateFormula(text, value, errorPos);
    });
    EXPECT_EQ(code, c.ExitCode);
    if (c.ExitCode == 0) {
      EXPECT_EQ(value, 0.0);
    }
  }
}

}  // namespace
