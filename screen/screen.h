// The 80 x 25 text screen and the keyboard, as the rest of the program sees
// them. Everything is drawn into an in-memory screen of cells; a Terminal
// shows it (only when the user can look) and delivers the keys.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/shortstring.h"

using Attr = std::uint8_t;      // foreground bits 0-3, background 4-6, blink 7
using KeyCode = std::uint16_t;  // character low byte, scan code high byte

// Upper-left, lower-left, upper-right, lower-right, horizontal, vertical.
using FrameChars = std::array<std::uint8_t, 6>;

inline constexpr int ScreenWidth = 80;
inline constexpr int ScreenHeight = 25;

enum class CursorShape : std::uint8_t { Normal, Insert, Block, Hidden };

struct ScreenCell {
  std::uint8_t Char = ' ';  // code page 437
  Attr Attribute = 0x07;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

// What a terminal shows: the cells and the hardware cursor. The cursor is
// shown only while it lies on the screen and its shape is not Hidden.
struct ScreenBuffer {
  std::array<std::array<ScreenCell, ScreenWidth>, ScreenHeight> Cells{};  // [row-1][column-1]
  int CursorRow = 1;
  int CursorColumn = 1;
  CursorShape Shape = CursorShape::Normal;

  const ScreenCell& At(int row, int column) const { return Cells[row - 1][column - 1]; }
};

class Terminal;

// Sets every start value and makes terminal the one that shows the screen and
// delivers the keys; installs the exit hook that shows the last frame and
// hands the terminal back at every end of the program.
void InitScreen(Terminal& terminal);
const ScreenBuffer& Screen();

void WriteText(const ShortString& text, int row, int column, Attr attr);
void WriteChars(const ShortString& text, int row, int column);
void DrawBox(int left, int top, int right, int bottom, Attr frameAttr, Attr headerAttr,
             const ShortString& header);
void SetFrameChars(const FrameChars& frame);
inline constexpr FrameChars StartFrameChars = {0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xB3};

// A saved region is a heap block of 2 bytes a cell (character, attribute).
bool SaveRegion(int left, int top, int right, int bottom, bool allocate, std::uint8_t*& buffer);
void RestoreRegion(int left, int top, int right, int bottom, bool release, std::uint8_t*& buffer);

void ClearScreen();
extern Attr CurrentAttr;
void ResetAttr();

extern bool AdaptColours;
Attr AdaptAttr(Attr attr);
// The attribute a monochrome display shows for attr: AdaptAttr's mapping
// where the terminal has no colours.
Attr MonochromeAttr(Attr attr);

void SetCursorPos(int column, int row);
void SaveCursor(int& position, int& shape);  // position = row * 256 + column
void RestoreCursor(int position, int shape);
void CursorNormal();
void CursorInsert();
void CursorBlock();
void CursorHidden();

KeyCode ReadKeyStroke();
std::uint8_t ReadChar();
std::uint8_t KeyFlags();
extern bool BreakCheck;
void DelayMs(unsigned milliseconds);
void Beep();
