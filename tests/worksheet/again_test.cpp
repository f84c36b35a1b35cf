// A run started with --again: Compute, and an arithmetic fault in it, go back
// to the worksheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keys.h"
#include "support/tumblix_run.h"
#include "worksheet/worksheet.h"

namespace {

using KeyList = std::vector<KeyCode>;

const KeyList Compute = Keys("/c");
const KeyList Stop = Keys("/s");
const std::string GoOn = "Press any key to go on.";

std::string Padded(std::string text) { return text.append(80 - text.size(), ' '); }

// The frame that waited for the key after a Compute: its message on row 25
// in the start attribute, the cursor right after it.
void ExpectWaiting(const ScreenBuffer& frame, const std::string& message) {
  EXPECT_EQ(RowText(frame, 25), Padded(message));
  EXPECT_EQ(frame.At(25, 1).Attribute, 0x07);
  EXPECT_EQ(frame.CursorRow, 25);
  EXPECT_EQ(frame.CursorColumn, static_cast<int>(message.size()) + 1);
  EXPECT_EQ(frame.Shape, CursorShape::Normal);
}

// The worksheet back after the key: row 25 blank, the highlight on cell, the
// cursor hidden again.
void ExpectBack(const ScreenBuffer& frame, int column, int row) {
  EXPECT_EQ(RowText(frame, 25), std::string(80, ' '));
  EXPECT_EQ(TextAt(frame, 1, 1, 35), StatusText);
  EXPECT_EQ(frame.At(3 * row + 2, 10 * column + 4).Attribute, 0x70);
  EXPECT_EQ(frame.Shape, CursorShape::Hidden);
}

TEST(Again, TwoComputesInOneRunWithColumnAChangedBetween) {
  ScriptedTerminal term(Compute + Keys(" ") + Keys("5\r") + KeyList{KeyDown} + Compute + KeyList{KeyF2} + Stop);
  CommandRun run = RunTumblixCommand({"--again", "--delay=7"}, term);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_FALSE(term.RanOutOfKeys);
  // A key read each: /, c, the wait, 5, Enter, Down, /, c, the wait, /, s.
  ASSERT_EQ(term.Frames.size(), 11u);
  // Compute's help line says what it does here (without --again it says the run ends).
  EXPECT_EQ(RowText(term.Frames[1], 1), Padded("Tumblix does the calculations, then waits for a key."));

  const ScreenBuffer& first = term.Frames[2];
  ExpectWaiting(first, GoOn);
  for (int row = 1; row <= 6; ++row) {
    EXPECT_EQ(CellText(first, 2, row), "     5") << row;   // 4+A
    EXPECT_EQ(CellText(first, 3, row), "    22") << row;   // 3*(B+2)+A
  }
  ExpectBack(term.Frames[3], 1, 1);
  EXPECT_EQ(CellText(term.Frames[3], 2, 1), "     5");

  const ScreenBuffer& second = term.Frames[8];
  ExpectWaiting(second, GoOn);
  EXPECT_EQ(CellText(second, 1, 1), "     5");
  EXPECT_EQ(CellText(second, 2, 1), "     9");
  EXPECT_EQ(CellText(second, 3, 1), "    38");
  EXPECT_EQ(CellText(second, 2, 2), "     5");
  ExpectBack(term.Frames[9], 1, 2);  // the highlight where it was, on A2

  // Only the delay of each cell: no closing wait after either Compute.
  EXPECT_EQ(term.Delays, std::vector<unsigned>(24, 7));
  // Stop leaves the worksheet as it stands.
  EXPECT_EQ(CellText(term.Last, 3, 1), "    38");
  EXPECT_EQ(TextAt(term.Last, 23, 1, 7), "B = 4+A");
}

TEST(Again, AFaultInTheMiddleOfComputeGoesBackToTheWorksheet) {
  const struct {
    std::string equationB;
    std::string message;
    std::string b1;  // shown after the faulting Compute
  } cases[] = {
      {"--equation-b=12/(A-2)", "Division by zero. Press any key to go on.", "   -12"},
      {"--equation-b=A*(4-A)*5E37", "A number grew too large to compute. Press any key to go on.", "******"},
      {"--equation-b=A^2", "A power of a number of 0 or less cannot be computed. Press any key to go on.", "     1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The fault comes in row 2: A2 = 2, or 0 for the power.
    std::string columnA = c.equationB.find('^') != std::string::npos ? "--column-a=1,0" : "--column-a=1,2";
    // The fault, a key, A2 made 3, Compute again, a key, Stop.
    ScriptedTerminal term(Compute + Keys("q") + KeyList{KeyDown} + Keys("3\r") + Compute + Keys(" ") + Stop);
    testing::internal::CaptureStderr();
    CommandRun run = RunTumblixCommand({c.equationB, columnA, "--equation-c=B+1", "--again"}, term);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // no run-time error report
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_FALSE(term.RanOutOfKeys);
    ASSERT_EQ(term.Frames.size(), 11u);

    const ScreenBuffer& faulted = term.Frames[2];
    ExpectWaiting(faulted, c.message);
    // B1 and C1 were computed; B2, which faulted, and every cell after it
    // keep their values.
    EXPECT_EQ(CellText(faulted, 2, 1), c.b1);
    EXPECT_NE(CellText(faulted, 3, 1), "     1");
    for (int row = 2; row <= 6; ++row) {
      EXPECT_EQ(CellText(faulted, 2, row), "     1") << row;
      EXPECT_EQ(CellText(faulted, 3, row), "     1") << row;
    }
    ExpectBack(term.Frames[3], 1, 1);

    // With A2 = 3 the further Compute gets through: the sixth row computed.
    const ScreenBuffer& further = term.Frames[8];
    ExpectWaiting(further, GoOn);
    EXPECT_NE(CellText(further, 2, 2), "     1");
    EXPECT_NE(CellText(further, 3, 6), "     1");
  }
}

TEST(Again, CtrlBreakWhileWaitingEndsTheRun) {
  ScriptedTerminal term(Compute + KeyList{KeyBreak});
  EXPECT_EQ(RunTumblixCommand({"--again"}, term).ExitCode, 255);
  EXPECT_TRUE(term.BreakEnded);
}

TEST(Again, WithoutItComputeStillEndsTheRun) {
  ScriptedTerminal term(Compute);
  EXPECT_EQ(RunTumblixCommand({"--column-a=3"}, term).ExitCode, OutOfKeysExitCode);
  EXPECT_EQ(term.Delays, std::vector<unsigned>{1000});
  EXPECT_EQ(TextAt(term.Last, 25, 1, 30), "Demo version of TUMBLIX stops.");
}

}  // namespace
