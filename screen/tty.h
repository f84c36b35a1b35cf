// The real terminal: a POSIX terminal in raw mode, spoken to in the
// sequences of xterm, which every terminal in use today understands.
//
// Signals are only recorded by their handlers (a flag, and a byte down a
// pipe that every wait also watches); they are acted on here, in the normal
// flow: a terminating signal ends the program through Halt, so the exit hooks
// run and the terminal is restored; a stop restores the terminal first and
// takes it back with a full redraw; a resize redraws. A fault (SEGV, BUS,
// ILL, FPE, ABRT, TRAP, SYS) is the exception: its handler restores the
// terminal itself.
//
// Output is written through an open file of our own, without blocking, so
// that a terminal that takes nothing cannot hold a program that is told to
// end; the file we were given keeps its flags.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <string>
#include <string_view>

#include "screen/keydecoder.h"
#include "screen/render.h"
#include "screen/terminal.h"

// Whether the environment's locale writes UTF-8; the program's own stays as it is.
bool Utf8Locale();

class TtyTerminal : public Terminal {
 public:
  // With mouse, on a terminal that can report clicks, it asks for them.
  explicit TtyTerminal(int in = STDIN_FILENO, int out = STDOUT_FILENO, bool mouse = false);
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  // Raw mode and the signal handlers; false, changing nothing, when in is no
  // terminal. Only one TtyTerminal may be open at a time.
  bool Open();

  InputEvent ReadInput(const ScreenBuffer& screen) override;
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
  // Open while bytes reach the terminal; then cut short by a signal that
  // ends the program, or gone with the terminal.
  enum class Output { Open, Cut, HungUp };

  void Service();
  void DrainWakePipe();
  void Show(const ScreenBuffer& screen);
  void Present(const ScreenBuffer& screen);
  std::string LeaveSequence();
  // A window of known size that cannot show the screen.
  bool TooSmall() const { return rows_ > 0 && (rows_ < MinWindowRows || columns_ < ScreenWidth); }
  void Redraw();
  void TakeResize();  // a redraw for the window's new size, if one came
  void ReadSize();
  void FixLeave();
  void EnterRaw();
  void Suspend();
  void SetAttributes(const termios& settings);
  void Close();
  void Wait(int timeoutMs);
  void ReadBytes();
  void Collect();
  bool Write(std::string_view bytes);
  void AwaitWritable();

  int in_, out_;
  int write_fd_ = -1;  // our own file of out_, or out_ itself
  Output output_ = Output::Open;
  bool console_;  // a Linux console, whose lock state can be read
  // Clicks are reported while the terminal is ours; then the leave sequence
  // of every end, stop and fault turns the reports off, whether or not they
  // are on at the time.
  bool mouse_;
  RenderOptions options_;
  Renderer renderer_;
  KeyDecoder decoder_;
  std::deque<InputEvent> typed_;  // decoded, not yet read
  // What was in force before Open, for each signal Open catches.
  struct sigaction saved_actions_[NSIG];
  termios saved_{};
  bool open_ = false;
  int rows_ = 0, columns_ = 0;  // 0: the size is not known
  bool notice_shown_ = false;
  bool screen_shown_ = false;  // once the screen was shown, a key in the notice could lose work
};
