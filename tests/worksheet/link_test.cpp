#include "worksheet/link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "lang/lang.h"
#include "worksheet/compute.h"
#include "worksheet/print.h"

namespace {

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The answer sheet of lesson as Compute gives it, or the line saying where
// Compute stops; without the equations' lines.
std::string ComputedCells(LessonOptions lesson) {
  std::string out;
  std::string err;
  PrintSheet(lesson, SheetKind::Answers, out, err);
  std::string cells;
  for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    if (out.compare(start, 4, "B = ") != 0 && out.compare(start, 4, "C = ") != 0)
      cells.append(out, start, end + 1 - start);
  return cells + err;
}

// Whether Compute may cut equation's formula at its 255 characters, its
// letters standing for the longest numbers a cell holds (44 characters
// with their parentheses), and so compute something else than it says.
bool MayBeCut(const ShortString& equation) {
  std::size_t letters = std::count_if(equation.View().begin(), equation.View().end(),
                                      [](char c) { return c == 'A' || c == 'B'; });
  return equation.Length() + 43 * letters > 255;
}

// Whether an "E" in an equation takes a parenthesis into its number, which
// leaves no part of it that reads whole: such a lesson is refused.
bool ParenthesisAfterE(const LessonOptions& lesson) {
  for (const ShortString* equation : {&lesson.EquationB, &lesson.EquationC}) {
    std::string text = Upper(equation->Str());
    if (text.find("E(") != std::string::npos || text.find("E)") != std::string::npos) return true;
  }
  return false;
}

// lesson as the menu holds it: its equations trimmed, in capitals.
void ExpectSameLesson(const LessonOptions& read, LessonOptions lesson) {
  lesson.EquationB = ShortString(Upper(Trimmed(lesson.EquationB.View())));
  lesson.EquationC = ShortString(Upper(Trimmed(lesson.EquationC.View())));
  EXPECT_TRUE(read.EquationBGiven && read.EquationCGiven);
  // An equation Compute reads to its end comes back as it is (but for a
  // character typed as é); another comes back as what Compute reads of it,
  // which gives the same values.
  if (UnreadableAt(lesson.EquationB) == 0 && lesson.EquationB.Str().find('\x82') == std::string::npos) {
    EXPECT_EQ(read.EquationB, lesson.EquationB);
  }
  if (UnreadableAt(lesson.EquationC) == 0 && lesson.EquationC.Str().find('\x82') == std::string::npos) {
    EXPECT_EQ(read.EquationC, lesson.EquationC);
  }
  if ((UnreadableAt(lesson.EquationB) == 0 || !MayBeCut(lesson.EquationB)) &&
      (UnreadableAt(lesson.EquationC) == 0 || !MayBeCut(lesson.EquationC))) {
    EXPECT_EQ(ComputedCells(read), ComputedCells(lesson));
  }
  EXPECT_EQ(read.ColumnA, lesson.ColumnA);
  EXPECT_EQ(read.PrintDecimals, lesson.PrintDecimals);
  EXPECT_EQ(read.PauseAfterCell, lesson.PauseAfterCell);
  EXPECT_EQ(read.DelayAfterCell, lesson.DelayAfterCell);
  if (lesson.DelayAfterCell) {
    EXPECT_EQ(read.DelayAmount, lesson.DelayAmount);
  }
  EXPECT_EQ(read.ComputeAgain, lesson.ComputeAgain);
}

TEST(Link, RefusedLinksSayWhatIsWrongInTheLinksTerms) {
  const std::string accepts = "A lesson link can have: help, version, equation-b, equation-c, column-a, decimals, "
                              "pause, delay, again, mouse, language.";
  const std::string equation = "An equation holds numbers (2.5 with a point), the letters A and B, + - * / ^, "
                               "parentheses and blanks.";
  const std::string delay = "delay takes the milliseconds to wait after each cell, from 0 to 9999, such as "
                            "delay=1500.";
  const struct {
    std::string query;
    std::string why, accepted;  // after "This lesson link cannot be opened: ", and the line under it
  } cases[] = {
      {"?equation-b=A*2x", "in 'equation-b=A*2x', 'A*2x' cannot be read from 'x' on", equation},
      {"equation-c=A%232", "in 'equation-c=A%232', 'A%232' cannot be read from '#2' on", equation},
      {"equation-b=A*2,5", "in 'equation-b=A*2,5', 'A*2,5' cannot be read from ',5' on", equation},
      {"equation-b=(A+1", "in 'equation-b=(A+1', '(A+1' cannot be read from '(A+1' on", equation},
      {"equation-b=A%00", "in 'equation-b=A%00', 'A%00' holds a character that is not printable ASCII", equation},
      {"equation-b=A%2", "'equation-b=A%2' has '%2', which is no escape",
       "In a link, % and two hexadecimal digits stand for one character: %2A for *, %26 for &, %25 for % itself."},
      {"pa%zzuse", "'pa%zzuse' has '%zz', which is no escape",
       "In a link, % and two hexadecimal digits stand for one character: %2A for *, %26 for &, %25 for % itself."},
      {"again&colour=red", "'colour=red' is not a part a lesson can have", accepts},
      {"show-lesson", "'show-lesson' is not a part a lesson can have", accepts},
      {"print=practice", "'print=practice' is not a part a lesson can have", accepts},
      {"pause=yes", "'pause=yes' has a value, but pause takes none", "Write pause alone, without = and a value."},
      {"delay", "'delay' has no value", delay},
      {"delay=", "'delay=' has no value", delay},
      {"delay=10000", "in 'delay=10000', '10000' is not a whole number from 0 to 9999", delay},
      {"Pause&PAUSE", "'PAUSE' is there a second time", "Each part can be there only once."},
      {"column-a=1,,2", "in 'column-a=1,,2', '1,,2' is not one to six whole numbers of up to 38 digits, separated by "
                        "commas",
       "column-a takes one to six whole numbers of up to 38 digits, separated by commas, such as column-a=2,5,-3."},
      {"language=xx", "in 'language=xx', 'xx' is not one of " + LanguageList(), "language takes one of " +
                                                                                   LanguageList() + "."},
      // The first fault is the one said.
      {"delay=x&nope", "in 'delay=x', 'x' is not a whole number from 0 to 9999", delay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    CommandLine line = ReadLink(c.query, "en-GB");
    EXPECT_EQ(line.Action, CommandAction::Refuse);
    EXPECT_EQ(line.Error, "This lesson link cannot be opened: " + c.why + ".\n" + c.accepted);
    EXPECT_EQ(line.Error.find("--"), std::string::npos);
  }
}

TEST(Link, ARefusalIsSaidInTheLinksLanguageElseTheBrowsers) {
  if (FindCatalogue("de") == nullptr) GTEST_SKIP() << "no German catalogue";
  std::string german = ReadLink("language=de&delay=x", "fr").Error;
  EXPECT_EQ(german.rfind("Dieser Link", 0), 0u) << german;
  EXPECT_EQ(ReadLink("delay=x", "de-AT,fr").Error, german);
  EXPECT_EQ(ReadLink("language=xx", "de").Error.rfind("Dieser Link", 0), 0u);
}

TEST(Link, PartsAreReadAsTheCommandLineReadsTheOptions) {
  CommandLine line = ReadLink("?Equation-B=a%2A2+b&&COLUMN-A=-5,007&decimals&delay=0050&Language=DE&again&mouse",
                              "fr");
  ASSERT_EQ(line.Action, CommandAction::Run) << line.Error;
  EXPECT_EQ(line.Lesson.EquationB.Str(), "A*2+B");  // a "+" is a plus
  EXPECT_EQ(line.Lesson.ColumnA, (std::vector<Number>{-5, 7}));
  EXPECT_TRUE(line.Lesson.PrintDecimals && line.Lesson.ComputeAgain && line.Mouse);
  EXPECT_EQ(line.Lesson.DelayAmount, 50);
  EXPECT_EQ(line.Language, FindCatalogue("de") != nullptr ? "de" : "en");
  EXPECT_FALSE(line.Lesson.EquationCGiven);

  // An escaped "=" ends a name all the same.
  EXPECT_EQ(ReadLink("language%3Dfr", "en").Language, FindCatalogue("fr") != nullptr ? "fr" : "en");
  EXPECT_EQ(ReadLink("help", "en").Action, CommandAction::Help);
  EXPECT_EQ(ReadLink("", "en").Action, CommandAction::Run);
  EXPECT_EQ(ReadLink("?", "en").Action, CommandAction::Run);

  // A link of any length: two megabytes of escaped blanks around an equation.
  std::string query = "equation-c=";
  query.reserve(2100100);
  for (int i = 0; i < 700000; ++i) query += i == 350000 ? "7*a" : "%20";
  CommandLine wide = ReadLink(query, "en");
  ASSERT_EQ(wide.Action, CommandAction::Run) << wide.Error.substr(0, 200);
  EXPECT_EQ(wide.Lesson.EquationC.Str(), "7*A");
  // And of any number of parts, each read and let go in turn.
  std::string parts;
  parts.reserve(2100000);
  for (int i = 0; i < 350000; ++i) parts += "pause&";
  EXPECT_EQ(ReadLink(parts, "en").Error, "This lesson link cannot be opened: 'pause' is there a second time.\n"
                                         "Each part can be there only once.");
}

TEST(Link, WithoutALanguageTheFirstOfTheBrowsersThatTumblixSpeaks) {
  const struct {
    std::string_view languages, code;
  } cases[] = {
      {"", "en"}, {"xx", "en"}, {"en-US,de", "en"}, {"de-AT,en", "de"}, {"zz-BR,ES-419,fr", "es"}, {"FR", "fr"},
      {"zz,,fr-CA", "fr"}, {"nl-BE,de", "nl"}, {"zz,IT-ch", "it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.languages);
    std::string_view expected = c.code == EnglishCode || FindCatalogue(c.code) != nullptr ? c.code : EnglishCode;
    EXPECT_EQ(FirstLanguage(c.languages), expected);
    EXPECT_EQ(ReadLink("again", c.languages).Language, expected);
  }
}

TEST(Link, TheQueryEscapesOnlyWhatAnAddressNeeds) {
  LessonOptions lesson;
  lesson.EquationBGiven = lesson.EquationCGiven = true;
  lesson.EquationB = "  7*(A+6) ";
  lesson.ColumnA = {1, -2, 999999999};
  lesson.DelayAfterCell = true;
  lesson.DelayAmount = 5;
  lesson.ComputeAgain = true;
  EXPECT_EQ(LessonQuery(lesson, "de"), "equation-b=7*(A+6)&equation-c=%20&column-a=1,-2,999999999&delay=5&again&language=de");
  EXPECT_EQ(LessonCommand(lesson, "de"),
            "tumblix --equation-b='7*(A+6)' --equation-c=' ' --column-a=1,-2,999999999 --delay=5 --again --language=de");
  // Compute reads any character after an "E" as part of its number.
  lesson.EquationB = "2E&+2E#+2E%+2E'+2E\"+2E<+2E>+2E`+2E{+2E|+2E}+2E\\+2E^+2E[+2E] + 1";
  lesson.PrintDecimals = true;
  lesson.PauseAfterCell = true;
  lesson.DelayAfterCell = false;
  EXPECT_EQ(LessonQuery(lesson, "en"), "equation-b=2E%26+2E%23+2E%25+2E'+2E%22+2E%3C+2E%3E+2E%60+2E%7B+2E%7C+2E%7D+"
                                       "2E%5C+2E%5E+2E%5B+2E%5D%20+%201&equation-c=%20&column-a=1,-2,999999999&"
                                       "decimals&pause&again&language=en");
  EXPECT_EQ(LessonCommand(lesson, "en"), "tumblix --equation-b='2E&+2E#+2E%+2E'\\''+2E\"+2E<+2E>+2E`+2E{+2E|+2E}+"
                                         "2E\\+2E^+2E[+2E] + 1' --equation-c=' ' --column-a=1,-2,999999999 "
                                         "--decimals --pause --again --language=en");
}

// An equation of up to 79 characters, blanks around it; ".5" only at its
// start, where it reads as 0.5. One in four has a part Compute cannot read,
// as the menu takes it: a letter, a sign, a comma, a character typed as é,
// a parenthesis without its pair, one after an "E".
std::string RandomEquation(std::mt19937& random) {
  static const std::vector<std::string> operands = {"A", "B", "a", "b", "2", "2.5", "0.5", "1E2", "12A", "(A+B)",
                                                    "7 3", "(-A)", "B2"};
  static const std::vector<std::string> operators = {"+", "-", "*", "/", "^", " + ", "*-"};
  static const std::vector<std::string> unreadable = {"X", "#2", "2,5", "\x82", "(", ")", ")(", "2E(", ":", " x"};
  std::string text(random() % 3, ' ');
  if (random() % 8 == 0) text += ".5*";
  std::size_t terms = 1 + random() % 8;
  for (std::size_t i = 0; i < terms; ++i) {
    if (i > 0) text += operators[random() % operators.size()];
    text += operands[random() % operands.size()];
  }
  if (random() % 4 == 0) text.insert(random() % (text.size() + 1), unreadable[random() % unreadable.size()]);
  text.append(random() % 3, ' ');
  return text.substr(0, 79);
}

LessonOptions RandomLesson(std::mt19937& random) {
  LessonOptions lesson;
  lesson.EquationBGiven = lesson.EquationCGiven = true;
  lesson.EquationB = ShortString(RandomEquation(random));
  lesson.EquationC = ShortString(random() % 8 == 0 ? std::string(random() % 3, ' ') : RandomEquation(random));
  // Beside the cells' whole numbers of a few digits, the longer ones a cell
  // holds when typed: 23 nines are held as 99999999999999991611392.
  const Number edges[] = {0, -1, 999999999, -999999999, 10000, -99999, 1234567890123, 99999999999999999999999.0,
                          -1e38, MaxNumber, -MaxNumber};
  for (int row = 1; row <= 6; ++row) {
    long digits = random() % 2 == 0 ? 999999999 : 999;  // short ones as often as long ones
    lesson.ColumnA.push_back(random() % 3 == 0 ? edges[random() % std::size(edges)]
                                                : static_cast<Number>(static_cast<long>(random() % (2 * digits + 1)) - digits));
  }
  lesson.PrintDecimals = random() % 2 == 0;
  lesson.PauseAfterCell = random() % 2 == 0;
  lesson.DelayAfterCell = random() % 2 == 0;
  lesson.DelayAmount = static_cast<std::int16_t>(random() % 10000);
  lesson.ComputeAgain = random() % 2 == 0;
  return lesson;
}

std::vector<std::string_view> Languages() {
  std::vector<std::string_view> codes = {EnglishCode};
  for (const Catalogue& catalogue : Catalogues) codes.push_back(catalogue.Code);
  return codes;
}

TEST(Link, EveryLessonComesBackFromItsQuery) {
  std::mt19937 random(20270103);
  std::vector<std::string_view> languages = Languages();
  for (int i = 0; i < 2000; ++i) {
    LessonOptions lesson = RandomLesson(random);
    std::string_view language = languages[random() % languages.size()];
    std::string query = LessonQuery(lesson, language);
    SCOPED_TRACE(query);
    CommandLine line = ReadLink(query, "en");
    if (line.Action == CommandAction::Refuse && ParenthesisAfterE(lesson)) continue;
    ASSERT_EQ(line.Action, CommandAction::Run) << line.Error;
    EXPECT_EQ(line.Language, language);
    ExpectSameLesson(line.Lesson, lesson);
  }
}

// Any printable text comes back from the query: itself where Compute reads
// it to its end, else what Compute reads of it, giving the same values;
// refused, as that very text, only where an "E" takes a parenthesis into
// its number, so that no part of it reads whole.
TEST(Link, AnyEquationComesBackFromItsQueryWithItsValues) {
  std::mt19937 random(7);
  int refused = 0;
  for (int i = 0; i < 2000; ++i) {
    std::string equation;
    for (std::size_t n = 1 + random() % 20; n > 0; --n) equation += static_cast<char>(' ' + random() % 95);
    LessonOptions lesson;
    lesson.EquationBGiven = lesson.EquationCGiven = true;
    lesson.EquationB = ShortString(Upper(equation));
    lesson.EquationC = "A";
    lesson.ColumnA = {3, -2, 0, 7, 1, 12};
    std::string query = LessonQuery(lesson, "en");
    SCOPED_TRACE(query);
    CommandLine line = ReadLink(query, "en");
    if (line.Action == CommandAction::Run) {
      if (UnreadableAt(lesson.EquationB) == 0) {
        EXPECT_EQ(line.Lesson.EquationB.Str(), Trimmed(Upper(equation)));
      }
      EXPECT_EQ(ComputedCells(line.Lesson), ComputedCells(lesson));
    } else {
      ++refused;
      EXPECT_EQ(line.Refused.What, Fault::BadValue) << line.Error;
      EXPECT_EQ(line.Refused.Option, "equation-b");
      EXPECT_EQ(line.Refused.Value, Trimmed(Upper(equation)));
      EXPECT_NE(Upper(equation).find('E'), std::string::npos);
    }
  }
  EXPECT_LT(refused, 100);
}

#ifndef __EMSCRIPTEN__
// The command line, read by a POSIX shell, starts the same lesson.
TEST(Link, EveryLessonComesBackFromItsCommandLine) {
  std::mt19937 random(1);
  std::vector<std::string_view> languages = Languages();
  for (int i = 0; i < 40; ++i) {
    LessonOptions lesson = RandomLesson(random);
    // What a shell reads as its own, each taken by Compute after an "E".
    const std::string shellish = "2E'+2E\"+2E$+2E`+2E\\+2E;+2E&+2E|+2E<+2E>+2E*+2E?+2E~+2E!+A";
    if (i % 4 == 0) lesson.EquationB = ShortString(shellish);
    std::string_view language = languages[random() % languages.size()];
    std::string command = LessonCommand(lesson, language);
    SCOPED_TRACE(command);
    ASSERT_EQ(command.rfind("tumblix ", 0), 0u);
    // The shell's words, one a line: none of the values holds a newline.
    std::string script = testing::TempDir() + "lesson.sh";
    FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(("printf '%s\\n' " + command.substr(8) + "\n").c_str(), file);
    std::fclose(file);
    FILE* shell = popen(("sh " + script).c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string words;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) words.append(buffer, n);
    pclose(shell);
    std::vector<std::string> args;
    for (std::size_t start = 0, end; (end = words.find('\n', start)) != std::string::npos; start = end + 1)
      args.push_back(words.substr(start, end - start));
    std::vector<std::string_view> views(args.begin(), args.end());
    if (i % 4 == 0) {
      ASSERT_FALSE(args.empty());
      EXPECT_EQ(args[0], "--equation-b=" + shellish);
      continue;
    }
    CommandLine line = ReadCommandLine(views);
    if (line.Action == CommandAction::Refuse && ParenthesisAfterE(lesson)) continue;
    ASSERT_EQ(line.Action, CommandAction::Run) << line.Error;
    EXPECT_EQ(line.Language, language);
    ExpectSameLesson(line.Lesson, lesson);
  }
}
#endif

}  // namespace
