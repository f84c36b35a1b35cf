// Turns the bytes a terminal sends into PC KeyCodes: control characters,
// printable characters with their US scan codes, UTF-8 characters that code
// page 437 holds, and the escape sequences of xterm, VT220, rxvt, the Linux
// console and tmux/screen for the cursor, editing and function keys; and
// the terminal's mouse reports, each as one event.
//
// A lone Esc looks like the start of a sequence, so it is told apart by time:
// when nothing completes it within EscTimeoutMs, it is the Esc key. The clock
// is the caller's, so that tests can drive it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/keys.h"
#include "screen/screen.h"

class KeyDecoder {
 public:
  static constexpr std::int64_t EscTimeoutMs = 20;

  // Without UTF-8 (another locale), bytes above ASCII are ignored: their
  // meaning is unknown. Without mouse, a mouse report is dropped whole.
  explicit KeyDecoder(bool utf8 = true, bool mouse = false) : utf8_(utf8), mouse_(mouse) {}

  void Feed(std::string_view bytes, std::int64_t nowMs);
  // The next whole key or mouse report. An unknown or broken sequence is dropped whole; a
  // sequence still open after the timeout is a lone Esc, or broken.
  std::optional<InputEvent> Next(std::int64_t nowMs);
  // When the bytes left waiting by Next would time out; empty when none are.
  std::optional<std::int64_t> Deadline() const;

 private:
  std::string pending_;
  std::int64_t last_feed_ = 0;
  bool overlong_ = false;  // dropping the rest of an overlong sequence
  bool report_tail_ = false;  // dropping the rest of a click report cut off by the timeout
  bool utf8_;
  bool mouse_;
};
