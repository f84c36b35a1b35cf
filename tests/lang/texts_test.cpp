// A translation's text as the screen holds it, and as a terminal without
// UTF-8 is given it: accents dropped as the screen's stand-ins drop them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lang/lang.h"
#include "screen/cp437.h"
#include "screen/texts.h"

namespace {

TEST(Texts, Utf8ToTheScreenAndToAscii) {
  const struct {
    std::string utf8;
    bool whole;
    std::string cp437, ascii;
  } cases[] = {
      {"Grüße, Ça, Ñandú", true, "Gr\x81\xE1" "e, \x80" "a, \xA5" "and\xA3", "Gruse, Ca, Nandu"},
      {"¿Qué? ¡Sí! «Oui» Échap", true, "\xA8Qu\x82? \xADS\xA1! \xAEOui\xAF \x90" "chap",
       "?Que? !Si! <Oui> Echap"},
      {"line\nnext", true, "line\nnext", "line\nnext"},  // a newline stays one
      {"\xE2\x80\x9E" "Zahl\xE2\x80\x9C", false, "?Zahl?", "?Zahl?"},  // typographic quotes
      {"\xC3(\xFF", false, "?(?", "?(?"},                                 // broken sequences
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ascii);
    std::string cp437;
    EXPECT_EQ(Utf8ToCp437(c.utf8, cp437), c.whole);
    EXPECT_EQ(cp437, c.cp437);
    EXPECT_EQ(Utf8ToAscii(c.utf8), c.ascii);
  }
}

// Without UTF-8, each language spells its letters as its catalogue says;
// the others lose their accents.
TEST(Texts, ALanguageSpellsItsLettersWithoutUtf8) {
  const struct {
    std::string_view code;
    std::string utf8, ascii;
  } cases[] = {
      {"de", "Löschen, Größe, ÄÖÜ, Ça", "Loeschen, Groesse, AeOeUe, Ca"},
      {"fr", "Élève, Grüße", "Eleve, Gruse"},
      {"en", "Grüße", "Gruse"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    SetLanguage(c.code);
    EXPECT_EQ(Utf8ToAscii(c.utf8), c.ascii);
  }
  SetLanguage(EnglishCode);
}

}  // namespace
