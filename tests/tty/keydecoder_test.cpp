// The key decoder: what each terminal family sends for a key becomes the PC's
// KeyCode; a mouse report becomes one event; a lone Esc is told from a
// sequence by the clock alone; broken and unknown input is dropped whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keys.h"
#include "tty/keydecoder.h"

void PrintTo(const InputEvent& event, std::ostream* out) {
  if (event.Pasted)
    *out << "paste " << testing::PrintToString(event.Text);
  else if (event.Mouse)
    *out << "mouse " << int(event.Mouse->Action) << " at " << event.Mouse->Row << "," << event.Mouse->Column;
  else
    *out << "key " << testing::PrintToString(event.Key);
}

namespace {

// Every key that the bytes make, all fed at once and read at the same moment.
std::vector<KeyCode> Decode(std::string_view bytes, bool utf8 = true) {
  KeyDecoder decoder(utf8);
  decoder.Feed(bytes, 1000);
  std::vector<KeyCode> keys;
  while (auto event = decoder.Next(1000)) {
    EXPECT_FALSE(event->Mouse) << "a mouse report from keys";
    keys.push_back(event->Key);
  }
  return keys;
}

// Every event the reads make, and when: the decoder is asked at each read,
// and at each deadline it gives before the next read and after the last, as
// the terminal's key read asks it.
using TimedEvents = std::vector<std::pair<std::int64_t, InputEvent>>;
struct TimedRead {
  std::int64_t at;
  std::string bytes;
};
TimedEvents EventsInTime(KeyDecoder& decoder, const std::vector<TimedRead>& reads) {
  TimedEvents events;
  auto take = [&](std::int64_t now) {
    while (auto event = decoder.Next(now)) events.emplace_back(now, *event);
  };
  auto waitUntil = [&](std::int64_t until) {
    for (int waits = 0; waits < 10; ++waits) {
      auto deadline = decoder.Deadline();
      if (!deadline || *deadline > until) return;
      take(*deadline);
    }
    ADD_FAILURE() << "deadlines that settle nothing";
  };
  for (const TimedRead& read : reads) {
    waitUntil(read.at);
    take(read.at);
    decoder.Feed(read.bytes, read.at);
    take(read.at);
  }
  waitUntil(INT64_MAX);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  return events;
}

struct Row {
  const char* family;
  std::string bytes;
  KeyCode key;
};

void PrintTo(const Row& r, std::ostream* out) { *out << r.family << " " << testing::PrintToString(r.bytes); }

class KeyTable : public testing::TestWithParam<Row> {};

TEST_P(KeyTable, DecodesToOneKey) {
  EXPECT_EQ(Decode(GetParam().bytes), std::vector<KeyCode>{GetParam().key})
      << GetParam().family << " " << testing::PrintToString(GetParam().bytes);
}

const Row kRows[] = {
    // xterm, and tmux/screen in their xterm modes
    {"xterm", "\x1b[A", KeyUp}, {"xterm", "\x1b[B", KeyDown}, {"xterm", "\x1b[C", KeyRight},
    {"xterm", "\x1b[D", KeyLeft}, {"xterm", "\x1b[H", KeyHome}, {"xterm", "\x1b[F", KeyEnd},
    {"xterm", "\x1bOA", KeyUp}, {"xterm", "\x1bOH", KeyHome}, {"xterm", "\x1bOF", KeyEnd},
    {"xterm", "\x1bOP", KeyF1}, {"xterm", "\x1bOS", KeyF4}, {"xterm", "\x1b[15~", KeyF5},
    {"xterm", "\x1b[17~", KeyF6}, {"xterm", "\x1b[21~", KeyF10}, {"xterm", "\x1b[1;5D", KeyCtrlLeft},
    {"xterm", "\x1b[1;5C", KeyCtrlRight}, {"xterm", "\x1b[1;5H", KeyCtrlHome},
    {"xterm", "\x1b[1;5F", KeyCtrlEnd}, {"xterm", "\x1b[1;2A", KeyUp}, {"xterm", "\x1b[5D", KeyCtrlLeft},
    {"xterm", "\x1b[1;5P", 0x5E00}, {"xterm", "\x1b[5;5~", 0x8400}, {"xterm", "\x1b[Z", 0x0F00},
    // VT220, and the keys every family shares
    {"vt220", "\x1b[2~", KeyIns}, {"vt220", "\x1b[3~", KeyDel}, {"vt220", "\x1b[5~", KeyPgUp},
    {"vt220", "\x1b[6~", KeyPgDn}, {"vt220", "\x1b[11~", KeyF1},
    // rxvt
    {"rxvt", "\x1b[7~", KeyHome}, {"rxvt", "\x1b[8~", KeyEnd}, {"rxvt", "\x1bOd", KeyCtrlLeft},
    {"rxvt", "\x1bOc", KeyCtrlRight}, {"rxvt", "\x1b[7^", KeyCtrlHome}, {"rxvt", "\x1b[8^", KeyCtrlEnd},
    {"rxvt", "\x1b[a", KeyUp}, {"rxvt", "\x1b[2$", KeyIns}, {"rxvt", "\x1b[3@", 0x9300},
    // the Linux console
    {"linux", "\x1b[[A", KeyF1}, {"linux", "\x1b[[E", KeyF5}, {"linux", "\x1b[1~", KeyHome},
    {"linux", "\x1b[4~", KeyEnd},
    // the numeric keypad in application mode: the main keyboard's characters
    {"keypad", "\x1bOp", 0x0B30}, {"keypad", "\x1bOu", 0x0635}, {"keypad", "\x1bOy", 0x0A39},
    {"keypad", "\x1bOM", KeyEnter}, {"keypad", "\x1bOk", 0x0D2B}, {"keypad", "\x1bOm", 0x0C2D},
    {"keypad", "\x1bOj", 0x092A}, {"keypad", "\x1bOo", 0x352F}, {"keypad", "\x1bOn", 0x342E},
    {"keypad", "\x1bOl", 0x332C}, {"keypad", "\x1bOX", 0x0D3D},
    // single bytes
    {"byte", "\x7f", KeyBackspace}, {"byte", "\x08", KeyBackspace}, {"byte", "\r", KeyEnter},
    {"byte", "\t", KeyTab}, {"byte", "\x03", KeyBreak}, {"byte", "\x13", 0x1F13},
    {"byte", "\x11", 0x1011}, {"byte", "a", 0x1E61}, {"byte", "Z", 0x2C5A}, {"byte", "/", 0x352F},
    {"byte", "5", 0x0635}, {"byte", " ", 0x3920},
    // UTF-8 characters that code page 437 holds
    {"utf8", "\xc3\xa9", 0x0082}, {"utf8", "\xe2\x95\x90", 0x00CD}, {"utf8", "\xc2\xa0", 0x00FF},
};

INSTANTIATE_TEST_SUITE_P(Families, KeyTable, testing::ValuesIn(kRows));

TEST(KeyDecoder, KeepsKeysApartInOneBurst) {
  EXPECT_EQ(Decode("1\x1b[B\x1b[[B-\x7f\r"),
            (std::vector<KeyCode>{0x0231, KeyDown, KeyF2, 0x0C2D, KeyBackspace, KeyEnter}));
  // An Esc before an Alt or Meta key is an Esc of its own.
  EXPECT_EQ(Decode("\x1b\x1bx\x1b\x1b\x1b[A6\x1b\x1b\x7f"),
            (std::vector<KeyCode>{KeyEsc, KeyEsc, 0x0736, KeyEsc}));
}

// Unknown and broken input never leaks as characters.
TEST(KeyDecoder, DropsUnknownAndBrokenInputWhole) {
  struct Case {
    std::string bytes;
    std::vector<KeyCode> keys;
  } cases[] = {
      {"\x1b[99~x", {0x2D78}},          // no such key
      {"\x1b[24~x", {0x2D78}},          // F12: not a key of ours
      {"\x1b[?1;2cx", {0x2D78}},        // a reply, not a key
      {"\x1b[1 Zx", {0x2D78}},          // intermediates
      {"\x1b[[Zx", {0x2D78}},           // no such console key
      {"\x1b[12\x1b[A", {KeyUp}},       // cut short by the next sequence
      {"\x1b[1;5\rx", {KeyEnter, 0x2D78}},
      {"\x1bxy", {0x1579}},             // Alt-x
      // Alt and a control key: Backspace never erases, Enter never enters
      {"\x1b\x7fx", {0x2D78}}, {"\x1b\x08x", {0x2D78}}, {"\x1b\rx", {0x2D78}},
      {"\x1b\tx", {0x2D78}}, {std::string("\x1b\0x", 3), {0x2D78}}, {"\x1b\x1fx", {0x2D78}},
      {"\x1b\x03x", {KeyBreak, 0x2D78}},  // Ctrl-Break still ends the program
      // rxvt's Meta and a sequence: no Esc that closes a pane
      {"\x1b\x1b[Ax", {0x2D78}}, {"\x1b\x1bOPx", {0x2D78}}, {"\x1b\x1b[1;5Dx", {0x2D78}},
      {"\x1b\x1b[[Ax", {0x2D78}}, {"\x1b\x1b[99~x", {0x2D78}},
      {"\x1b\x1b[12\x1b[A", {KeyUp}},
      {"\x1b\x1b[" + std::string(40, '1') + "~x", {0x2D78}},
      {"\x1b[" + std::string(40, '1') + "~x", {0x2D78}},  // far too long
      {"\xe2\x82\xacx", {0x2D78}},      // the euro sign: not in code page 437
      {"\xc3x", {0x2D78}},              // a lead byte without its follower
      {"\x80\xffx", {0x2D78}},          // bytes no UTF-8 character starts with
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, IgnoresBytesAboveAsciiOutsideUtf8) {
  EXPECT_EQ(Decode("\xc3\xa9x", false), std::vector<KeyCode>{0x2D78});
}

TEST(KeyDecoder, TellsALoneEscByTheClock) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 100);
  EXPECT_EQ(decoder.Next(100), std::nullopt);
  EXPECT_EQ(decoder.Deadline(), 100 + KeyDecoder::EscTimeoutMs);
  EXPECT_EQ(decoder.Next(100 + KeyDecoder::EscTimeoutMs - 1), std::nullopt);
  EXPECT_EQ(decoder.Next(100 + KeyDecoder::EscTimeoutMs), KeyEsc);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
}

