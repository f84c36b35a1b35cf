// Every screen of the program in each language against the screens kept in
// screens/<code>.txt, which a person has read: the start, each pane open,
// each question and prompt, each message and the window-too-small notices.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lang/lang.h"
#include "screen/cp437.h"
#include "screen/keys.h"
#include "screen/texts.h"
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
// terminal's: the same screen with the other build's text on row 25.
#ifdef __EMSCRIPTEN__
const std::string ClosingShown = "closing text, in the browser", ClosingOfTheOther = "closing text";
constexpr std::string_view OtherClosingText =
    "Demo version of TUMBLIX stops. To rerun, type tumblix at the shell prompt.";
#else
const std::string ClosingShown = "closing text", ClosingOfTheOther = "closing text, in the browser";
constexpr std::string_view OtherClosingText = "Demo version of TUMBLIX stops. To rerun, choose Start again below.";
#endif

using Screens = std::vector<std::pair<std::string, Rows>>;

// Every screen of a language as this build shows it, in the kept files' order.
Screens ShownScreens(std::string_view code) {
  SetLanguage(code);
  const char yes = static_cast<char>(std::tolower(YesLetter()));
  Screens shown;
  for (const Step& step : Steps(yes)) {
    const bool closing = step.Name == "closing text";
    shown.emplace_back(closing ? ClosingShown : step.Name, ScreenOf(code, step));
    if (closing) {
      SetLanguage(code);
      Rows other = shown.back().second;
      other.back() = std::string(Translated(OtherClosingText));
      shown.emplace_back(ClosingOfTheOther, other);
      if (ClosingShown > ClosingOfTheOther) std::swap(shown[shown.size() - 2], shown.back());
    }
  }
  SetLanguage(code);
  for (bool canQuit : {true, false})
    shown.emplace_back(canQuit ? "notice, before the start" : "notice, while running", NoticeLines(canQuit));
  SetLanguage(EnglishCode);
  return shown;
}

// The kept screens of a language: a fault where a catalogue of po/ has none.
// The screens shown are written beside the build, for a person to read and,
// once each is right, to keep.
std::map<std::string, Rows> KeptScreens(std::string_view code, std::vector<std::string>& faults) {
  const std::string path = std::string(SCREENS_DIR) + "/" + std::string(code) + ".txt";
  const std::string shownPath = std::string(SHOWN_DIR) + "/" + std::string(code) + ".txt";
  std::map<std::string, Rows> kept = ReadScreens(path);
  if (kept.empty())
    faults.push_back("the language " + std::string(code) + " has no kept screens in " + path +
                     "; read those it shows, in " + shownPath + ", and keep them there");
  return kept;
}

void WriteScreens(const Screens& screens, const std::string& path) {
  std::ofstream file(path);
  for (const auto& [name, rows] : screens) {
    file << "== " << name << '\n';
    for (const std::string& row : rows) file << row << '\n';
  }
}

TEST(Screens, EveryScreenInEachLanguageAsKept) {
  ASSERT_FALSE(Catalogues.empty());
  for (const Catalogue& catalogue : Catalogues) {
    const std::string code(catalogue.Code);
    SCOPED_TRACE(code);
    const Screens shown = ShownScreens(code);
    WriteScreens(shown, std::string(SHOWN_DIR) + "/" + code + ".txt");
    std::vector<std::string> faults;
    std::map<std::string, Rows> kept = KeptScreens(code, faults);
    if (!faults.empty()) {
      ADD_FAILURE() << faults.front();
      continue;
    }
    for (const auto& [name, rows] : shown) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(kept.contains(name));
      // The other build's closing screen is its own to show.
      if (name != ClosingOfTheOther) {
        EXPECT_EQ(rows, kept[name]);
      }
    }
    EXPECT_EQ(shown.size(), kept.size()) << "a kept screen that no step shows";
  }
}

// A catalogue new in po/ without its screens is told so.
TEST(Screens, ACatalogueWithoutKeptScreensIsFound) {
  std::vector<std::string> faults;
  EXPECT_TRUE(KeptScreens("xx", faults).empty());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_TRUE(faults[0].starts_with("the language xx has no kept screens in ")) << faults[0];
  faults.clear();
  KeptScreens("de", faults);
  EXPECT_TRUE(faults.empty());
}

}  // namespace
