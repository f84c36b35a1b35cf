// The whole program on the scripted terminal, driven by any stream of keys,
// clicks and pastes.
// Before every key it reads, the program's invariants must hold; it may end
// only in the ways the program has: Stop or Compute (0), a run-time error of
// the equations (205, 207), Ctrl-Break (255). A stream that runs out ends the
// run as a terminal that hangs up does (1), which is no finding.
//
// The first byte chooses the lock keys (bits 4-6) and a monochrome display
// (bit 0); the second the language, English (0) or one of the catalogues,
// however many there are, so that every translation's texts, widths and
// letters are run too. Every further byte is one key: printable ASCII types
// itself, a control character is its Ctrl key (Ctrl-C the break), the bytes
// from 0x7F to 0xFD choose among the keys that have no character, 0xFE is a
// paste of the bytes after it up to the next 0xFE, and 0xFF is a mouse report
// at a screen place that the two bytes after it choose.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "lang/lang.h"
#include "menus/menus.h"
#include "runtime/heap.h"
#include "screen/keys.h"
#include "screen/scripted.h"
#include "worksheet/tumblix.h"
#include "worksheet/worksheet.h"

namespace {

constexpr KeyCode kExtendedKeys[] = {
    KeyEnter, KeyEsc,  KeyBackspace, KeyUp,      KeyDown,      KeyLeft,     KeyRight,
    KeyHome,  KeyEnd,  KeyPgUp,      KeyPgDn,    KeyIns,       KeyDel,      KeyF1,
    KeyF2,    KeyTab,  KeyCtrlLeft,  KeyCtrlRight, KeyCtrlHome, KeyCtrlEnd, KeyCtrlBackspace};

KeyCode KeyOf(std::uint8_t byte) {
  if (byte == CtrlChar('C')) return KeyBreak;
  if (byte < 0x7F) return CharKey(byte);
  return kExtendedKeys[(byte - 0x7F) % std::size(kExtendedKeys)];
}

// The open panes, bottom to top: each one opened from an entry of the one
// below it, the top one current. The menu's panes number a handful; a longer
// stack has a loop.
void CheckPaneStack(const Menu& menu) {
  std::vector<const MenuPane*> panes;
  for (const PaneStackNode* node = menu.PaneStack; node != nullptr; node = node->Below) {
    FUZZ_CHECK(node->Pane != nullptr);
    FUZZ_CHECK(panes.size() < 16);
    panes.insert(panes.begin(), node->Pane);
  }
  FUZZ_CHECK(menu.CurrentPane == (panes.empty() ? nullptr : panes.back()));
  if (panes.empty()) return;
  FUZZ_CHECK(panes.front() == menu.TopPane);
  for (std::size_t i = 1; i < panes.size(); ++i) {
    bool opened_from_below = false;
    for (const MenuEntry* entry = panes[i - 1]->FirstEntry; entry != nullptr; entry = entry->Next)
      opened_from_below = opened_from_below || entry->SubPane == panes[i];
    FUZZ_CHECK(opened_from_below);
  }
}

// A mouse report: what it is and its row from the first byte, its column
// from the second.
MouseEvent MouseOf(std::uint8_t first, std::uint8_t second) {
  constexpr MouseAction kActions[] = {MouseAction::Click, MouseAction::OtherButton, MouseAction::Release,
                                      MouseAction::WheelUp, MouseAction::WheelDown};
  return {kActions[first / ScreenHeight % std::size(kActions)], 1 + first % ScreenHeight,
          1 + second % ScreenWidth};
}

class CheckedTerminal : public ScriptedTerminal {
 public:
  InputEvent ReadInput(const ScreenBuffer& screen) override {
    CheckInvariants();
    if (KeysLeft() == 0) Halt(1);
    InputEvent event = ScriptedTerminal::ReadInput(screen);
    Frames.clear();  // a long stream would keep thousands of screens
    return event;
  }

 private:
  void CheckInvariants() {
    FUZZ_CHECK(Sheet.CurrentColumn >= 1 && Sheet.CurrentColumn <= 3);
    FUZZ_CHECK(Sheet.CurrentRow >= 1 && Sheet.CurrentRow <= 6);
    for (const auto& column : Sheet.Worksheet)
      for (const Cell& cell : column) FUZZ_CHECK(cell.DisplayText.Length() == 6);
    const Menu* menu = Sheet.CommandMenuTree;
    if (menu == nullptr) {
      FUZZ_CHECK(HeapInUse() == 0);
      return;
    }
    CheckPaneStack(*menu);
    // Closed, the menu holds its tree alone: no saved screen, no stack. Open,
    // it holds at most a saved box and help row for each of a few panes.
    if (menu->PaneStack == nullptr) {
      if (closed_heap_ == 0) closed_heap_ = HeapInUse();
      FUZZ_CHECK(HeapInUse() == closed_heap_);
    } else if (closed_heap_ != 0) {
      FUZZ_CHECK(HeapInUse() <= closed_heap_ + 16 * (2 * ScreenWidth * ScreenHeight));
    }
  }

  std::size_t closed_heap_ = 0;
};

// English, or the catalogue that choice names among all of them.
std::string_view LanguageOf(std::uint8_t choice) {
  std::size_t index = choice % (Catalogues.size() + 1);
  return index == 0 ? EnglishCode : Catalogues[index - 1].Code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  CheckedTerminal term;
  term.Locks = data[0] & 0x70;
  term.Colour = (data[0] & 1) == 0;
  FUZZ_CHECK(SetLanguage(LanguageOf(data[1])));
  std::vector<InputEvent> input;
  for (std::size_t i = 2; i < size; ++i) {
    if (data[i] == 0xFF && i + 2 < size) {
      input.push_back(MouseOf(data[i + 1], data[i + 2]));
      i += 2;
    } else if (data[i] == 0xFE) {
      const auto* end = std::find(data + i + 1, data + size, 0xFE);
      input.push_back(InputEvent(std::string(data + i + 1, end)));
      i = static_cast<std::size_t>(end - data);
    } else {
      input.push_back(KeyOf(data[i]));
    }
  }
  term.AddInput(input);
  int code = RunQuietly([&] { TumblixMain(term); });
  FUZZ_CHECK(code == 0 || code == 1 || code == 205 || code == 207 || code == 255);
  FUZZ_CHECK(term.Finished);
  return 0;
}