TEST(KeyDecoder, TakesTwoEscsAsTwoEscs) {
  KeyDecoder decoder;
  decoder.Feed("\x1b\x1b", 100);
  EXPECT_EQ(decoder.Next(100), std::nullopt);  // a Meta key may follow
  EXPECT_EQ(decoder.Next(100 + KeyDecoder::EscTimeoutMs), KeyEsc);
  EXPECT_EQ(decoder.Next(100 + KeyDecoder::EscTimeoutMs), KeyEsc);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  // Each in its own read, and then an arrow: Esc, Esc, Up.
  decoder.Feed("\x1b", 200);
  EXPECT_EQ(decoder.Next(200 + KeyDecoder::EscTimeoutMs), KeyEsc);
  decoder.Feed("\x1b", 300);
  EXPECT_EQ(decoder.Next(300 + KeyDecoder::EscTimeoutMs), KeyEsc);
  decoder.Feed("\x1b[A", 400);
  EXPECT_EQ(decoder.Next(400), KeyUp);
}

TEST(KeyDecoder, CompletesASequenceSplitAcrossReads) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[", 100);
  EXPECT_EQ(decoder.Next(110), std::nullopt);
  decoder.Feed("1;5", 115);
  EXPECT_EQ(decoder.Next(125), std::nullopt);  // the timeout runs from the last bytes
  decoder.Feed("C", 130);
  EXPECT_EQ(decoder.Next(130), KeyCtrlRight);
}

