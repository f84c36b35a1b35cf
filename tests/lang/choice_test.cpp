// Which language a run speaks: the environment's locale, the command line's
// --language over it, and a refused command line said in the language it names.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lang/lang.h"
#include "screen/scripted.h"
#include "support/tumblix_run.h"
#include "worksheet/tumblix.h"

namespace {

TEST(Language, FromTheEnvironment) {
  const struct {
    const char *lcAll, *lcMessages, *lang, *language;
    std::string_view expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "en"},
      {nullptr, nullptr, "de_DE.UTF-8", nullptr, "de"},
      {nullptr, nullptr, "de_AT@euro", nullptr, "de"},
      {nullptr, nullptr, "fr", nullptr, "fr"},
      {nullptr, nullptr, "it_IT.UTF-8", nullptr, "it"},
      {nullptr, "nl_BE.UTF-8", nullptr, nullptr, "nl"},
      {"fr_FR.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8", nullptr, "fr"},  // LC_ALL first
      {"", "es_ES.UTF-8", "de_DE.UTF-8", nullptr, "es"},             // an empty one counts as unset
      {nullptr, "es_ES.UTF-8", "de_DE.UTF-8", nullptr, "es"},        // LC_MESSAGES before LANG
      {"fr_FR.UTF-8", nullptr, "de_DE.UTF-8", nullptr, "fr"},
      // A modifier with no territory: the language is what comes before it.
      {nullptr, nullptr, "de@euro", nullptr, "de"},
      {"fr@euro", nullptr, nullptr, nullptr, "fr"},
      {nullptr, nullptr, "en_US.UTF-8", "es@euro", "es"},
      {nullptr, nullptr, "xx_XX.UTF-8", nullptr, "en"},              // no catalogue
      // A C locale is English, whatever LANGUAGE says.
      {nullptr, nullptr, "C", "de", "en"},
      {nullptr, nullptr, "C.UTF-8", "de", "en"},
      {"POSIX", nullptr, "de_DE.UTF-8", "de", "en"},
      {nullptr, nullptr, nullptr, "de", "en"},
      // Otherwise the first entry of LANGUAGE with a catalogue, else the locale's language.
      {nullptr, nullptr, "en_GB.UTF-8", "fr:de", "fr"},
      {nullptr, nullptr, "de_DE.UTF-8", "xx_XX:es_ES:fr", "es"},
      {nullptr, nullptr, "de_DE.UTF-8", "xx:yy", "de"},
      {nullptr, nullptr, "fr_FR.UTF-8", "en_US:fr", "en"},
      {nullptr, nullptr, "xx_XX.UTF-8", ":es", "es"},
      {nullptr, nullptr, "xx_XX.UTF-8", "yy", "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang ? c.lang : "-") + " / " + (c.language ? c.language : "-"));
    EXPECT_EQ(EnvironmentLanguage(c.lcAll, c.lcMessages, c.lang, c.language), c.expected);
  }
}

struct Outcome {
  int ExitCode;
  std::string Out, Err;
};

Outcome RunIn(const std::vector<std::string_view>& args, std::string_view environment) {
  ScriptedTerminal term;  // no keys: a run that starts ends at its first key read
  Outcome outcome{};
  outcome.ExitCode =
      TumblixCommand(args, outcome.Out, outcome.Err, [&](bool) -> Terminal* { return &term; }, environment);
  SetLanguage(EnglishCode);
  return outcome;
}

TEST(Language, ARefusalIsSaidInTheLanguageTheCommandLineNames) {
  const struct {
    std::vector<std::string_view> args;
    std::string_view environment;
    std::string err;
  } cases[] = {
      {{"--language=xx"}, "en", "tumblix: option --language: 'xx' is not one of en, de, es, fr, it, nl (see tumblix --help)\n"},
      {{"--language", "de_DE"}, "en",
       "tumblix: option --language: 'de_DE' is not one of en, de, es, fr, it, nl (see tumblix --help)\n"},
      {{"--language="}, "en", "tumblix: option --language needs a value (see tumblix --help)\n"},
      {{"--nope", "--language=de"}, "en", "tumblix: unbekannte Option '--nope' (siehe tumblix --help)\n"},
      {{"--nope"}, "fr", "tumblix : option inconnue '--nope' (voir tumblix --help)\n"},
      {{"--language=en", "--nope"}, "fr", "tumblix: unknown option '--nope' (see tumblix --help)\n"},
      // A --language refused leaves the environment's.
      {{"--language=xx"}, "es",
       "tumblix: opción --language: 'xx' no es ninguno de los idiomas en, de, es, fr, it, nl (ver tumblix --help)\n"},
      {{"--delay=x", "--language=de"}, "en",
       "tumblix: Option --delay: 'x' ist keine ganze Zahl von 0 bis 9999 (siehe tumblix --help)\n"},
      // A value that looks like a placeholder is quoted as it is.
      {{"--%s", "--language=de"}, "en", "tumblix: unbekannte Option '--%s' (siehe tumblix --help)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    Outcome outcome = RunIn(c.args, c.environment);
    EXPECT_EQ(outcome.ExitCode, 2);
    EXPECT_EQ(outcome.Err, c.err);
    EXPECT_EQ(outcome.Out, "");
  }
}

// A refusal quotes a long value in its first 40 bytes, with "..." after the
// quote, in every language: each byte counts once, whether it shows as itself
// or escaped.
TEST(Language, ARefusalQuotesOnlyTheStartOfALongValue) {
  std::string numbers;
  for (int i = 1; i <= 50000; ++i) numbers += std::to_string(i) + ',';
  numbers.pop_back();
  const std::string columnA = "--column-a=" + numbers;
  const std::string start = std::string("'").append(numbers, 0, 40).append("'...");
  const std::string fits = "--delay=" + std::string(40, '1'), over = fits + '1';
  const std::string escaped = "--delay=" + std::string(38, '1') + "\x01\x02\x03";
  const std::string option = "--" + std::string(40, 'x');
  const std::string argument(41, 'y');
  const struct {
    std::vector<std::string_view> args;
    std::string_view environment;
    std::string err;
  } cases[] = {
      {{columnA}, "en",
       "tumblix: option --column-a: " + start +
           " is not one to six whole numbers of up to 38 digits, separated by commas (see tumblix --help)\n"},
      {{columnA}, "de",
       "tumblix: Option --column-a: " + start +
           " ist keine Liste von einer bis sechs ganzen Zahlen mit bis zu 38 Ziffern, durch Kommas getrennt "
           "(siehe tumblix --help)\n"},
      {{columnA}, "fr",
       "tumblix : option --column-a : " + start +
           " n'est pas une liste de un à six nombres entiers d'au plus 38 chiffres, séparés par des virgules "
           "(voir tumblix --help)\n"},
      {{columnA}, "es",
       "tumblix: opción --column-a: " + start +
           " no es una lista de uno a seis números enteros de hasta 38 cifras, separados por comas "
           "(ver tumblix --help)\n"},
      {{fits}, "en",
       "tumblix: option --delay: '" + std::string(40, '1') +
           "' is not a whole number from 0 to 9999 (see tumblix --help)\n"},
      {{over}, "en",
       "tumblix: option --delay: '" + std::string(40, '1') +
           "'... is not a whole number from 0 to 9999 (see tumblix --help)\n"},
      {{escaped}, "de",
       "tumblix: Option --delay: '" + std::string(38, '1') +
           "\\x01\\x02'... ist keine ganze Zahl von 0 bis 9999 (siehe tumblix --help)\n"},
      {{option}, "fr", "tumblix : option inconnue '" + option.substr(0, 40) + "'... (voir tumblix --help)\n"},
      {{argument}, "es",
       "tumblix: argumento inesperado '" + argument.substr(0, 40) + "'... (ver tumblix --help)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err.substr(0, 60));
    Outcome outcome = RunIn(c.args, c.environment);
    EXPECT_EQ(outcome.ExitCode, 2);
    EXPECT_EQ(outcome.Err, c.err);
  }
}

TEST(Language, TheCommandLineGoesBeforeTheEnvironment) {
  EXPECT_EQ(RunIn({"--help"}, "de").Out.rfind("Aufruf: tumblix", 0), 0u);
  EXPECT_EQ(RunIn({"--help", "--language=es"}, "de").Out.rfind("Uso: tumblix", 0), 0u);
  // The code in any case.
  EXPECT_EQ(RunIn({"--help", "--language=DE"}, "en").Out, RunIn({"--help"}, "de").Out);
  EXPECT_EQ(RunIn({"--help", "--language=Fr"}, "en").Out, RunIn({"--help"}, "fr").Out);
  EXPECT_EQ(RunIn({"--help", "--language=en"}, "de").Out, RunIn({"--help"}, "en").Out);
  // --version says the same in every language.
  EXPECT_EQ(RunIn({"--version", "--language=fr"}, "en").Out, RunIn({"--version"}, "en").Out);
}

}  // namespace
