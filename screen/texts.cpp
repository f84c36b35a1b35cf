#include "screen/texts.h"

#include "lang/lang.h"
#include "screen/cp437.h"

namespace {

// The text with its "&" taken out, and the place of the letter after it (0: none).
// A translation as the screen holds it: in the language's ASCII spelling
// where the terminal shows no UTF-8.
std::string OnScreen(std::string_view utf8) {
  std::string text;
  Utf8ToCp437(Language.AsciiOnly ? AsciiSpelled(utf8) : std::string(utf8), text);
  return text;
}

EntryName Unmarked(std::string_view utf8) {
  std::string text = OnScreen(utf8);
  std::size_t mark = text.find('&');
  if (mark == std::string::npos) return {ShortString(text), 0};
  text.erase(mark, 1);
  return {ShortString(text), static_cast<std::uint8_t>(mark + 1)};
}

}  // namespace

ShortString ScreenText(std::string_view english) { return ShortString(OnScreen(Translated(english))); }

EntryName ScreenEntryName(std::string_view english, std::uint8_t englishLetter) {
  std::string_view translation = Translated(english);
  // The same pointer back means there is no translation, so no "&" is looked for.
  if (translation.data() == english.data()) return {ShortString(english), englishLetter};
  return Unmarked(translation);
}

std::uint8_t YesLetter() {
  EntryName yes = Unmarked(Translated("&Yes"));
  std::uint8_t letter = yes.Name.At(yes.LetterPos);
  if (letter >= 'a' && letter <= 'z') letter = static_cast<std::uint8_t>(letter - 'a' + 'A');
  return letter != 0 ? letter : 'Y';
}

std::uint8_t DecimalMark() { return Translated(".") == "," ? ',' : '.'; }

std::string Utf8ToAscii(std::string_view utf8) {
  std::string cp437;
  Utf8ToCp437(AsciiSpelled(utf8), cp437);
  std::string ascii;
  for (char c : cp437) ascii += c >= 0 ? c : Cp437Ascii(static_cast<std::uint8_t>(c));
  return ascii;
}
