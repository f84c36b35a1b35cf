// The browser's end: the page (web/) runs the program as WebAssembly and
// paints its cells. Each frame goes to the page as the screen's characters
// in Unicode, their attribute bytes and the cursor; the page's keys, clicks
// and taps come back as events by name (web/events.h), each taken at once.
// Its window is a fixed 80 x 25 grid in colour. The one wait suspends the
// program until the page has an event for it or the time is up, and the
// page runs meanwhile.
#pragma once

#include "screen/core.h"

class WebTerminal : public TerminalCore {
 public:
  // Without mouse, the page's clicks and taps are dropped.
  explicit WebTerminal(bool mouse);

  std::uint8_t LockFlags() override;
  bool HasColour() override { return true; }

 protected:
  bool ShowFrame(const ScreenBuffer& screen) override;
  // Never called: the grid always holds the screen.
  bool ShowNotice(int, int, bool) override { return true; }
  bool Ring() override;
  void Invalidate() override {}  // every frame is whole
  bool Wait(int timeoutMs) override;
  std::optional<InputEvent> Next() override;
  WindowSize Size() override { return {ScreenHeight, ScreenWidth}; }
  bool Service() override { return false; }     // no signals, no stops
  bool TakeResize() override { return false; }  // the grid never changes size
  bool Live() const override { return live_; }
  void Leave(bool breakEnded) override;

 private:
  bool mouse_;
  bool live_ = true;
};
