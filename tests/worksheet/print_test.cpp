#include "worksheet/print.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lang/lang.h"
#include "screen/scripted.h"
#include "support/tumblix_run.h"

namespace {

// The kept files are on the machine's disk, which the tests under node do
// not see.
#ifndef __EMSCRIPTEN__
std::string Kept(const std::string& name) {
  std::ifstream file(std::string(TUMBLIX_SHEETS) + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// One lesson with a fraction, a negative number, stars and an empty column.
const std::vector<std::string_view> Lesson = {"--column-a=12,-3,0,7,100000,5", "--equation-b=A/8 - 2A",
                                              "--equation-c=3*(B+2)+A"};

TEST(Print, SheetsAsKept) {
  const struct {
    std::vector<std::string_view> options;
    std::string file;
  } cases[] = {
      {{"--print", "--decimals"}, "answers.en.txt"},
      {{"--print"}, "answers-whole.en.txt"},
      {{"--print=practice"}, "practice.en.txt"},
      {{"--print", "--decimals", "--language=de"}, "answers.de.txt"},
      {{"--language=de", "--print=practice", "--decimals"}, "practice.de.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.file.find(".de.") != std::string::npos && FindCatalogue("de") == nullptr) continue;
    std::vector<std::string_view> args = Lesson;
    args.insert(args.end(), c.options.begin(), c.options.end());
    ScriptedTerminal term;
    CommandRun run = RunTumblixCommand(args, term);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_FALSE(run.TerminalAsked);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, Kept(c.file));
  }
}
#endif

// Where Compute would stop, nothing is printed: one line says why and where.
TEST(Print, ALessonThatComputeStopsIsNotPrinted) {
  const struct {
    std::vector<std::string_view> args;
    std::string err;
  } cases[] = {
      {{"--equation-b=A/(A-2)", "--column-a=1,2,3"}, "tumblix: Compute stops at cell B2: Division by zero.\n"},
      {{"--equation-c=B*1E38"}, "tumblix: Compute stops at cell C1: A number grew too large to compute.\n"},
      {{"--equation-b=A^2", "--column-a=1,1,1,-3"},
       "tumblix: Compute stops at cell B4: A power of a number of 0 or less cannot be computed.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    std::vector<std::string_view> args = c.args;
    args.push_back("--print");
    ScriptedTerminal term;
    CommandRun run = RunTumblixCommand(args, term);
    EXPECT_EQ(run.ExitCode, ComputeStopsExitCode);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, c.err);
    // The practice sheet computes nothing, so it is printed.
    args.back() = "--print=practice";
    EXPECT_EQ(RunTumblixCommand(args, term).ExitCode, 0);
  }
}

// The lesson as it stands at the end, after Compute's closing message too,
// whose field takes nothing from the equations.
TEST(ShowLesson, TheLessonAtTheEndAsCommandLineAndQuery) {
  ScriptedTerminal term;
  term.AddKeys(Keys("9\r/h"));  // Hacer las cuentas
  term.AddKeys({KeyEnter});
  CommandRun run = RunTumblixCommand({"--show-lesson", "--equation-c=b*2", "--language=es", "--column-a=1,2"}, term);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, "tumblix --equation-b=4+A --equation-c='B*2' --column-a=9,2,1,1,1,1 --language=es\n"
                     "equation-b=4+A&equation-c=B*2&column-a=9,2,1,1,1,1&language=es\n");
  // Without it, nothing more is printed.
  ScriptedTerminal plain;
  plain.AddKeys(Keys("/s"));
  EXPECT_EQ(RunTumblixCommand({"--equation-c=b*2"}, plain).Out, "");
}

TEST(Print, HelpAndRefusalsGoFirst) {
  ScriptedTerminal term;
  EXPECT_EQ(RunTumblixCommand({"--print", "--help"}, term).Out, UsageText());
  CommandRun refused = RunTumblixCommand({"--print=answers"}, term);
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_EQ(refused.Err, "tumblix: option --print: 'answers' is not practice (see tumblix --help)\n");
  EXPECT_EQ(RunTumblixCommand({"--print", "--print=practice"}, term).ExitCode, 2);
}

}  // namespace
