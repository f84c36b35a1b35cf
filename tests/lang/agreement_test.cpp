// Each catalogue agrees with its English texts and with what names the
// languages outside the program: the page's own texts (web/texts.js) and the
// tables of menu letters in the README and the manual page.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lang/lang.h"
#include "screen/texts.h"

namespace {

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted.append(text) += '\'';
  return quoted;
}

// A file that cannot be opened gives an empty text, which the first test checks for before it
// compares anything.
std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The newline that ends the text adds no empty line after it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The printf directives of a text, in order ("%s", "%d" ...); "%%" is none,
// and neither is a "%" before a digit or a blank, as a link's "%2A" is text.
std::string Directives(std::string_view text) {
  std::string directives;
  // Going on two characters after each "%" takes "%%" as a whole: "100%% nicht %s" gives just
  // "%s", and the second "%" never starts a directive. A "%" at the very end has nothing after it
  // and ends the loop.
  for (std::size_t at = text.find('%'); at != std::string_view::npos && at + 1 < text.size();
       at = text.find('%', at + 2))
    if (std::isalpha(static_cast<unsigned char>(text[at + 1]))) directives.append(text.substr(at, 2));
  return directives;
}

// Whether a text marks a letter with "&": an ASCII letter right after it.
bool MarksALetter(std::string_view text) {
  std::size_t mark = text.find('&');
  // The first "&" decides. isalpha depends on the locale and may accept a byte above 0x7F, so the
  // last test keeps out the first byte of a letter such as "Ä".
  return mark != std::string_view::npos && mark + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[mark + 1])) &&
         static_cast<unsigned char>(text[mark + 1]) < 0x80;
}

std::vector<std::string> EnglishFaults(const Catalogue& catalogue) {
  std::vector<std::string> faults;
  for (const CatalogueEntry& entry : catalogue.Entries) {
    // The directives must agree in order as well as in number, since the arguments are passed in
    // the order of the English: "%d%s" does not match "%s%d".
    if (Directives(entry.Translation) != Directives(entry.English))
      faults.push_back(Quoted(entry.Translation) + " has " + Quoted(Directives(entry.Translation)) +
                       " where the English has " + Quoted(Directives(entry.English)));
    // This goes one way: a translation may mark a letter where the English has none, as "&Rechnen"
    // does for "Compute".
    if (MarksALetter(entry.English) && !MarksALetter(entry.Translation))
      faults.push_back(Quoted(entry.Translation) + " marks no letter with & as " + Quoted(entry.English) + " does");
  }
  return faults;
}

// The keys of each language's table in web/texts.js, by language: a table
// opens with "  xx: {" and closes with "  },".
std::map<std::string, std::set<std::string>> TextsTables(const std::string& texts) {
  std::map<std::string, std::set<std::string>> tables;
  // The table being filled, or null between tables, where lines are passed over. A map does not
  // move its elements, so the pointer holds while other tables are added.
  std::set<std::string>* table = nullptr;
  for (const std::string& line : Lines(texts)) {
    if (line.size() > 5 && line.starts_with("  ") && line[2] != ' ' && line.ends_with(": {")) {
      // Two blanks before the code and ": {" after it make the 5: "  de: {" has 7 characters and
      // leaves "de". The quotes around a code that needs them in JavaScript are dropped next.
      std::string code = line.substr(2, line.size() - 5);
      std::erase(code, '\'');
      table = &tables[code];
    } else if (line == "  },") {
      table = nullptr;
    } else if (std::size_t colon = line.find(':'); table != nullptr && colon != std::string::npos) {
      std::string key = line.substr(0, colon);
      key.erase(0, key.find_first_not_of(' '));
      table->insert(key);
    }
  }
  return tables;
}

std::vector<std::string> PageFaults(const Catalogue& catalogue, const std::string& texts) {
  std::map<std::string, std::set<std::string>> tables = TextsTables(texts);
  const std::string code(catalogue.Code);
  // This must come before tables[code], which would create an empty table and so report each
  // English key as missing.
  if (!tables.contains(code)) return {"web/texts.js has no table of " + code};
  std::vector<std::string> faults;
  // Keys the English table lacks are not looked for, so a language may have more than English has.
  for (const std::string& key : tables[std::string(EnglishCode)])
    if (!tables[code].contains(key)) faults.push_back("web/texts.js's table of " + code + " has no " + key);
  return faults;
}

