// The texts a person reads, in the run's language, as the screen holds them:
// code page 437, which every translation keeps to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/shortstring.h"

ShortString ScreenText(std::string_view english);

// A menu entry's name and the place of its select letter in it (1-based):
// English keeps its own letter; a translation marks the letter with "&".
struct EntryName {
  ShortString Name;
  std::uint8_t LetterPos;
};
EntryName ScreenEntryName(std::string_view english, std::uint8_t englishLetter);

// The letter, upper case, that answers a question yes: Y in English, the one
// marked in the translation of "&Yes" in another language.
std::uint8_t YesLetter();

// The mark before a number's decimals: "," in a language that translates "."
// as its schools write it, a comma; "." otherwise, English too.
std::uint8_t DecimalMark();

// UTF-8 text for a terminal that takes only ASCII: letters in the language's
// ASCII spelling, the others without their accents, as the screen's
// stand-ins show them.
std::string Utf8ToAscii(std::string_view utf8);
