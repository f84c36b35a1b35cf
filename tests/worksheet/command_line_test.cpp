/*
 * Checks how a command line is taken: which ones are refused and with what message, what help
 * prints, and which settings a lesson starts with. Tests of a whole run compare the exit code, the
 * printed texts and the terminal's frames; tests of single values call ReadCommandLine and look at
 * the CommandLine it gives. The exit codes tell the outcomes apart: 2 for a refusal, 0 for help or
 * version, 1 when there is no terminal, OutOfKeysExitCode for a lesson that started. The scripted
 * terminals hold no keys, so a started lesson stops with one frame drawn.
 */
#include "worksheet/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "screen/scripted.h"
#include "support/tumblix_run.h"
#include "worksheet/tumblix.h"
#include "worksheet/worksheet.h"

namespace {

// The terminal is gone when this returns, so callers see only the outcome; tests that look at
// frames make their own ScriptedTerminal.
CommandRun RunCommand(const std::vector<std::string_view>& args) {
  ScriptedTerminal term;  // no keys: a run that starts ends at its first key read
  return RunTumblixCommand(args, term);
}

TEST(CommandLine, RefusedCommandLines) {
  // A control byte past the field's width is refused all the same, though
  // the refusal quotes only the value's start.
  const std::string lateControl = "--equation-c=" + std::string(79, '1') + "\x7F";
  // Past the largest number a cell holds, 1.7E38.
  const std::string tooLarge = "--column-a=2" + std::string(38, '0');
  // The arguments are views, so the strings built above need names that outlive the table. A
  // message writes a byte outside printable ASCII as \xNN, a tab as \x09. The 39 characters of
  // tooLarge are quoted whole, the 80 bytes of lateControl only as their first 40, with three dots
  // after the closing quote.
  const struct {
    std::vector<std::string_view> args;
    std::string what;  // between "tumblix: " and " (see tumblix --help)"
  } cases[] = {
      {{"lesson"}, "unexpected argument 'lesson'"},
      // Printable ASCII, blanks and ~ too, is shown as typed; the bytes around it are not.
      {{"a ~lesson"}, "unexpected argument 'a ~lesson'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--", "--pause"}, "unexpected argument '--pause'"},
      {{"--decimal"}, "unknown option '--decimal'"},  // no abbreviations
      {{"--Pause"}, "unknown option '--Pause'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-hV"}, "unknown option '-hV'"},
      {{"--pause", "--pause"}, "option --pause is given twice"},
      {{"--delay=5", "--delay", "6"}, "option --delay is given twice"},
      {{"--pause=yes"}, "option --pause takes no value"},
      {{"--mouse=yes"}, "option --mouse takes no value"},
      {{"--delay"}, "option --delay needs a value"},
      {{"--delay="}, "option --delay needs a value"},
      {{"--equation-b", ""}, "option --equation-b needs a value"},
      {{"--delay=10000"}, "option --delay: '10000' is not a whole number from 0 to 9999"},
      {{"--delay=-1"}, "option --delay: '-1' is not a whole number from 0 to 9999"},
      {{"--delay=+5"}, "option --delay: '+5' is not a whole number from 0 to 9999"},
      {{"--delay", " 5"}, "option --delay: ' 5' is not a whole number from 0 to 9999"},
      {{"--delay=~ 5\x1F"}, "option --delay: '~ 5\\x1F' is not a whole number from 0 to 9999"},
      {{"--delay=1e3"}, "option --delay: '1e3' is not a whole number from 0 to 9999"},
      {{"--column-a=1,,2"}, "option --column-a: '1,,2' is not one to six whole numbers of up to 38 digits, "
                            "separated by commas"},
      {{"--column-a=-"}, "option --column-a: '-' is not one to six whole numbers of up to 38 digits, "
                         "separated by commas"},
      {{"--column-a=+5"}, "option --column-a: '+5' is not one to six whole numbers of up to 38 digits, "
                          "separated by commas"},
      {{"--column-a=1, 2"}, "option --column-a: '1, 2' is not one to six whole numbers of up to 38 digits, "
                            "separated by commas"},
      {{"--column-a=1,"}, "option --column-a: '1,' is not one to six whole numbers of up to 38 digits, "
                          "separated by commas"},
      {{"--column-a=1,2,3,4,5,6,7"}, "option --column-a: '1,2,3,4,5,6,7' is not one to six whole numbers "
                                     "of up to 38 digits, separated by commas"},
      {{tooLarge}, "option --column-a: '2" + std::string(38, '0') + "' is not one to six whole numbers of up to "
                   "38 digits, separated by commas"},
      {{"--equation-b=A\t+1"}, "option --equation-b: 'A\\x09+1' holds a character that is not printable ASCII"},
      {{"--equation-c=\xC3\xA9"}, "option --equation-c: '\\xC3\\xA9' holds a character that is not printable "
                                  "ASCII"},
      {{lateControl}, "option --equation-c: '" + std::string(40, '1') + "'... holds a character that is not "
                      "printable ASCII"},
      // An equation Compute would not read to its end: the reading stops at
      // the character named, or at a parenthesis without its pair.
      {{"--equation-b=A*2x"}, "option --equation-b: 'A*2x' cannot be read from 'x' on"},
      {{"--equation-b", "A#2"}, "option --equation-b: 'A#2' cannot be read from '#2' on"},
      {{"--equation-c=A*2,5"}, "option --equation-c: 'A*2,5' cannot be read from ',5' on"},
      {{"--equation-c=  a b "}, "option --equation-c: '  a b ' cannot be read from 'b' on"},
      {{"--equation-b=(a+1"}, "option --equation-b: '(a+1' cannot be read from '(a+1' on"},
      {{"--equation-b=a+1)*2"}, "option --equation-b: 'a+1)*2' cannot be read from ')*2' on"},
      {{"--equation-b=+.5"}, "option --equation-b: '+.5' cannot be read from '.5' on"},
      {{"--equation-b=4/.5"}, "option --equation-b: '4/.5' cannot be read from '.5' on"},
      {{"--equation-b=A*A(B)"}, "option --equation-b: 'A*A(B)' cannot be read from '(B)' on"},
      {{"--equation-b=C"}, "option --equation-b: 'C' cannot be read from 'C' on"},
      // The first fault is the one reported.
      {{"--pause", "stray", "--nope"}, "unexpected argument 'stray'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CommandRun outcome = RunCommand(c.args);
    EXPECT_EQ(outcome.ExitCode, 2);
    // The whole error text is compared, so a second fault on the same line may not add a message:
    // of stray and --nope only stray is named.
    EXPECT_EQ(outcome.Err, "tumblix: " + c.what + " (see tumblix --help)\n");
    EXPECT_EQ(outcome.Out, "");
    // A refusal comes before any terminal is asked for.
    EXPECT_FALSE(outcome.TerminalAsked);
  }
}

