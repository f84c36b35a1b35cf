#include "web/events.h"

#include <charconv>
#include <string>

#include "screen/cp437.h"
#include "screen/utf8.h"

namespace {

// The keys the page names, without and with Ctrl; Shift changes none of
// them but Tab, and Alt none that the terminal sends as a sequence.
struct NamedKey {
  std::string_view Name;
  KeyCode Plain, Ctrl;
  bool Sequence;  // the terminal sends it as an escape sequence, which Alt does not change
};

constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", KeyUp, KeyCtrlUp, true},        {"ArrowDown", KeyDown, KeyCtrlDown, true},
    {"ArrowLeft", KeyLeft, KeyCtrlLeft, true},  {"ArrowRight", KeyRight, KeyCtrlRight, true},
    {"Home", KeyHome, KeyCtrlHome, true},       {"End", KeyEnd, KeyCtrlEnd, true},
    {"PageUp", KeyPgUp, KeyCtrlPgUp, true},     {"PageDown", KeyPgDn, KeyCtrlPgDn, true},
    {"Insert", KeyIns, KeyCtrlIns, true},       {"Delete", KeyDel, KeyCtrlDel, true},
    {"F1", FunctionKey(1), CtrlFunctionKey(1), true},   {"F2", FunctionKey(2), CtrlFunctionKey(2), true},
    {"F3", FunctionKey(3), CtrlFunctionKey(3), true},   {"F4", FunctionKey(4), CtrlFunctionKey(4), true},
    {"F5", FunctionKey(5), CtrlFunctionKey(5), true},   {"F6", FunctionKey(6), CtrlFunctionKey(6), true},
    {"F7", FunctionKey(7), CtrlFunctionKey(7), true},   {"F8", FunctionKey(8), CtrlFunctionKey(8), true},
    {"F9", FunctionKey(9), CtrlFunctionKey(9), true},   {"F10", FunctionKey(10), CtrlFunctionKey(10), true},
    // A terminal sends these as single bytes, Ctrl or not; with Alt, as Esc and the byte, which is dropped.
    {"Enter", KeyEnter, KeyEnter, false},       {"Escape", KeyEsc, KeyEsc, false},
    {"Backspace", KeyBackspace, KeyBackspace, false}, {"Tab", KeyTab, KeyTab, false},
};

struct Modifiers {
  bool Ctrl = false, Alt = false, Shift = false;
};

// Takes prefix off the front of name when it is there and something follows.
bool Take(std::string_view& name, std::string_view prefix) {
  if (name.size() <= prefix.size() || !name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  return true;
}

// A whole decimal number from 1 to max, nothing else.
std::optional<int> Number(std::string_view text, int max) {
  int n = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || text[0] == '0' || n < 1 || n > max) return std::nullopt;
  return n;
}

// "Click R C", "WheelUp R C", "WheelDown R C" at a cell of the screen.
std::optional<InputEvent> MouseOf(std::string_view event) {
  struct Action {
    std::string_view Name;
    MouseAction Kind;
  };
  static constexpr Action kActions[] = {
      {"Click ", MouseAction::Click}, {"WheelUp ", MouseAction::WheelUp}, {"WheelDown ", MouseAction::WheelDown}};
  for (const Action& action : kActions) {
    if (!event.starts_with(action.Name)) continue;
    std::string_view place = event.substr(action.Name.size());
    const std::size_t space = place.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    auto row = Number(place.substr(0, space), ScreenHeight);
    auto column = Number(place.substr(space + 1), ScreenWidth);
    if (!row || !column) return std::nullopt;
    return MouseEvent{action.Kind, *row, *column};
  }
  return std::nullopt;
}

// One character typed, as the terminal's decoder takes it: printable ASCII
// with its scan code, a character above it by its code page 437 code; with
// Ctrl, a letter or one of @ [ \ ] ^ _ as its control character (Ctrl-C
// being Ctrl-Break).
std::optional<InputEvent> CharacterOf(std::string_view text, const Modifiers& with) {
  const Utf8Char c = ReadUtf8(text, Utf8Rules::Strict);
  if (c.State != Utf8Char::Whole || c.Length != text.size() || with.Alt) return std::nullopt;
  if (with.Ctrl) {
    const char32_t upper = c.Code >= 'a' && c.Code <= 'z' ? c.Code - 0x20 : c.Code;
    if (upper < '@' || upper > '_') return std::nullopt;
    const auto control = static_cast<std::uint8_t>(upper & 0x1F);
    return control == CtrlChar('C') ? KeyBreak : CharKey(control);
  }
  if (c.Code >= 0x20 && c.Code < 0x7F) return CharKey(static_cast<std::uint8_t>(c.Code));
  if (c.Code < 0x80) return std::nullopt;  // control characters come by name
  const std::uint8_t code = UnicodeToCp437(c.Code);
  if (code == 0) return std::nullopt;
  return CharKey(code);
}

}  // namespace

std::optional<InputEvent> PageEvent(std::string_view event) {
  if (event.empty()) return std::nullopt;
  if (event.starts_with("Paste ")) return PasteOf(event.substr(6));
  if (auto mouse = MouseOf(event)) return mouse;
  std::string_view name = event;
  Modifiers with;
  with.Ctrl = Take(name, "Ctrl+");
  with.Alt = Take(name, "Alt+");
  with.Shift = Take(name, "Shift+");
  // Ctrl-C and Pause, with whatever held, so the way out is never lost.
  if (name == "Break") return KeyBreak;
  for (const NamedKey& key : kNamedKeys) {
    if (key.Name != name) continue;
    if (with.Alt && !key.Sequence) return std::nullopt;
    if (key.Plain == KeyTab && with.Shift) return KeyShiftTab;
    return with.Ctrl ? key.Ctrl : key.Plain;
  }
  return CharacterOf(name, with);
}
