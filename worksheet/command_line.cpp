#include "worksheet/command_line.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "textfmt/textfmt.h"
#include "worksheet/compute.h"
#include "worksheet/worksheet.h"

namespace {

// What is wrong with an option's value, English, %s for Detail; empty when
// the value is taken.
struct ValueFault {
  ValueFault() = default;
  ValueFault(std::string_view wrong, std::string detail = {}) : Wrong(wrong), Detail(std::move(detail)) {}
  std::string_view Wrong;
  std::string Detail;
};

// Takes an option's value (empty for an option without one) into the command
// line; hands back what is wrong with the value, or nothing when it is taken.
using TakeValue = ValueFault (*)(std::string_view value, CommandLine& line);

struct OptionRow {
  std::string_view Name;       // after "--"
  char Short;                  // after "-", or 0
  std::string_view ValueName;  // empty: the option takes no value
  std::string_view Help;
  TakeValue Take;
  bool Linked = true;  // a link can name it too
  bool ValueOptional = false;  // a value only after "=": --print, --print=practice
};

constexpr std::size_t ColumnACells = 6;

// An equation as the equation field would take it when typed: trimmed, upper
// case, and what goes past the field's width dropped, as the field drops it.
// Bytes the keyboard would not type as text are refused rather than guessed
// at, and so is an equation that Compute could not read to its end, as it
// would compute something else than what was written.
ValueFault TakeEquation(std::string_view value, bool& given, ShortString& equation) {
  if (std::any_of(value.begin(), value.end(), [](char c) { return c < ' ' || c > '~'; }))
    return {"holds a character that is not printable ASCII"};
  std::size_t blanks = std::min(value.find_first_not_of(' '), value.size());
  std::string_view kept = value.substr(blanks, EquationWidth);
  kept = kept.substr(0, kept.find_last_not_of(' ') + 1);
  ShortString taken = ToUpper(ShortString(kept));
  if (std::size_t at = UnreadableAt(taken))
    return {"cannot be read from %s on", Quoted(value.substr(blanks + at - 1, kept.size() - at + 1))};
  given = true;
  equation = taken;
  return {};
}

ValueFault TakeEquationB(std::string_view value, CommandLine& line) {
  return TakeEquation(value, line.Lesson.EquationBGiven, line.Lesson.EquationB);
}

ValueFault TakeEquationC(std::string_view value, CommandLine& line) {
  return TakeEquation(value, line.Lesson.EquationCGiven, line.Lesson.EquationC);
}

// 1 to maxDigits digits.
bool ReadWhole(std::string_view text, std::size_t maxDigits, long& value) {
  if (text.empty() || text.size() > maxDigits) return false;
  value = 0;
  for (char c : text) {
    if (!IsDigit(static_cast<std::uint8_t>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// An optional "-" and digits, read as the cell reads them when typed, so
// every whole number a typed cell holds (up to MaxNumber, 39 digits) is
// taken as that very value; "-0" is 0.
bool ReadCell(std::string_view text, Number& value) {
  std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
  if (digits.empty() || text.size() > ShortString::MaxLength() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return IsDigit(static_cast<std::uint8_t>(c)); }))
    return false;
  int errorPos = 0;
  value = TextToReal(ShortString(text), errorPos);
  return errorPos == 0;
}

ValueFault TakeColumnA(std::string_view value, CommandLine& line) {
  constexpr std::string_view wrong = "is not one to six whole numbers of up to 38 digits, separated by commas";
  std::vector<Number> cells;
  for (std::size_t start = 0;;) {
    std::size_t comma = std::min(value.find(',', start), value.size());
    Number cell = 0;
    if (cells.size() == ColumnACells || !ReadCell(value.substr(start, comma - start), cell)) return {wrong};
    cells.push_back(cell);
    if (comma == value.size()) break;
    start = comma + 1;
  }
  line.Lesson.ColumnA = cells;
  return {};
}

ValueFault TakeDelay(std::string_view value, CommandLine& line) {
  long amount = 0;
  // Leading zeros are allowed, so the digit count alone cannot bound it.
  std::size_t zeros = std::min(value.find_first_not_of('0'), value.size() - 1);
  if (!ReadWhole(value.substr(zeros), 4, amount)) return {"is not a whole number from 0 to 9999"};
  line.Lesson.DelayAfterCell = true;
  line.Lesson.DelayAmount = static_cast<std::int16_t>(amount);
  return {};
}

ValueFault TakeHelp(std::string_view, CommandLine& line) {
  if (line.Action == CommandAction::Run || line.Action == CommandAction::Print) line.Action = CommandAction::Help;
  return {};
}

ValueFault TakeVersion(std::string_view, CommandLine& line) {
  if (line.Action == CommandAction::Run || line.Action == CommandAction::Print) line.Action = CommandAction::Version;
  return {};
}

ValueFault TakeDecimals(std::string_view, CommandLine& line) {
  line.Lesson.PrintDecimals = true;
  return {};
}

ValueFault TakePause(std::string_view, CommandLine& line) {
  line.Lesson.PauseAfterCell = true;
  return {};
}

ValueFault TakeAgain(std::string_view, CommandLine& line) {
  line.Lesson.ComputeAgain = true;
  return {};
}

ValueFault TakeMouse(std::string_view, CommandLine& line) {
  line.Mouse = true;
  return {};
}

// The code in any case: DE is de.
ValueFault TakeLanguage(std::string_view value, CommandLine& line) {
  const ShortString code = ToLower(ShortString(value));
  if (!IsLanguage(code.View())) return {"is not one of %s", LanguageList()};
  const Catalogue* catalogue = FindCatalogue(code.View());
  line.Language = catalogue != nullptr ? catalogue->Code : EnglishCode;
  return {};
}

ValueFault TakeShowLesson(std::string_view, CommandLine& line) {
  line.ShowLesson = true;
  return {};
}

ValueFault TakePrint(std::string_view value, CommandLine& line) {
  if (value != "" && value != "practice") return {"is not practice"};
  if (line.Action == CommandAction::Run) line.Action = CommandAction::Print;
  line.Sheet = value.empty() ? SheetKind::Answers : SheetKind::Practice;
  return {};
}

constexpr OptionRow Options[] = {
    {"help", 'h', "", "show this help and exit", TakeHelp},
    {"version", 'V', "", "show the version and exit", TakeVersion},
    {"equation-b", 0, "TEXT", "start with TEXT as the equation of column B", TakeEquationB},
    {"equation-c", 0, "TEXT", "start with TEXT as the equation of column C", TakeEquationC},
    {"column-a", 0, "LIST", "start A1, A2, ... with the numbers of LIST, as 2,5,-3", TakeColumnA},
    {"decimals", 0, "", "start with numbers printed with decimal points", TakeDecimals},
    {"pause", 0, "", "start with a wait for a key after each computed cell", TakePause},
    {"delay", 0, "MS", "start with a wait of MS (0 to 9999) ms after each cell", TakeDelay},
    {"again", 0, "", "go on with the worksheet after Compute and its faults", TakeAgain},
    {"mouse", 0, "", "take mouse clicks too; Shift+drag still selects text", TakeMouse},
    {"language", 0, "CODE", "speak the language CODE: %s", TakeLanguage},
    {"show-lesson", 0, "", "at the end, print the lesson's command line and link", TakeShowLesson, false},
    {"print", 0, "WHAT", "print the answer sheet (WHAT=practice: a blank one)", TakePrint, false, true},
};
static_assert(std::size(Options) <= 32, "OptionReading.Given has a bit for each option");

bool SameName(std::string_view a, std::string_view b, bool anyCase) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && !(anyCase && UpCase(static_cast<std::uint8_t>(a[i])) == UpCase(static_cast<std::uint8_t>(b[i]))))
      return false;
  return true;
}

const OptionRow* FindLong(std::string_view name, bool link) {
  for (const OptionRow& row : Options)
    if ((row.Linked || !link) && SameName(row.Name, name, link)) return &row;
  return nullptr;
}

const OptionRow* FindShort(char name) {
  for (const OptionRow& row : Options)
    if (row.Short != 0 && row.Short == name) return &row;
  return nullptr;
}

// The refusal's line in the run's language.
std::string CommandLineError(const Refusal& refused, const Catalogue* catalogue) {
  std::string name = "--" + std::string(refused.Option);
  std::string what;
  auto said = [&](std::string_view english, std::initializer_list<std::string_view> values) {
    what = FillIn(Translated(catalogue, english), values);
  };
  switch (refused.What) {
    case Fault::Unexpected: said("unexpected argument %s", {Quoted(refused.Given)}); break;
    case Fault::Unknown: said("unknown option %s", {Quoted(refused.Given)}); break;
    case Fault::TakesNoValue: said("option %s takes no value", {name}); break;
    case Fault::NeedsValue: said("option %s needs a value", {name}); break;
    case Fault::GivenTwice: said("option %s is given twice", {name}); break;
    case Fault::BadValue:
    case Fault::BadEscape:  // not on a command line
    case Fault::None:
      said("option %s: %s %s", {name, Quoted(refused.Value),
                                FillIn(Translated(catalogue, refused.Wrong), {refused.Detail})});
      break;
  }
  return FillIn(Translated(catalogue, "tumblix: %s (see tumblix --help)"), {what});
}

}  // namespace

