#include "screen/core.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "runtime/program.h"
#include "screen/keys.h"

namespace {

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Click reports (mode 1000) in the decimal form (1006); off again in the
// reverse order.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseModesOff[] = "\x1b[?1006l\x1b[?1000l";

// The cursor goes to column 1 below the screen; in a window of 25 rows the
// terminal keeps it on row 25, as a cursor move never scrolls.
constexpr int kLeaveRow = ScreenHeight + 1;

std::string LeaveWith(Renderer& renderer, int row, bool mouse) {
  return renderer.Leave(row) + (mouse ? kMouseModesOff : "");
}

}  // namespace

std::string LeaveFor(const RenderOptions& options, int windowRows, bool mouse) {
  Renderer renderer(options);
  renderer.SetWindowRows(windowRows);
  return LeaveWith(renderer, kLeaveRow, mouse);
}

TerminalCore::TerminalCore(RenderOptions options, bool mouse, std::int64_t escTimeoutMs)
    : options_(options), mouse_(mouse), renderer_(options_), decoder_(options_.Utf8, mouse_, escTimeoutMs),
      clock_(SteadyMs) {}

std::string TerminalCore::LeaveSequence() {
  return LeaveWith(renderer_, TooSmall() ? renderer_.NoticeRows() + 1 : kLeaveRow, mouse_);
}

std::string_view TerminalCore::MouseOn() const { return mouse_ ? kMouseOn : ""; }

void TerminalCore::Begin() {
  output_ended_ = false;
  ReadSize();
}

void TerminalCore::ReadSize() {
  WindowSize size = Size();
  rows_ = size.Rows;
  columns_ = size.Columns;
  renderer_.SetWindowRows(rows_);
}

void TerminalCore::Redraw() {
  ReadSize();
  notice_shown_ = false;
  renderer_.Invalidate();
}

void TerminalCore::Serve() {
  if (Service()) Redraw();
  if (TakeResize()) Redraw();
}

void TerminalCore::Send(std::string_view bytes) {
  if (!Write(bytes)) output_ended_ = true;
}

void TerminalCore::Show(const ScreenBuffer& screen) {
  if (!TooSmall()) {
    // A frame cut short leaves the terminal showing what no one knows.
    if (!Write(renderer_.Frame(screen))) {
      output_ended_ = true;
      renderer_.Invalidate();
    }
    screen_shown_ = true;
  } else if (!notice_shown_) {
    notice_shown_ = Write(renderer_.Notice(rows_, columns_, !screen_shown_));
    output_ended_ = output_ended_ || !notice_shown_;
  }
}

// Shows the screen; when output has ended, so does the run.
void TerminalCore::Present(const ScreenBuffer& screen) {
  Show(screen);
  if (output_ended_) Serve();
}

void TerminalCore::Collect() {
  while (auto event = decoder_.Next(Now())) {
    // A report names a place in the window, which shows the screen from its
    // top left, one row down in a window a row short; beyond the screen it
    // points at nothing.
    if (auto& mouse = event->Mouse) {
      mouse->Row += RowOffset();
      if (mouse->Row > ScreenHeight || mouse->Column > ScreenWidth) continue;
    }
    Keep(*event);
  }
}

// As a PC's full keyboard buffer did: what does not fit is dropped, with one
// bell each time the dropping starts. A Ctrl-Break finds a place whatever
// is typed before it, so the way out is never lost.
void TerminalCore::Keep(const InputEvent& event) {
  if (typed_.size() < TypeAhead) {
    dropping_ = false;
  } else if (!(event == KeyBreak) || std::find(typed_.begin(), typed_.end(), KeyBreak) != typed_.end()) {
    if (!std::exchange(dropping_, true)) Send("\a");
    return;
  }
  typed_.push_back(event);
}

void TerminalCore::Take(const std::string& bytes) {
  if (bytes.empty()) return;
  // Whatever timed out before these bytes came is complete without them.
  Collect();
  decoder_.Feed(bytes, Now());
  Collect();
}

InputEvent TerminalCore::ReadInput(const ScreenBuffer& screen) {
  for (;;) {
    Serve();
    Present(screen);
    Collect();
    while (!typed_.empty()) {
      InputEvent event = typed_.front();
      typed_.pop_front();
      // Keys typed and clicks made while the screen cannot be seen are not
      // taken, except the key that ends the program; before it was ever
      // seen, q or Esc leaves it, as nothing is lost yet.
      if (!TooSmall() || event == KeyBreak) return event;
      std::uint8_t c = KeyChar(event.Key);
      if (!event.Mouse && !screen_shown_ && (c == 'q' || c == 'Q' || event == KeyEsc)) Halt(0);
    }
    auto deadline = decoder_.Deadline();
    WaitFor(deadline ? static_cast<int>(std::max<std::int64_t>(0, *deadline - Now())) : -1);
  }
}

bool TerminalCore::TakeBreak() {
  Serve();
  WaitFor(0);
  Collect();
  for (auto key = typed_.begin(); key != typed_.end(); ++key)
    if (*key == KeyBreak) {
      typed_.erase(key);
      return true;
    }
  return false;
}

void TerminalCore::Delay(const ScreenBuffer& screen, unsigned milliseconds, bool breakEnds) {
  Serve();
  Present(screen);
  std::int64_t end = Now() + milliseconds;
  for (std::int64_t left; (left = end - Now()) > 0;) {
    WaitFor(static_cast<int>(left));  // keys typed meanwhile are kept for later
    Serve();
    Present(screen);
    Collect();
    if (breakEnds && std::find(typed_.begin(), typed_.end(), KeyBreak) != typed_.end()) return;
  }
}

void TerminalCore::Bell(const ScreenBuffer& screen) {
  Serve();
  Present(screen);
  Send("\a");
}

void TerminalCore::Finish(const ScreenBuffer& screen, bool breakEnded) {
  if (!Live()) return;
  if (TakeResize()) Redraw();
  Show(screen);
  Leave(breakEnded);
}
