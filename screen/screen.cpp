/*
 * Keeps the one screen and the keyboard state in Display, with the drawing and reading calls on
 * top. Drawing changes only Display.Buffer, which reaches the Terminal with the next read, delay,
 * bell or the end of the program. ReadInput filters what the Terminal delivers; ReadKeyStroke and
 * ReadCharOrMouse build on it, and ReadChar on the latter. InitScreen must run before any call
 * that uses the Terminal, as Term is null until then.
 */
#include "screen/screen.h"

#include <algorithm>

#include "runtime/heap.h"
#include "screen/keys.h"
#include "screen/terminal.h"

ScreenState Display;

namespace {

// BreakEnded must be set before Halt, because FinishScreen runs as the exit hook and hands it to
// the Terminal.
[[noreturn]] void EndByBreak() {
  Display.BreakEnded = true;
  Halt(255);
}

// A Ctrl-Break typed while BreakCheck is set ends the program at the next
// ReadChar or Beep, even behind other keys typed before it.
void EndOnTypedBreak() {
  // TakeBreak removes the break from the typed keys, so it is asked only while BreakCheck is set;
  // otherwise the break stays queued for a read.
  if (Display.BreakCheck && Display.Term->TakeBreak()) EndByBreak();
}

void FinishScreen() {
  Display.Term->Finish(Display.Buffer, Display.BreakEnded);
  InstallExitHook(Display.SavedExitHook);
}

// Both edges count, so columns 10 to 19 of rows 5 to 7 take 10 * 3 * 2 = 60 bytes. Reversed edges
// give 0.
std::size_t RegionSize(int left, int top, int right, int bottom) {
  return static_cast<std::size_t>(std::max(0, right - left + 1)) * std::max(0, bottom - top + 1) * 2;
}

}  // namespace

void InitScreen(Terminal& t) {
  // Assigning a whole new state resets every field not named here, and keeps the previous exit
  // hook for FinishScreen to put back.
  Display = ScreenState{.Term = &t, .SavedExitHook = InstallExitHook(FinishScreen)};
}

const ScreenBuffer& Screen() { return Display.Buffer; }

void WriteText(const ShortString& text, int row, int column, Attr attr) {
  Display.Buffer.WriteText(text, row, column, attr);
}

void WriteChars(const ShortString& text, int row, int column) { Display.Buffer.WriteChars(text, row, column); }

void DrawBox(int left, int top, int right, int bottom, Attr frameAttr, Attr headerAttr,
             const ShortString& header) {
  Display.Buffer.DrawBox(left, top, right, bottom, Display.Frame, frameAttr, headerAttr, header);
}

void SetFrameChars(const FrameChars& chars) { Display.Frame = chars; }

// Without allocate, buffer must already point to room for the whole region. A failed allocation
// copies nothing and leaves buffer null, which RestoreRegion ignores.
bool SaveRegion(int left, int top, int right, int bottom, bool allocate, std::uint8_t*& buffer) {
  if (allocate) {
    buffer = static_cast<std::uint8_t*>(HeapAlloc(RegionSize(left, top, right, bottom)));
    if (buffer == nullptr) return false;
  }
  Display.Buffer.CopyOut(left, top, right, bottom, buffer);
  return true;
}

void RestoreRegion(int left, int top, int right, int bottom, bool release, std::uint8_t*& buffer) {
  if (buffer == nullptr) return;
  Display.Buffer.CopyIn(left, top, right, bottom, buffer);
  if (release) {
    // The size is computed again, not stored, so the corners must be those given to SaveRegion.
    HeapFree(buffer, RegionSize(left, top, right, bottom));
    buffer = nullptr;
  }
}

void ClearScreen() { Display.Buffer.Clear(Display.CurrentAttr); }

void ResetAttr() { Display.CurrentAttr = NormalAttr; }

Attr AdaptAttr(Attr attr) { return Display.Term->HasColour() ? attr : MonochromeAttr(attr); }

Attr MonochromeAttr(Attr attr) {
  // Monochrome: a lit background is reverse video, anything else the normal
  // attribute; intensity and blink stay.
  int foreground = attr & 0x07;
  int background = (attr >> 4) & 0x07;
  // Only blink survives in reverse video: 0x1F becomes 0x70. On a black background 0x0C becomes
  // 0x0F below.
  if (background != 0) return static_cast<Attr>(0x70 | (attr & 0x80));
  if (foreground == 0) return static_cast<Attr>(attr & 0x80);
  return static_cast<Attr>(0x07 | (attr & 0x88));
}