// No key is a part of a character, so a slow link's cut inside one waits
// LateTailMs for the rest, however short the Esc timeout; then it is dropped.
TEST(KeyDecoder, WaitsForTheRestOfACharacterCutByASlowLink) {
  KeyDecoder decoder;
  struct Case {
    std::vector<std::string_view> reads;
    KeyCode key;
  } cases[] = {{{"\xc3", "\xa9"}, 0x0082}, {{"\xe2", "\x95", "\x90"}, 0x00CD}};
  std::int64_t at = 100;
  for (const Case& c : cases) {
    for (std::string_view read : c.reads) {
      EXPECT_EQ(decoder.Next(at), std::nullopt);
      decoder.Feed(read, at);
      at += 400;
    }
    EXPECT_EQ(decoder.Next(at), c.key);
    EXPECT_EQ(decoder.Deadline(), std::nullopt);
  }
  decoder.Feed("\xc3", at);
  EXPECT_EQ(decoder.Deadline(), at + KeyDecoder::LateTailMs);
  EXPECT_EQ(decoder.Next(at + KeyDecoder::LateTailMs), std::nullopt);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  decoder.Feed("\xa9x", at + 2000);
  EXPECT_EQ(decoder.Next(at + 2000), 0x2D78);
}

// A sequence left open past the timeout is dropped, and so is its rest when
// it comes within LateTailMs; what follows it is typed.
TEST(KeyDecoder, DropsASequenceLeftOpenPastTheTimeout) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[1;", 100);
  EXPECT_EQ(decoder.Next(100 + KeyDecoder::EscTimeoutMs), std::nullopt);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  decoder.Feed("5D4", 200);
  EXPECT_EQ(decoder.Next(200), 0x0534);
  EXPECT_EQ(decoder.Next(200), std::nullopt);
  decoder.Feed("\x1b[1;", 300);  // never finished
  EXPECT_EQ(decoder.Next(300 + KeyDecoder::EscTimeoutMs), std::nullopt);
  decoder.Feed("5D", 300 + KeyDecoder::LateTailMs + 1);
  EXPECT_EQ(decoder.Next(1400), 0x0635);  // what follows is keys again
  EXPECT_EQ(decoder.Next(1400), 0x2044);
}

// The sequences a slow link was seen to cut, with the keys they are.
struct Cuttable {
  std::string bytes;
  InputEvent event;
};
const Cuttable kCuttable[] = {
    {"\x1b[1;5C", KeyCtrlRight},
    {"\x1b[A", KeyUp},
    {"\x1bOP", KeyF1},
    {"\x1b[<0;79;2M", MouseEvent{MouseAction::Click, 2, 79}},
    {"\x1b[[B", KeyF2},
    {"\x1b[2$", KeyIns},
};

// Whatever a read of a sequence ends after, the rest, read within the
// timeout, makes the key; read later but within LateTailMs, it is dropped
// up to its final byte. Only the Esc of a sequence cut right after it is a
// key of its own.
TEST(KeyDecoder, TakesOrDropsASequenceCutAnywhere) {
  for (bool mouse : {true, false})
    for (const Cuttable& c : kCuttable)
      for (std::size_t cut = 1; cut < c.bytes.size(); ++cut)
        for (std::int64_t gap : {std::int64_t{5}, std::int64_t{60}, std::int64_t{400}, KeyDecoder::LateTailMs}) {
          SCOPED_TRACE(testing::Message() << testing::PrintToString(c.bytes) << " cut at " << cut << ", the rest "
                                          << gap << " ms later" << (mouse ? " with" : " without") << " clicks");
          KeyDecoder decoder(true, mouse, 25);
          std::vector<InputEvent> events;
          decoder.Feed(c.bytes.substr(0, cut), 100);
          while (auto event = decoder.Next(100 + gap)) events.push_back(*event);
          decoder.Feed(c.bytes.substr(cut) + "7", 100 + gap);
          while (auto event = decoder.Next(100 + gap)) events.push_back(*event);
          std::vector<InputEvent> expected;
          if (gap < 25) {
            if (!c.event.Mouse || mouse) expected.push_back(c.event);
          } else if (cut == 1) {
            expected.push_back(KeyEsc);
          }
          expected.push_back(KeyCode{0x0837});
          EXPECT_EQ(events, expected);
        }
}

