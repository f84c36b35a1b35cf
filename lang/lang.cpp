/*
 * Keeps the run's language as a pointer to a catalogue and looks texts up in it. A code or a
 * locale is first matched against the catalogues; SetLanguage stores the match in Language, which
 * the forms of Translated and AsciiSpelled without a catalogue argument read. Until then, or for
 * English, the pointer is null and texts come back unchanged.
 */
#include "lang/lang.h"

#include <algorithm>

LanguageState Language;

namespace {

// "de_DE.UTF-8@euro" -> "de".
std::string_view LanguagePart(std::string_view locale) {
  return locale.substr(0, locale.find_first_of("_.@"));
}

bool IsPlainLocale(std::string_view locale) {
  return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

// The code as the program keeps it, or empty where there is no such language.
std::string_view KnownCode(std::string_view code) {
  if (code == EnglishCode) return EnglishCode;
  const Catalogue* catalogue = FindCatalogue(code);
  // The view returned is the catalogue's own, so what EnvironmentLanguage gives back never points
  // into the strings it read.
  return catalogue != nullptr ? catalogue->Code : std::string_view();
}

}  // namespace

const Catalogue* FindCatalogue(std::string_view code) {
  for (const Catalogue& catalogue : Catalogues)
    if (catalogue.Code == code) return &catalogue;
  return nullptr;
}

bool IsLanguage(std::string_view code) { return !KnownCode(code).empty(); }

bool SetLanguage(std::string_view code) {
  Language.Current = FindCatalogue(code);
  // The pointer is null both for English and for an unknown code, so only this result tells them
  // apart.
  return IsLanguage(code);
}

std::string LanguageList() {
  std::string list(EnglishCode);
  for (const Catalogue& catalogue : Catalogues) list.append(", ").append(catalogue.Code);
  return list;
}

std::string_view EnvironmentLanguage(const char* lcAll, const char* lcMessages, const char* lang,
                                      const char* language) {
  std::string_view locale;
  for (const char* variable : {lcAll, lcMessages, lang})
    if (variable != nullptr && *variable != '\0') {
      locale = variable;
      break;
    }
  // Decided before the list is looked at: under a C locale, language has no say.
  if (locale.empty() || IsPlainLocale(locale)) return EnglishCode;
  for (std::string_view list = language != nullptr ? language : ""; !list.empty();) {
    std::size_t colon = std::min(list.find(':'), list.size());
    if (std::string_view code = KnownCode(LanguagePart(list.substr(0, colon))); !code.empty()) return code;
    // The last entry has no colon after it; without the min, the prefix would be longer than the
    // list.
    list.remove_prefix(std::min(colon + 1, list.size()));
  }
  std::string_view code = KnownCode(LanguagePart(locale));
  return code.empty() ? EnglishCode : code;
}

std::string_view Translated(const Catalogue* catalogue, std::string_view english) {
  if (catalogue != nullptr)
    for (const CatalogueEntry& entry : catalogue->Entries)
      if (entry.English == english) return entry.Translation;
  return english;
}

std::string_view Translated(std::string_view english) { return Translated(Language.Current, english); }

std::string AsciiSpelled(const Catalogue* catalogue, std::string_view text) {
  std::string_view pairs = Translated(catalogue, AsciiSpellingText);
  // Translated hands back the very view it was given when there is no entry, so comparing
  // addresses is enough.
  if (pairs.data() == AsciiSpellingText.data()) return std::string(text);
  std::string out(text);
  for (std::size_t at = 0; at < pairs.size();) {
    std::size_t end = std::min(pairs.find(' ', at), pairs.size());
    std::string_view pair = pairs.substr(at, end - at);
    at = end + 1;
    std::size_t equals = pair.find('=');
    // Skips "-" and the empty pair between two blanks. An empty letter would match everywhere, and
    // the loop below would never end.
    if (equals == 0 || equals == std::string_view::npos) continue;
    std::string_view letter = pair.substr(0, equals), spelling = pair.substr(equals + 1);
    // Goes on after the spelling, so a spelling that contains its own letter is not replaced
    // again.
    for (std::size_t found = 0; (found = out.find(letter, found)) != std::string::npos; found += spelling.size())
      out.replace(found, letter.size(), spelling);
  }
  return out;
}

std::string AsciiSpelled(std::string_view text) { return AsciiSpelled(Language.Current, text); }

std::string FillIn(std::string_view text, std::span<const std::string_view> values) {
  std::string out;
  auto value = values.begin();
  for (std::size_t at = 0; at < text.size();) {
    std::size_t mark = text.find("%s", at);
    // Marks without a value stay: "%s of %s" with only "3" gives "3 of %s". A "%s" inside a value
    // is not filled in.
    if (mark == std::string_view::npos || value == values.end()) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, mark - at)).append(*value++);
    at = mark + 2;
  }
  return out;
}
