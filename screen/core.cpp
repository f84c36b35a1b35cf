#include "screen/core.h"

#include <algorithm>
#include <chrono>

#include "runtime/program.h"

namespace {

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TerminalCore::TerminalCore() : clock_(SteadyMs) {}

void TerminalCore::Begin() {
  output_ended_ = false;
  ReadSize();
}

void TerminalCore::ReadSize() {
  WindowSize size = Size();
  rows_ = size.Rows;
  columns_ = size.Columns;
}

void TerminalCore::Redraw() {
  ReadSize();
  notice_shown_ = false;
  Invalidate();
}

void TerminalCore::Serve() {
  if (Service()) Redraw();
  if (TakeResize()) Redraw();
}

void TerminalCore::Show(const ScreenBuffer& screen) {
  if (!TooSmall()) {
    if (!ShowFrame(screen)) output_ended_ = true;
    screen_shown_ = true;
  } else if (!notice_shown_) {
    notice_shown_ = ShowNotice(rows_, columns_, !screen_shown_);
    output_ended_ = output_ended_ || !notice_shown_;
  }
}

// Shows the screen; when output has ended, so does the run.
void TerminalCore::Present(const ScreenBuffer& screen) {
  Show(screen);
  if (output_ended_) Serve();
}

// Beyond the screen a click points at nothing.
void TerminalCore::Collect() {
  while (auto event = Next()) {
    if (auto& mouse = event->Mouse;
        mouse && (mouse->Row < 1 || mouse->Row > ScreenHeight || mouse->Column < 1 || mouse->Column > ScreenWidth))
      continue;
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
    if (!std::exchange(dropping_, true) && !Ring()) output_ended_ = true;
    return;
  }
  typed_.push_back(event);
}

void TerminalCore::WaitFor(int timeoutMs) {
  if (Wait(timeoutMs)) Collect();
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
    WaitFor(-1);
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
  if (!Ring()) output_ended_ = true;
}

void TerminalCore::Finish(const ScreenBuffer& screen, bool breakEnded) {
  if (!Live()) return;
  if (TakeResize()) Redraw();
  Show(screen);
  Leave(breakEnded);
}
