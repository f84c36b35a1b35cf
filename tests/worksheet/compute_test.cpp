/*
 * Checks how one whole computation fills columns B and C of rows 1 to 6 from the two equations,
 * and how it waits between cells. Compute starts from a fresh worksheet, lets the test change it,
 * then calls ComputeAll inside RunScripted, where keys are scripted and delays are only recorded.
 * Results stay in the global Sheet and its cells after the run, so the tests read them there and
 * take the screens from the terminal's Last and Frames. Later tests call ComputeCell,
 * SubstituteLetter and CheckParens directly; the text of the value passes through Sheet.ValueText,
 * so a direct call to SubstituteLetter needs it set first.
 */
#include "worksheet/compute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/scripted_run.h"
#include "worksheet/worksheet.h"

namespace {

std::string Repeat(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// The start screen with its sample equations, then whatever the test sets
// up, then one whole computation.
int Compute(ScriptedTerminal& term, const std::function<void()>& setup = {}) {
  return RunScripted(term, [&] {
    // Puts back the sample equations and the start values of 1, so a second Compute in the same
    // test inherits nothing from the first. The setup has to come after this or its changes would
    // be lost.
    InitWorksheet();
    DrawWorksheet();
    if (setup) setup();
    ComputeAll();
  });
}

Number Value(int column, int row) { return WorksheetCell(column, row).Value; }

TEST(ComputeAll, SampleEquationsFromTheStartValues) {
  ScriptedTerminal term;
  EXPECT_EQ(Compute(term), 0);
  for (int row = 1; row <= 6; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    // With A = 1, B is 4+1 = 5 and C is 3*(5+2)+1 = 22.
    EXPECT_EQ(Value(2, row), 5);
    EXPECT_EQ(Value(3, row), 22);
    EXPECT_EQ(CellText(term.Last, 2, row), "     5");
    EXPECT_EQ(CellText(term.Last, 3, row), "    22");
    EXPECT_EQ(Value(1, row), 1);
  }
  EXPECT_TRUE(term.Delays.empty());
  EXPECT_TRUE(term.Frames.empty());
}

TEST(ComputeAll, CSeesTheBJustComputed) {
  ScriptedTerminal term;
  EXPECT_EQ(Compute(term, [] { WorksheetCell(1, 1).Value = 5; }), 0);
  EXPECT_EQ(Value(2, 1), 9);
  // C uses the new B of 9: 3*(9+2)+5 = 38. With the old B of 1 it would be 14.
  EXPECT_EQ(Value(3, 1), 38);
  EXPECT_EQ(Value(2, 2), 5);
  EXPECT_EQ(Value(3, 2), 22);
}

TEST(ComputeAll, BSeenByCHasThreeDecimals) {
  ScriptedTerminal term;
  Compute(term, [] {
    Sheet.EquationB = "1/3";
    Sheet.EquationC = "B*3";
  });
  // The cell keeps the full quotient; only the text put into C's formula is rounded, to 0.333, and
  // 0.333*3 gives 0.999.
  EXPECT_NEAR(Value(2, 4), 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(Value(3, 4), 0.999, 1e-12);
}

TEST(ComputeAll, EmptyEquationLeavesItsColumnAlone) {
  ScriptedTerminal term;
  Compute(term, [] {
    Sheet.EquationB.Clear();
    WorksheetCell(2, 2).Value = 7;
  });
  EXPECT_EQ(Value(2, 1), 1);
  EXPECT_EQ(Value(2, 2), 7);
  EXPECT_EQ(Value(3, 1), 10);
  // C still computes from the B that was left in place: 3*(7+2)+1 = 28.
  EXPECT_EQ(Value(3, 2), 28);

  Compute(term, [] {
    Sheet.EquationC.Clear();
    WorksheetCell(3, 3).Value = 4;
  });
  EXPECT_EQ(Value(2, 3), 5);
  EXPECT_EQ(Value(3, 3), 4);
  EXPECT_EQ(Value(3, 1), 1);
}

TEST(ComputeAll, BInEquationBIsTheValueFromBefore) {
  ScriptedTerminal term;
  Compute(term, [] {
    Sheet.EquationB = "B*2";
    WorksheetCell(2, 3).Value = 4;
  });
  EXPECT_EQ(Value(2, 1), 2);
  EXPECT_EQ(Value(2, 3), 8);
  // B3 goes from 4 to 8 first, then C3 is 3*(8+2)+1 = 31.
  EXPECT_EQ(Value(3, 3), 31);
}

TEST(ComputeAll, LongValueTextsAreWrittenWhole) {
  ScriptedTerminal term;
  Compute(term, [] {
    WorksheetCell(1, 1).Value = 123456789;
    WorksheetCell(1, 2).Value = 12345.5;
    WorksheetCell(1, 3).Value = -10000000;
    WorksheetCell(1, 4).Value = -1000.25;
  });
  EXPECT_EQ(Value(2, 1), 123456793);
  EXPECT_EQ(Value(2, 2), 12349.5);
  EXPECT_EQ(Value(2, 3), -9999996);
  EXPECT_EQ(Value(2, 4), -996.25);
  // The value is too wide for the six-column cell, so the screen shows asterisks while the formula
  // gets all its digits.
  EXPECT_EQ(CellText(term.Last, 2, 1), "******");
}

TEST(ComputeAll, FormulaIsCutAt255CharactersAfterSubstitution) {
  ScriptedTerminal term;
  struct Case {
    std::string Equation;
    // Expected B6 after the run. A kept value shows as the start value 1, an evaluated but failed
    // formula as 0.
    Number B;
  } cases[] = {
      // 3 + 28 * 9 = 255: the cut falls right after the 28th "+".
      {std::string("10+A").append(Repeat("+A", 35)), 38},
      // 23 times "2*(     1)*", then "2*": the cut leaves a missing operand.
      {Repeat("2A", 39) + "2", 0},
      // The cut leaves a "(" open: not evaluated, B keeps its value.
      {std::string("A").append(Repeat("+A", 39)), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Equation);
    // The typed equation is far below 255 characters, so only the substituted values can push it
    // over the limit. In the third case 28 pieces of "(     1)+" take 252 characters, and the last
    // three are the start of the next parenthesis.
    ASSERT_LE(c.Equation.size(), 79u);
    EXPECT_EQ(Compute(term, [&] { Sheet.EquationB = ShortString(c.Equation); }), 0);
    EXPECT_EQ(Value(2, 6), c.B);
  }
}

TEST(ComputeAll, UnbalancedEquationKeepsTheCellsValue) {
  ScriptedTerminal term;
  // B2 must not take the result of C1's formula.
  Compute(term, [] {
    Sheet.EquationB = "(A+1";
    Sheet.EquationC = "A*10";
    WorksheetCell(2, 1).Value = 7;
  });
  EXPECT_EQ(Value(2, 1), 7);
  // A leftover result from C1 would show here as 10 instead of the start value.
  EXPECT_EQ(Value(2, 2), 1);
  EXPECT_EQ(Value(3, 1), 10);
  // The error belongs to the cell computed last, C6, whose equation is fine, so B's failure no
  // longer shows in it.
  EXPECT_EQ(Sheet.ComputeError, 0);

  // Balanced counts are evaluated even when the evaluator stops at once.
  Compute(term, [] { Sheet.EquationB = ")A("; });
  // One "(" and one ")" pass the count check, so the evaluator runs and its 0 replaces the start
  // value 1.
  EXPECT_EQ(Value(2, 1), 0);
}

// True when exactly the first count cells, in the order B1, C1, B2, C2 and so on, differ from the
// start text. It relies on results that are not 1, as with the sample equations' 5 and 22.
bool ComputedUpTo(const ScreenBuffer& screen, int count) {
  int shown = 0;
  for (int row = 1; row <= 6; ++row)
    for (int column = 2; column <= 3; ++column) {
      bool computed = CellText(screen, column, row) != "     1";
      if (computed != (shown < count)) return false;
      ++shown;
    }
  return true;
}

TEST(ComputeAll, PausesAfterEachCellInOrder) {
  ScriptedTerminal term;
  // Twelve keys for twelve cells: a pause that took a different number of keys would change the
  // exit code or the frame count.
  term.AddKeys(Keys("xxxxxxxxxxx") + std::vector<KeyCode>{KeyEnter});
  EXPECT_EQ(Compute(term, [] { Sheet.PauseAfterCell = true; }), 0);
  ASSERT_EQ(term.Frames.size(), 12u);
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(ComputedUpTo(term.Frames[k], k + 1)) << "pause " << k + 1;
}

TEST(ComputeAll, ExtendedKeyEndsThisPauseAndTheNext) {
  ScriptedTerminal term;
  // Eleven keys cover twelve pauses, because KeyUp serves for both B1 and C1. The second frame
  // therefore already shows three computed cells.
  term.AddKeys(std::vector<KeyCode>{KeyUp} + Keys("xxxxxxxxxx"));
  EXPECT_EQ(Compute(term, [] { Sheet.PauseAfterCell = true; }), 0);
  EXPECT_FALSE(term.RanOutOfKeys);
  EXPECT_EQ(term.KeysLeft(), 0u);
  ASSERT_EQ(term.Frames.size(), 11u);
  EXPECT_TRUE(ComputedUpTo(term.Frames[0], 1));
  EXPECT_TRUE(ComputedUpTo(term.Frames[1], 3));
}

TEST(ComputeAll, DelaysOnTheVirtualClock) {
  struct Case {
    std::int16_t Amount;
    bool WithC;
    std::size_t Delays;
    unsigned long Clock;
  } cases[] = {{250, true, 12, 3000}, {0, true, 12, 0}, {1000, false, 6, 6000}, {-5, true, 12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.Amount));
    ScriptedTerminal term;
    Compute(term, [&] {
      Sheet.DelayAfterCell = true;
      Sheet.DelayAmount = c.Amount;
      if (!c.WithC) Sheet.EquationC.Clear();
    });
    EXPECT_EQ(term.Delays.size(), c.Delays);
    EXPECT_EQ(term.Clock, c.Clock);
    EXPECT_TRUE(term.Frames.empty());
  }
}

TEST(ComputeAll, DelayComesBeforeThePause) {
  ScriptedTerminal term;
  EXPECT_EQ(Compute(term, [] {
              Sheet.DelayAfterCell = true;
              Sheet.PauseAfterCell = true;
            }),
            OutOfKeysExitCode);
  // No key is scripted, so the run ends in the first pause. The one recorded delay shows that B1's
  // wait came before it, and C1 is untouched.
  EXPECT_EQ(term.Delays, std::vector<unsigned>{1000});
  EXPECT_EQ(Value(2, 1), 5);
  EXPECT_EQ(Value(3, 1), 1);
}

// One cell's formula, with A = 5 and B = 2 in row 1.
struct CellCase {
  std::string Equation;
  Number Result;
  // The position, counted from 1, in the substituted text rather than in the typed equation, or 0.
  // For "A+X" the text is "(     5)+X", so the X stands at 10. Result then holds what was worked
  // out before that point.
  int Error;
};

TEST(ComputeCell, SubstitutesAndEvaluates) {
  const CellCase cases[] = {
      {"4+A", 9, 0},
      {"2A3", 30, 0},
      {"A2", 10, 0},
      {".5A", 2.5, 0},
      {"AB", 5, 9},                // "(     5)(     2)": no "*" after ")"
      {"(B+2)A", 4, 13},           // "((     2)+2)(     5)"
      {"4+C", 4, 3},
      {"A+X", 5, 10},
      {"a+1", 0, 1},               // letters are matched in upper case only
      {")A(", 0, 1},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.Equation);
    ScriptedTerminal term;
    ShortString equation(c.Equation);
    RunScripted(term, [&] {
      InitWorksheet();
      WorksheetCell(1, 1).Value = 5;
      WorksheetCell(2, 1).Value = 2;
      ComputeCell(1, equation);
    });
    EXPECT_EQ(Sheet.ComputeResult, c.Result);
    EXPECT_EQ(Sheet.ComputeError, c.Error);
    // Substitution must not alter the caller's equation, since the same one serves six rows.
    EXPECT_EQ(equation.Str(), c.Equation);
  }
}

TEST(ComputeCell, UnbalancedIsNotEvaluated) {
  ScriptedTerminal term;
  RunScripted(term, [] {
    InitWorksheet();
    // A value that the formula could not give, so an untouched result can be told from a computed
    // one.
    Sheet.ComputeResult = 77;
    ComputeCell(1, "2*(A");
  });
  EXPECT_EQ(Sheet.ComputeError, 1);
  EXPECT_EQ(Sheet.ComputeResult, 77);
}

// The value text is made from the row's B cell last, so it can be read back.
TEST(ComputeCell, ValueTextOfBValues) {
  const struct {
    Number Value;
    const char* Text;
  } cases[] = {
      {5, "     5"},          {-5, "    -5"},        {0, "     0"},
      {2.5, " 2.500"},        {1.0 / 3, " 0.333"},   {-0.0004, "-0.000"},
      {1234.5, "1234.500"},   {-999.999, "-999.999"}, {123456789, "123456789"},
      {12345.5, "12345.500"}, {1e15, "1000000000000000"},
  };
  // With a decimal comma the value is written with a comma.
  for (char mark : {'.', ','})
    for (const auto& c : cases) {
      std::string expected = c.Text;
      std::replace(expected.begin(), expected.end(), '.', mark);
      SCOPED_TRACE(expected);
      ScriptedTerminal term;
      RunScripted(term, [&] {
        InitWorksheet();
        Sheet.DecimalMark = mark;
        WorksheetCell(2, 1).Value = c.Value;
        // The equation holds no letter, yet the value text is still made, whole numbers without
        // decimals and others with three, padded on the left to at least six characters.
        ComputeCell(1, "1");
      });
      EXPECT_EQ(Sheet.ValueText.Str(), expected);
    }
  // Sheet outlives the run, so the comma from the last round would otherwise stay set for the
  // tests that follow.
  Sheet.DecimalMark = '.';
}

TEST(SubstituteLetter, PutsTheValueInParentheses) {
  const struct {
    char Letter;
    std::string Equation;
    std::string Result;
  } cases[] = {
      {'A', "4+A", "4+(     5)"},
      {'A', "2A", "2*(     5)"},
      {'A', "A2", "(     5)*2"},
      {'A', "2A3", "2*(     5)*3"},
      {'A', ".5A", ".5*(     5)"},
      {'A', "(B+2)A", "(B+2)(     5)"},
      {'A', "AAA", "(     5)(     5)(     5)"},
      {'B', "ABC", "A(     5)C"},
      {'A', "a+b", "a+b"},
      {'A', "", ""},
      // A full text: what passes 255 characters falls off the end, even
      // the letter itself.
      {'A', Repeat("1", 250) + "A", Repeat("1", 250) + "*(   "},
      {'A', Repeat("1", 254) + "A", Repeat("1", 254) + "*"},
  };
  // Set by hand because SubstituteLetter inserts this text whatever the letter; that is why B also
  // becomes 5 below. A "*" is added only between a digit and the letter, not beside a parenthesis
  // or another letter.
  Sheet.ValueText = "     5";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Equation);
    ShortString equation(c.Equation);
    SubstituteLetter(c.Letter, equation);
    EXPECT_EQ(equation.Str(), c.Result);
  }
}

TEST(CheckParens, ComparesCountsOnly) {
  const struct {
    const char* Text;
    std::int16_t Error;
  } cases[] = {
      {"", 0}, {"(1)", 0}, {")(", 0}, {"((1)+(2))", 0}, {"(1", 1}, {"1)", 1}, {"(()", 1},
  };
  for (const auto& c : cases) {
    // Starts at a value that is never expected, so the test also notices when a balanced text
    // fails to set 0.
    std::int16_t error = -1;
    CheckParens(c.Text, error);
    EXPECT_EQ(error, c.Error) << c.Text;
  }
}

}  // namespace
