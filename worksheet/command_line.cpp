#include "worksheet/command_line.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "textfmt/textfmt.h"
#include "worksheet/worksheet.h"

namespace {

// Takes an option's value (empty for an option without one) into the command
// line; hands back what is wrong with the value, or nothing when it is taken.
using TakeValue = std::string_view (*)(std::string_view value, CommandLine& line);

struct OptionRow {
  std::string_view Name;       // after "--"
  char Short;                  // after "-", or 0
  std::string_view ValueName;  // empty: the option takes no value
  std::string_view Help;
  TakeValue Take;
};

constexpr std::size_t ColumnACells = 6;
constexpr std::size_t MaxCellDigits = 9;

// An equation as the equation field would take it when typed: trimmed, upper
// case, and what goes past the field's width dropped, as the field drops it.
// Bytes the keyboard would not type as text are refused rather than guessed at.
std::string_view TakeEquation(std::string_view value, bool& given, ShortString& equation) {
  if (std::any_of(value.begin(), value.end(), [](char c) { return c < ' ' || c > '~'; }))
    return "holds a character that is not printable ASCII";
  value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
  value = value.substr(0, EquationWidth);
  value = value.substr(0, value.find_last_not_of(' ') + 1);
  given = true;
  equation = ToUpper(ShortString(value));
  return {};
}

std::string_view TakeEquationB(std::string_view value, CommandLine& line) {
  return TakeEquation(value, line.Lesson.EquationBGiven, line.Lesson.EquationB);
}

std::string_view TakeEquationC(std::string_view value, CommandLine& line) {
  return TakeEquation(value, line.Lesson.EquationCGiven, line.Lesson.EquationC);
}

// An optional "-" and 1 to maxDigits digits.
bool ReadWhole(std::string_view text, bool minusAllowed, std::size_t maxDigits, long& value) {
  bool negative = minusAllowed && !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > maxDigits) return false;
  value = 0;
  for (char c : text) {
    if (!IsDigit(static_cast<std::uint8_t>(c))) return false;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;  // "-0" stays 0: a long has no negative zero
  return true;
}

std::string_view TakeColumnA(std::string_view value, CommandLine& line) {
  constexpr std::string_view wrong = "is not one to six whole numbers of 1 to 9 digits, separated by commas";
  std::vector<Number> cells;
  for (std::size_t start = 0;;) {
    std::size_t comma = std::min(value.find(',', start), value.size());
    long cell = 0;
    if (cells.size() == ColumnACells || !ReadWhole(value.substr(start, comma - start), true, MaxCellDigits, cell))
      return wrong;
    cells.push_back(static_cast<Number>(cell));
    if (comma == value.size()) break;
    start = comma + 1;
  }
  line.Lesson.ColumnA = cells;
  return {};
}

std::string_view TakeDelay(std::string_view value, CommandLine& line) {
  long amount = 0;
  // Leading zeros are allowed, so the digit count alone cannot bound it.
  std::size_t zeros = std::min(value.find_first_not_of('0'), value.size() - 1);
  if (!ReadWhole(value.substr(zeros), false, 4, amount)) return "is not a whole number from 0 to 9999";
  line.Lesson.DelayAfterCell = true;
  line.Lesson.DelayAmount = static_cast<std::int16_t>(amount);
  return {};
}

std::string_view TakeHelp(std::string_view, CommandLine& line) {
  if (line.Action == CommandAction::Run) line.Action = CommandAction::Help;
  return {};
}

std::string_view TakeVersion(std::string_view, CommandLine& line) {
  if (line.Action == CommandAction::Run) line.Action = CommandAction::Version;
  return {};
}

std::string_view TakeDecimals(std::string_view, CommandLine& line) {
  line.Lesson.PrintDecimals = true;
  return {};
}

std::string_view TakePause(std::string_view, CommandLine& line) {
  line.Lesson.PauseAfterCell = true;
  return {};
}

std::string_view TakeAgain(std::string_view, CommandLine& line) {
  line.Lesson.ComputeAgain = true;
  return {};
}

std::string_view TakeMouse(std::string_view, CommandLine& line) {
  line.Mouse = true;
  return {};
}

std::string_view TakeLanguage(std::string_view value, CommandLine& line) {
  if (!IsLanguage(value)) return "is not one of %s";
  line.Language = FindCatalogue(value) != nullptr ? FindCatalogue(value)->Code : EnglishCode;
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
};

const OptionRow* FindLong(std::string_view name) {
  for (const OptionRow& row : Options)
    if (row.Name == name) return &row;
  return nullptr;
}

const OptionRow* FindShort(char name) {
  for (const OptionRow& row : Options)
    if (row.Short != 0 && row.Short == name) return &row;
  return nullptr;
}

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

}  // namespace

