// Every translation fits its place on the screen, uses only characters the
// screen has, and marks select letters that are its own and unique per pane.
// The widths come from the constants the drawing code uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lang/lang.h"
#include "editor/prompts.h"
#include "screen/cp437.h"
#include "screen/screen.h"
#include "worksheet/command_line.h"
#include "worksheet/command_menu.h"
#include "worksheet/worksheet.h"

namespace {

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted.append(text) += '\'';
  return quoted;
}

struct Place {
  std::string_view What;
  std::size_t Width;  // in characters of the screen
  bool Marked;        // a menu entry: a select letter marked with "&", unique among the place's texts
  std::vector<std::string_view> Texts;
};

constexpr std::string_view DelayPrompt = "Enter the delay amount(max=9999):";
// The equation's field follows its prompt: a longer prompt would take columns from it.
constexpr std::size_t EquationPromptWidth = std::string_view("Enter the equation: B =").size();
// A boxed entry: frame, blank, the text, blank, frame, with the right frame at most on the last column.
constexpr std::size_t EntryWidth(std::uint8_t left) { return ScreenWidth + 1 - left - 4; }

std::vector<Place> Places() {
  return {
      {"status line", CellNameColumn - 2, false, {StatusText}},
      {"banner", ScreenWidth, false, {ProductBanner}},
      {"indicator", IndicatorWidth, false, {"Decimal Printing Enabled", "Pause Enabled"}},
      {"delay's indicator, before its digits and ')'", IndicatorWidth - DelayWidth - 1, false, {"Delay Enabled("}},
      {"lock indicator", LockIndicatorSpacing - 1, false, {"INSERT", "CAPSLOCK", "NUMLOCK", "SCROLL"}},
      {"main pane",
       EntryWidth(MainPaneLeft),
       true,
       {"Compute", "Clear", "Enter B= equation", "Enter C= equation", "Teacher/Parent", "eXit this menu",
        "Stop Tumblix"}},
      {"pane of Clear", EntryWidth(ClearPaneLeft), true, {"Clear A", "Clear B", "Clear C", "Clear All"}},
      {"pane of Teacher/Parent",
       EntryWidth(SettingsPaneLeft),
       true,
       {"Print Decimals?", "Delay after each computation", "Pause after each computation"}},
      {"help line",
       ScreenWidth,
       false,
       {"Tumblix demo does calculations and then exits.", "Tumblix does the calculations, then waits for a key.",
        "Clear all or part of Tumblix Spreadsheet.", "Clear entries in column A to zero.",
        "Clear entries in column B to zero.", "Clear entries in column C to zero.",
        "Clear the entire Tumblix Spreadsheet to zeros.", "Create a new equation for computing column B.",
        "Create a new equation for computing column C.", "Should Tumblix print numbers with decimal points?",
        "Should the computer delay after each cell?", "Should the computer pause after each cell?",
        "Go back to cursor keys. Press F1 for menu.", "Stop the Tumblix program."}},
      {"yes-or-no question, before \" [N] \" and the answer",
       ScreenWidth - 6,
       false,
       {"Do you want Tumblix to print numbers with decimal points?",
        "Should Tumblix to delay a few seconds after each cell computation?",
        "Should Tumblix wait for <RETURN> after each cell computation?"}},
      {"equation prompt", EquationPromptWidth, false, {"Enter the equation: B =", "Enter the equation: C ="}},
      {"delay prompt, before its field", ScreenWidth - DelayWidth, false, {DelayPrompt}},
      {"line of row 25 or row 1, before the cursor",
       ScreenWidth - 1,
       false,
       {"Demo version of TUMBLIX stops. To rerun, type tumblix at the shell prompt.",
        "Demo version of TUMBLIX stops. To rerun, choose Start again below.", "Press any key to go on.",
        "Division by zero. Press any key to go on.", "A number grew too large to compute. Press any key to go on.",
        "A power of a number of 0 or less cannot be computed. Press any key to go on.",
        "Division by zero error. Terminating program. Press any key."}},
  };
}