// A link may cut the same sequence more than once: each later read that goes
// on with it waits with it, and the read that finishes it is dropped.
TEST(KeyDecoder, DropsASequenceCutMoreThanOnce) {
  KeyDecoder decoder(true, true);
  // The older mouse report and the Linux console's F1 go on with bytes that
  // are no parameters.
  const std::vector<std::vector<std::string_view>> cuts = {
      {"\x1b[<", "0", ";79;", "2", "M7"}, {"\x1b[", "M", " ", "!!7"}, {"\x1b[", "[", "A7"}};
  std::int64_t at = 100;
  for (const auto& pieces : cuts) {
    for (std::string_view piece : pieces) {
      EXPECT_EQ(decoder.Next(at), std::nullopt) << piece;
      decoder.Feed(piece, at);
      at += 60;
    }
    EXPECT_EQ(decoder.Next(at), KeyCode{0x0837}) << testing::PrintToString(pieces[0]) << pieces[1];
    EXPECT_EQ(decoder.Next(at), std::nullopt);
  }
  // A piece that cannot go on with it ends the wait: it is typed, and so is
  // what comes after.
  at += 2000;
  decoder.Feed("\x1b[1", at);
  EXPECT_EQ(decoder.Next(at + 60), std::nullopt);
  decoder.Feed("2", at + 60);
  decoder.Feed("\r", at + 120);
  decoder.Feed("C", at + 180);
  std::vector<InputEvent> events;
  while (auto event = decoder.Next(at + 180)) events.push_back(*event);
  EXPECT_EQ(events, (std::vector<InputEvent>{KeyEnter, KeyCode{0x2E43}}));
}

// However often a link cuts a sequence, twice anywhere or at every byte: read
// within the timeout it is its key; read later, its rest is dropped, and only
// an Esc that a cut left alone is a key of its own.
TEST(KeyDecoder, TakesOrDropsASequenceCutAgainAndAgain) {
  std::vector<Cuttable> sequences(std::begin(kCuttable), std::end(kCuttable));
  sequences.push_back({"\x1b[M !!", MouseEvent{MouseAction::Click, 1, 1}});
  sequences.push_back({"\x1b[200~12\x1b[201~", InputEvent(std::string("12"))});
  for (const Cuttable& c : sequences) {
    std::vector<std::vector<std::size_t>> cuts(1);
    for (std::size_t at = 1; at < c.bytes.size(); ++at) {
      cuts[0].push_back(at);
      for (std::size_t then = at + 1; then < c.bytes.size(); ++then) cuts.push_back({at, then});
    }
    for (const std::vector<std::size_t>& cut : cuts)
      for (bool mouse : {true, false})
        for (std::int64_t gap : {5, 60}) {
          SCOPED_TRACE(testing::Message() << testing::PrintToString(c.bytes) << " cut at "
                                          << testing::PrintToString(cut) << ", " << gap << " ms apart"
                                          << (mouse ? " with" : " without") << " clicks");
          std::vector<TimedRead> reads;
          std::size_t from = 0;
          for (std::size_t at : cut) {
            reads.push_back({100 + gap * std::int64_t(reads.size()), c.bytes.substr(from, at - from)});
            from = at;
          }
          reads.push_back({100 + gap * std::int64_t(reads.size()), c.bytes.substr(from)});
          reads.push_back({100 + gap * std::int64_t(reads.size()), "7"});
          KeyDecoder decoder(true, mouse, 25);
          std::vector<InputEvent> events;
          for (const auto& [at, event] : EventsInTime(decoder, reads)) events.push_back(event);
          std::vector<InputEvent> expected;
          if (gap > 25 && cut[0] == 1) expected.push_back(KeyEsc);
          if ((gap < 25 || c.event.Pasted) && (!c.event.Mouse || mouse)) expected.push_back(c.event);
          expected.push_back(KeyCode{0x0837});
          EXPECT_EQ(events, expected);
        }
  }
}

