/*
 * Runs small program bodies through RunProgram and checks how they end: exit code, text on stderr,
 * the state left in Runtime and the order of the exit hooks. A body installs hooks, keeping what
 * InstallExitHook returns in the matching Before variable, then returns, halts, fails or throws.
 * Each hook puts its predecessor back and adds its name to Log, which gives the order. All this
 * state is global, so the fixture clears the log and the seen code before each test.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "runtime/number.h"
#include "runtime/program.h"

namespace {

// Hooks are plain functions, so what they see and do lives here.
std::string Log;
ExitHook BeforeFirst = nullptr;
ExitHook BeforeSecond = nullptr;
ExitHook BeforeForgiving = nullptr;
ExitHook BeforeHalting = nullptr;
// The -1 is no exit code used here, so it shows that FirstHook has not run.
int CodeSeenByFirst = -1;

void FirstHook() {
  InstallExitHook(BeforeFirst);
  CodeSeenByFirst = Runtime.ExitCode;
  Log += "first;";
}

void SecondHook() {
  InstallExitHook(BeforeSecond);
  Log += "second;";
}

// Turns a division by zero into an ordinary end, as the worksheet does.
void ForgivingHook() {
  InstallExitHook(BeforeForgiving);
  Log += "forgiving;";
  // The code alone is not enough: a plain Halt(200) would carry the same number with ErrorAddress
  // false, and is left alone.
  if (Runtime.ExitCode == 200 && Runtime.ErrorAddress) {
    Runtime.ExitCode = 0;
    Runtime.ErrorAddress = false;
  }
}

void HaltingHook() {
  // The predecessor goes back before Halt, which does not return; placed after it, this line would
  // never run and FirstHook would be lost.
  InstallExitHook(BeforeHalting);
  Log += "halting;";
  Halt(7);
}

class ExitHookTest : public testing::Test {
 protected:
  void SetUp() override {
    Log.clear();
    CodeSeenByFirst = -1;
  }
  // Runs body with stderr captured.
  int Run(const std::function<void()>& body) {
    // GoogleTest allows one stderr capture at a time, so each Run closes its own before returning,
    // and Report holds only the latest run.
    testing::internal::CaptureStderr();
    const int code = RunProgram(body);
    Report = testing::internal::GetCapturedStderr();
    return code;
  }
  std::string Report;
};

TEST_F(ExitHookTest, LastInstalledRunsFirstAndHandsBack) {
  EXPECT_EQ(Run([] {
              BeforeFirst = InstallExitHook(FirstHook);
              BeforeSecond = InstallExitHook(SecondHook);
            }),
            0);
  EXPECT_EQ(Log, "second;first;");
  EXPECT_EQ(BeforeFirst, nullptr);
  EXPECT_EQ(BeforeSecond, FirstHook);
  EXPECT_EQ(Report, "");

  // The chain is spent: the next run starts with no hooks.
  Log.clear();
  EXPECT_EQ(Run([] { Halt(3); }), 3);
  EXPECT_EQ(Log, "");
  EXPECT_FALSE(Runtime.ErrorAddress);
  EXPECT_EQ(Report, "");
}

TEST_F(ExitHookTest, RunTimeErrorsTakenOverOrPassedOnAgainAndAgain) {
  // Three rounds show that neither a forgiven error nor a reported one leaves anything behind for
  // the next run.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Log.clear();
    EXPECT_EQ(Run([] {
                BeforeFirst = InstallExitHook(FirstHook);
                BeforeForgiving = InstallExitHook(ForgivingHook);
                NumDiv(1, 0);
              }),
              0);
    EXPECT_EQ(Runtime.ExitCode, 0);
    EXPECT_FALSE(Runtime.ErrorAddress);
    EXPECT_EQ(Report, "");
    EXPECT_EQ(Log, "forgiving;first;");
    EXPECT_EQ(CodeSeenByFirst, 0);

    Log.clear();
    EXPECT_EQ(Run([] {
                BeforeFirst = InstallExitHook(FirstHook);
                BeforeForgiving = InstallExitHook(ForgivingHook);
                // 1e30 * 1e30 is 1e60, past the range of the number type, so the code is 205;
                // ForgivingHook logs itself but passes it on, since it takes only 200.
                NumMul(1e30, 1e30);
              }),
              205);
    EXPECT_EQ(Runtime.ExitCode, 205);
    EXPECT_TRUE(Runtime.ErrorAddress);
    EXPECT_EQ(Report, "Run-time error 205: floating-point overflow.\n");
    EXPECT_EQ(Log, "forgiving;first;");
    EXPECT_EQ(CodeSeenByFirst, 205);
  }
}

TEST_F(ExitHookTest, EachErrorHasItsReport) {
  EXPECT_EQ(Run([] { NumDiv(1, 0); }), 200);
  EXPECT_EQ(Report, "Run-time error 200: division by zero.\n");
  EXPECT_EQ(Run([] { NumLn(-1); }), 207);
  EXPECT_EQ(Report, "Run-time error 207: invalid floating-point operation.\n");
}

TEST_F(ExitHookTest, HookThatHaltsChangesTheEndAndTheChainGoesOn) {
  EXPECT_EQ(Run([] {
              BeforeFirst = InstallExitHook(FirstHook);
              BeforeHalting = InstallExitHook(HaltingHook);
              // The hook's Halt(7) replaces 205 and the error mark is gone, so FirstHook sees 7
              // and no report is printed.
              RunError(205);
            }),
            7);
  EXPECT_EQ(Log, "halting;first;");
  EXPECT_EQ(CodeSeenByFirst, 7);
  EXPECT_FALSE(Runtime.ErrorAddress);
  EXPECT_EQ(Report, "");
}

// Whatever else escapes the program (here the C++ library's own exceptions)
// still runs the hooks, which hand the terminal back.
TEST_F(ExitHookTest, OtherExceptionsEndAsRunTimeErrorsThroughTheHooks) {
  EXPECT_EQ(Run([] {
              BeforeFirst = InstallExitHook(FirstHook);
              throw std::bad_alloc();
            }),
            203);
  EXPECT_EQ(Log, "first;");
  EXPECT_EQ(Report, "Run-time error 203: heap overflow.\n");
  Log.clear();
  EXPECT_EQ(Run([] {
              BeforeFirst = InstallExitHook(FirstHook);
              throw std::out_of_range("x");
            }),
            217);
  EXPECT_EQ(Log, "first;");
}

TEST_F(ExitHookTest, HaltInsideTheBodySkipsTheRest) {
  bool after = false;
  EXPECT_EQ(Run([&] {
              Halt(0);
              after = true;
            }),
            0);
  EXPECT_FALSE(after);
}

TEST_F(ExitHookTest, CatchRunErrorEndsOnlyThePartAtARunTimeError) {
  const struct {
    std::function<void()> part;
    int caught;    // what CatchRunError hands back
    int exitCode;  // of the whole program
  } cases[] = {
      {[] {}, 0, 4},
      {[] { NumDiv(1, 0); }, 200, 4},
      {[] { NumMul(MaxNumber, 2); }, 205, 4},
      {[] { Halt(9); }, -1, 9},  // an ordinary end is not caught
  };
  for (const auto& c : cases) {
    // Stays -1 when the part halts: Halt(9) leaves the body through CatchRunError, so the
    // assignment below is never made.
    int caught = -1;
    EXPECT_EQ(Run([&] {
                Runtime.ExitCode = 4;  // the end state before the part is kept
                caught = CatchRunError(c.part);
                EXPECT_FALSE(Runtime.ErrorAddress);
                // Ends with whatever code CatchRunError left: after NumDiv(1, 0) caught is 200,
                // yet the run still returns 4.
                Halt(Runtime.ExitCode);
              }),
              c.exitCode);
    EXPECT_EQ(caught, c.caught);
    EXPECT_EQ(Report, "");
  }
}

}  // namespace
