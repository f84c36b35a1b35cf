// Runs the program on the scripted terminal with the keys named on the
// command line and writes every frame a real terminal would have shown, so
// that bench/curses_screens.c can draw the very same screens. Keys: down,
// up, home, end, enter, esc, or one character typed; --mono first runs it as
// on a terminal without colours and writes the monochrome attributes.
//
// Each frame: a line "step row column visible", where step counts the keys
// taken before it; 25 lines of the cells' characters in UTF-8; then the 2000
// attribute bytes and a line feed.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "runtime/program.h"
#include "screen/cp437.h"
#include "screen/keys.h"
#include "screen/scripted.h"
#include "worksheet/tumblix.h"

namespace {

// The scripted terminal keeps the frames of key reads only; the real one
// also shows the screen before each delay and at the end.
class DumpTerminal : public ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  InputEvent ReadInput(const ScreenBuffer& screen) override {
    Dump(screen);
    InputEvent event = ScriptedTerminal::ReadInput(screen);
    ++taken_;
    return event;
  }
  void Delay(const ScreenBuffer& screen, unsigned milliseconds, bool breakEnds) override {
    Dump(screen);
    ScriptedTerminal::Delay(screen, milliseconds, breakEnds);
  }
  void Finish(const ScreenBuffer& screen, bool breakEnded) override {
    Dump(screen);
    ScriptedTerminal::Finish(screen, breakEnded);
  }

 private:
  void Dump(const ScreenBuffer& screen) {
    bool visible = screen.Shape != CursorShape::Hidden;
    std::printf("%d %d %d %d\n", taken_, screen.CursorRow, screen.CursorColumn, visible ? 1 : 0);
    for (const auto& row : screen.Cells) {
      std::string line;
      for (const ScreenCell& cell : row) line += Cp437Utf8(cell.Char);
      std::printf("%s\n", line.c_str());
    }
    for (const auto& row : screen.Cells)
      for (const ScreenCell& cell : row) std::putchar(Colour ? cell.Attribute : MonochromeAttr(cell.Attribute));
    std::putchar('\n');
  }
  int taken_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::map<std::string, KeyCode> named = {{"down", KeyDown}, {"up", KeyUp},     {"home", KeyHome},
                                                {"end", KeyEnd},   {"enter", KeyEnter}, {"esc", KeyEsc}};
  std::vector<KeyCode> keys;
  bool mono = argc > 1 && std::string(argv[1]) == "--mono";
  for (int i = mono ? 2 : 1; i < argc; ++i) {
    std::string name = argv[i];
    if (auto it = named.find(name); it != named.end()) keys.push_back(it->second);
    else if (name.size() == 1) keys.push_back(CharKey(static_cast<std::uint8_t>(name[0])));
    else {
      std::fprintf(stderr, "screens_dump: unknown key '%s'\n", argv[i]);
      return 2;
    }
  }
  DumpTerminal term(keys);
  term.Colour = !mono;
  int code = RunProgram([&] { TumblixMain(term); });
  return code == OutOfKeysExitCode ? 1 : 0;
}
