// The browser's end: the page (web/) runs the program as WebAssembly and
// shows its bytes in xterm.js. Its window is a fixed 80 x 25 grid that
// speaks xterm's sequences, in UTF-8 and 24-bit colour, so nothing is read
// from the environment. The one wait suspends the program until the page
// has input for it or the time is up, and the page runs meanwhile.
#pragma once

#include "screen/core.h"

class WebTerminal : public TerminalCore {
 public:
  // With mouse, the page's clicks and taps are reported as xterm's.
  explicit WebTerminal(bool mouse);

  std::uint8_t LockFlags() override;

 protected:
  bool Write(std::string_view bytes) override;
  std::string Wait(int timeoutMs) override;
  WindowSize Size() override { return {ScreenHeight, ScreenWidth}; }
  bool Service() override { return false; }     // no signals, no stops
  bool TakeResize() override { return false; }  // the grid never changes size
  bool Live() const override { return live_; }
  void Leave(bool breakEnded) override;

 private:
  bool live_ = true;
};