// A longer text is quoted in its first QuotedLength bytes: a list of 50 000
// numbers would bury the line that says what is wrong with it.
constexpr std::size_t QuotedLength = 40;

// The text quoted in an error line; a byte that would reach the terminal as
// a control is shown as \xNN instead. "..." after the closing quote marks a
// text cut short, outside it so that no text can be taken for it, and in
// ASCII so that it reads the same in every language and locale.
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text.substr(0, QuotedLength)) {
    if (c >= ' ' && c <= '~') {
      quoted += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      quoted += escaped;
    }
  }
  return quoted + (text.size() > QuotedLength ? "'..." : "'");
}

std::string LinkNames() {
  std::string names;
  for (const OptionRow& row : Options)
    if (row.Linked) names.append(names.empty() ? "" : ", ").append(row.Name);
  return names;
}

OptionReading StartOptions(bool link, std::string_view environmentLanguage) {
  OptionReading reading{.Link = link, .Line = {}, .Given = 0};
  reading.Line.Language = environmentLanguage;
  return reading;
}

void TakeOption(OptionReading& reading, const NamedOption& option) {
  CommandLine& line = reading.Line;
  // The first thing wrong is kept; --help and --version go before it.
  auto refuse = [&](Fault what, std::string_view name = {}, ValueFault fault = {}) {
    if (line.Refused.What == Fault::None)
      line.Refused = Refusal{what, std::string(option.Given), name, option.Value, fault.Wrong, fault.Detail};
  };
  if (option.Before != Fault::None) return refuse(option.Before);
  const OptionRow* row = FindLong(option.Name, reading.Link);
  if (row == nullptr) return refuse(Fault::Unknown);
  if (row->ValueName.empty() && option.HasValue) return refuse(Fault::TakesNoValue, row->Name);
  if (!row->ValueName.empty() && !option.HasValue && !row->ValueOptional) return refuse(Fault::NeedsValue, row->Name);
  std::uint32_t bit = 1u << (row - Options);
  if ((reading.Given & bit) != 0) return refuse(Fault::GivenTwice, row->Name);
  reading.Given |= bit;
  if (!row->ValueName.empty() && option.HasValue && option.Value.empty()) return refuse(Fault::NeedsValue, row->Name);
  if (ValueFault fault = row->Take(option.Value, line); !fault.Wrong.empty())
    refuse(Fault::BadValue, row->Name, fault);
}

