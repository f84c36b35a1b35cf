// A lesson as a link: the query string of the page's address read as the
// options of the command line, and a lesson written back as a query string
// and as a command line.
#pragma once

#include <string>
#include <string_view>

#include "worksheet/command_line.h"

// Reads query (what follows "?" in the address, the "?" itself too): parts
// between "&", each name=value or a name alone; only %XX escapes are decoded,
// so a "+" is a plus. The names and the language code are taken in any case.
// Without a language in the link, the first of browserLanguages
// ("de-AT,en") whose part before "-" Tumblix speaks, else English. A refused
// link's Error names its part that is wrong and says what is taken there, in
// the run's language, in the link's own terms.
CommandLine ReadLink(std::string_view query, std::string_view browserLanguages);

// The language of the first of languages, comma-separated, whose part before
// "-" Tumblix speaks, in any case; English where there is none.
std::string_view FirstLanguage(std::string_view languages);

// The query string that opens lesson in language again, its options in the
// command line's order, a value escaped only where an address needs it.
std::string LessonQuery(const LessonOptions& lesson, std::string_view language);
// The command line that starts it again, each value quoted for a POSIX shell.
std::string LessonCommand(const LessonOptions& lesson, std::string_view language);
