// Turns the bytes a terminal sends into PC KeyCodes: control characters,
// printable characters with their US scan codes, UTF-8 characters that code
// page 437 holds, and the escape sequences of xterm, VT220, rxvt, the Linux
// console and tmux/screen for the cursor, editing and function keys; and
// the terminal's mouse reports, each as one event.
//
// A lone Esc looks like the start of a sequence, so it is told apart by time:
// when nothing completes it within the Esc timeout, it is the Esc key. Only
// bytes read together with it make an Alt key: a later read joins it only
// when it finishes the sequence the Esc begins or goes on with it, so an Esc
// and then a key are two keys however long the timeout. The clock is the
// caller's, so that tests can drive it.
//
// A slow link may cut a sequence anywhere, as often as it likes, and deliver
// the rest after that timeout. What the timeout cut off (an Esc taken alone,
// or the start of a sequence, which is dropped) waits LateTailMs for its
// rest: the first read after it that finishes it is dropped up to the
// sequence's final byte, and what follows is typed; reads that go on with it
// wait with it. After an Esc taken alone they are held, as they may be keys
// typed after it: a read that neither finishes nor goes on with them, or the
// end of the wait, types them.
//
// A bracketed paste (ESC [200~, the text, ESC [201~) is one event however
// many reads bring it, its text kept up to MaxPaste bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/keys.h"

class KeyDecoder {
 public:
  static constexpr std::int64_t EscTimeoutMs = 20;
  static constexpr std::int64_t LateTailMs = 1000;
  static constexpr std::int64_t MaxEscTimeoutMs = 10000;
  // A paste whose end does not come this long after its last bytes ends there.
  static constexpr std::int64_t PasteIdleMs = 1000;

  // Without UTF-8 (another locale), bytes above ASCII are ignored: their
  // meaning is unknown. Without mouse, a mouse report is dropped whole.
  explicit KeyDecoder(bool utf8 = true, bool mouse = false, std::int64_t escTimeoutMs = EscTimeoutMs)
      : esc_timeout_(escTimeoutMs), utf8_(utf8), mouse_(mouse) {}

  void Feed(std::string_view bytes, std::int64_t nowMs);
  // The next whole key or mouse report. An unknown or broken sequence is dropped whole; a
  // sequence still open after the timeout is a lone Esc, or broken; a character
  // cut short waits LateTailMs for its rest.
  std::optional<InputEvent> Next(std::int64_t nowMs);
  // When the bytes left waiting by Next would time out, or those held after
  // an Esc would be typed; empty when none are.
  std::optional<std::int64_t> Deadline() const;

 private:
  std::size_t LateTail(std::string_view bytes, std::int64_t nowMs);
  void EndCut();
  std::int64_t PartialWait() const;
  bool TakePaste(std::int64_t nowMs);

  std::string pending_;
  std::size_t escs_alone_ = 0;  // Escs first in pending_ that a later read ended: keys of their own
  std::size_t lone_escs_ = 0;   // Escs first in pending_ that ended a read; later reads went on with them
  std::int64_t last_feed_ = 0;
  std::int64_t esc_timeout_;
  bool overlong_ = false;  // dropping the rest of an overlong sequence
  // The start of a sequence that the timeout cut off, and when it came; held_
  // when its Esc was taken as a key, so that what came after it is typed
  // should its rest not come.
  std::string cut_;
  std::int64_t cut_at_ = 0;
  bool held_ = false;
  bool utf8_;
  bool mouse_;
  std::optional<std::string> paste_;  // inside a paste: its bytes so far
};

// The Esc timeout that ESCDELAY's text gives, as curses programs read it: a
// decimal number of milliseconds from 0 to MaxEscTimeoutMs; anything else,
// or nothing, keeps the default.
std::int64_t EscTimeoutOf(const char* escdelay);
