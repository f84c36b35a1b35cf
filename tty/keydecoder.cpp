#include "tty/keydecoder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "screen/cp437.h"
#include "screen/keys.h"
#include "screen/utf8.h"

namespace {

// A decoded prefix of the input: a key, a mouse report, bytes to drop, or
// not yet complete.
struct Match {
  enum Kind { Key, Mouse, Drop, Partial, Overlong, PasteStart } kind;
  std::size_t length = 0;
  KeyCode key = 0;
  MouseEvent mouse{};
};

Match KeyOf(std::size_t length, KeyCode key) { return {Match::Key, length, key}; }
Match DropOf(std::size_t length) { return {Match::Drop, length}; }
constexpr Match kPartial{Match::Partial};

// Nothing a terminal sends for a key is longer; longer input is noise.
constexpr std::size_t kMaxSequence = 32;

// The extended keys with and without Ctrl, as the PC reports them.
struct NamedKey {
  KeyCode plain, ctrl;
};
constexpr NamedKey kUpKey{KeyUp, KeyCtrlUp}, kDownKey{KeyDown, KeyCtrlDown}, kRightKey{KeyRight, KeyCtrlRight},
    kLeftKey{KeyLeft, KeyCtrlLeft}, kHomeKey{KeyHome, KeyCtrlHome}, kEndKey{KeyEnd, KeyCtrlEnd},
    kPgUpKey{KeyPgUp, KeyCtrlPgUp}, kPgDnKey{KeyPgDn, KeyCtrlPgDn}, kInsKey{KeyIns, KeyCtrlIns},
    kDelKey{KeyDel, KeyCtrlDel};

NamedKey FunctionKeys(int n) { return {FunctionKey(n), CtrlFunctionKey(n)}; }  // F1..F10

// The key a final letter names in CSI and SS3 sequences (xterm, rxvt).
std::optional<NamedKey> LetterKey(char final) {
  switch (final) {
    case 'A': case 'a': return kUpKey;
    case 'B': case 'b': return kDownKey;
    case 'C': case 'c': return kRightKey;
    case 'D': case 'd': return kLeftKey;
    case 'H': return kHomeKey;
    case 'F': return kEndKey;
    case 'P': case 'Q': case 'R': case 'S': return FunctionKeys(final - 'P' + 1);
    default: return std::nullopt;
  }
}

// The key a number names in "CSI n ~" (VT220, xterm, rxvt, Linux console).
std::optional<NamedKey> NumberKey(int n) {
  switch (n) {
    case 1: case 7: return kHomeKey;
    case 2: return kInsKey;
    case 3: return kDelKey;
    case 4: case 8: return kEndKey;
    case 5: return kPgUpKey;
    case 6: return kPgDnKey;
    default: break;
  }
  if (n >= 11 && n <= 15) return FunctionKeys(n - 10);
  if (n >= 17 && n <= 21) return FunctionKeys(n - 11);
  return std::nullopt;
}

// xterm's modifier parameter is 1 + (Shift 1, Alt 2, Ctrl 4).
bool CtrlIn(int modifier) { return modifier > 1 && ((modifier - 1) & 4) != 0; }

// Numbers separated by ';'; empty when the text holds anything else (private
// markers such as '?' or '<' belong to replies no key sends).
std::optional<std::vector<int>> Numbers(std::string_view text) {
  std::vector<int> numbers(1, 0);
  for (char c : text) {
    if (c == ';') numbers.push_back(0);
    else if (c >= '0' && c <= '9') numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 9999);
    else return std::nullopt;
  }
  return numbers;
}

KeyCode Pick(const NamedKey& key, bool ctrl) { return ctrl ? key.ctrl : key.plain; }