// Help and version win over faults too: a stray argument or a delay of 99999 alone would end with
// 2, but with --help after them the run prints the usage text and ends with 0.
TEST(CommandLine, HelpAndVersionGoBeforeEverythingElse) {
  const struct {
    std::vector<std::string_view> args;
    bool help;
  } cases[] = {
      {{"--help"}, true},
      {{"-h"}, true},
      {{"--version"}, false},
      {{"-V"}, false},
      {{"stray", "--delay=99999", "--help"}, true},
      {{"--pause", "--pause", "-V"}, false},
      {{"--version", "--help"}, false},  // the first of the two
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.args.back()));
    CommandRun outcome = RunCommand(c.args);
    EXPECT_EQ(outcome.ExitCode, 0);
    EXPECT_EQ(outcome.Err, "");
    EXPECT_FALSE(outcome.TerminalAsked);
    // The help text must match in full; of the version only the start is fixed, as rfind with
    // position 0 can match nowhere else.
    if (c.help)
      EXPECT_EQ(outcome.Out, UsageText());
    else
      EXPECT_EQ(outcome.Out.rfind("tumblix ", 0), 0u) << outcome.Out;
  }
}

TEST(CommandLine, HelpHasOneLineForEachOptionWithinTheScreen) {
  std::string text = UsageText();
  // Each name is searched for with a blank on both sides, so a name that lost its value part,
  // --delay without =MS, is not found.
  for (std::string_view option : {"--help", "--version", "--equation-b=TEXT", "--equation-c=TEXT",
                                  "--column-a=LIST", "--decimals", "--pause", "--delay=MS", "--again",
                                  "--mouse", "--language=CODE", "--show-lesson", "--print[=WHAT]"})
    EXPECT_NE(text.find(std::string(" ").append(option).append(" ")), std::string::npos) << option;
  std::size_t start = 0;
  // The length leaves out the newline: 79 characters pass, 80 fail.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
}