// The entries of a pane with their letters, as the tables write them: "R Rechnen, L Löschen".
std::string PaneLetters(const Catalogue& catalogue, std::initializer_list<std::string_view> entries) {
  std::string pane;
  for (std::string_view english : entries) {
    std::string text(Translated(&catalogue, english));
    std::size_t mark = text.find('&');
    // The letter has to be taken before the mark is erased, as the mark is what finds it.
    // "&Ausrechnen" becomes "A Ausrechnen"; a text without a mark gets "?", which cannot match a
    // table that gives a real letter.
    char letter = mark != std::string::npos && mark + 1 < text.size() ? text[mark + 1] : '?';
    if (mark != std::string::npos) text.erase(mark, 1);
    if (!pane.empty()) pane += ", ";
    pane += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    pane += ' ' + text;
  }
  return pane;
}

struct Letters {
  std::string Main, Clear, Settings, Yes;
};

Letters LettersOf(const Catalogue& catalogue) {
  // YesLetter takes no catalogue, so the current language is switched for that one call. It must
  // be put back: the catalogue may be a temporary, as in the last test, and the pointer would
  // outlive it.
  const Catalogue* before = Language.Current;
  Language.Current = &catalogue;
  std::string yes(1, static_cast<char>(YesLetter()));
  Language.Current = before;
  return {PaneLetters(catalogue, {"Compute", "Clear", "Enter B= equation", "Enter C= equation", "Teacher/Parent",
                                  "eXit this menu", "Stop Tumblix"}),
          PaneLetters(catalogue, {"Clear A", "Clear B", "Clear C", "Clear All"}),
          PaneLetters(catalogue, {"Print Decimals?", "Delay after each computation", "Pause after each computation"}),
          yes};
}

// The name of a pane's entry without its mark.
std::string Unmarked(const Catalogue& catalogue, std::string_view english) {
  std::string text(Translated(&catalogue, english));
  if (std::size_t mark = text.find('&'); mark != std::string::npos) text.erase(mark, 1);
  return text;
}

// The README's row of the language, "| German (`de`) | ... |", and the
// manual page's paragraph under ".BR German \" (de)\"", each as the catalogue's letters make them.
std::vector<std::string> LetterTableFaults(const Catalogue& catalogue, const std::string& readme,
                                           const std::string& manual) {
  std::vector<std::string> faults;
  const std::string code(catalogue.Code);
  const Letters letters = LettersOf(catalogue);
  // The rest of the row after the code in parentheses, compared character by character, blanks and
  // bars included. The language's name before the code is not checked.
  const std::string row = " | " + letters.Main + " | " + letters.Clear + " | " + letters.Settings + " | " +
                          letters.Yes + " or Y |";
  const std::string rowName = "(`" + code + "`)";
  bool found = false;
  // A line counts as a row when it starts with "| " and has the code in parentheses, so a mention
  // of the code in running text is passed over.
  for (const std::string& line : Lines(readme))
    if (std::size_t at = line.find(rowName); line.starts_with("| ") && at != std::string::npos) {
      found = true;
      if (line.substr(at + rowName.size()) != row)
        faults.push_back("the README's row of " + code + " is not" + row);
    }
  // The message holds the whole row expected, ready to be put into the README.
  if (!found) faults.push_back("the README's table of letters has no row of " + code + ": | Language " + rowName + row);

  // The panes are headed by the translated names of the main menu's entries that open them,
  // without their marks.
  const std::string paragraph = "main menu: " + letters.Main + "; " + Unmarked(catalogue, "Clear") + ": " +
                                letters.Clear + "; " + Unmarked(catalogue, "Teacher/Parent") + ": " +
                                letters.Settings + "; yes: " + letters.Yes + ".";
  const std::vector<std::string> lines = Lines(manual);
  found = false;
  // The text runs from the line after the heading to the next line that starts with a dot, which
  // is a request or macro of the manual page. Its lines are joined with single blanks, so the
  // paragraph may be broken anywhere between words.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_with(".BR ") && lines[i].ends_with("\" (" + code + ")\"")) {
      found = true;
      std::string text;
      for (std::size_t j = i + 1; j < lines.size() && !lines[j].starts_with('.'); ++j)
        text += (text.empty() ? "" : " ") + lines[j];
      if (text != paragraph) faults.push_back("the manual page's letters of " + code + " are not " + paragraph);
    }
  if (!found)
    faults.push_back("the manual page names no letters of " + code + ": .BR Language \" (" + code + ")\", then " +
                     paragraph);
  return faults;
}

// The three files are read once, before any test runs, from the source tree that the build names
// in SOURCE_DIR.
const std::string Readme = FileText(SOURCE_DIR "/README.md");
const std::string Manual = FileText(SOURCE_DIR "/doc/tumblix.6");
const std::string PageTexts = FileText(SOURCE_DIR "/web/texts.js");