// The key of a complete sequence: introducer ('[' or 'O'), parameters, final.
std::optional<KeyCode> SequenceKey(char introducer, std::string_view parameters, char final) {
  auto numbers = Numbers(parameters);
  if (!numbers) return std::nullopt;
  // The keypad in application mode: SS3 and the character plus 0x40 (Enter
  // as 'M', '*' to '/' as 'j' to 'o', the digits as 'p' to 'y'), and xterm's
  // keypad '=' as 'X'. A modifier changes nothing.
  if (introducer == 'O' && (final == 'M' || (final >= 'j' && final <= 'y')))
    return CharKey(static_cast<std::uint8_t>(final - 0x40));
  if (introducer == 'O' && final == 'X') return CharKey('=');
  int first = (*numbers)[0];
  int second = numbers->size() > 1 ? (*numbers)[1] : 1;
  if (introducer == '[') {
    if (final == 'Z' && parameters.empty()) return KeyShiftTab;
    // rxvt ends a number with '^' for Ctrl, '@' for Ctrl-Shift, '$' for Shift.
    if (final == '~' || final == '^' || final == '@' || final == '$') {
      auto key = NumberKey(first);
      if (!key) return std::nullopt;
      return Pick(*key, final == '^' || final == '@' || CtrlIn(second));
    }
    // Lower-case letters are rxvt's shifted arrows: Shift changes nothing.
    if (final >= 'a' && final <= 'd') return LetterKey(final)->plain;
  } else if (final >= 'a' && final <= 'd') {
    return LetterKey(final)->ctrl;  // rxvt's Ctrl arrows
  }
  auto key = LetterKey(final);
  if (!key) return std::nullopt;
  // "CSI 1;5D" and the older "CSI 5D" both carry the modifier last.
  int modifier = numbers->size() > 1 ? second : (parameters.empty() ? 1 : first);
  return Pick(*key, CtrlIn(modifier));
}

// The button byte of a mouse report: the button in bits 0-1 (3: released, in
// the older form), Shift, Meta and Ctrl in bits 2-4, which change nothing
// here, motion in bit 5, the wheel in bit 6 and further buttons in bit 7.
std::optional<MouseAction> ButtonAction(int button, bool released) {
  if (button > 255 || (button & (32 | 128)) != 0) return std::nullopt;
  int which = button & 3;
  if ((button & 64) != 0) {
    if (released || which > 1) return std::nullopt;  // sideways wheels
    return which == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
  }
  if (released || which == 3) return MouseAction::Release;
  return which == 0 ? MouseAction::Click : MouseAction::OtherButton;
}

Match MouseOf(std::size_t length, int button, bool released, int column, int row) {
  auto action = ButtonAction(button, released);
  if (!action || row < 1 || column < 1) return DropOf(length);
  return {Match::Mouse, length, 0, {*action, row, column}};
}

// A mouse report in decimal (mode 1006), so that it holds any column:
// "<" button ";" column ";" row, then 'M' for a press or 'm' for a release.
Match DecodeSgrMouse(std::size_t length, std::string_view parameters, char final) {
  auto numbers = Numbers(parameters.substr(1));
  if (!numbers || numbers->size() != 3) return DropOf(length);
  return MouseOf(length, (*numbers)[0], final == 'm', (*numbers)[1], (*numbers)[2]);
}

// ESC '[' or ESC 'O' and what follows, up to the final byte.
Match DecodeSequence(std::string_view s) {
  char introducer = s[1];
  std::size_t i = 2;
  // The older mouse report: ESC [ M and three bytes, each its number plus 32.
  // Only terminals without the decimal form send it.
  if (introducer == '[' && s.size() > 2 && s[2] == 'M') {
    if (s.size() < 6) return kPartial;
    auto number = [&](std::size_t at) { return static_cast<unsigned char>(s[at]) - 32; };
    return MouseOf(6, number(3), false, number(4), number(5));
  }
  if (introducer == '[' && s.size() > 2 && s[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (s.size() < 4) return kPartial;
    char f = s[3];
    if (f >= 'A' && f <= 'E') return KeyOf(4, FunctionKey(f - 'A' + 1));
    return f >= 0x40 && f <= 0x7E ? DropOf(4) : DropOf(3);
  }
  bool intermediates = false;
  for (; i < s.size() && i < kMaxSequence; ++i) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x30 && b <= 0x3F && !intermediates) continue;
    if ((b >= 0x40 && b <= 0x7E) || (b == '$' && introducer == '[')) {
      if (intermediates) return DropOf(i + 1);
      if (introducer == '[' && s[2] == '<' && (b == 'M' || b == 'm'))
        return DecodeSgrMouse(i + 1, s.substr(2, i - 2), static_cast<char>(b));
      if (introducer == '[' && b == '~' && s.substr(2, i - 2) == "200") return {Match::PasteStart, i + 1};
      auto key = SequenceKey(introducer, s.substr(2, i - 2), static_cast<char>(b));
      return key ? KeyOf(i + 1, *key) : DropOf(i + 1);
    }
    if (b >= 0x20 && b <= 0x2F) {
      intermediates = true;
      continue;
    }
    return DropOf(i);  // broken off by a byte no sequence holds; that byte starts afresh
  }
  return i >= kMaxSequence ? Match{Match::Overlong, i} : kPartial;
}