// What later reads bring after an Esc that was taken alone may be the rest of
// a sequence or keys typed after the Esc: it is held, dropped once it
// finishes a sequence, and typed, in its place, once it cannot: at the next
// read that does not go on with it, or when LateTailMs have passed since the
// Esc's read.
TEST(KeyDecoder, HoldsWhatFollowsAnEscUntilItIsASequenceOrKeys) {
  struct Case {
    std::vector<TimedRead> reads;
    TimedEvents events;
    std::int64_t escTimeout = 25;
  } cases[] = {
      {{{100, "\x1b"}, {160, "["}, {220, "1;5C"}}, {{125, KeyEsc}}},
      {{{100, "\x1b"}, {160, "O"}, {220, "P"}}, {{125, KeyEsc}}},
      {{{100, "\x1b"}, {160, "["}, {220, "<0;79;"}, {280, "2M"}}, {{125, KeyEsc}}},
      {{{100, "\x1b"}, {160, "[<0;"}, {220, "79"}, {280, ";2M7"}}, {{125, KeyEsc}, {280, KeyCode{0x0837}}}},
      {{{100, "\x1b"}, {160, "["}, {1100, "B"}}, {{125, KeyEsc}}},  // as late as may be
      // Nothing more, or what cannot go on with it: the held bytes are keys.
      {{{100, "\x1b"}, {160, "O"}}, {{125, KeyEsc}, {1101, KeyCode{0x184F}}}},
      {{{100, "\x1b"}, {160, "["}, {220, "1"}}, {{125, KeyEsc}, {1101, KeyCode{0x1A5B}}, {1101, KeyCode{0x0231}}}},
      {{{100, "\x1b"}, {160, "["}, {1101, "B"}}, {{125, KeyEsc}, {1101, KeyCode{0x1A5B}}, {1101, KeyCode{0x3042}}}},
      {{{100, "\x1b"}, {160, "["}, {220, "-"}}, {{125, KeyEsc}, {220, KeyCode{0x1A5B}}, {220, KeyCode{0x0C2D}}}},
      {{{100, "\x1b"}, {160, "["}, {220, "\r"}}, {{125, KeyEsc}, {220, KeyCode{0x1A5B}}, {220, KeyEnter}}},
      {{{100, "\x1b"}, {160, "O"}, {220, "\x1b[B"}}, {{125, KeyEsc}, {220, KeyCode{0x184F}}, {220, KeyDown}}},
      {{{100, "\x1b"}, {160, "O"}, {220, "\x1b"}},
       {{125, KeyEsc}, {220, KeyCode{0x184F}}, {245, KeyEsc}}},
      // Read within the timeout, the Esc waits with them: the whole key, or
      // the Esc and the held bytes once the timeout passes.
      {{{100, "\x1b"}, {110, "["}, {120, "1;5C"}}, {{120, KeyCtrlRight}}},
      {{{100, "\x1b"}, {110, "["}}, {{135, KeyEsc}, {1111, KeyCode{0x1A5B}}}},
      {{{100, "\x1b"}, {110, "["}, {120, "-"}}, {{120, KeyEsc}, {120, KeyCode{0x1A5B}}, {120, KeyCode{0x0C2D}}}},
      {{{100, "\x1b"}, {110, "["}, {200, "B"}}, {{135, KeyEsc}}},
      {{{100, "\x1b"}, {600, "["}, {1100, "B"}}, {{1100, KeyDown}}, 2000},
      {{{100, "\x1b"}, {600, "["}, {1100, "+"}}, {{1100, KeyEsc}, {1100, KeyCode{0x1A5B}}, {1100, KeyCode{0x0D2B}}}, 2000},
  };
  for (const Case& c : cases) {
    std::string reads;
    for (const TimedRead& read : c.reads) reads += testing::PrintToString(read.bytes) + " at " + std::to_string(read.at) + "; ";
    SCOPED_TRACE(reads);
    KeyDecoder decoder(true, true, c.escTimeout);
    EXPECT_EQ(EventsInTime(decoder, c.reads), c.events);
  }
}

// Only bytes read together with an Esc make an Alt key: an Esc and then a
// key in a later read are two keys however long the timeout, unless that
// read finishes the sequence the Esc begins.
TEST(KeyDecoder, TakesAnEscAndALaterKeyAsTwoKeys) {
  struct Case {
    std::string later;
    std::vector<InputEvent> events;
    std::int64_t at = 600;  // when they come
  } cases[] = {
      {"x", {KeyEsc, KeyCode{0x2D78}}},
      {"\x1b[B", {KeyEsc, KeyDown}},
      {"\x7f", {KeyEsc, KeyBackspace}},
      {"\x1bx", {KeyEsc}},  // Alt-x, read whole
      // They may begin the rest of a sequence cut again: they wait the timeout.
      {"O", {KeyEsc, KeyCode{0x184F}}, 2600},
      {"[", {KeyEsc, KeyCode{0x1A5B}}, 2600},
      {"[B", {KeyDown}},  // the rest of a cut sequence
      {"OPx", {KeyF1, KeyCode{0x2D78}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.later));
    KeyDecoder decoder(true, false, 2000);
    TimedEvents expected;
    for (const InputEvent& event : c.events) expected.emplace_back(c.at, event);
    EXPECT_EQ(EventsInTime(decoder, {{100, "\x1b"}, {600, c.later}}), expected);
  }
  // In one read they stay an Alt key, which is dropped.
  KeyDecoder decoder(true, false, 2000);
  decoder.Feed("\x1bx", 100);
  EXPECT_EQ(decoder.Next(100), std::nullopt);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  // Two Escs in a read, then a key: the Escs, then the key.
  decoder.Feed("\x1b\x1b", 200);
  EXPECT_EQ(decoder.Next(700), std::nullopt);
  decoder.Feed("5", 700);
  EXPECT_EQ(decoder.Next(700), KeyEsc);
  EXPECT_EQ(decoder.Next(700), KeyEsc);
  EXPECT_EQ(decoder.Next(700), KeyCode{0x0635});
}