// The page's texts are a parameter so that the last test can pass a damaged copy; the README and
// the manual page are the real ones in both tests.
std::vector<std::string> AllFaults(const Catalogue& catalogue, const std::string& texts) {
  std::vector<std::string> faults = EnglishFaults(catalogue);
  for (std::vector<std::string> more : {PageFaults(catalogue, texts), LetterTableFaults(catalogue, Readme, Manual)})
    faults.insert(faults.end(), more.begin(), more.end());
  return faults;
}

TEST(Catalogues, EachAgreesWithItsEnglishThePageAndTheDocs) {
  // Without this stop, a file that could not be read would be reported as missing entries in one
  // catalogue after another.
  ASSERT_FALSE(Readme.empty() || Manual.empty() || PageTexts.empty());
  for (const Catalogue& catalogue : Catalogues) {
    SCOPED_TRACE(std::string(catalogue.Code));
    // Each fault is a failure of its own, so one run lists them all, under the code of their
    // language.
    for (const std::string& fault : AllFaults(catalogue, PageTexts)) ADD_FAILURE() << fault;
  }
}

// The checks themselves, on broken copies of the German catalogue and of
// the page's texts.
TEST(Catalogues, TheAgreementChecksFindEachFault) {
  const Catalogue& german = *FindCatalogue("de");
  // Makes a copy of the German entries with one translation replaced; the real catalogue stays as
  // it is for the other cases.
  auto broken = [&](std::string_view english, std::string_view translation) {
    std::vector<CatalogueEntry> entries(german.Entries.begin(), german.Entries.end());
    for (CatalogueEntry& entry : entries)
      if (entry.English == english) entry.Translation = translation;
    return entries;
  };
  std::string withoutAKey = PageTexts;
  const std::size_t table = withoutAKey.find("\n  de: {");
  // The search starts at the German table, so another language's "turn" before it is not taken. If
  // the table itself is missing, the search starts past the end and finds nothing, so the one
  // assertion covers both.
  const std::size_t turn = withoutAKey.find("\n    turn:", table);
  ASSERT_NE(turn, std::string::npos);
  // Cuts from the newline before the key up to the newline that ends its line, so the whole line
  // goes and its neighbours stay on lines of their own.
  withoutAKey.erase(turn, withoutAKey.find('\n', turn + 1) - turn);

  // The faults are the beginnings of the messages expected. "Ja" without a mark gives three, since
  // the letter for yes changes in the README and the manual page too. "&Rechnen" agrees with both,
  // which leaves the missing key as the one fault of its case. Under "xx" the German entries are
  // sound, but none of the three outside texts knows the code.
  const struct {
    std::string_view code, english, translation;
    const std::string& texts;
    std::vector<std::string> faults;
  } cases[] = {
      {"de", "unknown option %s", "unbekannte Option", PageTexts,
       {"'unbekannte Option' has '' where the English has '%s'"}},
      {"de", "option %s: %s %s", "Option %s: %d %s", PageTexts,
       {"'Option %s: %d %s' has '%s%d%s' where the English has '%s%s%s'"}},
      {"de", "unexpected argument %s", "%s %s", PageTexts, {"'%s %s' has '%s%s' where the English has '%s'"}},
      {"de", "is not one of %s", "100%% nicht %s", PageTexts, {}},  // %% is a percent sign
      {"de", "&Yes", "Ja", PageTexts,
       {"'Ja' marks no letter with & as '&Yes' does", "the README's row of de is not",
        "the manual page's letters of de are not"}},
      {"de", "Compute", "&Ausrechnen", PageTexts,
       {"the README's row of de is not", "the manual page's letters of de are not"}},
      {"de", "Compute", "&Rechnen", withoutAKey, {"web/texts.js's table of de has no turn"}},
      {"xx", "Compute", "&Rechnen", PageTexts,
       {"web/texts.js has no table of xx", "the README's table of letters has no row of xx",
        "the manual page names no letters of xx"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.english) + " as " + std::string(c.translation));
    std::vector<CatalogueEntry> entries = broken(c.english, c.translation);
    std::vector<std::string> faults = AllFaults(Catalogue{c.code, entries}, c.texts);
    // The count is compared as well, because the loop below would not notice a fault that nobody
    // expected; the full list is printed when it differs.
    EXPECT_EQ(faults.size(), c.faults.size()) << ::testing::PrintToString(faults);
    for (const std::string& fault : c.faults) {
      bool found = false;
      // Comparing beginnings spares the cases the long rows and paragraphs that end the messages.
      for (const std::string& f : faults) found = found || f.starts_with(fault);
      EXPECT_TRUE(found) << fault;
    }
  }
}

}  // namespace