Match DecodeUtf8(std::string_view s) {
  const Utf8Char c = ReadUtf8(s, Utf8Rules::Strict);
  if (c.State == Utf8Char::Cut) return kPartial;
  const std::uint8_t code = c.State == Utf8Char::Whole ? UnicodeToCp437(c.Code) : 0;
  return code ? KeyOf(c.Length, CharKey(code)) : DropOf(c.Length);
}

// Bytes that come together are one keystroke, so Esc and what follows it is
// Alt (or rxvt's Meta) and that key: the PC has no such keys, and the key
// alone would be one the user did not mean (Alt-Backspace is no Backspace).
Match DecodeEscape(std::string_view s) {
  if (s.size() == 1) return kPartial;
  auto next = static_cast<unsigned char>(s[1]);
  if (next == '[' || next == 'O') return DecodeSequence(s);
  if (next == CharEsc) {
    if (s.size() == 2) return kPartial;  // Esc Esc alone is two Escs, once nothing follows
    if (s[2] != '[' && s[2] != 'O') return KeyOf(1, KeyEsc);
    Match meta = DecodeSequence(s.substr(1));
    if (meta.kind == Match::Partial) return meta;
    // No terminal sends Meta with a mouse report: that Esc was typed.
    if (meta.kind == Match::Mouse) return KeyOf(1, KeyEsc);
    return {meta.kind == Match::Key ? Match::Drop : meta.kind, meta.length + 1};
  }
  // Ctrl-C stays Ctrl-Break with Alt held, so the way out is never lost.
  if (next == CtrlChar('C')) return KeyOf(2, KeyBreak);
  if (next < 0x80) return DropOf(2);
  return KeyOf(1, KeyEsc);  // Esc, then a character of its own
}

Match Decode(std::string_view s, bool utf8) {
  auto b = static_cast<unsigned char>(s[0]);
  if (b == CharEsc) return DecodeEscape(s);
  if (b >= 0x80) return utf8 ? DecodeUtf8(s) : DropOf(1);
  if (b == CtrlChar('C')) return KeyOf(1, KeyBreak);  // Ctrl-C is the PC's Ctrl-Break
  if (b == CharDel) return KeyOf(1, KeyBackspace);     // most terminals send DEL for Backspace
  return KeyOf(1, CharKey(b));
}

bool IsParameter(char c) { return c >= 0x30 && c <= 0x3F; }

// How many bytes of rest finish the sequence that held begins (its Esc, or
// its Esc, introducer and parameters) as a sequence ends: parameter bytes,
// then one final byte; 0 when rest does not. A rest that begins with Esc
// begins a sequence of its own.
std::size_t Finishing(std::string_view held, std::string_view rest, bool utf8) {
  if (rest.empty() || rest[0] == CharEsc) return 0;
  const std::string joined = std::string(held) + std::string(rest);
  const Match match = Decode(joined, utf8);
  if (match.kind == Match::Partial || match.kind == Match::Overlong || match.length <= held.size()) return 0;
  std::size_t at = joined.find_first_not_of('\x1b');  // the introducer (rxvt's Meta has two Escs)
  if (joined[at] != '[' && joined[at] != 'O') return 0;
  // The older mouse report: ESC [ M and three bytes of any value.
  if (joined.substr(at, 2) == "[M") return match.length == at + 5 ? match.length - held.size() : 0;
  ++at;
  // The Linux console's function keys: ESC [ [ and a letter.
  if (joined[at - 1] == '[' && at + 1 < match.length && joined[at] == '[') ++at;
  for (; at + 1 < match.length; ++at)
    if (!IsParameter(joined[at])) return 0;
  const auto final = static_cast<unsigned char>(joined[match.length - 1]);
  return at + 1 == match.length && ((final >= 0x40 && final <= 0x7E) || final == '$') ? match.length - held.size() : 0;
}