CommandLine EndOptions(OptionReading& reading) {
  CommandLine& line = reading.Line;
  if ((line.Action == CommandAction::Run || line.Action == CommandAction::Print) &&
      line.Refused.What != Fault::None)
    line.Action = CommandAction::Refuse;
  return std::move(line);
}

CommandLine ReadCommandLine(std::span<const std::string_view> args, std::string_view environmentLanguage) {
  OptionReading reading = StartOptions(false, environmentLanguage);
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    NamedOption option;
    option.Given = arg;
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      option.Before = Fault::Unexpected;
      TakeOption(reading, option);
      continue;
    }
    if (arg[1] == '-') {
      std::string_view name = arg.substr(2);
      std::size_t equals = name.find('=');
      option.HasValue = equals != std::string_view::npos;
      if (option.HasValue) option.Value = name.substr(equals + 1);
      option.Name = name.substr(0, equals);
    } else if (const OptionRow* row = arg.size() == 2 ? FindShort(arg[1]) : nullptr) {
      option.Name = row->Name;
    } else {
      option.Before = Fault::Unknown;
    }
    // --name value: the next argument is the value, whatever it looks like.
    const OptionRow* row = option.Before == Fault::None ? FindLong(option.Name, false) : nullptr;
    if (row != nullptr && !row->ValueName.empty() && !row->ValueOptional && !option.HasValue && i + 1 < args.size()) {
      option.HasValue = true;
      option.Value = args[++i];
    }
    TakeOption(reading, option);
  }
  CommandLine line = EndOptions(reading);
  if (line.Action == CommandAction::Refuse) line.Error = CommandLineError(line.Refused, FindCatalogue(line.Language));
  return line;
}

std::string UsageText() {
  std::string text(Translated(UsageHead));
  for (const OptionRow& row : Options) {
    std::string names = row.Short != 0 ? std::string{'-', row.Short, ',', ' '} : std::string(4, ' ');
    names.append("--").append(row.Name);
    if (!row.ValueName.empty())
      names.append(row.ValueOptional ? "[=" : "=").append(row.ValueName).append(row.ValueOptional ? "]" : "");
    names.resize(std::max<std::size_t>(names.size() + 2, 23), ' ');
    text.append("  ").append(names).append(FillIn(Translated(row.Help), {LanguageList()})).append("\n");
  }
  return text.append(Translated(UsageTail));
}
