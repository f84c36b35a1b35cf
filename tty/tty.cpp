#include "tty/tty.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/program.h"
#include "screen/cp437.h"
#include "screen/keys.h"

namespace {

// What a fault's handler needs to put the terminal back by itself, as the
// normal flow cannot be trusted after a fault.
struct FaultRestore {
  volatile std::sig_atomic_t Armed = 0;  // the fields below are set
  int In = -1, Out = -1;
  termios Saved{};
  // The leave sequence for the window's size, in two copies: the handler
  // reads the current one while the normal flow may write the other.
  char Leave[2][64] = {};
  std::size_t LeaveLength[2] = {};
  volatile std::sig_atomic_t Current = 0;
  // The bytes that finish a character the last write cut in two: they go
  // before the leave sequence, so that no half character is left showing.
  char Missing[3] = {};
  volatile std::sig_atomic_t MissingLength = 0;
};

// What the signal handlers record or read, and the pipe by which they wake
// every wait: the only state a handler touches.
struct SignalFlags {
  volatile std::sig_atomic_t EndSignal = 0;
  volatile std::sig_atomic_t Resized = 0;
  volatile std::sig_atomic_t Stopped = 0;
  volatile std::sig_atomic_t Continued = 0;
  int WakePipe[2] = {-1, -1};
  FaultRestore Fault{};
};
SignalFlags signals;

// With finish, the rest of a character cut in two first: only where the
// terminal has every byte written before it, which a flush takes away.
void WriteFixedLeave(int fd, bool finish) {
  const int current = signals.Fault.Current;
  const int missing = signals.Fault.MissingLength;
  if (finish && missing > 0) (void)!write(fd, signals.Fault.Missing, static_cast<std::size_t>(missing));
  (void)!write(fd, signals.Fault.Leave[current], signals.Fault.LeaveLength[current]);
}

void CloseWakePipe() {
  close(signals.WakePipe[0]);
  close(signals.WakePipe[1]);
  signals.WakePipe[0] = signals.WakePipe[1] = -1;
}

// The memory of the fault handler's own stack.
alignas(16) char fault_stack[1 << 16];

enum class SignalKind { Other, Flow, End, Fault };

// Every signal whose default action ends the process is caught: the faults
// in their own handler, the rest in the normal flow.
SignalKind KindOf(int signal) {
  switch (signal) {
    case SIGWINCH: case SIGTSTP: case SIGCONT:
      return SignalKind::Flow;
    case SIGSEGV: case SIGBUS: case SIGILL: case SIGFPE: case SIGABRT: case SIGTRAP: case SIGSYS:
      return SignalKind::Fault;
    case SIGTERM: case SIGHUP: case SIGINT: case SIGQUIT: case SIGUSR1: case SIGUSR2: case SIGALRM:
    case SIGVTALRM: case SIGPROF: case SIGIO: case SIGPWR: case SIGXCPU: case SIGXFSZ: case SIGPIPE:
    case SIGSTKFLT:
      return SignalKind::End;
    default:
      return signal >= SIGRTMIN && signal <= SIGRTMAX ? SignalKind::End : SignalKind::Other;
  }
}

void OnSignal(int signal) {
  int saved_errno = errno;
  if (signal == SIGWINCH) signals.Resized = 1;
  else if (signal == SIGTSTP) signals.Stopped = 1;
  else if (signal == SIGCONT) signals.Continued = 1;
  else if (signals.EndSignal == 0) signals.EndSignal = signal;
  char byte = 0;
  if (signals.WakePipe[1] >= 0) (void)!write(signals.WakePipe[1], &byte, 1);
  errno = saved_errno;
}

// Unlike every other handler, this one does the work itself: after a fault
// the normal flow may never run again. It uses only async-signal-safe calls
// and leaves the exit hooks alone; the default action (a core dump, the exit
// status) then follows as if the program had not caught the signal, since
// SA_RESETHAND has put it back: a fault of the code comes again on return,
// one sent by raise or kill is sent again here.
void OnFault(int signal) {
  if (signals.Fault.Armed) {
    tcsetattr(signals.Fault.In, TCSANOW, &signals.Fault.Saved);
    // A terminal that takes nothing now would never get the leave sequence
    // (and a blocking write would hold the end): what it has not taken goes.
    pollfd fd{signals.Fault.Out, POLLOUT, 0};
    const bool stalled = poll(&fd, 1, 0) <= 0;
    if (stalled) tcflush(signals.Fault.Out, TCOFLUSH);
    WriteFixedLeave(signals.Fault.Out, !stalled);
  }
  raise(signal);
}

// A signal that ends the program interrupts whatever waits (no SA_RESTART),
// so that a terminal that takes nothing cannot hold the program.
struct sigaction ActionFor(int signal) {
  struct sigaction action{};
  sigfillset(&action.sa_mask);
  if (KindOf(signal) == SignalKind::Fault) {
    action.sa_handler = OnFault;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  } else {
    action.sa_handler = OnSignal;
    action.sa_flags = KindOf(signal) == SignalKind::Flow ? SA_RESTART : 0;
  }
  return action;
}

// A fault of an overflowed stack needs another stack for its handler; one
// that is already there (a sanitizer's) is kept.
void EnsureFaultStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  stack_t ours{};
  ours.ss_sp = fault_stack;
  ours.ss_size = sizeof fault_stack;
  sigaltstack(&ours, nullptr);
}