// Whether rest goes on with the sequence that held begins without finishing
// it: its introducer, when held has none yet, then parameter bytes; or any
// bytes of the older mouse report (ESC [ M and three bytes) and of the Linux
// console's function keys (ESC [ [ and a letter). A rest that begins with Esc
// begins a sequence of its own.
bool GoesOn(std::string_view held, std::string_view rest, bool utf8) {
  if (rest.empty() || rest[0] == CharEsc) return false;
  const std::string joined = std::string(held) + std::string(rest);
  if (Decode(joined, utf8).kind != Match::Partial) return false;
  const std::size_t introducer = std::min(held.find_first_not_of('\x1b'), held.size());
  if (joined.compare(introducer, 2, "[M") == 0 || joined.compare(introducer, 2, "[[") == 0) return true;
  return std::all_of(joined.begin() + static_cast<std::ptrdiff_t>(std::max(held.size(), introducer + 1)), joined.end(),
                     IsParameter);
}

// A bracketed paste ends with this; a part of it at the end of a read waits
// for the next.
constexpr std::string_view kPasteEnd = "\x1b[201~";

std::size_t PasteEndBegun(std::string_view bytes) {
  for (std::size_t n = std::min(bytes.size(), kPasteEnd.size() - 1); n > 0; --n)
    if (bytes.ends_with(kPasteEnd.substr(0, n))) return n;
  return 0;
}

}  // namespace

std::int64_t EscTimeoutOf(const char* escdelay) {
  std::string_view digits = escdelay ? escdelay : "";
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return KeyDecoder::EscTimeoutMs;
  // Leading zeros count for nothing; any other digit beyond five is too many.
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
  if (digits.size() > 5) return KeyDecoder::EscTimeoutMs;
  std::int64_t ms = 0;
  for (char c : digits) ms = ms * 10 + (c - '0');
  return ms <= KeyDecoder::MaxEscTimeoutMs ? ms : KeyDecoder::EscTimeoutMs;
}

void KeyDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
  if (bytes.empty()) return;
  if (paste_) {
    pending_.append(bytes);
    last_feed_ = nowMs;
    return;
  }
  if (nowMs - last_feed_ >= esc_timeout_) overlong_ = false;
  bytes.remove_prefix(LateTail(bytes, nowMs));
  // Only bytes read together with an Esc make an Alt key: a later read joins
  // Escs that ended a read only when it finishes the sequence they begin or
  // goes on with it, as a link may cut a sequence more than once; a read that
  // does neither makes them keys, and what went on with them is typed.
  if (!bytes.empty() && !pending_.empty() && pending_.find_first_not_of('\x1b') == std::string::npos)
    lone_escs_ = pending_.size();
  if (lone_escs_ > 0 && !bytes.empty() && !GoesOn(pending_, bytes, utf8_)) {
    if (Finishing(pending_, bytes, utf8_) == 0) escs_alone_ = lone_escs_;
    lone_escs_ = 0;
  }
  pending_.append(bytes);
  last_feed_ = nowMs;
}

// How many of the bytes just read belong to the sequence the timeout cut
// off: none unless they are the first read after it (or after the reads
// that went on with it) and come soon enough. They belong to it when they
// finish it, and when they go on with it, as a link may cut a sequence more
// than once: then they wait with it. After an Esc taken alone they are held,
// not dropped, as they may be keys typed after it; anything else ends the
// wait, and what was held is typed before it.
std::size_t KeyDecoder::LateTail(std::string_view bytes, std::int64_t nowMs) {
  const bool soon = !cut_.empty() && pending_.empty() && nowMs - cut_at_ <= LateTailMs;
  if (soon && GoesOn(cut_, bytes, utf8_)) {
    cut_.append(bytes);
    return bytes.size();
  }
  const std::size_t rest = soon ? Finishing(cut_, bytes, utf8_) : 0;
  if (rest == 0) {
    EndCut();
    return 0;
  }
  const std::string cut = std::exchange(cut_, {});
  held_ = false;
  if (Decode(cut + std::string(bytes), utf8_).kind != Match::PasteStart) return rest;
  pending_ = cut;  // a paste begins: its text is no late rest
  return 0;
}

