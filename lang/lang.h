// The language a run speaks. English is the program's own text; every other
// language is a catalogue of po/, made into a table at build time, that maps
// an English text to its translation in UTF-8.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

struct CatalogueEntry {
  std::string_view English;
  std::string_view Translation;
};

struct Catalogue {
  std::string_view Code;  // the po file's name: de, fr, ...
  std::span<const CatalogueEntry> Entries;
};

// Every catalogue of po/, in the order of their codes.
extern const std::span<const Catalogue> Catalogues;

inline constexpr std::string_view EnglishCode = "en";

// The run's language: no catalogue for English.
struct LanguageState {
  const Catalogue* Current = nullptr;
  // The texts go to a terminal that takes no UTF-8: the screen's are written
  // in the language's own spelling without accents.
  bool AsciiOnly = false;
};
extern LanguageState Language;

// The catalogue of code, or nullptr (English, or a language there is none for).
const Catalogue* FindCatalogue(std::string_view code);
bool IsLanguage(std::string_view code);
// Sets the run's language; false, and English, for a code there is no catalogue for.
bool SetLanguage(std::string_view code);
// The languages there are, English first: "en, de, es, fr".
std::string LanguageList();

// The language the environment names, as the command line takes it: the
// locale of lcAll, else lcMessages, else lang (unset or empty: the next); a
// C or POSIX locale is English. Otherwise the first entry of the
// colon-separated language that has a catalogue, else the locale's own
// language, else English. Read from the text alone: the locale need not be
// installed.
std::string_view EnvironmentLanguage(const char* lcAll, const char* lcMessages, const char* lang,
                                     const char* language);

// english in the run's language: its translation, or english itself where the
// catalogue has none.
std::string_view Translated(std::string_view english);
std::string_view Translated(const Catalogue* catalogue, std::string_view english);

// The catalogue's entry that says how its letters are written where only
// ASCII shows: "letter=spelling" pairs separated by blanks ("ß=ss ä=ae"), or
// "-" where none is; a letter not named loses its accent.
inline constexpr std::string_view AsciiSpellingText = "letters without their accents";

// text with the run's language's letters in their ASCII spelling; the others,
// still UTF-8, are left for the screen to show without their accents.
std::string AsciiSpelled(std::string_view text);
std::string AsciiSpelled(const Catalogue* catalogue, std::string_view text);

// text with each "%s" replaced by the next of values, in order.
std::string FillIn(std::string_view text, std::span<const std::string_view> values);
inline std::string FillIn(std::string_view text, std::initializer_list<std::string_view> values) {
  return FillIn(text, std::span(values.begin(), values.size()));
}
