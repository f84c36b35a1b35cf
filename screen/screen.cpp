#include "screen/screen.h"

#include <algorithm>

#include "runtime/heap.h"
#include "runtime/program.h"
#include "screen/keys.h"
#include "screen/terminal.h"

Attr CurrentAttr = 0x07;
bool AdaptColours = true;
bool BreakCheck = true;

namespace {

// No terminal lets a program read the attribute under its cursor, so the
// start attribute is the PC's own: light grey on black.
constexpr Attr kStartAttr = 0x07;

Terminal* terminal = nullptr;
ScreenBuffer screen;
FrameChars frame = StartFrameChars;
bool insert_on = false;
bool scan_pending = false;  // ReadChar owes the scan code of an extended key
std::uint8_t pending_scan = 0;
bool break_ended = false;
ExitHook saved_exit_hook = nullptr;

// Writes go on into the next row and are dropped below the last.
ScreenCell* CellAt(int row, int column) {
  long index = static_cast<long>(row - 1) * ScreenWidth + (column - 1);
  if (index < 0 || index >= long{ScreenWidth} * ScreenHeight) return nullptr;
  return &screen.Cells[index / ScreenWidth][index % ScreenWidth];
}

void PutCell(int row, int column, std::uint8_t c, Attr attr) {
  if (ScreenCell* cell = CellAt(row, column)) *cell = {c, attr};
}

[[noreturn]] void EndByBreak() {
  break_ended = true;
  Halt(255);
}

// A Ctrl-Break typed while BreakCheck is set ends the program at the next
// ReadChar or Beep, even behind other keys typed before it.
void EndOnTypedBreak() {
  if (BreakCheck && terminal->TakeBreak()) EndByBreak();
}

void FinishScreen() {
  terminal->Finish(screen, break_ended);
  InstallExitHook(saved_exit_hook);
}

std::size_t RegionSize(int left, int top, int right, int bottom) {
  return static_cast<std::size_t>(std::max(0, right - left + 1)) * std::max(0, bottom - top + 1) * 2;
}

}  // namespace

void InitScreen(Terminal& t) {
  terminal = &t;
  screen = ScreenBuffer{};
  frame = StartFrameChars;
  CurrentAttr = kStartAttr;
  AdaptColours = true;
  BreakCheck = true;
  insert_on = false;
  scan_pending = false;
  break_ended = false;
  saved_exit_hook = InstallExitHook(FinishScreen);
}

const ScreenBuffer& Screen() { return screen; }

void WriteText(const ShortString& text, int row, int column, Attr attr) {
  for (std::size_t i = 1; i <= text.Length(); ++i)
    PutCell(row, column + static_cast<int>(i) - 1, text.At(i), attr);
}

void WriteChars(const ShortString& text, int row, int column) {
  for (std::size_t i = 1; i <= text.Length(); ++i)
    if (ScreenCell* cell = CellAt(row, column + static_cast<int>(i) - 1)) cell->Char = text.At(i);
}

void DrawBox(int left, int top, int right, int bottom, Attr frameAttr, Attr headerAttr,
             const ShortString& header) {
  for (int column = left + 1; column < right; ++column) {
    PutCell(top, column, frame[4], frameAttr);
    PutCell(bottom, column, frame[4], frameAttr);
  }
  for (int row = top + 1; row < bottom; ++row) {
    PutCell(row, left, frame[5], frameAttr);
    PutCell(row, right, frame[5], frameAttr);
  }
  PutCell(top, left, frame[0], frameAttr);
  PutCell(bottom, left, frame[1], frameAttr);
  PutCell(top, right, frame[2], frameAttr);
  PutCell(bottom, right, frame[3], frameAttr);
  if (!header.Empty()) {
    int width = right - left + 1;
    ShortString shown = header.Copy(1, static_cast<std::size_t>(std::max(0, width - 2)));
    WriteText(shown, top, left + (width - static_cast<int>(shown.Length())) / 2, headerAttr);
  }
}

