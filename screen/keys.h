// Keys as the PC keyboard delivers them: the character in the low byte, the
// scan code of a US keyboard in the high byte; extended keys have character 0.
// Every spelling of a key (KeyCode, scan code, menu key) comes from the
// names here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "screen/screen.h"

// Control characters: the letter typed with Ctrl, and the named ones.
constexpr std::uint8_t CtrlChar(char letter) { return static_cast<std::uint8_t>(letter & 0x1F); }
inline constexpr std::uint8_t CharBackspace = CtrlChar('H');
inline constexpr std::uint8_t CharTab = CtrlChar('I');
inline constexpr std::uint8_t CharEnter = CtrlChar('M');
inline constexpr std::uint8_t CharEsc = 27;
inline constexpr std::uint8_t CharDel = 127;  // Ctrl-Backspace

// Scan codes of the keys the program names.
enum : std::uint8_t {
  ScanEsc = 0x01,
  ScanBackspace = 0x0E,
  ScanTab = 0x0F,
  ScanEnter = 0x1C,
  ScanF1 = 0x3B,  // F1..F10 follow one another
  ScanHome = 0x47,
  ScanUp = 0x48,
  ScanPgUp = 0x49,
  ScanLeft = 0x4B,
  ScanRight = 0x4D,
  ScanEnd = 0x4F,
  ScanDown = 0x50,
  ScanPgDn = 0x51,
  ScanIns = 0x52,
  ScanDel = 0x53,
  ScanCtrlF1 = 0x5E,  // Ctrl-F1..Ctrl-F10 follow one another
  ScanCtrlLeft = 0x73,
  ScanCtrlRight = 0x74,
  ScanCtrlEnd = 0x75,
  ScanCtrlPgDn = 0x76,
  ScanCtrlHome = 0x77,
  ScanCtrlPgUp = 0x84,
  ScanCtrlUp = 0x8D,
  ScanCtrlDown = 0x91,
  ScanCtrlIns = 0x92,
  ScanCtrlDel = 0x93,
};

constexpr KeyCode MakeKey(std::uint8_t scan, std::uint8_t c) { return static_cast<KeyCode>(scan << 8 | c); }
// An extended key: a scan code without a character.
constexpr KeyCode ExtendedKey(std::uint8_t scan) { return MakeKey(scan, 0); }
constexpr std::uint8_t KeyChar(KeyCode key) { return key & 0xFF; }
constexpr std::uint8_t KeyScan(KeyCode key) { return key >> 8; }

