// Any bytes as a link's query string, the browser's languages after the
// first newline. A link is taken or refused, never more: a refusal says so
// in the link's terms; a lesson taken comes back the same from the query
// string made of it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "worksheet/link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t newline = std::min(input.find('\n'), input.size());
  std::string_view languages = newline < input.size() ? input.substr(newline + 1) : std::string_view();
  CommandLine line = ReadLink(input.substr(0, newline), languages);
  FUZZ_CHECK((line.Action == CommandAction::Refuse) == !line.Error.empty());
  if (line.Action == CommandAction::Refuse) {
    // Not the command line's line, which begins with the program's name.
    FUZZ_CHECK(line.Error.rfind("tumblix", 0) != 0);
    FUZZ_CHECK(line.Error.find('\n') != std::string::npos);
  }
  if (line.Action != CommandAction::Run) return 0;
  CommandLine again = ReadLink(LessonQuery(line.Lesson, line.Language), "");
  FUZZ_CHECK(again.Action == CommandAction::Run);
  FUZZ_CHECK(again.Language == line.Language);
  const LessonOptions& a = line.Lesson;
  const LessonOptions& b = again.Lesson;
  FUZZ_CHECK(a.EquationBGiven == b.EquationBGiven && a.EquationB == b.EquationB);
  FUZZ_CHECK(a.EquationCGiven == b.EquationCGiven && a.EquationC == b.EquationC);
  FUZZ_CHECK(a.ColumnA == b.ColumnA && a.PrintDecimals == b.PrintDecimals && a.PauseAfterCell == b.PauseAfterCell);
  FUZZ_CHECK(a.DelayAfterCell == b.DelayAfterCell && a.DelayAmount == b.DelayAmount);
  FUZZ_CHECK(a.ComputeAgain == b.ComputeAgain);
  return 0;
}
