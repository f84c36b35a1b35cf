// What every end does alike, written once: when a frame is due (before a key
// read, before and during a delay, on a bell, at the end), the keys and
// clicks typed ahead with their bound and its bell, Ctrl-Break, delays with
// their Ctrl-Break cut, resizes and whether the window is too small for the
// screen, and the clock. It speaks cells and input events. An end (the real
// terminal, a browser page) derives from it and supplies how a frame, the
// notice and the bell are shown, how it waits for input and hands it over
// as events, the window's size and how a run ends.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "screen/keys.h"
#include "screen/terminal.h"

// Rows and columns of a window; 0 x 0 when they are not known.
struct WindowSize {
  int Rows = 0, Columns = 0;
};

// A window one row short of the screen still shows it, 24 rows at a time.
inline constexpr int MinWindowRows = ScreenHeight - 1;

class TerminalCore : public Terminal {
 public:
  // Milliseconds on a steady clock; the core's own unless a test gives one.
  using Clock = std::function<std::int64_t()>;

  InputEvent ReadInput(const ScreenBuffer& screen) override;
  bool TakeBreak() override;
  void Delay(const ScreenBuffer& screen, unsigned milliseconds, bool breakEnds) override;
  void Bell(const ScreenBuffer& screen) override;
  void Finish(const ScreenBuffer& screen, bool breakEnded) override;

  // Keys and clicks typed ahead wait, up to this many; the rest are dropped
  // with one bell, but a Ctrl-Break is always kept.
  static constexpr std::size_t TypeAhead = 256;
  void SetClock(Clock clock) { clock_ = std::move(clock); }

 protected:
  TerminalCore();

  // The end. Each of the three shows returns false once output has ended for
  // good (the next Service then ends the run).
  virtual bool ShowFrame(const ScreenBuffer& screen) = 0;
  // In place of the screen, in a window of rows x columns too small for it;
  // canQuit while q would lose nothing, as the screen was never seen.
  virtual bool ShowNotice(int rows, int columns, bool canQuit) = 0;
  virtual bool Ring() = 0;
  // Whatever the window shows is to be drawn anew by the next frame.
  virtual void Invalidate() = 0;
  // Waits at most timeoutMs (-1: without limit, 0: not at all) for input, a
  // resize or anything else Service acts on, and takes the input that came;
  // true when some did (input that is gone for good ends the run by Halt).
  // An end may wake sooner, when input it holds becomes whole by time alone.
  virtual bool Wait(int timeoutMs) = 0;
  // The next event of the input taken, whole by now; empty when none is.
  virtual std::optional<InputEvent> Next() = 0;
  // The window's size, read anew.
  virtual WindowSize Size() = 0;
  // Acts on what came from outside (may end the run by Halt, may stop it
  // for a while); true when the window must be drawn anew.
  virtual bool Service() = 0;
  // Takes a resize that came, if one did, without acting on anything else.
  virtual bool TakeResize() = 0;
  // Whether a run is on the terminal, so that Finish has a frame to show.
  virtual bool Live() const = 0;
  // After the last frame: the terminal handed back ("^C" and a line break
  // after it when the end was a Ctrl-Break).
  virtual void Leave(bool breakEnded) = 0;

  // A run begins (every end calls it first): output is open and the window's
  // size is read.
  void Begin();
  std::int64_t Now() const { return clock_(); }
  // A window of known size that cannot show the screen: the notice is shown.
  bool TooSmall() const { return rows_ > 0 && (rows_ < MinWindowRows || columns_ < ScreenWidth); }

 private:
  // The window taken anew: its size read, everything drawn again.
  void Redraw();
  void ReadSize();
  void Serve();
  void Show(const ScreenBuffer& screen);
  void Present(const ScreenBuffer& screen);
  void Collect();
  void Keep(const InputEvent& event);
  void WaitFor(int timeoutMs);

  Clock clock_;
  std::deque<InputEvent> typed_;  // taken, not yet read
  bool dropping_ = false;  // typed_ was full; the bell rang for it
  bool output_ended_ = false;
  int rows_ = 0, columns_ = 0;  // 0: the size is not known
  bool notice_shown_ = false;
  bool screen_shown_ = false;  // once the screen was shown, a key in the notice could lose work
};