// Texts without a place of a fixed width: wrapped, or written outside the
// screen; --help's lines are measured as it prints them.
const std::vector<std::string_view> Unplaced = {
    "&Yes",
    "show this help and exit",
    "show the version and exit",
    "start with TEXT as the equation of column B",
    "start with TEXT as the equation of column C",
    "start A1, A2, ... with the numbers of LIST, as 2,5,-3",
    "start with numbers printed with decimal points",
    "start with a wait for a key after each computed cell",
    "start with a wait of MS (0 to 9999) ms after each cell",
    "go on with the worksheet after Compute and its faults",
    "take mouse clicks too; Shift+drag still selects text",
    "speak the language CODE: %s",
    InvalidNumberText,
    "Tumblix needs a window of at least %s x %s; this one is %s x %s. Make the window larger, or press q to quit.",
    "Tumblix needs a window of at least %s x %s; this one is %s x %s. Make the window larger to go on.",
    "tumblix: %s (see tumblix --help)",
    "unexpected argument %s",
    "unknown option %s",
    "option %s takes no value",
    "option %s needs a value",
    "option %s is given twice",
    "option %s: %s %s",
    "holds a character that is not printable ASCII",
    "is not one to six whole numbers of up to 38 digits, separated by commas",
    "is not a whole number from 0 to 9999",
    "is not one of %s",
    "tumblix: standard input and output must be a terminal\n",
    "tumblix: cannot set up the terminal: %s\n",
    "at the end, print the lesson's command line and link",
    "print the answer sheet (WHAT=practice: a blank one)",
    "cannot be read from %s on",
    "is not practice",
    "Tumblix: answer sheet",
    "Tumblix: practice sheet",
    "tumblix: Compute stops at cell %s: %s",
    "Division by zero.",
    "A number grew too large to compute.",
    "A power of a number of 0 or less cannot be computed.",
    "An equation holds numbers (2.5 with a point), the letters A and B, + - * / ^, parentheses and blanks.",
    "column-a takes one to six whole numbers of up to 38 digits, separated by commas, such as column-a=2,5,-3.",
    "delay takes the milliseconds to wait after each cell, from 0 to 9999, such as delay=1500.",
    "language takes one of %s.",
    "%s has %s, which is no escape",
    "In a link, % and two hexadecimal digits stand for one character: %2A for *, %26 for &, %25 for % itself.",
    "%s has a value, but %s takes none",
    "Write %s alone, without = and a value.",
    "%s has no value",
    "%s is there a second time",
    "Each part can be there only once.",
    "in %s, %s %s",
    "%s is not a part a lesson can have",
    "A lesson link can have: %s.",
    "This lesson link cannot be opened: %s.",
};

// The screen's characters of a translation; a fault where it has one the screen lacks.
std::string OnScreen(std::string_view translation, std::vector<std::string>& faults) {
  std::string cp437;
  if (!Utf8ToCp437(translation, cp437))
    faults.push_back(Quoted(translation) + " has a character the screen cannot show");
  return cp437;
}

// The marked letter of an entry, upper case; 0, and a fault, where there is not exactly one.
char MarkedLetter(const std::string& text, std::vector<std::string>& faults) {
  std::size_t mark = text.find('&');
  bool one = mark != std::string::npos && text.find('&', mark + 1) == std::string::npos && mark + 1 < text.size();
  char letter = one ? text[mark + 1] : '\0';
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') {
    faults.push_back(Quoted(text) + " does not mark one ASCII letter with &");
    return '\0';
  }
  return letter;
}

