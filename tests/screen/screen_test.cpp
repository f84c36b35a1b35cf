// The in-memory screen: writes that wrap and drop, boxes, saved regions on the
// heap budget, the keyboard's 0-then-scan-code and the Ctrl-Break end.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/heap.h"
#include "screen/screen.h"
#include "support/scripted_run.h"

namespace {

TEST(ScreenWrite, GoesOnInTheNextRowAndDropsBelowTheLast) {
  ScriptedTerminal term;
  RunScripted(term, [] {
    // The c has no room after columns 79 and 80, so it lands in row 2, column 1, still with 0x1E.
    WriteText("abc", 1, 79, 0x1E);
    // Only x and y fit; z would need row 26 and is dropped.
    WriteText("xyz", 25, 79, 0x07);
    WriteText("q", 0, 1, 0x07);  // above the screen: dropped
    // A replaces the b in column 80 and B replaces the wrapped c, so the 0x1E checked at both
    // cells comes from the first write.
    WriteChars("AB", 1, 80);     // keeps the attributes there
  });
  const ScreenBuffer& s = term.Last;
  EXPECT_EQ(TextAt(s, 1, 79, 2), "aA");
  EXPECT_EQ(s.At(2, 1).Char, 'B');
  EXPECT_EQ(s.At(2, 1).Attribute, 0x1E);
  EXPECT_EQ(s.At(1, 80).Attribute, 0x1E);
  EXPECT_EQ(TextAt(s, 25, 79, 2), "xy");
  EXPECT_EQ(RowText(s, 1).substr(0, 78), std::string(78, ' '));
}

TEST(ScreenBox, FramesCornersAndCentresTheHeaderCut) {
  ScriptedTerminal term;
  RunScripted(term, [] {
    WriteText("keep", 3, 3, 0x07);
    // Corners come column first, unlike WriteText's row first: columns 1 to 8, rows 2 to 4. The
    // frame takes 0x1F and the header 0x70.
    DrawBox(1, 2, 8, 4, 0x1F, 0x70, "Headline");  // width 8: header cut to 6
  });
  const ScreenBuffer& s = term.Last;
  EXPECT_EQ(TextAt(s, 2, 1, 8), "\xD5Headli\xB8");
  // The box leaves its inside alone, so the text written earlier survives with its own 0x07.
  EXPECT_EQ(TextAt(s, 3, 1, 8), "\xB3 keep \xB3");
  EXPECT_EQ(TextAt(s, 4, 1, 8), "\xD4\xCD\xCD\xCD\xCD\xCD\xCD\xBE");
  EXPECT_EQ(s.At(2, 2).Attribute, 0x70);
  EXPECT_EQ(s.At(3, 8).Attribute, 0x1F);
  EXPECT_EQ(s.At(3, 3).Attribute, 0x07);
}

TEST(ScreenRegion, RestoresWhatWasSavedAndReturnsTheBlock) {
  ScriptedTerminal term;
  RunScripted(term, [] {
    WriteText("abcd", 5, 10, 0x4E);
    std::uint8_t* saved = nullptr;
    ASSERT_TRUE(SaveRegion(10, 5, 13, 6, true, saved));
    // Columns 10 to 13 by rows 5 to 6 are 4 x 2 cells, at two bytes each for character and
    // attribute: 16 bytes.
    EXPECT_EQ(HeapInUse(), 4u * 2 * 2);
    ClearScreen();
    RestoreRegion(10, 5, 13, 6, true, saved);
    // Restoring also gives the block back and clears the caller's pointer.
    EXPECT_EQ(saved, nullptr);
    EXPECT_EQ(HeapInUse(), 0u);
  });
  EXPECT_EQ(TextAt(term.Last, 5, 10, 4), "abcd");
  EXPECT_EQ(term.Last.At(5, 13).Attribute, 0x4E);
  EXPECT_EQ(term.Last.At(6, 10).Attribute, 0x07);
}

TEST(ScreenRegion, FailsWithoutCopyingWhenTheHeapIsShort) {
  ScriptedTerminal term;
  RunScripted(term, [] {
    SetHeapLimit(15);
    std::uint8_t* saved = nullptr;
    EXPECT_FALSE(SaveRegion(1, 1, 4, 2, true, saved));  // needs 16 bytes
    EXPECT_EQ(saved, nullptr);
    RestoreRegion(1, 1, 4, 2, true, saved);  // nothing to restore: no fault
  });
}

TEST(ScreenKeys, ReadCharGivesZeroThenTheScanCode) {
  ScriptedTerminal term({KeyUp, CharKey('x'), KeyBreak});
  std::vector<int> chars;
  RunScripted(term, [&] {
    // With the check on, KeyBreak would end the run instead of giving the final 3.
    Display.BreakCheck = false;
    for (int i = 0; i < 4; ++i) chars.push_back(ReadChar());
  });
  // Three keys fill four reads because KeyUp takes two: 0, then 0x48.
  EXPECT_EQ(chars, (std::vector<int>{0, 0x48, 'x', 3}));
}

// A paste is no key and no Ctrl-Break, even with break checking on: only
// ReadInput gives it; every other read passes over it to the next key.
TEST(ScreenKeys, OnlyReadInputGivesAPaste) {
  const InputEvent paste(std::string("12"));
  ScriptedTerminal term;
  term.AddInput({paste, CharKey('a'), paste, CharKey('b'), paste, KeyUp, paste});
  std::vector<int> chars;
  std::optional<InputEvent> last;
  int code = RunScripted(term, [&] {
    Display.BreakCheck = true;
    chars.push_back(ReadChar());
    chars.push_back(KeyChar(ReadKeyStroke()));
    std::optional<MouseEvent> mouse;
    chars.push_back(ReadCharOrMouse(mouse));
    chars.push_back(ReadChar());
    last = ReadInput();
  });
  EXPECT_EQ(code, 0);  // no Ctrl-Break ended it
  EXPECT_EQ(chars, (std::vector<int>{'a', 'b', 0, 0x48}));
  EXPECT_EQ(last, paste);
}

TEST(ScreenKeys, InsertTogglesOnEveryInsKeyBesideTheLocks) {
  ScriptedTerminal term({KeyIns, KeyIns});
  term.Locks = 0x40;
  std::vector<int> flags;
  RunScripted(term, [&] {
    // Ins flips 0x80 only once its key is read: 0x40, then 0x40 + 0x80 = 0xC0, then 0x40 again.
    flags.push_back(KeyFlags());
    ReadKeyStroke();
    flags.push_back(KeyFlags());
    ReadKeyStroke();
    flags.push_back(KeyFlags());
  });
  EXPECT_EQ(flags, (std::vector<int>{0x40, 0xC0, 0x40}));
}

// Ctrl-Break while BreakCheck is set ends with 255 and "^C", at the key
// itself, at ReadChar, or at a Beep when it was typed ahead.
TEST(ScreenBreak, EndsTheProgramWhileBreakCheckIsSet) {
  for (bool viaBeep : {false, true}) {
    ScriptedTerminal term({KeyBreak});
    bool after = false;
    int code = RunScripted(term, [&] {
      if (viaBeep) Beep();
      else ReadChar();
      after = true;
    });
    EXPECT_EQ(code, 255);
    EXPECT_TRUE(term.BreakEnded);
    EXPECT_FALSE(after);
    // The break is found before the bell would ring, so Beep leaves no sound.
    EXPECT_EQ(term.Bells, 0);
  }
}

TEST(ScreenBreak, BeepWithoutBreakCheckLeavesTheKey) {
  ScriptedTerminal term({KeyBreak});
  KeyCode key = 1;
  int code = RunScripted(term, [&] {
    Display.BreakCheck = false;
    Beep();
    key = ReadKeyStroke();
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(term.Bells, 1);
  EXPECT_EQ(key, KeyBreak);
  EXPECT_FALSE(term.BreakEnded);
}

TEST(ScreenAttr, MonochromeKeepsReverseIntensityAndBlink) {
  // A background other than black turns into reverse, 0x70, and drops intensity: 0x1F gives 0x70.
  // On black, a coloured foreground becomes 7 and keeps its intensity and blink bits: 0x8C gives
  // 0x8F. Black on black stays dark even when bright, so 0x08 gives 0x00.
  struct Case {
    Attr in, out;
  } cases[] = {{0x07, 0x07}, {0x70, 0x70}, {0x1F, 0x70}, {0x0F, 0x0F}, {0x8C, 0x8F},
               {0xF1, 0xF0}, {0x00, 0x00}, {0x08, 0x00}};
  ScriptedTerminal term;
  term.Colour = false;
  RunScripted(term, [&] {
    for (const Case& c : cases) EXPECT_EQ(AdaptAttr(c.in), c.out) << std::hex << int{c.in};
  });
}

}  // namespace
