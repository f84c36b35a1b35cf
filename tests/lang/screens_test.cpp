// Every screen of the program in each language against the screens kept in
// screens/<code>.txt, which a person has read: the start, each pane open,
// each question and prompt, each message and the window-too-small notices.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lang/lang.h"
#include "screen/cp437.h"
#include "screen/keys.h"
#include "support/tumblix_run.h"
#include "tty/render.h"

namespace {

using KeyList = std::vector<KeyCode>;
using Rows = std::vector<std::string>;

// A screen row in UTF-8, without its trailing blanks.
std::string Shown(const ScreenBuffer& screen, int row) {
  std::string text;
  for (char c : RowText(screen, row)) text += Cp437Utf8(static_cast<std::uint8_t>(c));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

Rows WholeScreen(const ScreenBuffer& screen) {
  Rows rows;
  for (int row = 1; row <= ScreenHeight; ++row) rows.push_back(Shown(screen, row));
  return rows;
}

// The sections of a file of screens: "== name" and the rows below it.
std::map<std::string, Rows> ReadScreens(const std::string& path) {
  std::map<std::string, Rows> screens;
  std::ifstream file(path);
  Rows* section = nullptr;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with("== "))
      section = &screens[line.substr(3)];
    else if (section != nullptr)
      section->push_back(line);
  }
  return screens;
}

struct Step {
  std::string Name;
  std::vector<std::string_view> Args;
  KeyList Keys;
  bool HelpLines = false;  // the distinct texts of row 1, in the order shown, for the whole screen
};

KeyList Times(int n, KeyCode key) { return KeyList(n, key); }

std::vector<Step> Steps(char yes) {
  const KeyList open = Keys("/");
  const KeyList settings = open + Times(4, KeyDown) + KeyList{KeyEnter};
  const KeyList delayQuestion = settings + KeyList{KeyDown, KeyEnter};
  const KeyList delayPrompt = delayQuestion + Keys(std::string(1, yes));
  const KeyList compute = open + KeyList{KeyEnter};
  return {
      {"start", {}, {}},
      {"main pane", {}, open},
      {"main pane, --again", {"--again"}, open},
      {"pane of Clear", {}, open + KeyList{KeyDown, KeyEnter}},
      {"pane of Teacher/Parent", {}, settings},
      {"decimals question", {}, settings + KeyList{KeyEnter}},
      {"decimals answered yes", {}, settings + KeyList{KeyEnter} + Keys(std::string(1, yes))},
      {"delay question", {}, delayQuestion},
      {"delay prompt", {}, delayPrompt},
      {"invalid number", {}, delayPrompt + Keys("x\r")},
      {"delay set", {}, delayPrompt + Keys("250\r")},
      {"pause question", {}, settings + KeyList{KeyDown, KeyDown, KeyEnter}},
      {"equation B prompt", {}, open + KeyList{KeyDown, KeyDown, KeyEnter}},
      {"equation C prompt", {}, open + Times(3, KeyDown) + KeyList{KeyEnter}},
      {"closing text", {}, compute},
      {"after Compute, --again", {"--again"}, compute},
      {"division by zero, --again", {"--again", "--equation-b=12/(A-2)", "--column-a=1,2"}, compute},
      {"number too large, --again", {"--again", "--equation-b=A*(4-A)*5E37", "--column-a=1,2"}, compute},
      {"power of 0 or less, --again", {"--again", "--equation-b=A^2", "--column-a=1,0"}, compute},
      {"division by zero ends the run", {"--equation-b=12/(A-2)", "--column-a=1,2"}, compute},
      // Through every entry of every pane: down the main pane, up to Clear,
      // through its pane, back, and through Teacher/Parent's.
      {"help lines",
       {},
       open + Times(6, KeyDown) + Times(5, KeyUp) + KeyList{KeyEnter} + Times(3, KeyDown) + KeyList{KeyEsc} +
           Times(3, KeyDown) + KeyList{KeyEnter} + Times(2, KeyDown),
       true},
  };
}

Rows ScreenOf(std::string_view code, const Step& step) {
  std::vector<std::string_view> args = step.Args;
  std::string language = "--language=" + std::string(code);
  args.push_back(language);
  ScriptedTerminal term(step.Keys);
  std::string out, err;
  TumblixCommand(args, out, err, [&](bool) -> Terminal* { return &term; });
  if (!step.HelpLines) return WholeScreen(term.Frames.back());
  Rows lines;
  for (const ScreenBuffer& frame : term.Frames)
    if (std::string line = Shown(frame, 1); std::find(lines.begin(), lines.end(), line) == lines.end())
      lines.push_back(line);
  return lines;
}

// The notice's lines as the terminal shows them, after its clearing.
Rows NoticeLines(bool canQuit) {
  Renderer renderer(RenderOptions{});
  std::string text = renderer.Notice(20, 60, canQuit);
  text.erase(0, text.find("\x1b[2J") + 4);
  Rows lines;
  for (std::size_t start = 0;;) {
    std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

// The browser's page closes with a message of its own, kept beside the
// terminal's.
#ifdef __EMSCRIPTEN__
const std::string ClosingKept = "closing text, in the browser", ClosingOfTheOther = "closing text";
#else
const std::string ClosingKept = "closing text", ClosingOfTheOther = "closing text, in the browser";
#endif

TEST(Screens, EveryScreenInEachLanguageAsKept) {
  const struct {
    std::string_view code;
    char yes;
  } languages[] = {{"de", 'j'}, {"fr", 'o'}, {"es", 's'}};
  for (const auto& language : languages) {
    SCOPED_TRACE(std::string(language.code));
    std::map<std::string, Rows> kept =
        ReadScreens(std::string(SCREENS_DIR) + "/" + std::string(language.code) + ".txt");
    ASSERT_EQ(kept.erase(ClosingOfTheOther), 1u);
    std::size_t compared = 0;
    for (const Step& step : Steps(language.yes)) {
      SCOPED_TRACE(step.Name);
      const std::string name = step.Name == "closing text" ? ClosingKept : step.Name;
      ASSERT_TRUE(kept.contains(name));
      EXPECT_EQ(ScreenOf(language.code, step), kept[name]);
      ++compared;
    }
    SetLanguage(language.code);
    for (bool canQuit : {true, false}) {
      std::string name = canQuit ? "notice, before the start" : "notice, while running";
      SCOPED_TRACE(name);
      ASSERT_TRUE(kept.contains(name));
      EXPECT_EQ(NoticeLines(canQuit), kept[name]);
      ++compared;
    }
    SetLanguage(EnglishCode);
    EXPECT_EQ(compared, kept.size()) << "a kept screen that no step shows";
  }
}

}  // namespace