// The faults of the entry that spells the letters for a terminal without
// UTF-8: each pair a letter of the screen and a spelling in printable ASCII.
void SpellingFaults(std::string_view pairs, std::vector<std::string>& faults) {
  if (pairs == "-") return;
  for (std::size_t at = 0; at <= pairs.size();) {
    std::size_t end = std::min(pairs.find(' ', at), pairs.size());
    std::string_view pair = pairs.substr(at, end - at);
    at = end + 1;
    std::size_t equals = pair.find('=');
    std::string letter;
    // One letter of the screen beyond ASCII: a spelling changes no select letter.
    bool one = equals != std::string_view::npos && Utf8ToCp437(pair.substr(0, equals), letter) &&
               letter.size() == 1 && static_cast<unsigned char>(letter[0]) >= 0x80;
    std::string_view spelling = one ? pair.substr(equals + 1) : "";
    // A mark that is no letter, such as the Spanish opening question mark,
    // may be left out; a letter never is.
    bool dropped = one && spelling.empty() && std::isalpha(static_cast<unsigned char>(Cp437Ascii(letter[0]))) == 0;
    bool ascii = dropped || (!spelling.empty() && std::all_of(spelling.begin(), spelling.end(),
                                                              [](char c) { return c > ' ' && c < 127; }));
    if (!ascii)
      faults.push_back(Quoted(pair) + " of the letters without UTF-8 is no letter=spelling in ASCII");
  }
}

// The width of a text on the screen, and where the terminal takes no UTF-8;
// a fault for the first that goes beyond width.
void WidthFaults(const std::string& text, const std::string& ascii, std::size_t width, std::string_view place,
                 std::vector<std::string>& faults) {
  const std::string beyond = " is longer than the " + std::string(place) + "'s " + std::to_string(width);
  if (text.size() > width)
    faults.push_back(Quoted(text) + beyond);
  else if (ascii.size() > width)
    faults.push_back(Quoted(ascii) + ", without UTF-8," + beyond);
}

std::vector<std::string> FitFaults(const Catalogue& catalogue) {
  std::vector<std::string> faults;
  std::set<std::string_view> known(Unplaced.begin(), Unplaced.end());
  auto translation = [&](std::string_view english) {
    known.insert(english);
    // Looked up, not told by the text: a translation may read as its English does.
    if (std::none_of(catalogue.Entries.begin(), catalogue.Entries.end(),
                     [&](const CatalogueEntry& entry) { return entry.English == english; }))
      faults.push_back(Quoted(english) + " is not translated");
    std::string_view text = Translated(&catalogue, english);
    return text;
  };
  // A text as the screen holds it, and as it is spelled for a terminal without UTF-8.
  auto shown = [&](std::string_view english) { return OnScreen(translation(english), faults); };
  auto shownInAscii = [&](std::string_view english) {
    std::vector<std::string> ignored;  // said once, of the text itself
    return OnScreen(AsciiSpelled(&catalogue, Translated(&catalogue, english)), ignored);
  };
  SpellingFaults(translation(AsciiSpellingText), faults);
  for (const Place& place : Places()) {
    std::set<char> letters;
    for (std::string_view english : place.Texts) {
      std::string text = shown(english), ascii = shownInAscii(english);
      if (place.Marked) {
        char letter = MarkedLetter(text, faults);
        if (letter != '\0' && !letters.insert(letter).second)
          faults.push_back(Quoted(text) + ": its letter is another entry's in the " + std::string(place.What));
        if (letter != '\0') text.erase(text.find('&'), 1);
        if (std::size_t mark = ascii.find('&'); mark != std::string::npos) ascii.erase(mark, 1);
      }
      WidthFaults(text, ascii, place.Width, place.What, faults);
    }
  }
  // The message over the delay's prompt is shown only when it leaves a blank on its row.
  WidthFaults(shown(InvalidNumberText), shownInAscii(InvalidNumberText), shown(DelayPrompt).size() + DelayWidth,
              "delay's prompt and field", faults);
  char yes = MarkedLetter(shown("&Yes"), faults);
  if (yes == 'N') faults.push_back("the yes letter is N, the no letter");
  // Equations read a comma or a point before the decimals, nothing else.
  if (std::string mark = shown("."); mark != "." && mark != ",")
    faults.push_back("the decimal mark " + Quoted(mark) + " is neither . nor ,");
  for (std::string_view english : Unplaced) shown(english);
  shown(UsageHead);
  shown(UsageTail);

  // --help as it is printed, every line within the screen.
  const Catalogue* before = Language.Current;
  Language.Current = &catalogue;
  std::string usage = UsageText();
  Language.Current = before;
  std::string cp437 = OnScreen(usage, faults), ascii;
  Utf8ToCp437(AsciiSpelled(&catalogue, usage), ascii);
  auto lines = [](const std::string& text) {
    std::vector<std::string> cut;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      cut.push_back(text.substr(start, end - start));
    return cut;
  };
  std::vector<std::string> asciiLines = lines(ascii);
  for (std::size_t i = 0; std::string& line : lines(cp437))
    WidthFaults(line, asciiLines[i++], ScreenWidth - 1, "--help line", faults);

  for (const CatalogueEntry& entry : catalogue.Entries)
    if (!known.contains(entry.English))
      faults.push_back(Quoted(entry.English) + " is no text of the program");
  return faults;
}

