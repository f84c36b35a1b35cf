// What the screen layer needs of a terminal. Every call that lets the user
// look (a key read, a delay, a bell, the end) hands over the current screen,
// and the terminal shows whatever changed since it last showed one.
#pragma once

#include <cstdint>

#include "screen/keys.h"
#include "screen/screen.h"

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Shows the screen, then waits for the next key, or mouse report at a
  // screen position. Ctrl-Break is KeyCode 0.
  virtual InputEvent ReadInput(const ScreenBuffer& screen) = 0;
  // Takes a Ctrl-Break out of the keys already typed, without waiting.
  virtual bool TakeBreak() = 0;
  // Shows the screen and waits; with breakEnds, a Ctrl-Break typed meanwhile
  // cuts the wait short (and stays among the typed keys for TakeBreak).
  virtual void Delay(const ScreenBuffer& screen, unsigned milliseconds, bool breakEnds) = 0;
  virtual void Bell(const ScreenBuffer& screen) = 0;
  // CapsLock 0x40, NumLock 0x20 and ScrollLock 0x10, where they can be read.
  virtual std::uint8_t LockFlags() = 0;
  // Whether attributes show as colours; when not, AdaptAttr maps them.
  virtual bool HasColour() = 0;
  // The last frame, then the terminal as it was before the program; "^C" and
  // a line break after it when the end was a Ctrl-Break.
  virtual void Finish(const ScreenBuffer& screen, bool breakEnded) = 0;
};
