// The key decoder on any bytes, in reads of any size at any times. Every key
// it gives is one the PC keyboard has, every mouse report one at a real
// position, and reports only when they are wanted; it ends each call; whatever
// it keeps waiting times out by its deadlines, in a few waits; and how the
// bytes are split into reads within the Esc timeout changes nothing, so the
// tail of a sequence that arrives late never turns into typed characters (an
// Esc that ends a read aside: a later read joins it only to finish a sequence
// or go on with it).
#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "screen/keys.h"
#include "tty/keydecoder.h"

namespace {

const std::bitset<65536>& PcKeys() {
  static const std::bitset<65536> keys = [] {
    std::bitset<65536> set;
    for (int c = 0; c < 256; ++c) set.set(CharKey(static_cast<std::uint8_t>(c)));
    set.set(KeyBreak);
    set.set(0x0F00);  // Shift-Tab
    // The extended keys, and their Ctrl forms, by scan code.
    for (int scan : {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44,  // F1-F10
                     0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67,  // Ctrl-F1-F10
                     0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53,
                     0x77, 0x8D, 0x84, 0x73, 0x74, 0x75, 0x91, 0x76, 0x92, 0x93})
      set.set(static_cast<std::size_t>(scan << 8));
    return set;
  }();
  return keys;
}

struct Read {
  std::string bytes;
  unsigned gap;  // milliseconds before the next read
};

// Takes every event Next has now, checking each.
void Drain(KeyDecoder& decoder, bool mouse, std::int64_t now, std::size_t fed, std::vector<InputEvent>& events) {
  while (auto event = decoder.Next(now)) {
    if (event->Mouse) {
      FUZZ_CHECK(mouse);
      FUZZ_CHECK(event->Mouse->Row >= 1 && event->Mouse->Column >= 1);
    } else {
      FUZZ_CHECK(PcKeys().test(event->Key));
    }
    events.push_back(*event);
    // Every event uses at least one byte.
    FUZZ_CHECK(events.size() <= fed);
  }
  if (auto deadline = decoder.Deadline()) FUZZ_CHECK(*deadline > now);
}

// Feeds the reads as a terminal would, each gap taken modulo gapModulo, and waits out
// the last deadline.
std::vector<InputEvent> Decode(bool utf8, bool mouse, const std::vector<Read>& reads, unsigned gapModulo) {
  KeyDecoder decoder(utf8, mouse);
  std::vector<InputEvent> keys;
  std::int64_t now = 1000;
  std::size_t fed = 0;
  for (const Read& read : reads) {
    decoder.Feed(read.bytes, now);
    fed += read.bytes.size();
    Drain(decoder, mouse, now, fed, keys);
    now += read.gap % gapModulo;
    Drain(decoder, mouse, now, fed, keys);
  }
  // Waiting out the deadlines settles everything that was kept, in a few
  // waits: the Esc timeout, then what was held after that Esc, then a
  // character or an Esc that ends what was held.
  for (int waits = 0; auto deadline = decoder.Deadline(); ++waits) {
    FUZZ_CHECK(waits < 4);
    Drain(decoder, mouse, *deadline, fed, keys);
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool utf8 = input.ConsumeBool();
  const bool mouse = input.ConsumeBool();
  std::vector<Read> reads;
  std::string all;
  while (input.remaining_bytes() > 0) {
    Read read;
    read.gap = input.ConsumeIntegral<std::uint8_t>();
    read.bytes = input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(1, 16));
    all += read.bytes;
    reads.push_back(read);
  }

  // Any clock: gaps both shorter and longer than the Esc timeout.
  Decode(utf8, mouse, reads, 256);
  // Reads that each come within the timeout decode as one read does, but
  // for an Esc that ends a read: only what is read with it makes an Alt key.
  const std::vector<InputEvent> split = Decode(utf8, mouse, reads, KeyDecoder::EscTimeoutMs);
  const std::vector<InputEvent> whole = Decode(utf8, mouse, {{all, 0}}, 1);
  if (std::none_of(reads.begin(), reads.end() - (reads.empty() ? 0 : 1),
                   [](const Read& read) { return !read.bytes.empty() && read.bytes.back() == '\x1b'; }))
    FUZZ_CHECK(split == whole);
  // Without mouse reports wanted, the keys are those around the reports.
  if (mouse) {
    std::vector<InputEvent> keys;
    for (const InputEvent& event : whole)
      if (!event.Mouse) keys.push_back(event);
    FUZZ_CHECK(keys == Decode(utf8, false, {{all, 0}}, 1));
  }
  return 0;
}