CommandLine ReadCommandLine(std::span<const std::string_view> args, std::string_view environmentLanguage) {
  CommandLine line;
  line.Language = environmentLanguage;
  // The first thing wrong, as English text with %s for its values, and what
  // is wrong with an option's value: it is said in the language the whole
  // line names. --help and --version go before it.
  std::string_view error;
  std::vector<std::string> values;
  std::string_view valueFault;
  auto refuse = [&](std::string_view what, std::initializer_list<std::string> with, std::string_view fault = {}) {
    if (!error.empty()) return;
    error = what;
    values.assign(with);
    valueFault = fault;
  };
  std::array<bool, std::size(Options)> given{};
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      refuse("unexpected argument %s", {Quoted(arg)});
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionRow* row = nullptr;
    std::string_view value;
    bool hasValue = false;
    if (arg[1] == '-') {
      std::string_view name = arg.substr(2);
      std::size_t equals = name.find('=');
      if (equals != std::string_view::npos) {
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
        hasValue = true;
      }
      row = FindLong(name);
    } else if (arg.size() == 2) {
      row = FindShort(arg[1]);
    }
    if (row == nullptr) {
      refuse("unknown option %s", {Quoted(arg)});
      continue;
    }
    std::string name = "--" + std::string(row->Name);
    if (row->ValueName.empty()) {
      if (hasValue) {
        refuse("option %s takes no value", {name});
        continue;
      }
    } else if (!hasValue) {
      if (i + 1 == args.size()) {
        refuse("option %s needs a value", {name});
        continue;
      }
      value = args[++i];
    }
    std::size_t index = static_cast<std::size_t>(row - Options);
    if (given[index]) {
      refuse("option %s is given twice", {name});
      continue;
    }
    given[index] = true;
    if (!row->ValueName.empty() && value.empty()) {
      refuse("option %s needs a value", {name});
      continue;
    }
    if (std::string_view wrong = row->Take(value, line); !wrong.empty())
      refuse("option %s: %s %s", {name, Quoted(value)}, wrong);
  }
  if (line.Action == CommandAction::Run && !error.empty()) {
    line.Action = CommandAction::Refuse;
    const Catalogue* catalogue = FindCatalogue(line.Language);
    if (!valueFault.empty()) values.push_back(FillIn(Translated(catalogue, valueFault), {LanguageList()}));
    std::vector<std::string_view> filled(values.begin(), values.end());
    std::string what = FillIn(Translated(catalogue, error), filled);
    line.Error = FillIn(Translated(catalogue, "tumblix: %s (see tumblix --help)"), {what});
  }
  return line;
}

std::string UsageText() {
  std::string text(Translated(UsageHead));
  for (const OptionRow& row : Options) {
    std::string names = row.Short != 0 ? std::string{'-', row.Short, ',', ' '} : std::string(4, ' ');
    names.append("--").append(row.Name);
    if (!row.ValueName.empty()) names.append("=").append(row.ValueName);
    names.resize(std::max<std::size_t>(names.size() + 2, 23), ' ');
    text.append("  ").append(names).append(FillIn(Translated(row.Help), {LanguageList()})).append("\n");
  }
  return text.append(Translated(UsageTail));
}