// Our own open file of the terminal, to write without blocking: the flags
// of the one we were given are shared with the shell and stay as they are.
// -1 when the terminal cannot be opened again.
int OpenForWriting(int fd) {
  char path[256];
  struct stat given{}, opened{};
  if (ttyname_r(fd, path, sizeof path) != 0 || fstat(fd, &given) != 0) return -1;
  int ours = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (ours >= 0 && (fstat(ours, &opened) != 0 || opened.st_rdev != given.st_rdev)) {
    close(ours);
    ours = -1;
    errno = ENOTTY;  // another device by that name
  }
  return ours;
}

bool IsConsole(int fd) {
  char type = 0;
  return ioctl(fd, KDGKBTYPE, &type) == 0;
}

// From the environment alone, as no terminal description is read: NO_COLOR
// (no-color.org) or a terminal known to have no colours gives none;
// COLORTERM announces 24-bit colour, a TERM of "...256color" the xterm
// indices; every other terminal gets the eight colours.
ColourMode DetectColours(std::string_view term) {
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && *no_colour != '\0') return ColourMode::Mono;
  if (term.empty() || term == "dumb" || term == "vt100" || term == "vt102" || term == "vt220" ||
      term.ends_with("-m") || term.ends_with("-mono"))
    return ColourMode::Mono;
  const char* colour_term = std::getenv("COLORTERM");
  std::string_view colours = colour_term ? colour_term : "";
  if (colours == "truecolor" || colours == "24bit") return ColourMode::Direct;
  if (term.ends_with("256color")) return ColourMode::Indexed;
  return ColourMode::Basic;
}

// screen's terminals erase in the terminal's own background, whatever
// colour is set; tmux's erase in the current one, as xterm's do.
bool ErasesInColour(std::string_view term) {
  return !(term == "screen" || term.starts_with("screen.") || term.starts_with("screen-"));
}

// The vt100 and vt102 and their kin predate erasing characters.
bool ErasesCharacters(std::string_view term) { return !(term.starts_with("vt100") || term.starts_with("vt102")); }

std::string_view TermName() {
  const char* term = std::getenv("TERM");
  return term ? term : "";
}

RenderOptions DetectOptions(bool console) {
  std::string_view term = TermName();
  return {Utf8Locale(), DetectColours(term), console || term.starts_with("linux"), ErasesInColour(term),
          ErasesCharacters(term)};
}