// Each option's line: its names from the same columns, its description in
// the one column of them all, at least two blanks after the longest name.
TEST(CommandLine, HelpListsTheOptionsInColumns) {
  std::string text = UsageText();
  // Holds npos until the first option's line sets the column; the later lines are compared with
  // it, so the column may move if they all move together.
  std::size_t descriptions = std::string::npos;
  int options = 0;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    // A blank before two dashes is the whole test, so running text that names an option this way
    // would be held to the columns as well.
    if (line.find(" --") == std::string::npos) continue;  // not an option's line
    SCOPED_TRACE(line);
    ++options;
    // Counted from 0, the long name starts at 6 in both forms: either six blanks come before it,
    // or two blanks, a dash, the letter, a comma and a blank.
    std::size_t names = line.find("--");
    EXPECT_EQ(names, 6u);
    bool shortName = line.rfind("  -", 0) == 0 && line[3] != '-' && line.substr(4, 4) == ", --";
    EXPECT_TRUE(shortName || line.rfind("      --", 0) == 0);
    // The first two blanks in a row end the names. The checks on both positions are ASSERTs
    // because npos would make what follows meaningless.
    std::size_t gap = line.find("  ", names);
    ASSERT_NE(gap, std::string::npos);
    std::size_t description = line.find_first_not_of(' ', gap);
    ASSERT_NE(description, std::string::npos);
    if (descriptions == std::string::npos) descriptions = description;
    EXPECT_EQ(description, descriptions);
  }
  // Without this count the test would pass on a text in which the loop found no option at all.
  EXPECT_GE(options, 10);
}

// Values after = and values in the next argument are mixed with plain switches in one command
// line. Leading zeros do not make a number octal: 0050 is 50, not 40.
TEST(CommandLine, ValuesAsTaken) {
  std::vector<std::string_view> args = {"--equation-b", "  2 * a + b  ",
                                        "--column-a=007,-12,-0,999999999,-1234567890123", "--delay", "0050",
                                        "--equation-c= ", "--again", "--decimals", "--pause"};
  CommandLine line = ReadCommandLine(args);
  ASSERT_EQ(line.Action, CommandAction::Run) << line.Error;
  const LessonOptions& lesson = line.Lesson;
  EXPECT_TRUE(lesson.EquationBGiven);
  // The outer blanks go and the letters become capitals, while the blanks inside stay.
  EXPECT_EQ(lesson.EquationB.Str(), "2 * A + B");
  EXPECT_TRUE(lesson.EquationCGiven);  // blanks only: the empty equation, as the menu takes it
  EXPECT_EQ(lesson.EquationC.Str(), "");
  EXPECT_EQ(lesson.ColumnA, (std::vector<Number>{7, -12, 0, 999999999, -1234567890123}));
  // In floating point -0 equals 0, so the list above would match either way; only the sign bit
  // shows that the minus was dropped.
  EXPECT_FALSE(std::signbit(lesson.ColumnA[2]));
  EXPECT_TRUE(lesson.DelayAfterCell);
  EXPECT_EQ(lesson.DelayAmount, 50);
  EXPECT_TRUE(lesson.PrintDecimals);
  EXPECT_TRUE(lesson.PauseAfterCell);
  EXPECT_TRUE(lesson.ComputeAgain);

  // A value that looks like an option is still the value: the equation
  // "--pause", which cannot be read.
  std::vector<std::string_view> dashed = {"--column-a", "-5", "--equation-b", "--pause"};
  CommandLine taken = ReadCommandLine(dashed);
  EXPECT_EQ(taken.Lesson.ColumnA, std::vector<Number>{-5});
  // Both dashes are read as minus signs, as in the readable --A, and the reading stops at the p.
  // The column given before the fault is still in the result.
  EXPECT_EQ(taken.Error, "tumblix: option --equation-b: '--pause' cannot be read from 'pause' on (see tumblix --help)");
  EXPECT_FALSE(taken.Lesson.PauseAfterCell);

  CommandLine none = ReadCommandLine({});
  EXPECT_EQ(none.Action, CommandAction::Run);
  EXPECT_FALSE(none.Lesson.EquationBGiven || none.Lesson.EquationCGiven || none.Lesson.PrintDecimals ||
               none.Lesson.PauseAfterCell || none.Lesson.DelayAfterCell || none.Lesson.ComputeAgain);
  EXPECT_TRUE(none.Lesson.ColumnA.empty());
}