TEST(Catalogues, EveryTranslationFitsItsPlace) {
  ASSERT_FALSE(Catalogues.empty());
  for (const Catalogue& catalogue : Catalogues) {
    SCOPED_TRACE(std::string(catalogue.Code));
    for (const std::string& fault : FitFaults(catalogue)) ADD_FAILURE() << fault;
  }
}

// The check itself: a catalogue that goes one character too far, and the
// other faults a translator can make, each found.
TEST(Catalogues, TheFitCheckFindsEachFault) {
  std::vector<CatalogueEntry> entries(FindCatalogue("de")->Entries.begin(), FindCatalogue("de")->Entries.end());
  auto replace = [&](std::string_view english, std::string_view translation) {
    for (CatalogueEntry& entry : entries)
      if (entry.English == english) entry.Translation = translation;
  };
  const std::string longStatus(CellNameColumn - 1, 'x');
  replace(StatusText, longStatus);
  replace("Pause Enabled", "\xE2\x80\x9EPause\xE2\x80\x9C");  // typographic quotes
  replace("Clear B", "Spalte &A leeren");                        // Clear A's letter
  replace("Stop Tumblix", "Tumblix stoppen");                    // no letter marked
  replace("&Yes", "&Nun");
  replace(".", "\xC2\xB7");  // a middle dot
  const std::string longInvalid(60, 'x');
  const std::string longN(40, 'n');
  replace("Clear A", "Spalte &A ñ");  // fits, but not with ñ spelled as 40 n
  // ¿ left out is no fault: it is a mark, not a letter.
  const std::string spelling = "ñ=" + longN + " ö= \xE2\x80\x9E=\" a=b \xC2\xBF=";
  replace(AsciiSpellingText, spelling);
  replace(InvalidNumberText, longInvalid);
  Catalogue faulty{"xx", entries};
  std::vector<std::string> faults = FitFaults(faulty);
  const std::string expected[] = {
      Quoted(longStatus) + " is longer than the status line's 75",
      "has a character the screen cannot show",
      "its letter is another entry's in the pane of Clear",
      "'Tumblix stoppen' does not mark one ASCII letter with &",
      "the yes letter is N",
      "' is longer than the delay's prompt and field",
      "'Spblte A " + longN + "', without UTF-8, is longer than the pane of Clear's",  // a=b taken too
      "'\xC3\xB6=' of the letters without UTF-8 is no letter=spelling",
      "'\xE2\x80\x9E=\"' of the letters without UTF-8 is no letter=spelling",
      "'a=b' of the letters without UTF-8 is no letter=spelling",
      "the decimal mark '\xFA' is neither . nor ,",
  };
  for (const std::string& fault : expected) {
    bool found = false;
    for (const std::string& f : faults) found = found || f.find(fault) != std::string::npos;
    EXPECT_TRUE(found) << fault;
  }
  EXPECT_EQ(faults.size(), std::size(expected)) << ::testing::PrintToString(faults);
}

}  // namespace