// Terminals that report clicks in the decimal form; the Linux console does not.
bool ReportsClicks(std::string_view term) {
  for (std::string_view family : {"xterm", "screen", "tmux", "rxvt", "alacritty", "foot", "kitty", "wezterm",
                                  "st-", "vte", "gnome", "konsole", "putty", "mlterm"})
    if (term.starts_with(family)) return true;
  return term == "st";
}

bool MouseWanted(bool asked, bool console) {
  return asked && !console && ReportsClicks(TermName());
}

// Click reports (mode 1000) in the decimal form (1006); off again in the
// reverse order.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseModesOff[] = "\x1b[?1006l\x1b[?1000l";
// Pasted text comes between ESC [200~ and ESC [201~ (bracketed paste), so
// that it is told from keys.
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr char kPasteOff[] = "\x1b[?2004l";

// The cursor goes to column 1 below the screen; in a window of 25 rows the
// terminal keeps it on row 25, as a cursor move never scrolls.
constexpr int kLeaveRow = ScreenHeight + 1;

std::string LeaveWith(Renderer& renderer, int row, bool mouse) {
  return kPasteOff + renderer.Leave(row) + (mouse ? kMouseModesOff : "");
}

// The leave sequence of a normal end below the screen, for a window of
// windowRows, as a terminal that was shown nothing yet is sent it: what is
// written when the normal flow cannot be trusted.
std::string LeaveFor(const RenderOptions& options, int windowRows, bool mouse) {
  Renderer renderer(options);
  renderer.SetWindowRows(windowRows);
  return LeaveWith(renderer, kLeaveRow, mouse);
}

}  // namespace

bool Utf8Locale() {
  std::string previous = std::setlocale(LC_CTYPE, nullptr);
  bool utf8 = std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8;
}

TtyTerminal::TtyTerminal(int in, int out, bool mouse) : TtyTerminal(in, out, mouse, IsConsole(in)) {}

// Pastes are bracketed and clicks reported while the terminal is ours; then
// the leave sequence of every end, stop and fault turns both off, whether or
// not they are on at the time.
TtyTerminal::TtyTerminal(int in, int out, bool mouse, bool console)
    : options_(DetectOptions(console)),
      mouse_(MouseWanted(mouse, console)),
      renderer_(options_),
      decoder_(options_.Utf8, mouse_, EscTimeoutOf(std::getenv("ESCDELAY"))),
      in_(in),
      out_(out),
      console_(console) {}

TtyTerminal::~TtyTerminal() {
  if (open_) {
    Write(LeaveSequence());
    Close();
  }
  if (write_fd_ >= 0 && write_fd_ != out_) close(write_fd_);
}

int TtyTerminal::EndSignal() { return signals.EndSignal; }

std::string TtyTerminal::LeaveSequence() {
  return LeaveWith(renderer_, TooSmall() ? renderer_.NoticeRows() + 1 : kLeaveRow, mouse_);
}

