// The command line: every option of the program in one table, read in the
// GNU way (--name=value or --name value, exact names, -- ends the options).
// Reading it touches nothing else, so it is tested without a terminal.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lang/lang.h"
#include "runtime/number.h"
#include "runtime/shortstring.h"

// A lesson prepared on the command line. The start values are the program's
// own, so an empty command line changes nothing.
struct LessonOptions {
  bool EquationBGiven = false;
  ShortString EquationB;
  bool EquationCGiven = false;
  ShortString EquationC;
  std::vector<Number> ColumnA;  // A1, A2, ...: at most six
  bool PrintDecimals = false;
  bool PauseAfterCell = false;
  bool DelayAfterCell = false;
  std::int16_t DelayAmount = 1000;
  bool ComputeAgain = false;
};

enum class CommandAction { Run, Help, Version, Print, Refuse };

// What --print writes: the sheet with its answers, or with empty boxes for B and C.
enum class SheetKind { Answers, Practice };

// The first thing wrong with a command line or a link.
enum class Fault { None, Unexpected, Unknown, TakesNoValue, NeedsValue, GivenTwice, BadValue, BadEscape };
struct Refusal {
  Fault What = Fault::None;
  std::string Given;        // the argument, or the link's part, as it was given
  std::string_view Option;  // the option's name, without dashes
  std::string Value;        // BadValue: the value as given; BadEscape: the escape
  std::string_view Wrong;   // BadValue: what is wrong with it, English, %s for Detail
  std::string Detail;
};

struct CommandLine {
  CommandAction Action = CommandAction::Run;
  LessonOptions Lesson;
  bool Mouse = false;  // the terminal reports clicks
  bool ShowLesson = false;
  SheetKind Sheet = SheetKind::Answers;  // for Print
  std::string_view Language = EnglishCode;  // the run's: --language's, else the environment's
  Refusal Refused;    // for Refuse
  std::string Error;  // for Refuse: the line for standard error, in Language, without its newline
};

// args: the arguments after the program's name; environmentLanguage: the
// language to speak where --language names none.
CommandLine ReadCommandLine(std::span<const std::string_view> args,
                            std::string_view environmentLanguage = EnglishCode);

// One option as a command line or a link names it: its name without dashes,
// and its value if it has one. Fault is set where it is wrong before it is
// looked up (an argument that is no option, a broken escape).
struct NamedOption {
  std::string_view Given;  // within what was read, which outlives the reading
  std::string Name;
  bool HasValue = false;
  std::string Value;
  Fault Before = Fault::None;
};

// The options of the one table, read in order one at a time, so a link of
// any number of parts takes no more room than one; a link's names are
// matched in any case, and only the options a lesson has. Error is left to
// the caller.
struct OptionReading {
  bool Link = false;
  CommandLine Line;
  std::uint32_t Given = 0;  // a bit for each option of the table
};
OptionReading StartOptions(bool link, std::string_view environmentLanguage);
void TakeOption(OptionReading& reading, const NamedOption& option);
CommandLine EndOptions(OptionReading& reading);

// The option names a link can have, in the table's order: "help, version, ...".
std::string LinkNames();

// text as a refusal quotes it: in single quotes, a byte that would reach the
// terminal as a control shown as \xNN, a long one cut short.
std::string Quoted(std::string_view text);
// What --help prints, in the run's language: its head, one line for every
// option, its tail.
inline constexpr std::string_view UsageHead =
    "Usage: tumblix [OPTION]...\n"
    "An arithmetic worksheet for children, in a terminal of at least 80 x 24.\n";
inline constexpr std::string_view UsageTail =
    "\nIn the worksheet, / or F1 opens the menu; its Stop, / then S, ends the program\n"
    "(exit code 0). Ctrl-C stops it at once (exit code 255).\n"
    "A window of 80 x 24 shows 24 of the 25 rows. Started in a smaller one, the\n"
    "program shows the size it needs; q or Esc there quits (exit code 0).\n"
    "The manual page: man 6 tumblix.\n";
std::string UsageText();
