// The decimal mark of each language: equations typed in the menu read it,
// the cells show it, and English keeps its point to the byte.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lang/lang.h"
#include "screen/keys.h"
#include "support/tumblix_run.h"
#include "textfmt/textfmt.h"
#include "worksheet/link.h"

namespace {

using KeyList = std::vector<KeyCode>;

// Types both equations through the menu and computes, with A1 = 2 and
// A2 = 10 and decimals on; the run then waits for a key on the results.
ScriptedTerminal TypedAndComputed(std::string_view code, const std::string& b, const std::string& c) {
  const KeyList open = Keys("/");
  ScriptedTerminal term(open + KeyList{KeyDown, KeyDown, KeyEnter} + Keys(b + "\r") + KeyList{KeyDown, KeyEnter} +
                        Keys(c + "\r") + KeyList{KeyUp, KeyUp, KeyUp, KeyEnter});
  std::string language = "--language=" + std::string(code);
  RunTumblixCommand({language, "--column-a=2,10", "--decimals", "--again"}, term);
  SetLanguage(EnglishCode);
  return term;
}

// The languages whose schools write a decimal comma; those without a
// catalogue yet are passed over.
constexpr std::string_view CommaLanguages[] = {"de", "es", "fr", "it", "nl"};

struct TypedCase {
  std::string_view Code;
  std::string B, C;
  std::string B1, C2;  // as the cells show them: B with A = 2, C with A = 10
};

void ExpectTypedCase(const TypedCase& c) {
  SCOPED_TRACE(std::string(c.Code) + ": B = " + c.B + ", C = " + c.C);
  ScriptedTerminal term = TypedAndComputed(c.Code, c.B, c.C);
  EXPECT_EQ(CellText(term.Last, 2, 1), c.B1);
  EXPECT_EQ(CellText(term.Last, 3, 2), c.C2);
  // The equations' rows show them as typed.
  EXPECT_EQ(TextAt(term.Last, 23, 1, 4 + c.B.size()), "B = " + ToUpper(ShortString(c.B)).Str());
  EXPECT_EQ(TextAt(term.Last, 24, 1, 4 + c.C.size()), "C = " + ToUpper(ShortString(c.C)).Str());
}

TEST(DecimalMark, EachLanguageReadsAndShowsItsMark) {
  // A comma is no decimal mark in English: the reading stops there.
  ExpectTypedCase({"en", "a*2,5", "a/4", "    4.", "  2.50"});
  for (std::string_view code : CommaLanguages)
    if (FindCatalogue(code) != nullptr) ExpectTypedCase({code, "a*2,5", "a/4", "    5,", "  2,50"});
}

TEST(DecimalMark, TheCommaWorksWhereThePointDoes) {
  const TypedCase cases[] = {
      // A "*" goes in between a letter and a number, the comma touching the
      // letter as the point would.
      {"en", "2,5a", "b/4", "    2.", "  0.50"},
      {"de", "2,5a", "b/4", "    5,", "  6,25"},
      {"en", "5,a", "b/4", "    5.", "  1.25"},
      {"de", "5,a", "b/4", "   10,", " 12,50"},
      // The point still reads; a leading comma as a leading point does.
      {"de", "a*2.5", "a*1,25", "    5,", " 12,50"},
      {"de", ",5*a", "b*2", "    1,", "   10,"},
      // B's value with decimals is written into C's formula with the comma.
      {"de", "a*1,25", "b*2", "  2,50", "   25,"},
  };
  for (const TypedCase& c : cases) ExpectTypedCase(c);
}

// A comma on the command line or in a link is no decimal mark in any
// language: such an equation cannot be read, and is refused.
TEST(DecimalMark, TheCommandLineAndLinksKeepThePoint) {
  std::vector<std::string_view> codes = {EnglishCode};
  for (const Catalogue& catalogue : Catalogues) codes.push_back(catalogue.Code);
  for (std::string_view code : codes) {
    SCOPED_TRACE(std::string(code));
    std::string language = "--language=" + std::string(code);
    ScriptedTerminal term;
    CommandRun comma = RunTumblixCommand({language, "--equation-b=A*2,5"}, term);
    EXPECT_EQ(comma.ExitCode, 2);
    EXPECT_FALSE(comma.TerminalAsked);
    EXPECT_EQ(ReadLink("equation-b=A*2,5&language=" + std::string(code), "").Action, CommandAction::Refuse);
    EXPECT_EQ(RunTumblixCommand({language, "--equation-b=A*2.5"}, term).ExitCode, OutOfKeysExitCode);
  }
  SetLanguage(EnglishCode);
}

// The lesson an equation typed with a comma leaves is written with the point.
TEST(DecimalMark, ShowLessonWritesTheTypedCommaAsThePoint) {
  const KeyList open = Keys("/");
  ScriptedTerminal term(open + KeyList{KeyDown, KeyDown, KeyEnter} + Keys("a*2,5\r"));
  term.AddKeys({KeyEnd, KeyEnter});  // Stop
  CommandRun run = RunTumblixCommand({"--language=de", "--show-lesson"}, term);
  SetLanguage(EnglishCode);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_NE(run.Out.find("tumblix --equation-b='A*2.5' "), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\nequation-b=A*2.5&"), std::string::npos) << run.Out;
}

}  // namespace