inline constexpr KeyCode KeyBreak = 0x0000;
inline constexpr KeyCode KeyEsc = MakeKey(ScanEsc, CharEsc);
inline constexpr KeyCode KeyBackspace = MakeKey(ScanBackspace, CharBackspace);
inline constexpr KeyCode KeyCtrlBackspace = MakeKey(ScanBackspace, CharDel);
inline constexpr KeyCode KeyTab = MakeKey(ScanTab, CharTab);
inline constexpr KeyCode KeyShiftTab = ExtendedKey(ScanTab);
inline constexpr KeyCode KeyEnter = MakeKey(ScanEnter, CharEnter);
// F1..F10 for n = 1..10.
constexpr KeyCode FunctionKey(int n) { return ExtendedKey(static_cast<std::uint8_t>(ScanF1 + n - 1)); }
constexpr KeyCode CtrlFunctionKey(int n) { return ExtendedKey(static_cast<std::uint8_t>(ScanCtrlF1 + n - 1)); }
inline constexpr KeyCode KeyF1 = FunctionKey(1);
inline constexpr KeyCode KeyF2 = FunctionKey(2);
inline constexpr KeyCode KeyF3 = FunctionKey(3);
inline constexpr KeyCode KeyF4 = FunctionKey(4);
inline constexpr KeyCode KeyF5 = FunctionKey(5);
inline constexpr KeyCode KeyF6 = FunctionKey(6);
inline constexpr KeyCode KeyF7 = FunctionKey(7);
inline constexpr KeyCode KeyF8 = FunctionKey(8);
inline constexpr KeyCode KeyF9 = FunctionKey(9);
inline constexpr KeyCode KeyF10 = FunctionKey(10);
inline constexpr KeyCode KeyHome = ExtendedKey(ScanHome);
inline constexpr KeyCode KeyUp = ExtendedKey(ScanUp);
inline constexpr KeyCode KeyPgUp = ExtendedKey(ScanPgUp);
inline constexpr KeyCode KeyLeft = ExtendedKey(ScanLeft);
inline constexpr KeyCode KeyRight = ExtendedKey(ScanRight);
inline constexpr KeyCode KeyEnd = ExtendedKey(ScanEnd);
inline constexpr KeyCode KeyDown = ExtendedKey(ScanDown);
inline constexpr KeyCode KeyPgDn = ExtendedKey(ScanPgDn);
inline constexpr KeyCode KeyIns = ExtendedKey(ScanIns);
inline constexpr KeyCode KeyDel = ExtendedKey(ScanDel);
inline constexpr KeyCode KeyCtrlLeft = ExtendedKey(ScanCtrlLeft);
inline constexpr KeyCode KeyCtrlRight = ExtendedKey(ScanCtrlRight);
inline constexpr KeyCode KeyCtrlEnd = ExtendedKey(ScanCtrlEnd);
inline constexpr KeyCode KeyCtrlPgDn = ExtendedKey(ScanCtrlPgDn);
inline constexpr KeyCode KeyCtrlHome = ExtendedKey(ScanCtrlHome);
inline constexpr KeyCode KeyCtrlPgUp = ExtendedKey(ScanCtrlPgUp);
inline constexpr KeyCode KeyCtrlUp = ExtendedKey(ScanCtrlUp);
inline constexpr KeyCode KeyCtrlDown = ExtendedKey(ScanCtrlDown);
inline constexpr KeyCode KeyCtrlIns = ExtendedKey(ScanCtrlIns);
inline constexpr KeyCode KeyCtrlDel = ExtendedKey(ScanCtrlDel);

// The KeyCode of typing the character c (control characters as Ctrl with
// their letter's scan code; code page 437 characters above 127 with none).
KeyCode CharKey(std::uint8_t c);

// The menus' form of a key, one byte: the character, or for an extended key
// its scan code with the high bit set, as two ReadChar calls deliver it.
using MenuKey = std::uint8_t;
constexpr MenuKey ExtendedMenuKey(std::uint8_t scan) { return static_cast<MenuKey>(scan | 0x80); }
inline constexpr MenuKey MenuEnter = CharEnter;
inline constexpr MenuKey MenuEsc = CharEsc;
inline constexpr MenuKey MenuHome = ExtendedMenuKey(ScanHome);
inline constexpr MenuKey MenuUp = ExtendedMenuKey(ScanUp);
inline constexpr MenuKey MenuLeft = ExtendedMenuKey(ScanLeft);
inline constexpr MenuKey MenuRight = ExtendedMenuKey(ScanRight);
inline constexpr MenuKey MenuEnd = ExtendedMenuKey(ScanEnd);
inline constexpr MenuKey MenuDown = ExtendedMenuKey(ScanDown);

// A mouse report, at the terminal's row and column (from 1). Only a click of
// the left button and the wheel do anything; the rest is told apart so that
// it can be ignored.
enum class MouseAction : std::uint8_t { Click, OtherButton, Release, WheelUp, WheelDown };

struct MouseEvent {
  MouseAction Action;
  int Row;
  int Column;
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// A paste keeps this much of its text; the rest is dropped.
inline constexpr std::size_t MaxPaste = 64 * 1024;

// What a terminal delivers: a key, a mouse report, or text pasted, in code
// page 437 with its line breaks and tabs as they came (at most MaxPaste).
struct InputEvent {
  KeyCode Key = 0;
  std::optional<MouseEvent> Mouse;
  bool Pasted = false;
  std::string Text;  // what was pasted

  InputEvent(KeyCode key) : Key(key) {}
  InputEvent(MouseEvent mouse) : Mouse(mouse) {}
  explicit InputEvent(std::string pasted) : Pasted(true), Text(std::move(pasted)) {}
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// A paste of UTF-8 text, its first MaxPaste bytes taken as typed characters
// are: those code page 437 holds, the rest dropped; the control characters
// stay, for the reader to tell lines apart.
InputEvent PasteOf(std::string_view utf8);