// The wait for a cut sequence's rest is over: what was held of it is typed.
void KeyDecoder::EndCut() {
  if (std::exchange(held_, false)) pending_.append(cut_, 1);
  cut_.clear();
}

// Moves the paste's text out of pending_, up to its end, keeping MaxPaste
// bytes; true once the paste is whole: its end came, or nothing did for
// PasteIdleMs (whatever came is the paste then).
bool KeyDecoder::TakePaste(std::int64_t nowMs) {
  const std::size_t end = pending_.find(kPasteEnd);
  const bool whole = end != std::string::npos || nowMs - last_feed_ >= PasteIdleMs;
  const std::size_t text = end != std::string::npos ? end : whole ? pending_.size()
                                                                  : pending_.size() - PasteEndBegun(pending_);
  paste_->append(pending_, 0, std::min(text, MaxPaste - paste_->size()));
  pending_.erase(0, end != std::string::npos ? end + kPasteEnd.size() : text);
  return whole;
}

std::optional<InputEvent> KeyDecoder::Next(std::int64_t nowMs) {
  if (held_ && nowMs - cut_at_ > LateTailMs) EndCut();
  while (!pending_.empty() || paste_) {
    if (paste_) {
      if (!TakePaste(nowMs)) return std::nullopt;
      std::string bytes = *std::exchange(paste_, std::nullopt);
      // Without UTF-8, bytes above ASCII are ignored, as they are in keys.
      if (!utf8_) std::erase_if(bytes, [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
      return PasteOf(bytes);
    }
    if (escs_alone_ > 0) {
      --escs_alone_;
      pending_.erase(0, 1);
      return KeyEsc;
    }
    if (overlong_) {
      // The rest of a sequence too long to keep: up to its final byte.
      auto b = static_cast<unsigned char>(pending_[0]);
      if (b >= 0x20 && b <= 0x7E) pending_.erase(0, 1);
      overlong_ = b >= 0x20 && b <= 0x3F;
      continue;
    }
    Match match = Decode(pending_, utf8_);
    overlong_ = match.kind == Match::Overlong;
    if (match.kind == Match::Partial) {
      if (nowMs - last_feed_ < PartialWait()) return std::nullopt;
      // What is open is all that is left: one or two Escs, a broken
      // sequence, or a character whose rest never came. An Esc taken alone,
      // and the start of a sequence (never typed), may still see their rest
      // come late. Escs read alone are keys, and what later reads brought
      // after them is held as the start of a sequence cut after its Esc.
      cut_at_ = last_feed_;
      if (lone_escs_ > 0) {
        escs_alone_ = std::exchange(lone_escs_, 0);
        cut_ = pending_.substr(escs_alone_ - 1);
        held_ = true;
        pending_.resize(escs_alone_);
        continue;
      }
      held_ = pending_.find_first_not_of('\x1b') == std::string::npos;
      if (held_) {
        pending_.erase(0, 1);
        cut_.assign(1, CharEsc);
        return KeyEsc;
      }
      cut_ = pending_[0] == CharEsc ? pending_ : std::string();
      pending_.clear();
      continue;
    }
    pending_.erase(0, match.length);
    if (match.kind == Match::PasteStart) paste_.emplace();
    if (match.kind == Match::Key) return match.key;
    if (match.kind == Match::Mouse && mouse_) return match.mouse;
  }
  return std::nullopt;
}

std::optional<std::int64_t> KeyDecoder::Deadline() const {
  if (paste_) return last_feed_ + PasteIdleMs;
  // What was held after an Esc is typed once its rest can no longer come.
  if (pending_.empty()) return held_ && cut_.size() > 1 ? std::optional(cut_at_ + LateTailMs + 1) : std::nullopt;
  // Escs that a later read ended are keys now.
  return escs_alone_ > 0 ? last_feed_ : last_feed_ + PartialWait();
}

// An open sequence may be a lone Esc, told by the Esc timeout; no key is a
// part of a character, so one cut by a slow link waits as a late rest would.
std::int64_t KeyDecoder::PartialWait() const {
  return pending_[0] == CharEsc ? esc_timeout_ : LateTailMs;
}