TEST(KeyDecoder, ReadsEscDelayAsCursesDoes) {
  struct Case {
    const char* text;
    std::int64_t ms;
  } cases[] = {
      {"200", 200}, {"000200", 200}, {"0", 0}, {"000", 0}, {"10000", 10000}, {"0000000000010000", 10000},
      // refused or beyond the cap: the default
      {nullptr, KeyDecoder::EscTimeoutMs}, {"", KeyDecoder::EscTimeoutMs}, {"10001", KeyDecoder::EscTimeoutMs},
      {"010001", KeyDecoder::EscTimeoutMs}, {"99999999999999999999", KeyDecoder::EscTimeoutMs},
      {"-5", KeyDecoder::EscTimeoutMs}, {"+5", KeyDecoder::EscTimeoutMs}, {" 5", KeyDecoder::EscTimeoutMs},
      {"5 ", KeyDecoder::EscTimeoutMs}, {"500ms", KeyDecoder::EscTimeoutMs}, {"2.5", KeyDecoder::EscTimeoutMs},
      {"0x10", KeyDecoder::EscTimeoutMs},
  };
  for (const Case& c : cases) EXPECT_EQ(EscTimeoutOf(c.text), c.ms) << (c.text ? c.text : "unset");
}

// Everything the bytes make, with mouse reports wanted or not, fed in two
// reads split at split (both within the Esc timeout).
std::vector<InputEvent> Events(std::string_view bytes, bool mouse = true, std::size_t split = 0) {
  KeyDecoder decoder(true, mouse);
  std::vector<InputEvent> events;
  decoder.Feed(bytes.substr(0, split), 1000);
  while (auto event = decoder.Next(1000)) events.push_back(*event);
  decoder.Feed(bytes.substr(split), 1010);
  while (auto event = decoder.Next(1010)) events.push_back(*event);
  return events;
}

struct MouseRow {
  std::string bytes;
  MouseEvent event;
};

// Decimal reports (xterm's mode 1006) for any column, and the older form of
// a number plus 32 in one byte, up to column 223.
const MouseRow kMouseRows[] = {
    {"\x1b[<0;1;1M", {MouseAction::Click, 1, 1}},
    {"\x1b[<0;80;25M", {MouseAction::Click, 25, 80}},
    {"\x1b[<0;300;40M", {MouseAction::Click, 40, 300}},
    {"\x1b[<0;300;40m", {MouseAction::Release, 40, 300}},
    {"\x1b[<1;12;5M", {MouseAction::OtherButton, 5, 12}},
    {"\x1b[<2;12;5M", {MouseAction::OtherButton, 5, 12}},
    {"\x1b[<2;12;5m", {MouseAction::Release, 5, 12}},
    {"\x1b[<64;12;5M", {MouseAction::WheelUp, 5, 12}},
    {"\x1b[<65;12;5M", {MouseAction::WheelDown, 5, 12}},
    // Shift, Meta and Ctrl held change nothing
    {"\x1b[<4;12;5M", {MouseAction::Click, 5, 12}},
    {"\x1b[<16;12;5M", {MouseAction::Click, 5, 12}},
    {"\x1b[<28;12;5m", {MouseAction::Release, 5, 12}},
    {"\x1b[<81;12;5M", {MouseAction::WheelDown, 5, 12}},
    {"\x1b[M !!", {MouseAction::Click, 1, 1}},
    {"\x1b[M\"\xff" "9", {MouseAction::OtherButton, 25, 223}},
    {"\x1b[M#+%", {MouseAction::Release, 5, 11}},
    {"\x1b[Ma+%", {MouseAction::WheelDown, 5, 11}},
};

TEST(KeyDecoder, DecodesAMouseReportAsOneEventHoweverItIsSplit) {
  for (const MouseRow& row : kMouseRows)
    for (std::size_t split = 0; split <= row.bytes.size(); ++split)
      EXPECT_EQ(Events(row.bytes + "x", true, split), (std::vector<InputEvent>{row.event, KeyCode{0x2D78}}))
          << testing::PrintToString(row.bytes) << " split at " << split;
}

TEST(KeyDecoder, DropsAMouseReportWholeWhenNoneIsWanted) {
  for (const MouseRow& row : kMouseRows)
    EXPECT_EQ(Events(row.bytes + "x", false), std::vector<InputEvent>{KeyCode{0x2D78}})
        << testing::PrintToString(row.bytes);
}

TEST(KeyDecoder, DropsMouseReportsThatMeanNothingWhole) {
  for (std::string bytes : {"\x1b[<32;5;5M",   // motion with a button held
                            "\x1b[<66;5;5M",   // a sideways wheel
                            "\x1b[<128;5;5M",  // buttons 8 to 11
                            "\x1b[<64;5;5m",   // a wheel is never released
                            "\x1b[<0;0;5M",    // no column 0
                            "\x1b[<0;5M", "\x1b[<0;5;5;5M", "\x1b[M \x1f!"})
    EXPECT_EQ(Events(bytes + "x"), std::vector<InputEvent>{KeyCode{0x2D78}}) << testing::PrintToString(bytes);
}

