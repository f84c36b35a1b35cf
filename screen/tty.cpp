#include "screen/tty.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/program.h"
#include "screen/keys.h"

namespace {

// What the signal handler records, and the pipe by which it wakes every
// wait: the only state a handler touches.
struct SignalFlags {
  volatile std::sig_atomic_t EndSignal = 0;
  volatile std::sig_atomic_t Resized = 0;
  volatile std::sig_atomic_t Stopped = 0;
  volatile std::sig_atomic_t Continued = 0;
  int WakePipe[2] = {-1, -1};
};
SignalFlags signals;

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

struct sigaction OurAction() {
  struct sigaction action{};
  action.sa_handler = OnSignal;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return action;
}

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool IsConsole(int fd) {
  char type = 0;
  return ioctl(fd, KDGKBTYPE, &type) == 0;
}

bool Utf8Locale() {
  std::string previous = std::setlocale(LC_CTYPE, nullptr);
  bool utf8 = std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8;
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

RenderOptions DetectOptions(bool console) {
  const char* term_env = std::getenv("TERM");
  std::string_view term = term_env ? term_env : "";
  return {Utf8Locale(), DetectColours(term), console || term.starts_with("linux"), ErasesInColour(term)};
}

// The cursor goes to column 1 below the screen; in a window of 25 rows the
// terminal keeps it on row 25, as a cursor move never scrolls.
constexpr int kLeaveRow = ScreenHeight + 1;

}  // namespace

TtyTerminal::TtyTerminal(int in, int out)
    : in_(in), out_(out), console_(IsConsole(in)), options_(DetectOptions(console_)),
      renderer_(options_), decoder_(options_.Utf8) {}

TtyTerminal::~TtyTerminal() {
  if (!open_) return;
  Write(renderer_.Leave(too_small_ ? renderer_.NoticeRows() + 1 : kLeaveRow));
  Close();
}

int TtyTerminal::EndSignal() { return signals.EndSignal; }

bool TtyTerminal::Open() {
  if (open_ || tcgetattr(in_, &saved_) != 0) return false;
  // No handler of ours is in force yet.
  signals = SignalFlags{};
  if (pipe2(signals.WakePipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  struct sigaction action = OurAction();
  for (std::size_t i = 0; i < std::size(HandledSignals); ++i) sigaction(HandledSignals[i], &action, &saved_actions_[i]);
  EnterRaw();
  ReadSize();
  open_ = true;
  return true;
}

// No echo, no line editing, no signals or flow control from keys (so Ctrl-C,
// ^S and ^Q arrive as bytes), no translation of input or output.
void TtyTerminal::EnterRaw() {
  termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(in_, TCSADRAIN, &raw);
}

void TtyTerminal::Close() {
  tcsetattr(in_, TCSADRAIN, &saved_);
  for (std::size_t i = 0; i < std::size(HandledSignals); ++i) sigaction(HandledSignals[i], &saved_actions_[i], nullptr);
  close(signals.WakePipe[0]);
  close(signals.WakePipe[1]);
  signals.WakePipe[0] = signals.WakePipe[1] = -1;
  open_ = false;
}

void TtyTerminal::ReadSize() {
  winsize size{};
  if (ioctl(out_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    rows_ = columns_ = 0;
  }
  too_small_ = rows_ > 0 && (rows_ < MinWindowRows || columns_ < ScreenWidth);
  renderer_.SetWindowRows(rows_);
}

void TtyTerminal::Redraw() {
  ReadSize();
  notice_shown_ = false;
  renderer_.Invalidate();
}

void TtyTerminal::Service() {
  char drain[64];
  while (signals.WakePipe[0] >= 0 && read(signals.WakePipe[0], drain, sizeof drain) > 0) {
  }
  if (signals.EndSignal != 0) Halt(128 + signals.EndSignal);
  if (signals.Stopped) {
    signals.Stopped = 0;
    Suspend();
  }
  if (signals.Continued) {
    signals.Continued = 0;
    EnterRaw();
    Redraw();
  }
  if (signals.Resized) {
    signals.Resized = 0;
    Redraw();
  }
}

// The terminal as the shell wants it while the program is stopped.
void TtyTerminal::Suspend() {
  Write(renderer_.Leave(too_small_ ? renderer_.NoticeRows() + 1 : kLeaveRow));
  tcsetattr(in_, TCSADRAIN, &saved_);
  struct sigaction stop{};
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, nullptr);
  raise(SIGTSTP);  // returns once continued
  struct sigaction action = OurAction();
  sigaction(SIGTSTP, &action, nullptr);
  tcgetattr(in_, &saved_);  // the shell may have changed its settings meanwhile
  signals.Continued = 1;
}

void TtyTerminal::Show(const ScreenBuffer& screen) {
  if (!too_small_) {
    Write(renderer_.Frame(screen));
    screen_shown_ = true;
  } else if (!notice_shown_) {
    Write(renderer_.Notice(rows_, columns_, !screen_shown_));
    notice_shown_ = true;
  }
}

void TtyTerminal::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(out_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal went away; there is no one to tell
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TtyTerminal::Collect() {
  while (auto key = decoder_.Next(NowMs())) typed_.push_back(*key);
}

void TtyTerminal::ReadInput() {
  char bytes[256];
  ssize_t n = read(in_, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) Halt(1);  // end of input: the terminal hung up
  // Whatever timed out before these bytes came is complete without them.
  Collect();
  decoder_.Feed({bytes, static_cast<std::size_t>(n)}, NowMs());
  Collect();
}

void TtyTerminal::Wait(int timeoutMs) {
  pollfd fds[2] = {{in_, POLLIN, 0}, {signals.WakePipe[0], POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) > 0 && fds[0].revents != 0) ReadInput();
}

KeyCode TtyTerminal::ReadKey(const ScreenBuffer& screen) {
  for (;;) {
    Service();
    Show(screen);
    Collect();
    while (!typed_.empty()) {
      KeyCode key = typed_.front();
      typed_.pop_front();
      // Keys typed while the screen cannot be seen are not taken, except
      // the one that ends the program; before it was ever seen, q or Esc
      // leaves it, as nothing is lost yet.
      if (!too_small_ || key == KeyBreak) return key;
      std::uint8_t c = key & 0xFF;
      if (!screen_shown_ && (c == 'q' || c == 'Q' || key == KeyEsc)) Halt(0);
    }
    auto deadline = decoder_.Deadline();
    Wait(deadline ? static_cast<int>(std::max<std::int64_t>(0, *deadline - NowMs())) : -1);
  }
}

bool TtyTerminal::TakeBreak() {
  Service();
  pollfd fd{in_, POLLIN, 0};
  if (poll(&fd, 1, 0) > 0) ReadInput();
  Collect();
  for (auto key = typed_.begin(); key != typed_.end(); ++key)
    if (*key == KeyBreak) {
      typed_.erase(key);
      return true;
    }
  return false;
}

void TtyTerminal::Delay(const ScreenBuffer& screen, unsigned milliseconds, bool breakEnds) {
  Service();
  Show(screen);
  std::int64_t end = NowMs() + milliseconds;
  for (std::int64_t left; (left = end - NowMs()) > 0;) {
    Wait(static_cast<int>(left));  // keys typed meanwhile are kept for later
    Service();
    Show(screen);
    Collect();
    if (breakEnds && std::find(typed_.begin(), typed_.end(), KeyBreak) != typed_.end()) return;
  }
}

void TtyTerminal::Bell(const ScreenBuffer& screen) {
  Service();
  Show(screen);
  Write("\a");
}

std::uint8_t TtyTerminal::LockFlags() {
  char flags = 0;
  if (!console_ || ioctl(in_, KDGKBLED, &flags) != 0) return 0;
  // Scroll, Num and Caps Lock in bits 0-2, as the PC has them in bits 4-6.
  return static_cast<std::uint8_t>((flags & 0x07) << 4);
}

void TtyTerminal::Finish(const ScreenBuffer& screen, bool breakEnded) {
  if (!open_) return;
  if (signals.Resized) {
    signals.Resized = 0;
    Redraw();
  }
  Show(screen);
  Write(renderer_.Leave(too_small_ ? renderer_.NoticeRows() + 1 : kLeaveRow));
  Close();
  if (breakEnded) Write("^C\r\n");
}
