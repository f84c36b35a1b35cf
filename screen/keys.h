// Keys as the PC keyboard delivers them: the character in the low byte, the
// scan code of a US keyboard in the high byte; extended keys have character 0.
#pragma once

#include <cstdint>

#include "screen/screen.h"

inline constexpr KeyCode KeyBreak = 0x0000;
inline constexpr KeyCode KeyEsc = 0x011B;
inline constexpr KeyCode KeyBackspace = 0x0E08;
inline constexpr KeyCode KeyCtrlBackspace = 0x0E7F;
inline constexpr KeyCode KeyTab = 0x0F09;
inline constexpr KeyCode KeyEnter = 0x1C0D;
inline constexpr KeyCode KeyF1 = 0x3B00;
inline constexpr KeyCode KeyF2 = 0x3C00;
inline constexpr KeyCode KeyF3 = 0x3D00;
inline constexpr KeyCode KeyF4 = 0x3E00;
inline constexpr KeyCode KeyF5 = 0x3F00;
inline constexpr KeyCode KeyF6 = 0x4000;
inline constexpr KeyCode KeyF7 = 0x4100;
inline constexpr KeyCode KeyF8 = 0x4200;
inline constexpr KeyCode KeyF9 = 0x4300;
inline constexpr KeyCode KeyF10 = 0x4400;
inline constexpr KeyCode KeyHome = 0x4700;
inline constexpr KeyCode KeyUp = 0x4800;
inline constexpr KeyCode KeyPgUp = 0x4900;
inline constexpr KeyCode KeyLeft = 0x4B00;
inline constexpr KeyCode KeyRight = 0x4D00;
inline constexpr KeyCode KeyEnd = 0x4F00;
inline constexpr KeyCode KeyDown = 0x5000;
inline constexpr KeyCode KeyPgDn = 0x5100;
inline constexpr KeyCode KeyIns = 0x5200;
inline constexpr KeyCode KeyDel = 0x5300;
inline constexpr KeyCode KeyCtrlLeft = 0x7300;
inline constexpr KeyCode KeyCtrlRight = 0x7400;
inline constexpr KeyCode KeyCtrlEnd = 0x7500;
inline constexpr KeyCode KeyCtrlHome = 0x7700;

// The KeyCode of typing the character c (control characters as Ctrl with
// their letter's scan code; code page 437 characters above 127 with none).
KeyCode CharKey(std::uint8_t c);

inline constexpr std::uint8_t KeyChar(KeyCode key) { return key & 0xFF; }
inline constexpr std::uint8_t KeyScan(KeyCode key) { return key >> 8; }