void SetFrameChars(const FrameChars& chars) { frame = chars; }

bool SaveRegion(int left, int top, int right, int bottom, bool allocate, std::uint8_t*& buffer) {
  if (allocate) {
    buffer = static_cast<std::uint8_t*>(HeapAlloc(RegionSize(left, top, right, bottom)));
    if (buffer == nullptr) return false;
  }
  std::uint8_t* out = buffer;
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) {
      const ScreenCell* cell = CellAt(row, column);
      *out++ = cell ? cell->Char : ' ';
      *out++ = cell ? cell->Attribute : kStartAttr;
    }
  return true;
}

void RestoreRegion(int left, int top, int right, int bottom, bool release, std::uint8_t*& buffer) {
  if (buffer == nullptr) return;
  const std::uint8_t* in = buffer;
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column, in += 2) PutCell(row, column, in[0], in[1]);
  if (release) {
    HeapFree(buffer, RegionSize(left, top, right, bottom));
    buffer = nullptr;
  }
}

void ClearScreen() {
  for (auto& row : screen.Cells) row.fill({' ', CurrentAttr});
  screen.CursorRow = 1;
  screen.CursorColumn = 1;
}

void ResetAttr() { CurrentAttr = kStartAttr; }

Attr AdaptAttr(Attr attr) { return terminal->HasColour() ? attr : MonochromeAttr(attr); }

Attr MonochromeAttr(Attr attr) {
  // Monochrome: a lit background is reverse video, anything else the normal
  // attribute; intensity and blink stay.
  int foreground = attr & 0x07;
  int background = (attr >> 4) & 0x07;
  if (background != 0) return static_cast<Attr>(0x70 | (attr & 0x80));
  if (foreground == 0) return static_cast<Attr>(attr & 0x80);
  return static_cast<Attr>(0x07 | (attr & 0x88));
}

void SetCursorPos(int column, int row) {
  screen.CursorColumn = column;
  screen.CursorRow = row;
}

void SaveCursor(int& position, int& shape) {
  position = screen.CursorRow * 256 + screen.CursorColumn;
  shape = static_cast<int>(screen.Shape);
}

void RestoreCursor(int position, int shape) {
  screen.CursorRow = position / 256;
  screen.CursorColumn = position % 256;
  screen.Shape = static_cast<CursorShape>(shape);
}

void CursorNormal() { screen.Shape = CursorShape::Normal; }
void CursorInsert() { screen.Shape = CursorShape::Insert; }
void CursorBlock() { screen.Shape = CursorShape::Block; }
void CursorHidden() { screen.Shape = CursorShape::Hidden; }

KeyCode ReadKeyStroke() {
  KeyCode key = terminal->ReadKey(screen);
  if (key == KeyBreak && BreakCheck) EndByBreak();
  if (key == KeyIns) insert_on = !insert_on;  // as the PC keyboard toggles it
  return key;
}

std::uint8_t ReadChar() {
  EndOnTypedBreak();
  if (scan_pending) {
    scan_pending = false;
    return pending_scan;
  }
  KeyCode key = ReadKeyStroke();
  if (key == KeyBreak) return 3;
  if (KeyChar(key) == 0) {
    scan_pending = true;
    pending_scan = KeyScan(key);
  }
  return KeyChar(key);
}

std::uint8_t KeyFlags() { return static_cast<std::uint8_t>((insert_on ? 0x80 : 0) | terminal->LockFlags()); }

// A Ctrl-Break during a wait ends the program as soon as the wait is over,
// and the real terminal cuts the wait short for it.
void DelayMs(unsigned milliseconds) {
  terminal->Delay(screen, milliseconds, BreakCheck);
  EndOnTypedBreak();
}

void Beep() {
  EndOnTypedBreak();
  terminal->Bell(screen);
}
