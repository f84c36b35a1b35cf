#include "worksheet/link.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "textfmt/textfmt.h"
#include "worksheet/compute.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// text with its %XX escapes decoded; false, with the broken escape in
// decoded, where a "%" is not followed by two hexadecimal digits.
bool Decode(std::string_view text, std::string& decoded) {
  decoded.clear();
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) {
      decoded = text.substr(i, 3);
      return false;
    }
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

// What a part of the link may hold where it was wrong, in the link's terms.
std::string Accepted(std::string_view option) {
  if (option == "equation-b" || option == "equation-c")
    return std::string(Translated("An equation holds numbers (2.5 with a point), the letters A and B, "
                                  "+ - * / ^, parentheses and blanks."));
  if (option == "column-a")
    return std::string(Translated("column-a takes one to six whole numbers of up to 38 digits, separated by "
                                  "commas, such as column-a=2,5,-3."));
  if (option == "delay")
    return std::string(Translated("delay takes the milliseconds to wait after each cell, from 0 to 9999, "
                                  "such as delay=1500."));
  return FillIn(Translated("language takes one of %s."), {LanguageList()});
}

std::string LinkError(const Refusal& refused) {
  std::string part = Quoted(refused.Given);
  std::string name(refused.Option);
  std::string why;
  std::string accepted;
  switch (refused.What) {
    case Fault::BadEscape:
      why = FillIn(Translated("%s has %s, which is no escape"), {part, Quoted(refused.Value)});
      accepted = Translated("In a link, % and two hexadecimal digits stand for one character: %2A for *, "
                            "%26 for &, %25 for % itself.");
      break;
    case Fault::TakesNoValue:
      why = FillIn(Translated("%s has a value, but %s takes none"), {part, name});
      accepted = FillIn(Translated("Write %s alone, without = and a value."), {name});
      break;
    case Fault::NeedsValue:
      why = FillIn(Translated("%s has no value"), {part});
      accepted = Accepted(name);
      break;
    case Fault::GivenTwice:
      why = FillIn(Translated("%s is there a second time"), {part});
      accepted = Translated("Each part can be there only once.");
      break;
    case Fault::BadValue: {
      std::string_view given = refused.Given;
      std::string value = Quoted(given.substr(given.find('=') + 1));
      why = FillIn(Translated("in %s, %s %s"),
                   {part, value, FillIn(Translated(refused.Wrong), {refused.Detail})});
      accepted = Accepted(name);
      break;
    }
    case Fault::Unexpected:  // not in a link
    case Fault::Unknown:
    case Fault::None:
      why = FillIn(Translated("%s is not a part a lesson can have"), {part});
      accepted = FillIn(Translated("A lesson link can have: %s."), {LinkNames()});
      break;
  }
  return FillIn(Translated("This lesson link cannot be opened: %s."), {why}) + '\n' + accepted;
}

struct Part {
  std::string_view Name;
  bool HasValue;
  std::string Value;
};

// An equation as the option takes it back: trimmed, in capitals, and what
// Compute reads of it, so that the lesson opens again with the same values
// where the equation was typed in the menu and cannot be read whole; the
// empty one as a blank, as an empty value is no value.
std::string EquationValue(const ShortString& equation) {
  std::string_view text = equation.View();
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return " ";
  ShortString readable = ReadablePart(ToUpper(ShortString(text.substr(first, text.find_last_not_of(' ') - first + 1))));
  if (readable.Empty()) return " ";
  // What is left that no option takes is a character Compute took into a
  // number after its "E", whatever it was: "#" is taken the same way.
  std::string value = readable.Str();
  for (char& c : value)
    if (c < ' ' || c > '~') c = '#';
  return value;
}