// A slow link may hold back the end of a report past the Esc timeout; its
// digits must not land in a cell.
TEST(KeyDecoder, DropsTheLateRestOfAMouseReport) {
  for (bool mouse : {true, false})
    for (std::string_view late : {";11M", "1;11m", "M"}) {
      KeyDecoder decoder(true, mouse);
      decoder.Feed("\x1b[<0;25", 100);
      EXPECT_EQ(decoder.Next(100 + KeyDecoder::EscTimeoutMs), std::nullopt);
      decoder.Feed(std::string(late) + "7", 300);
      EXPECT_EQ(decoder.Next(300), KeyCode{0x0837}) << late;
      EXPECT_EQ(decoder.Next(300), std::nullopt);
    }
}

// A slow link may deliver a key's sequence in two parts, the Esc first. The
// rest, read in one piece within a second of the Esc, finishes a key that
// was already taken and is dropped; anything else stays keys.
TEST(KeyDecoder, DropsTheLateRestOfASequenceWhoseEscWasTakenAlone) {
  struct Case {
    std::string late;
    std::int64_t at;  // ms after the Esc
    std::vector<InputEvent> events;  // then, with "7" read after
  } cases[] = {
      {"[<0;79;25M", 60, {KeyCode{0x0837}}},  // a click
      {"[15~", 60, {KeyCode{0x0837}}},       // F5
      {"[1;5C", 60, {KeyCode{0x0837}}},      // Ctrl-Right
      {"OP", 999, {KeyCode{0x0837}}},        // F1
      {"OP", 1000, {KeyCode{0x0837}}},       // as late as may be
      {"OP", 1001, {KeyCode{0x184F}, KeyCode{0x1950}, KeyCode{0x0837}}},
      {"[15~", 1001, {KeyCode{0x1A5B}, KeyCode{0x0231}, KeyCode{0x0635}, KeyCode{0x297E}, KeyCode{0x0837}}},
      {"[", 60, {KeyCode{0x1A5B}, KeyCode{0x0837}}},  // a [ pressed of its own
      {"[1\x7f", 60, {KeyCode{0x1A5B}, KeyCode{0x0231}, KeyBackspace, KeyCode{0x0837}}},  // no final byte
      {"x", 60, {KeyCode{0x2D78}, KeyCode{0x0837}}},
      {"\x1b[A", 60, {KeyUp, KeyCode{0x0837}}},  // an arrow pressed after an Esc
  };
  for (bool mouse : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << testing::PrintToString(c.late) << " at " << c.at << (mouse ? " with" : " without")
                                      << " clicks");
      KeyDecoder decoder(true, mouse);
      decoder.Feed("\x1b", 100);
      EXPECT_EQ(decoder.Next(100 + KeyDecoder::EscTimeoutMs), KeyEsc);
      decoder.Feed(c.late, 100 + c.at);
      std::vector<InputEvent> events;
      while (auto event = decoder.Next(100 + c.at)) events.push_back(*event);
      decoder.Feed("7", 100 + c.at + 1);
      while (auto event = decoder.Next(100 + c.at + 1)) events.push_back(*event);
      // A [ and the digit after it wait for the rest of a sequence they may begin.
      if (auto deadline = decoder.Deadline())
        while (auto event = decoder.Next(*deadline)) events.push_back(*event);
      EXPECT_EQ(events, c.events);
    }
}

// Only the first read after the Esc can be its rest.
TEST(KeyDecoder, TypesASequenceTailThatIsNotTheFirstReadAfterTheEsc) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 100);
  EXPECT_EQ(decoder.Next(100 + KeyDecoder::EscTimeoutMs), KeyEsc);
  decoder.Feed("5", 150);
  EXPECT_EQ(decoder.Next(150), KeyCode{0x0635});
  decoder.Feed("[A", 200);
  EXPECT_EQ(decoder.Next(200), KeyCode{0x1A5B});
  EXPECT_EQ(decoder.Next(200), KeyCode{0x1E41});
}

// The timeout is the caller's: a longer one keeps a slow sequence whole.
TEST(KeyDecoder, WaitsForTheEscTimeoutItWasGiven) {
  KeyDecoder decoder(true, false, 100);
  decoder.Feed("\x1b", 100);
  EXPECT_EQ(decoder.Deadline(), 200);
  EXPECT_EQ(decoder.Next(199), std::nullopt);
  decoder.Feed("[B", 160);
  EXPECT_EQ(decoder.Next(160), KeyDown);
  decoder.Feed("\x1b", 300);
  EXPECT_EQ(decoder.Next(399), std::nullopt);
  EXPECT_EQ(decoder.Next(400), KeyEsc);
}

TEST(KeyDecoder, TakesAnEscBeforeAMouseReportAsTyped) {
  EXPECT_EQ(Events("\x1b\x1b[<0;5;6M"), (std::vector<InputEvent>{KeyEsc, MouseEvent{MouseAction::Click, 6, 5}}));
}

}  // namespace

