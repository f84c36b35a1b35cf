// The real terminal: a POSIX terminal in raw mode, spoken to in the
// sequences of xterm, which every terminal in use today understands.
//
// Signals are only recorded by their handlers (a flag, and a byte down a
// pipe that every wait also watches); they are acted on here, in the normal
// flow: a terminating signal ends the program through Halt, so the exit hooks
// run and the terminal is restored; a stop restores the terminal first and
// takes it back with a full redraw; a resize redraws.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <string_view>

#include "screen/keydecoder.h"
#include "screen/render.h"
#include "screen/terminal.h"

class TtyTerminal : public Terminal {
 public:
  explicit TtyTerminal(int in = STDIN_FILENO, int out = STDOUT_FILENO);
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  // Raw mode and the signal handlers; false, changing nothing, when in is no
  // terminal. Only one TtyTerminal may be open at a time.
  bool Open();

  KeyCode ReadKey(const ScreenBuffer& screen) override;
  bool TakeBreak() override;
  void Delay(const ScreenBuffer& screen, unsigned milliseconds, bool breakEnds) override;
  void Bell(const ScreenBuffer& screen) override;
  std::uint8_t LockFlags() override;
  bool HasColour() override { return options_.Colours != ColourMode::Mono; }
  void Finish(const ScreenBuffer& screen, bool breakEnded) override;

  // Screen row r shows on row r - RowOffset() of the window (0 or 1: a
  // window of 24 rows shows rows 2-25 while row 25 is in use).
  int RowOffset() const { return renderer_.RowOffset(); }

  // The terminating signal that came while the terminal was open, or 0; the
  // program should end by it once the run is over.
  static int EndSignal();

 private:
  void Service();
  void Show(const ScreenBuffer& screen);
  void Redraw();
  void ReadSize();
  void EnterRaw();
  void Suspend();
  void Close();
  void Wait(int timeoutMs);
  void ReadInput();
  void Collect();
  void Write(std::string_view bytes);

  int in_, out_;
  bool console_;  // a Linux console, whose lock state can be read
  RenderOptions options_;
  Renderer renderer_;
  KeyDecoder decoder_;
  std::deque<KeyCode> typed_;  // decoded, not yet read
  // The signals whose handlers Open puts in force, and what was in force before.
  static constexpr int HandledSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT};
  struct sigaction saved_actions_[std::size(HandledSignals)];
  termios saved_{};
  bool open_ = false;
  int rows_ = 0, columns_ = 0;  // 0: the size is not known
  bool too_small_ = false;
  bool notice_shown_ = false;
  bool screen_shown_ = false;  // once the screen was shown, a key in the notice could lose work
};