std::vector<Part> LessonParts(const LessonOptions& lesson, std::string_view language) {
  std::vector<Part> parts;
  if (lesson.EquationBGiven) parts.push_back({"equation-b", true, EquationValue(lesson.EquationB)});
  if (lesson.EquationCGiven) parts.push_back({"equation-c", true, EquationValue(lesson.EquationC)});
  if (!lesson.ColumnA.empty()) {
    std::string list;
    for (Number value : lesson.ColumnA) {
      char digits[400];
      std::snprintf(digits, sizeof digits, "%.0f", value);
      list.append(list.empty() ? "" : ",").append(digits);
    }
    parts.push_back({"column-a", true, list});
  }
  if (lesson.PrintDecimals) parts.push_back({"decimals", false, {}});
  if (lesson.PauseAfterCell) parts.push_back({"pause", false, {}});
  if (lesson.DelayAfterCell) parts.push_back({"delay", true, std::to_string(lesson.DelayAmount)});
  if (lesson.ComputeAgain) parts.push_back({"again", false, {}});
  parts.push_back({"language", true, std::string(language)});
  return parts;
}

bool IsAlphanumeric(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// What a URL's query holds as it is; "&" is kept for between the parts.
bool InQuery(char c) { return IsAlphanumeric(c) || std::string_view("-._~!$'()*+,;=:@/?").find(c) != std::string_view::npos; }

// What a POSIX shell takes as it is, outside quotes.
bool InWord(char c) { return IsAlphanumeric(c) || std::string_view("-._+,/:=@%").find(c) != std::string_view::npos; }

}  // namespace

std::string_view FirstLanguage(std::string_view languages) {
  for (std::size_t start = 0; start <= languages.size();) {
    std::size_t comma = std::min(languages.find(',', start), languages.size());
    std::string_view tag = languages.substr(start, comma - start);
    const ShortString code = ToLower(ShortString(tag.substr(0, tag.find('-'))));
    if (const Catalogue* catalogue = FindCatalogue(code.View())) return catalogue->Code;
    if (code.View() == EnglishCode) return EnglishCode;
    start = comma + 1;
  }
  return EnglishCode;
}

CommandLine ReadLink(std::string_view query, std::string_view browserLanguages) {
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  OptionReading reading = StartOptions(true, FirstLanguage(browserLanguages));
  for (std::size_t start = 0; start <= query.size();) {
    std::size_t amp = std::min(query.find('&', start), query.size());
    std::string_view part = query.substr(start, amp - start);
    start = amp + 1;
    if (part.empty()) continue;
    NamedOption option;
    option.Given = part;
    // Decoded first, then split at its first "=": an escaped "=" in a name
    // ends the name as it always has.
    std::string decoded;
    if (!Decode(part, decoded)) {
      option.Before = Fault::BadEscape;
      option.Value = decoded;
    } else {
      std::size_t equals = decoded.find('=');
      option.HasValue = equals != std::string::npos;
      option.Name = decoded.substr(0, equals);
      if (option.HasValue) option.Value = decoded.substr(equals + 1);
    }
    TakeOption(reading, option);
  }
  CommandLine line = EndOptions(reading);
  if (line.Action == CommandAction::Refuse) {
    const Catalogue* before = Language.Current;
    SetLanguage(line.Language);
    line.Error = LinkError(line.Refused);
    Language.Current = before;
  }
  return line;
}

std::string LessonQuery(const LessonOptions& lesson, std::string_view language) {
  std::string query;
  for (const Part& part : LessonParts(lesson, language)) {
    query.append(query.empty() ? "" : "&").append(part.Name);
    if (!part.HasValue) continue;
    query += '=';
    for (char c : part.Value) {
      if (InQuery(c)) {
        query += c;
      } else {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
        query += escaped;
      }
    }
  }
  return query;
}

std::string LessonCommand(const LessonOptions& lesson, std::string_view language) {
  std::string command = "tumblix";
  for (const Part& part : LessonParts(lesson, language)) {
    command.append(" --").append(part.Name);
    if (!part.HasValue) continue;
    command += '=';
    if (!part.Value.empty() && std::all_of(part.Value.begin(), part.Value.end(), InWord)) {
      command += part.Value;
      continue;
    }
    command += '\'';
    for (char c : part.Value) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += '\'';
  }
  return command;
}