bool TtyTerminal::Open() {
  if (open_ || tcgetattr(in_, &saved_) != 0) return false;
  // No handler of ours is in force yet.
  signals = SignalFlags{};
  if (pipe2(signals.WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  if (write_fd_ < 0) {
    write_fd_ = OpenForWriting(out_);
    // out_ itself then, which may be open only for reading when it is
    // standard input: what kept the terminal from being opened again is said.
    if (write_fd_ < 0 && (fcntl(out_, F_GETFL) & O_ACCMODE) == O_RDONLY) {
      const int cause = errno;
      CloseWakePipe();
      errno = cause;
      return false;
    }
    if (write_fd_ < 0) write_fd_ = out_;
  }
  output_ = Output::Open;
  Begin();
  signals.Fault.In = in_;
  signals.Fault.Out = write_fd_;
  signals.Fault.Saved = saved_;
  signals.Fault.Armed = 1;
  EnsureFaultStack();
  for (int signal = 1; signal < NSIG; ++signal)
    if (KindOf(signal) != SignalKind::Other) {
      struct sigaction action = ActionFor(signal);
      sigaction(signal, &action, &saved_actions_[signal]);
    }
  EnterRaw();
  open_ = true;
  return true;
}

// No echo, no line editing, no signals or flow control from keys (so Ctrl-C,
// ^S and ^Q arrive as bytes), no translation of input or output; and
// bracketed paste, and the click reports when wanted.
void TtyTerminal::EnterRaw() {
  termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  SetAttributes(raw);
  Write(kPasteOn);
  if (mouse_) Write(kMouseOn);
}

// After what was written has gone out; at once when a signal cuts that wait.
void TtyTerminal::SetAttributes(const termios& settings) {
  if (tcsetattr(in_, TCSADRAIN, &settings) != 0) tcsetattr(in_, TCSANOW, &settings);
}

void TtyTerminal::Close() {
  signals.Fault.Armed = 0;
  if (output_ == Output::Cut) {
    // The program ends by a signal and the terminal takes nothing: what it
    // has not taken is dropped, and the leave sequence goes only if the
    // terminal takes it now.
    tcflush(out_, TCOFLUSH);
    tcsetattr(in_, TCSANOW, &saved_);
    pollfd fd{write_fd_, POLLOUT, 0};
    if (poll(&fd, 1, 0) > 0) WriteFixedLeave(write_fd_, false);
  } else {
    SetAttributes(saved_);
  }
  for (int signal = 1; signal < NSIG; ++signal)
    if (KindOf(signal) != SignalKind::Other) sigaction(signal, &saved_actions_[signal], nullptr);
  CloseWakePipe();
  open_ = false;
}

// The size, and what a fault or a stalled end will write for it.
WindowSize TtyTerminal::Size() {
  winsize size{};
  WindowSize window;
  if (ioctl(out_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) window = {size.ws_row, size.ws_col};
  renderer_.SetWindowRows(window.Rows);
  FixLeave(window.Rows);
  return window;
}

// What a fault or a stalled end writes: the leave sequence of a normal end
// below the screen, for the window as it is now.
void TtyTerminal::FixLeave(int rows) {
  std::string leave = LeaveFor(options_, rows, mouse_);
  FaultRestore& fault = signals.Fault;
  const int next = 1 - fault.Current;
  fault.LeaveLength[next] = std::min(leave.size(), sizeof fault.Leave[next]);
  std::memcpy(fault.Leave[next], leave.data(), fault.LeaveLength[next]);
  fault.Current = next;
}

void TtyTerminal::DrainWakePipe() {
  char drain[64];
  while (signals.WakePipe[0] >= 0 && read(signals.WakePipe[0], drain, sizeof drain) > 0) {
  }
}

bool TtyTerminal::Service() {
  DrainWakePipe();
  if (signals.EndSignal != 0) Halt(128 + signals.EndSignal);
  if (output_ == Output::HungUp) Halt(1);
  if (signals.Stopped) {
    signals.Stopped = 0;
    Suspend();
  }
  if (!signals.Continued) return false;
  signals.Continued = 0;
  EnterRaw();
  return true;
}

bool TtyTerminal::TakeResize() {
  if (!signals.Resized) return false;
  signals.Resized = 0;
  return true;
}

// The terminal as the shell wants it while the program is stopped.
void TtyTerminal::Suspend() {
  Write(LeaveSequence());
  SetAttributes(saved_);
  struct sigaction stop{};
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, nullptr);
  raise(SIGTSTP);  // returns once continued
  struct sigaction action = ActionFor(SIGTSTP);
  sigaction(SIGTSTP, &action, nullptr);
  tcgetattr(in_, &saved_);  // the shell may have changed its settings meanwhile
  signals.Fault.Saved = saved_;
  signals.Continued = 1;
}

// Every byte goes, at whatever pace the terminal takes them: a full terminal
// is waited for, an interrupted write is made again. Only a hang-up (or an
// error like it) or a signal that ends the program while the terminal takes
// nothing stops the output for good.
bool TtyTerminal::Write(std::string_view bytes) {
  while (output_ == Output::Open && !bytes.empty()) {
    // A write that may block could not be cut short by the signal.
    if (signals.EndSignal != 0 && write_fd_ == out_) output_ = Output::Cut;
    if (output_ != Output::Open) break;
    ssize_t n = write(write_fd_, bytes.data(), bytes.size());
    if (n > 0) {
      NoteCut(bytes.substr(0, static_cast<std::size_t>(n)), bytes.substr(static_cast<std::size_t>(n)));
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      if (signals.EndSignal != 0) output_ = Output::Cut;
      else AwaitWritable();
    } else if (n == 0 || errno != EINTR) {
      output_ = Output::HungUp;
    }
  }
  return bytes.empty();
}

// Keeps the rest of a character that a write ended inside, from what the
// next write would send, for a fault to finish it.
void TtyTerminal::NoteCut(std::string_view written, std::string_view rest) {
  written_tail_.append(written.substr(written.size() - std::min<std::size_t>(written.size(), 3)));
  if (written_tail_.size() > 3) written_tail_.erase(0, written_tail_.size() - 3);
  FaultRestore& fault = signals.Fault;
  fault.MissingLength = 0;
  const std::size_t missing = std::min(Utf8Missing(written_tail_), rest.size());
  std::memcpy(fault.Missing, rest.data(), missing);
  fault.MissingLength = static_cast<std::sig_atomic_t>(missing);
}

// Until the terminal takes more or a signal comes.
void TtyTerminal::AwaitWritable() {
  pollfd fds[2] = {{write_fd_, POLLOUT, 0}, {signals.WakePipe[0], POLLIN, 0}};
  if (poll(fds, 2, -1) > 0 && fds[1].revents != 0) DrainWakePipe();
}

bool TtyTerminal::ShowFrame(const ScreenBuffer& screen) {
  // A frame cut short leaves the terminal showing what no one knows.
  if (Write(renderer_.Frame(screen))) return true;
  renderer_.Invalidate();
  return false;
}

bool TtyTerminal::ShowNotice(int rows, int columns, bool canQuit) {
  return Write(renderer_.Notice(rows, columns, canQuit));
}

bool TtyTerminal::Wait(int timeoutMs) {
  if (auto deadline = decoder_.Deadline()) {
    const int left = static_cast<int>(std::max<std::int64_t>(0, *deadline - Now()));
    timeoutMs = timeoutMs < 0 ? left : std::min(timeoutMs, left);
  }
  const std::string bytes = Read(timeoutMs);
  if (bytes.empty()) return false;
  // Whatever timed out before these bytes came is whole without them.
  while (auto event = decoder_.Next(Now())) ready_.push_back(*event);
  decoder_.Feed(bytes, Now());
  return true;
}

// A report names a place in the window, which shows the screen from its top
// left, one row down in a window a row short.
std::optional<InputEvent> TtyTerminal::Next() {
  std::optional<InputEvent> event;
  if (ready_.empty()) {
    event = decoder_.Next(Now());
  } else {
    event = ready_.front();
    ready_.pop_front();
  }
  if (event && event->Mouse) event->Mouse->Row += renderer_.RowOffset();
  return event;
}

std::string TtyTerminal::Read(int timeoutMs) {
  pollfd fds[2] = {{in_, POLLIN, 0}, {signals.WakePipe[0], POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) <= 0 || fds[0].revents == 0) return {};
  char bytes[256];
  ssize_t n = read(in_, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return {};
  if (n <= 0) Halt(1);  // end of input: the terminal hung up
  return {bytes, static_cast<std::size_t>(n)};
}

std::uint8_t TtyTerminal::LockFlags() {
  char flags = 0;
  if (!console_ || ioctl(in_, KDGKBLED, &flags) != 0) return 0;
  // Scroll, Num and Caps Lock in bits 0-2, as the PC has them in bits 4-6.
  return static_cast<std::uint8_t>((flags & 0x07) << 4);
}

void TtyTerminal::Leave(bool breakEnded) {
  Write(LeaveSequence());
  Close();
  if (breakEnded) Write("^C\r\n");
}
