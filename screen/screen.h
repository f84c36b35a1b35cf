// The 80 x 25 text screen and the keyboard, as the rest of the program sees
// them. Everything is drawn into an in-memory screen of cells; a Terminal
// shows it (only when the user can look) and delivers the keys.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "runtime/program.h"
#include "runtime/shortstring.h"

using Attr = std::uint8_t;      // foreground bits 0-3, background 4-6, blink 7
using KeyCode = std::uint16_t;  // character low byte, scan code high byte

// Upper-left, lower-left, upper-right, lower-right, horizontal, vertical.
using FrameChars = std::array<std::uint8_t, 6>;

inline constexpr int ScreenWidth = 80;
inline constexpr int ScreenHeight = 25;

enum class CursorShape : std::uint8_t { Normal, Insert, Block, Hidden };

// Light grey on black: the PC's own attribute, and the start attribute, as no
// terminal lets a program read the one under its cursor.
inline constexpr Attr NormalAttr = 0x07;

struct ScreenCell {
  std::uint8_t Char = ' ';  // code page 437
  Attr Attribute = NormalAttr;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

// What a terminal shows: the cells and the hardware cursor. The cursor is
// shown only while it lies on the screen and its shape is not Hidden.
// Drawing writes go on into the next row and are dropped below the last.
struct ScreenBuffer {
  std::array<std::array<ScreenCell, ScreenWidth>, ScreenHeight> Cells{};  // [row-1][column-1]
  int CursorRow = 1;
  int CursorColumn = 1;
  CursorShape Shape = CursorShape::Normal;

  const ScreenCell& At(int row, int column) const { return Cells[row - 1][column - 1]; }

  void Put(int row, int column, std::uint8_t c, Attr attr);
  void WriteText(const ShortString& text, int row, int column, Attr attr);
  // The characters only; each cell keeps its attribute.
  void WriteChars(const ShortString& text, int row, int column);
  void DrawBox(int left, int top, int right, int bottom, const FrameChars& frame, Attr frameAttr,
               Attr headerAttr, const ShortString& header);
  // Every cell blank in attr, the cursor at the top left.
  void Clear(Attr attr);
  // A region as 2 bytes a cell (character, attribute), row by row; cells off
  // the screen read as blanks.
  void CopyOut(int left, int top, int right, int bottom, std::uint8_t* bytes) const;
  void CopyIn(int left, int top, int right, int bottom, const std::uint8_t* bytes);
};

inline constexpr FrameChars StartFrameChars = {0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xB3};

class Terminal;
struct InputEvent;  // screen/keys.h
struct MouseEvent;

// Everything the screen layer keeps: the one screen the terminal shows, and
// what the drawing calls and key reads below work with.
struct ScreenState {
  Terminal* Term = nullptr;
  ScreenBuffer Buffer{};
  FrameChars Frame = StartFrameChars;
  Attr CurrentAttr = NormalAttr;
  bool AdaptColours = true;
  bool BreakCheck = true;
  bool InsertOn = false;
  bool ScanPending = false;  // ReadChar owes the scan code of an extended key
  std::uint8_t PendingScan = 0;
  bool BreakEnded = false;
  ExitHook SavedExitHook = nullptr;
};
extern ScreenState Display;

// Sets every start value and makes terminal the one that shows the screen and
// delivers the keys; installs the exit hook that shows the last frame and
// hands the terminal back at every end of the program.
void InitScreen(Terminal& terminal);
const ScreenBuffer& Screen();

// Drawing on the one screen.
void WriteText(const ShortString& text, int row, int column, Attr attr);
void WriteChars(const ShortString& text, int row, int column);
void DrawBox(int left, int top, int right, int bottom, Attr frameAttr, Attr headerAttr,
             const ShortString& header);
void SetFrameChars(const FrameChars& frame);

// A saved region is a heap block of 2 bytes a cell (character, attribute).
bool SaveRegion(int left, int top, int right, int bottom, bool allocate, std::uint8_t*& buffer);
void RestoreRegion(int left, int top, int right, int bottom, bool release, std::uint8_t*& buffer);

void ClearScreen();
void ResetAttr();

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

// Mouse reports come to the callers that take them: a click of the left
// button and a turn of the wheel end the wait of ReadInput (and come back in
// place of the key) and of ReadCharOrMouse (in mouse, the result then 0). The
// other reads pass over every report, as a click is no key. A paste comes
// back from ReadInput alone; every other read passes over it.
InputEvent ReadInput();
std::uint8_t ReadCharOrMouse(std::optional<MouseEvent>& mouse);
KeyCode ReadKeyStroke();
std::uint8_t ReadChar();
std::uint8_t KeyFlags();
void DelayMs(unsigned milliseconds);
void Beep();
