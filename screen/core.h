// What every terminal does alike, written once: a frame through the
// renderer, the bytes read into the key decoder, the key read, Ctrl-Break,
// delays with their Ctrl-Break cut, the Esc deadline, resizes and the notice
// of a window too small. An end (the real terminal, a browser page) derives
// from it and supplies only how bytes go out, how it waits for bytes, the
// window's size, its render options (at construction) and how a run ends.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "tty/keydecoder.h"
#include "tty/render.h"
#include "screen/terminal.h"

// Rows and columns of a window; 0 x 0 when they are not known.
struct WindowSize {
  int Rows = 0, Columns = 0;
};

class TerminalCore : public Terminal {
 public:
  // Milliseconds on a steady clock; the core's own unless a test gives one.
  using Clock = std::function<std::int64_t()>;

  InputEvent ReadInput(const ScreenBuffer& screen) override;
  bool TakeBreak() override;
  void Delay(const ScreenBuffer& screen, unsigned milliseconds, bool breakEnds) override;
  void Bell(const ScreenBuffer& screen) override;
  bool HasColour() override { return options_.Colours != ColourMode::Mono; }
  // No lock state where the end cannot read it.
  std::uint8_t LockFlags() override { return 0; }
  void Finish(const ScreenBuffer& screen, bool breakEnded) override;

  // Screen row r shows on row r - RowOffset() of the window (0 or 1: a
  // window of 24 rows shows rows 2-25 while row 25 is in use).
  int RowOffset() const { return renderer_.RowOffset(); }
  // Keys and clicks typed ahead wait, up to this many; the rest are dropped
  // with one bell, but a Ctrl-Break is always kept.
  static constexpr std::size_t TypeAhead = 256;
  void SetClock(Clock clock) { clock_ = std::move(clock); }

 protected:
  // With mouse, the end reports clicks and the leave sequence turns them off.
  TerminalCore(RenderOptions options, bool mouse, std::int64_t escTimeoutMs = KeyDecoder::EscTimeoutMs);

  // The end. Write sends every byte, at whatever pace they are taken; false
  // once output has ended for good (the next Service then ends the run).
  virtual bool Write(std::string_view bytes) = 0;
  // Waits at most timeoutMs (-1: without limit, 0: not at all) for input
  // bytes, a resize or anything else Service acts on; the bytes read, if any
  // (input that is gone for good ends the run by Halt).
  virtual std::string Wait(int timeoutMs) = 0;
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

  // For the ends: the leave sequence of the window as it is, the sequence
  // that turns click reports on (empty without clicks), the render options.
  std::string LeaveSequence();
  std::string_view MouseOn() const;
  // A run begins (every end calls it first): output is open and the window's
  // size is read.
  void Begin();
  const RenderOptions& Options() const { return options_; }
  bool Mouse() const { return mouse_; }

 private:
  std::int64_t Now() const { return clock_(); }
  // The window taken anew: its size read, everything drawn again.
  void Redraw();
  // A window of known size that cannot show the screen.
  bool TooSmall() const { return rows_ > 0 && (rows_ < MinWindowRows || columns_ < ScreenWidth); }
  void ReadSize();
  void Serve();
  void Show(const ScreenBuffer& screen);
  void Present(const ScreenBuffer& screen);
  void Send(std::string_view bytes);
  void Take(const std::string& bytes);
  void Collect();
  void Keep(const InputEvent& event);
  void WaitFor(int timeoutMs) { Take(Wait(timeoutMs)); }

  RenderOptions options_;
  bool mouse_;
  Renderer renderer_;
  KeyDecoder decoder_;
  Clock clock_;
  std::deque<InputEvent> typed_;  // decoded, not yet read
  bool dropping_ = false;  // typed_ was full; the bell rang for it
  bool output_ended_ = false;
  int rows_ = 0, columns_ = 0;  // 0: the size is not known
  bool notice_shown_ = false;
  bool screen_shown_ = false;  // once the screen was shown, a key in the notice could lose work
};

// The leave sequence of a normal end below the screen, for a window of
// windowRows, as a terminal that was shown nothing yet is sent it: what an
// end writes when its normal flow cannot be trusted.
std::string LeaveFor(const RenderOptions& options, int windowRows, bool mouse);
