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

#include "screen/core.h"
#include "tty/keydecoder.h"
#include "tty/render.h"

// Whether the environment's locale writes UTF-8; the program's own stays as it is.
bool Utf8Locale();

class TtyTerminal : public TerminalCore {
 public:
  // Keys are read from in, the screen drawn on out (which may be in itself).
  // With mouse, on a terminal that can report clicks, it asks for them.
  explicit TtyTerminal(int in = STDIN_FILENO, int out = STDOUT_FILENO, bool mouse = false);
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  // Raw mode and the signal handlers; false, changing nothing, when in is no
  // terminal or what it needs cannot be had (errno says which), such as a
  // file of its own on out's terminal where out is open only for reading.
  // Only one TtyTerminal may be open at a time.
  bool Open();

  std::uint8_t LockFlags() override;
  bool HasColour() override { return options_.Colours != ColourMode::Mono; }

  // Screen row r shows on row r - RowOffset() of the window (0 or 1: a
  // window of 24 rows shows rows 2-25 while row 25 is in use).
  int RowOffset() const { return renderer_.RowOffset(); }

  // The terminating signal that came while the terminal was open, or 0; the
  // program should end by it once the run is over.
  static int EndSignal();

 protected:
  bool ShowFrame(const ScreenBuffer& screen) override;
  bool ShowNotice(int rows, int columns, bool canQuit) override;
  bool Ring() override { return Write("\a"); }
  void Invalidate() override { renderer_.Invalidate(); }
  // Wakes early at the Esc deadline, when a lone Esc is told from a sequence.
  bool Wait(int timeoutMs) override;
  std::optional<InputEvent> Next() override;
  WindowSize Size() override;
  bool Service() override;
  bool TakeResize() override;
  bool Live() const override { return open_; }
  void Leave(bool breakEnded) override;

 private:
  // Open while bytes reach the terminal; then cut short by a signal that
  // ends the program, or gone with the terminal.
  enum class Output { Open, Cut, HungUp };

  TtyTerminal(int in, int out, bool mouse, bool console);
  // Sends every byte, at whatever pace they are taken; false once output has
  // ended for good.
  bool Write(std::string_view bytes);
  // The bytes that came within timeoutMs, if any.
  std::string Read(int timeoutMs);
  // The leave sequence of the window as it is.
  std::string LeaveSequence();
  void DrainWakePipe();
  void FixLeave(int rows);
  void EnterRaw();
  void Suspend();
  void SetAttributes(const termios& settings);
  void Close();
  void AwaitWritable();
  void NoteCut(std::string_view written, std::string_view rest);

  RenderOptions options_;
  bool mouse_;  // click reports are asked for
  Renderer renderer_;
  KeyDecoder decoder_;
  std::deque<InputEvent> ready_;  // decoded before the bytes last read came
  int in_, out_;
  int write_fd_ = -1;  // our own file of out_, or out_ itself
  Output output_ = Output::Open;
  std::string written_tail_;  // the last bytes written, up to 3
  bool console_;  // a Linux console, whose lock state can be read
  // What was in force before Open, for each signal Open catches.
  struct sigaction saved_actions_[NSIG];
  termios saved_{};
  bool open_ = false;
};