namespace {

// Everything the reads make, each read gap ms after the one before, with the
// decoder's deadline waited out at the end.
std::vector<InputEvent> EventsOfReads(const std::vector<std::string>& reads, std::int64_t gap, bool utf8 = true) {
  KeyDecoder decoder(utf8, true);
  std::vector<InputEvent> events;
  std::int64_t now = 1000;
  for (const std::string& read : reads) {
    while (auto event = decoder.Next(now)) events.push_back(*event);
    decoder.Feed(read, now);
    while (auto event = decoder.Next(now)) events.push_back(*event);
    now += gap;
  }
  if (auto deadline = decoder.Deadline())
    while (auto event = decoder.Next(*deadline)) events.push_back(*event);
  EXPECT_EQ(decoder.Deadline(), std::nullopt);
  return events;
}

InputEvent Pasted(std::string text) { return InputEvent(std::move(text)); }

// A bracketed paste is one event, whatever its text holds and however the
// reads cut it, the end marker too; the keys around it stay keys.
TEST(KeyDecoder, TakesABracketedPasteAsOneEventHoweverItIsCut) {
  const std::string paste = "x\x1b[200~12\n7\r\n-3\t\x1b[A\x03\x1b[201~y";
  const std::vector<InputEvent> expected{KeyCode{0x2D78}, Pasted("12\n7\r\n-3\t\x1b[A\x03"), KeyCode{0x1579}};
  EXPECT_EQ(EventsOfReads({paste}, 0), expected);
  for (std::size_t cut = 1; cut < paste.size(); ++cut)
    for (std::int64_t gap : {std::int64_t{5}, std::int64_t{60}, std::int64_t{400}}) {
      std::vector<InputEvent> events = expected;
      // Cut right after its Esc, late: that Esc is taken alone, as any is.
      if (cut == 2 && gap > KeyDecoder::EscTimeoutMs) events.insert(events.begin() + 1, KeyEsc);
      EXPECT_EQ(EventsOfReads({paste.substr(0, cut), paste.substr(cut)}, gap), events)
          << "cut at " << cut << ", " << gap << " ms apart";
    }
  // Once begun, in a read of every byte.
  std::vector<std::string> reads{"x\x1b[200~"};
  for (char c : paste.substr(reads[0].size())) reads.emplace_back(1, c);
  EXPECT_EQ(EventsOfReads(reads, 60), expected);
}

TEST(KeyDecoder, TakesPastedTextAsTypedCharactersAre) {
  struct Case {
    std::string text;
    bool utf8;
    std::string pasted;
  } cases[] = {
      {"\xc3\xa9t\xc3\xa9", true, "\x82t\x82"},  // é in code page 437
      {"1\xe2\x82\xac" "2", true, "12"},         // the euro sign: not in it
      {"1\xc3", true, "1"},                     // a character cut short
      {"\xc3\xa9t\xc3\xa9", false, "t"},        // no UTF-8: nothing above ASCII
      {"", true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EventsOfReads({"\x1b[200~" + c.text + "\x1b[201~"}, 0, c.utf8), std::vector<InputEvent>{Pasted(c.pasted)})
        << testing::PrintToString(c.text);
}

// A paste keeps its first MaxPaste bytes; one whose end never comes ends
// once nothing has come for PasteIdleMs, and what follows is keys again.
TEST(KeyDecoder, BoundsAPaste) {
  const std::string big(MaxPaste + 1000, '7');
  EXPECT_EQ(EventsOfReads({"\x1b[200~" + big.substr(0, 40000), big.substr(40000) + "\x1b[201~x"}, 10),
            (std::vector<InputEvent>{Pasted(big.substr(0, MaxPaste)), KeyCode{0x2D78}}));
  KeyDecoder decoder;
  decoder.Feed("\x1b[200~12\x1b[20", 100);
  EXPECT_EQ(decoder.Next(100), std::nullopt);
  EXPECT_EQ(decoder.Deadline(), 100 + KeyDecoder::PasteIdleMs);
  decoder.Feed("1", 900);  // not the end marker's rest
  EXPECT_EQ(decoder.Next(900 + KeyDecoder::PasteIdleMs - 1), std::nullopt);
  EXPECT_EQ(decoder.Next(900 + KeyDecoder::PasteIdleMs), Pasted("12\x1b[201"));
  decoder.Feed("x", 2000);
  EXPECT_EQ(decoder.Next(2000), KeyCode{0x2D78});
  // An end with no start is dropped.
  EXPECT_EQ(EventsOfReads({"\x1b[201~x"}, 0), std::vector<InputEvent>{KeyCode{0x2D78}});
}

// The start of a paste cut by a slow link is no late rest to drop: the
// paste still comes whole.
TEST(KeyDecoder, TakesAPasteWhoseStartCameLate) {
  for (std::size_t cut = 1; cut < 6; ++cut)
    EXPECT_EQ(EventsOfReads({std::string("\x1b[200~").substr(0, cut), std::string("\x1b[200~12\x1b[201~").substr(cut)},
                            60),
              (cut == 1 ? std::vector<InputEvent>{KeyEsc, Pasted("12")} : std::vector<InputEvent>{Pasted("12")}))
        << "cut at " << cut;
}

}  // namespace
