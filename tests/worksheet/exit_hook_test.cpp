#include "worksheet/exit_hook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/editor.h"
#include "support/scripted_run.h"
#include "screen/screen.h"
#include "worksheet/compute.h"
#include "worksheet/worksheet.h"

namespace {

const std::string kMessage = "Division by zero error. Terminating program. Press any key.";

struct Ended {
  int exitCode = 0;
  std::string report;  // what the end printed on standard error
};

// Runs body with EndWithMessage installed the way start-up installs it;
// before runs ahead of the installation.
Ended RunWithHook(ScriptedTerminal& term, const std::function<void()>& body,
                  const std::function<void()>& before = [] {}) {
  Ended ended;
  testing::internal::CaptureStderr();
  ended.exitCode = RunScripted(term, [&] {
    InitEditor();
    WriteText("worksheet", 10, 10, 0x07);
    before();
    InstallEndWithMessage();
    body();
  });
  ended.report = testing::internal::GetCapturedStderr();
  return ended;
}

TEST(EndWithMessage, TurnsADivisionByZeroIntoAMessageAndAnOrdinaryEnd) {
  ScriptedTerminal term(Keys("q"));
  Ended ended = RunWithHook(term, [] { RunError(200); });
  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_EQ(ended.report, "");
  ASSERT_TRUE(term.Finished);  // the terminal's own hook still ran after it
  EXPECT_EQ(RowText(term.Last, 1), kMessage + "Q" + std::string(20, ' '));
  for (int row = 2; row <= ScreenHeight; ++row) EXPECT_EQ(RowText(term.Last, row), std::string(80, ' ')) << row;
  EXPECT_EQ(term.KeysLeft(), 0u);
}

TEST(EndWithMessage, TakesAnExtendedKeyWithoutEchoingIt) {
  ScriptedTerminal term({KeyF1});
  Ended ended = RunWithHook(term, [] { RunError(200); });
  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_EQ(RowText(term.Last, 1), kMessage + std::string(21, ' '));
}

TEST(EndWithMessage, LetsEveryOtherEndPass) {
  const struct {
    const char* name;
    std::function<void()> end;
    int exitCode;
    bool report;
  } cases[] = {
      {"overflow", [] { RunError(205); }, 205, true},
      {"invalid operation", [] { RunError(207); }, 207, true},
      {"ordinary end", [] { Halt(0); }, 0, false},
      {"end of the body", [] {}, 0, false},
      {"200 as a plain exit code", [] { Halt(200); }, 200, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTerminal term(Keys("q"));
    Ended ended = RunWithHook(term, c.end);
    EXPECT_EQ(ended.exitCode, c.exitCode);
    EXPECT_EQ(ended.report.empty(), !c.report);
    EXPECT_EQ(term.KeysLeft(), 1u);  // no key was waited for
    EXPECT_EQ(TextAt(term.Last, 10, 10, 9), "worksheet");
    EXPECT_TRUE(term.Finished);
  }
}

// A hook of its own that, as every hook does, puts back the one before it.
int earlierHookRuns = 0;
ExitHook hookBeforeEarlier = nullptr;
void EarlierHook() {
  ++earlierHookRuns;
  InstallExitHook(hookBeforeEarlier);
}

TEST(EndWithMessage, PutsBackTheHookItReplaced) {
  for (int code : {200, 205}) {
    SCOPED_TRACE(code);
    earlierHookRuns = 0;
    ScriptedTerminal term(Keys("q"));
    Ended ended = RunWithHook(term, [code] { RunError(code); },
                              [] { hookBeforeEarlier = InstallExitHook(EarlierHook); });
    EXPECT_EQ(Sheet.SavedExitHook, EarlierHook);
    EXPECT_EQ(earlierHookRuns, 1);
    EXPECT_TRUE(term.Finished);
    EXPECT_EQ(ended.exitCode, code == 200 ? 0 : code);
  }
}

TEST(EndWithMessage, AnEndWhileTheMessageWaitsStillRestoresTheTerminal) {
  ScriptedTerminal term;  // no key comes
  RunWithHook(term, [] { RunError(200); });
  EXPECT_TRUE(term.RanOutOfKeys);
  EXPECT_TRUE(term.Finished);
}

// The worksheet as it starts, with A1 = 2, A2 = 4, A3 = 0 and the given B
// equation; a delay after each cell counts the cells shown.
void ComputeWorksheet(const char* equationB) {
  InitWorksheet();
  DrawWorksheet();
  WorksheetCell(1, 1).Value = 2;
  WorksheetCell(1, 2).Value = 4;
  WorksheetCell(1, 3).Value = 0;
  Sheet.EquationB = equationB;
  Sheet.DelayAfterCell = true;
  Sheet.DelayAmount = 10;
  ComputeAll();
}

TEST(EndWithMessage, EndsAComputeThatDividesByZeroWithTheMessage) {
  ScriptedTerminal term(Keys(" "));
  Ended ended = RunWithHook(term, [] { ComputeWorksheet("1/A"); });
  EXPECT_EQ(term.Delays.size(), 4u);  // B1, C1, B2 and C2, then the fault in B3
  EXPECT_DOUBLE_EQ(WorksheetCell(2, 1).Value, 0.5);
  EXPECT_DOUBLE_EQ(WorksheetCell(3, 1).Value, 9.5);
  EXPECT_DOUBLE_EQ(WorksheetCell(2, 2).Value, 0.25);
  EXPECT_DOUBLE_EQ(WorksheetCell(3, 2).Value, 10.75);
  EXPECT_EQ(RowText(term.Last, 1), kMessage + std::string(21, ' '));
  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_EQ(ended.report, "");
}

TEST(EndWithMessage, LeavesAnOverflowToTheRunTimeErrorReport) {
  ScriptedTerminal term(Keys(" "));
  Ended ended = RunWithHook(term, [] { ComputeWorksheet("A*1E30*1E30"); });
  EXPECT_EQ(ended.exitCode, 205);
  EXPECT_NE(ended.report.find("205"), std::string::npos);
  EXPECT_TRUE(term.Delays.empty());
  EXPECT_EQ(term.KeysLeft(), 1u);
  EXPECT_EQ(RowText(term.Last, 1).find("Division"), std::string::npos);
}

}  // namespace