void SetCursorPos(int column, int row) {
  Display.Buffer.CursorColumn = column;
  Display.Buffer.CursorRow = row;
}

void SaveCursor(int& position, int& shape) {
  // Row 3, column 10 is packed as 778, and RestoreCursor gets 3 and 10 back by division and
  // remainder. This holds for columns 0 to 255.
  position = Display.Buffer.CursorRow * 256 + Display.Buffer.CursorColumn;
  shape = static_cast<int>(Display.Buffer.Shape);
}

void RestoreCursor(int position, int shape) {
  Display.Buffer.CursorRow = position / 256;
  Display.Buffer.CursorColumn = position % 256;
  Display.Buffer.Shape = static_cast<CursorShape>(shape);
}

void CursorNormal() { Display.Buffer.Shape = CursorShape::Normal; }
void CursorInsert() { Display.Buffer.Shape = CursorShape::Insert; }
void CursorBlock() { Display.Buffer.Shape = CursorShape::Block; }
void CursorHidden() { Display.Buffer.Shape = CursorShape::Hidden; }

InputEvent ReadInput() {
  for (;;) {
    InputEvent event = Display.Term->ReadInput(Display.Buffer);
    // Mouse and paste events leave Key at 0, which equals KeyBreak, so both must be handled before
    // the test for a break.
    if (event.Mouse) {
      // Only the left button's click and the wheel do anything.
      MouseAction action = event.Mouse->Action;
      if (action == MouseAction::Click || action == MouseAction::WheelUp || action == MouseAction::WheelDown)
        return event;
      continue;
    }
    if (event.Pasted) return event;
    if (event.Key == KeyBreak && Display.BreakCheck) EndByBreak();
    if (event.Key == KeyIns) Display.InsertOn = !Display.InsertOn;  // as the PC keyboard toggles it
    return event;
  }
}

// Returns the character and scan code together, and leaves a scan code still owed to ReadChar
// untouched.
KeyCode ReadKeyStroke() {
  for (;;) {
    InputEvent event = ReadInput();
    if (!event.Mouse && !event.Pasted) return event.Key;
  }
}

// An extended key takes two calls: KeyUp (0x4800) gives 0, then 0x48. A mouse report also gives 0,
// so the caller must check mouse first.
std::uint8_t ReadCharOrMouse(std::optional<MouseEvent>& mouse) {
  mouse.reset();
  EndOnTypedBreak();
  if (Display.ScanPending) {
    Display.ScanPending = false;
    return Display.PendingScan;
  }
  InputEvent event = ReadInput();
  while (event.Pasted) event = ReadInput();  // no key: a menu or a question drops it
  if (event.Mouse) {
    mouse = event.Mouse;
    return 0;
  }
  // Reached only with BreakCheck off. Without this test the break, whose character is 0, would
  // pass for an extended key; it is given as Ctrl-C's character instead.
  if (event.Key == KeyBreak) return 3;
  if (KeyChar(event.Key) == 0) {
    Display.ScanPending = true;
    Display.PendingScan = KeyScan(event.Key);
  }
  return KeyChar(event.Key);
}

// A mouse report leaves no scan code pending, so reading on after it keeps the two calls of an
// extended key together.
std::uint8_t ReadChar() {
  for (;;) {
    std::optional<MouseEvent> mouse;
    std::uint8_t c = ReadCharOrMouse(mouse);
    if (!mouse) return c;
  }
}

std::uint8_t KeyFlags() {
  // Insert takes the bit above the lock flags: with CapsLock also on, the result is 0xC0.
  return static_cast<std::uint8_t>((Display.InsertOn ? 0x80 : 0) | Display.Term->LockFlags());
}

// A Ctrl-Break during a wait ends the program as soon as the wait is over,
// and the real terminal cuts the wait short for it.
void DelayMs(unsigned milliseconds) {
  Display.Term->Delay(Display.Buffer, milliseconds, Display.BreakCheck);
  EndOnTypedBreak();
}

void Beep() {
  EndOnTypedBreak();
  Display.Term->Bell(Display.Buffer);
}
