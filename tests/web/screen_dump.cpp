// What the terminal program shows for a command line and the bytes a
// terminal sends, for the page tests to hold the browser's grid against.
// Standard input holds the bytes of each key or click, one after the other,
// each ended by a NUL byte (a lone Esc is complete at its NUL, as its
// deadline passes before the next key). The run goes on the scripted
// terminal until it ends or the input runs out. The arguments are the
// command line, or --link QUERY LANGUAGES: the page's link and the browser's
// languages, read as the page's program reads them (a tap is a click).
//
// Writes a line with the exit code ("running" while the run waits for more);
// the 25 rows of the screen then shown, in UTF-8; 25 rows of its attributes,
// two hex digits a cell; then what the program printed (errors first).
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cp437.h"
#include "support/tumblix_run.h"
#include "tty/keydecoder.h"
#include "worksheet/link.h"
#include "worksheet/tumblix.h"

int main(int argc, char** argv) {
  std::string input(std::istreambuf_iterator<char>(std::cin), {});
  KeyDecoder decoder(true, true);
  std::vector<InputEvent> events;
  std::int64_t now = 0;
  for (std::size_t start = 0, end; (end = input.find('\0', start)) != std::string::npos; start = end + 1) {
    decoder.Feed(std::string_view(input).substr(start, end - start), now);
    now += 1000;
    while (auto event = decoder.Next(now)) events.push_back(*event);
  }
  ScriptedTerminal term;
  term.AddInput(events);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  CommandRun run;
  if (args.size() == 3 && args[0] == "--link") {
    CommandLine line = ReadLink(args[1], args[2]);
    line.Mouse = true;
    run.ExitCode = RunCommandLine(line, run.Out, run.Err, [&](bool) -> Terminal* { return &term; });
  } else {
    run = RunTumblixCommand(args, term);
  }

  const ScreenBuffer& shown = term.RanOutOfKeys ? term.Frames.back() : term.Last;
  if (term.RanOutOfKeys) std::printf("running\n");
  else std::printf("%d\n", run.ExitCode);
  for (const auto& row : shown.Cells) {
    std::string line;
    for (const ScreenCell& cell : row) line += Cp437Utf8(cell.Char);
    std::printf("%s\n", line.c_str());
  }
  for (const auto& row : shown.Cells) {
    for (const ScreenCell& cell : row) std::printf("%02X", cell.Attribute);
    std::printf("\n");
  }
  std::printf("%s%s", run.Err.c_str(), run.Out.c_str());
  return 0;
}