// Every equation Compute reads to its end is taken as it is written, the
// odd ones too: a missing operand counts as 0, blanks are skipped, 2A is 2*A.
TEST(CommandLine, ReadableEquationsAreTaken) {
  // Only the reading is tested, not the result: A/0 is taken here, as dividing by zero is a fault
  // that Compute reports.
  for (std::string_view equation : {"4+A", "3*(B+2)+A", "A/8 - 2A", "2A", "A2", ".5", "a+", "2 3", "1.5E2",
                                    "-2^2", "3*-2", "2^3^2", "7*(A+6)", "b*b", "A/0", "+5", "1E", "(A)*(B)",
                                    "((A+1)*2)", "2.A", "--A", "  "}) {
    SCOPED_TRACE(equation);
    // The string has a name because args holds only a view of it, which must stay valid during the
    // call.
    std::string arg = "--equation-b=" + std::string(equation);
    std::vector<std::string_view> args = {arg};
    CommandLine line = ReadCommandLine(args);
    EXPECT_EQ(line.Action, CommandAction::Run) << line.Error;
  }
}

// The equation field holds 79 characters: a longer equation keeps its first
// 79 once its blanks are trimmed, and loses the blanks that end them.
TEST(CommandLine, LongEquationIsCutAsTheFieldCutsIt) {
  // Trimming comes before cutting: 3 blanks, 80 sevens and 2 blanks give 79 sevens, where cutting
  // first would leave 76. In the last value the 79th character is the blank after 78 ones, so the
  // cut loses +2 and the blank left at the end is dropped too.
  const struct {
    std::string value, taken;
  } cases[] = {
      {"a" + std::string(78, '1'), "A" + std::string(78, '1')},
      {"   " + std::string(80, '7') + "  ", std::string(79, '7')},
      {std::string(78, '1') + " +2", std::string(78, '1')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string arg = "--equation-b=" + c.value;
    std::vector<std::string_view> args = {arg};
    CommandLine line = ReadCommandLine(args);
    ASSERT_EQ(line.Action, CommandAction::Run) << line.Error;
    EXPECT_EQ(line.Lesson.EquationB.Str(), c.taken);
  }
}

// Fills a text with blanks to the 80 columns of a row. It may hold at most 80 characters, as the
// count is unsigned and would wrap round to a huge one.
std::string Padded(std::string text) { return text.append(80 - text.size(), ' '); }

TEST(CommandLine, ALessonStartsOnTheFirstFrame) {
  const std::string noIndicator(24, ' ');
  const std::string fullEquation = "--equation-c=" + std::string(79, '9');
  // A list shorter than six leaves the other cells at 1. A cell is six characters wide: with
  // decimals 10000 just fits as 10000., -99999 shows without its point, and -123456789 turns to
  // stars. A row has 80 columns, so after "C = " only 76 of the 79 nines show.
  const struct {
    std::vector<std::string_view> args;
    std::string row2End, row4End;  // from column 56
    std::string row23, row24;
    std::vector<std::string> columnA;  // the six cells' texts
  } cases[] = {
      {{"--column-a=7,8,9", "--equation-b=a*b", "--equation-c", "  b-a "},
       noIndicator, noIndicator, "B = A*B", "C = B-A",
       {"     7", "     8", "     9", "     1", "     1", "     1"}},
      {{"--decimals", "--delay=250", "--column-a=-0,10000,-99999,1,2,-123456789"},
       "Decimal Printing Enabled", "Delay Enabled( 250)", "B = 4+A", "C = 3*(B+2)+A",
       {"    0.", "10000.", "-99999", "    1.", "    2.", "*****."}},
      {{"--delay", "0", "--equation-b", " ", fullEquation},
       noIndicator, "Delay Enabled(   0)", "B = ", "C = " + std::string(76, '9'),
       {"     1", "     1", "     1", "     1", "     1", "     1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row23);
    ScriptedTerminal term;
    EXPECT_EQ(RunTumblixCommand(c.args, term).ExitCode, OutOfKeysExitCode);
    ASSERT_EQ(term.Frames.size(), 1u);
    const ScreenBuffer& first = term.Frames[0];
    // The 24 characters from column 56 are just the length of Decimal Printing Enabled; the
    // shorter delay text is padded, so anything left over after it fails.
    EXPECT_EQ(TextAt(first, 2, 56, 24), Padded(c.row2End).substr(0, 24));
    EXPECT_EQ(TextAt(first, 4, 56, 24), Padded(c.row4End).substr(0, 24));
    EXPECT_EQ(RowText(first, 23), Padded(c.row23));
    EXPECT_EQ(RowText(first, 24), Padded(c.row24));
    for (int row = 1; row <= 6; ++row) EXPECT_EQ(CellText(first, 1, row), c.columnA[row - 1]) << row;
    // A cell's attribute is read at screen row 3*row+2, column 10*column+4: A1 at 5,14 and A2 at
    // 8,14. Setting column A from the command line must not move the highlight.
    EXPECT_EQ(first.At(5, 14).Attribute, 0x70);  // A1 still highlighted
    EXPECT_EQ(first.At(8, 14).Attribute, 0x07);
  }
}

// One lesson is started directly with default options, the other through an empty command line;
// equal first frames show that the command line adds nothing of its own.
TEST(CommandLine, WithoutOptionsTheStartIsUnchanged) {
  ScriptedTerminal plain;
  RunTumblix(plain, {});
  ScriptedTerminal commanded;
  RunTumblixCommand({}, commanded);
  ASSERT_EQ(commanded.Frames.size(), 1u);
  EXPECT_EQ(commanded.Frames[0].Cells, plain.Frames[0].Cells);
  EXPECT_EQ(commanded.Frames[0].Shape, plain.Frames[0].Shape);
}

// The two command lines differ only in --mouse, so another switch such as --pause cannot be what
// turns clicks on.
TEST(CommandLine, ClicksAreAskedForOnlyWithMouse) {
  EXPECT_TRUE(RunCommand({"--pause", "--mouse"}).Mouse);
  EXPECT_FALSE(RunCommand({"--pause"}).Mouse);
}

TEST(CommandLine, NoTerminalIsOneLineAndExitCodeOne) {
  std::string out;
  std::string err;
  // A null from the callback means there is no terminal; the run then ends with 1, apart from the
  // 2 of a refusal.
  EXPECT_EQ(TumblixCommand({}, out, err, [](bool) { return static_cast<Terminal*>(nullptr); }), 1);
  EXPECT_EQ(err, "tumblix: standard input and output must be a terminal\n");
}

// A terminal that cannot be set up says why in its own line, in place of
// the one about what is no terminal.
TEST(CommandLine, ATerminalThatCannotBeSetUpSaysWhy) {
  std::string out;
  std::string err;
  // The callback writes its reason to err before it gives null. As err is compared whole, the
  // general line about standard input and output may not follow.
  EXPECT_EQ(TumblixCommand({}, out, err, [&](bool) {
              err += "tumblix: cannot set up the terminal: Too many open files\n";
              return static_cast<Terminal*>(nullptr);
            }),
            1);
  EXPECT_EQ(err, "tumblix: cannot set up the terminal: Too many open files\n");
}

}  // namespace
