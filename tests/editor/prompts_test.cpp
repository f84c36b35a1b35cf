/*
 * Runs the number, single-key and yes/no prompts against a scripted terminal and checks both what
 * they return and what they draw. A test gives a ScriptedTerminal its keys, and RunScripted then
 * runs a lambda that calls InitEditor before the prompt. Frames holds the screen as it stood while
 * each key was awaited, so Frames[n] is the picture before key n, counting from 0, and Last is the
 * final picture. Results leave the lambda through locals captured by reference, and KeysLeft shows
 * where in the script the prompt stopped reading.
 */
#include "editor/prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/editor.h"
#include "lang/lang.h"
#include "support/scripted_run.h"

namespace {

constexpr int kRow = 25;
constexpr Attr kPromptAttr = 0x0F;
constexpr Attr kFieldAttr = 0x70;

// Gives exactly width characters: resize fills a short text with blanks but also cuts a longer
// one.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Searches the recorded screens and not just the last one, because a message can be gone again by
// the time the prompt returns.
bool AnyFrameShows(const ScriptedTerminal& term, const std::string& text) {
  for (const ScreenBuffer& frame : term.Frames)
    if (RowText(frame, kRow).find(text) != std::string::npos) return true;
  return false;
}

// With low and high both 0 no range is applied, so 2147483647 passes with 0, 0 while 11 fails with
// 1, 10. A refused case leaves value at 0, and the tests then compare with the old number instead.
struct NumberCase {
  const char* typed;
  std::int32_t low, high;
  bool accepted;
  std::int32_t value = 0;
};

// A short prompt: a refused number beeps and the field is edited again, where
// Esc ends the run of the case.
TEST(EditLongInt, ReadsNumbersInTheirRange) {
  // No case expects 77, so finding it afterwards proves that a refused entry left the caller's
  // variable alone.
  constexpr std::int32_t kOld = 77;
  const NumberCase cases[] = {
      {"2147483647", 0, 0, true, 2147483647},
      {"-2147483647", 0, 0, true, -2147483647},
      {"-2147483648", 0, 0, false},
      {"2147483648", 0, 0, false},
      {"$FFFFFFFF", 0, 0, true, -1},
      {"$7fffffff", 0, 0, true, 2147483647},
      {"$100000000", 0, 0, false},
      {" 12 ", 0, 0, true, 12},
      {"+7", 0, 0, true, 7},
      {"0", 0, 0, true, 0},
      {"12a", 0, 0, false},
      {"1 2", 0, 0, false},
      {"+", 0, 0, false},
      {"$", 0, 0, false},
      {" ", 0, 0, false},
      {"10", 1, 10, true, 10},
      {"1", 1, 10, true, 1},
      {"11", 1, 10, false},
      {"0", 1, 10, false},
      {"-5", -5, 0, true, -5},
      {"1", -5, 0, false},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::string("'") + c.typed + "' in " + std::to_string(c.low) + ".." + std::to_string(c.high));
    // The Esc is there for refused numbers only. "11" in 1..10 beeps at Enter and the edit goes on
    // to read Esc, leaving 0 keys; "10" returns at Enter and leaves that 1 key unread.
    ScriptedTerminal term(Keys(c.typed) + std::vector{KeyEnter, KeyEsc});
    std::int32_t value = kOld;
    bool escaped = false;
    RunScripted(term, [&] {
      InitEditor();
      EditLongInt("N: ", kRow, 1, 12, kPromptAttr, kFieldAttr, c.low, c.high, escaped, value);
    });
    EXPECT_EQ(escaped, !c.accepted);
    EXPECT_EQ(value, c.accepted ? c.value : kOld);
    EXPECT_EQ(term.Bells, c.accepted ? 0 : 1);
    EXPECT_EQ(term.KeysLeft(), c.accepted ? 1u : 0u);
  }
}

// The limits are those of the 16-bit type even when no range is given: 32767 and -32768 pass,
// while one step further either way is refused and must not wrap round.
TEST(EditInteger, KeepsToSixteenBits) {
  constexpr std::int16_t kOld = 77;
  const NumberCase cases[] = {
      {"-32768", 0, 0, true, -32768}, {"32767", 0, 0, true, 32767}, {"32768", 0, 0, false},
      {"-32769", 0, 0, false},        {"5", 1, 5, true, 5},         {"6", 1, 5, false},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // A prompt long enough for the message: a refused number shows it, the
    // first Esc takes it away and the second leaves the edit.
    ScriptedTerminal term(Keys(c.typed) + std::vector{KeyEnter, KeyEsc, KeyEsc});
    std::int16_t value = kOld;
    bool escaped = false;
    RunScripted(term, [&] {
      InitEditor();
      EditInteger("Enter the delay (ms)", kRow, 1, 12, kPromptAttr, kFieldAttr,
                  static_cast<std::int16_t>(c.low), static_cast<std::int16_t>(c.high), escaped, value);
    });
    EXPECT_EQ(escaped, !c.accepted);
    EXPECT_EQ(value, c.accepted ? c.value : kOld);
    EXPECT_EQ(AnyFrameShows(term, InvalidNumberText), !c.accepted);
  }
}

TEST(EditLongInt, StartsFromTheNumberCutToTheWidth) {
  // The field starts with the number's text cut to the width, and Enter reads back that cut text.
  // So 12345 in a width of 4 shows "1234" and comes back as 1234, although nothing was typed.
  struct {
    std::int32_t start;
    int width;
    const char* shown;
    std::int32_t value;
  } cases[] = {{12345, 4, "1234", 1234}, {-5, 6, "-5    ", -5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    ScriptedTerminal term({KeyEnter});
    std::int32_t value = c.start;
    // Starts as true so that the check below fails unless the call itself clears it.
    bool escaped = true;
    RunScripted(term, [&] {
      InitEditor();
      EditLongInt("N: ", kRow, 1, c.width, kPromptAttr, kFieldAttr, 0, 0, escaped, value);
    });
    // The prompt "N: " fills columns 1 to 3, which puts the field at column 4.
    EXPECT_EQ(TextAt(term.Frames[0], kRow, 4, c.width), c.shown);
    EXPECT_EQ(value, c.value);
    EXPECT_FALSE(escaped);
  }
}

TEST(EditLongInt, TrimsEvenWhenTrimmingIsOffAndPutsTheOptionBack) {
  ScriptedTerminal term(Keys(" 12 \r"));
  std::int32_t value = 0;
  bool escaped = false;
  // Starts as the opposite of what is expected, so the check depends on the option's state after
  // the call.
  bool trimAfter = true;
  RunScripted(term, [&] {
    InitEditor();
    Editor.EditTrimBlanks = false;
    EditLongInt("N: ", kRow, 1, 12, kPromptAttr, kFieldAttr, 0, 0, escaped, value);
    trimAfter = Editor.EditTrimBlanks;
  });
  EXPECT_EQ(value, 12);
  EXPECT_FALSE(trimAfter);
}

// The 20-character prompt with a width of 11 leaves no blank after the
// message (n = 32), so it beeps; with 12 the message fits.
TEST(EditLongInt, ShowsTheMessageOnlyWhenABlankFollowsIt) {
  // The two widths lie on either side of the limit: prompt, field and the column after it make 20
  // + 11 + 1 = 32 columns, or 20 + 12 + 1 = 33.
  for (int width : {11, 12}) {
    SCOPED_TRACE(width);
    const bool fits = width == 12;
    // When the message fits, the first Esc removes it and the second leaves the edit. When it only
    // beeps, the first Esc already leaves.
    ScriptedTerminal term(Keys("x") + std::vector{KeyEnter, KeyEsc, KeyEsc});
    std::int32_t value = 0;
    bool escaped = false;
    RunScripted(term, [&] {
      InitEditor();
      EditLongInt("Enter the delay (ms)", kRow, 1, width, kPromptAttr, kFieldAttr, 0, 0, escaped, value);
    });
    EXPECT_TRUE(escaped);
    EXPECT_EQ(term.Bells, fits ? 0 : 1);
    EXPECT_EQ(AnyFrameShows(term, InvalidNumberText), fits);
    // The script reads "x" at frame 0 and Enter at frame 1, so frame 2 is the screen waiting for
    // the key that dismisses the message.
    if (fits) {
      // Covering the prompt, the field and the column after it.
      const ScreenBuffer& message = term.Frames[2];
      EXPECT_EQ(TextAt(message, kRow, 1, 34), Padded(InvalidNumberText, 34));
      // The field's attribute must reach column 33, the last one covered. Column 34 lies outside,
      // so only its blank is compared above.
      for (int column = 1; column <= 33; ++column) EXPECT_EQ(message.At(kRow, column).Attribute, kFieldAttr);
    }
  }
}

// Brings the prompt to the point where a refused entry has shown its message and a key has removed
// it; each test then supplies the keys that follow.
class AfterTheMessage : public ::testing::Test {
 protected:
  // "12a" is refused; the key after the message only takes it away.
  void Run(const std::vector<KeyCode>& then, std::int32_t start = 42) {
    // Five keys come first: 1, 2, a, Enter and k. The k must not reach the field, and the keys in
    // then are read from frame 5 on.
    term.AddKeys(Keys("12a\rk") + then);
    value = start;
    RunScripted(term, [&] {
      InitEditor();
      EditLongInt("Enter the delay (ms)", kRow, 1, 12, kPromptAttr, kFieldAttr, 0, 0, escaped, value);
    });
  }
  ScriptedTerminal term;
  std::int32_t value = 0;
  bool escaped = false;
};

TEST_F(AfterTheMessage, TheTypedTextIsBackInTheField) {
  // End moves behind the restored text without replacing it, so Backspace removes just the "a" and
  // Enter accepts "12".
  Run({KeyEnd, KeyBackspace, KeyEnter});
  EXPECT_EQ(TextAt(term.Frames[5], kRow, 1, 34), Padded("Enter the delay (ms)12a", 34));
  EXPECT_EQ(value, 12);
}

TEST_F(AfterTheMessage, AFirstDigitReplacesIt) {
  // The 7 takes the place of the whole restored text. Were it added to "12a", the entry would be
  // refused again.
  Run(Keys("7\r"));
  EXPECT_EQ(value, 7);
}

TEST_F(AfterTheMessage, EscKeepsTheNumberAndShowsItAgain) {
  Run({KeyEsc});
  EXPECT_TRUE(escaped);
  EXPECT_EQ(value, 42);
  // The field goes back to the number held before the edit, so the rejected "12a" does not stay on
  // the screen.
  EXPECT_EQ(TextAt(term.Last, kRow, 1, 34), Padded("Enter the delay (ms)42", 34));
}

// PromptKey("Key?") at column 10 of row 3: the answer goes in column 14.
constexpr int kKeyRow = 3;
constexpr int kAnswerColumn = 14;
constexpr Attr kKeyAttr = 0x1E;

struct KeyRun {
  // Not a result that the tests here expect, so a key that was never stored shows up.
  std::uint8_t key = 0xFF;
  int exitCode = 0;
};

// The terminal belongs to the caller, who can still look at its frames, bells and unread keys
// after the run.
KeyRun RunPromptKey(ScriptedTerminal& term, const CharSet& allowed, bool echo = true) {
  KeyRun run;
  run.exitCode = RunScripted(term, [&] {
    InitEditor();
    Editor.PromptEcho = echo;
    PromptKey("Key?", kKeyRow, 10, kKeyAttr, allowed, run.key);
  });
  return run;
}

// Letters come back in upper case and 0xB3 unchanged. Keys that give 0 or 128 leave a blank in the
// answer column, while Enter is echoed as its own character, 13.
TEST(PromptKey, TakesAnyKeyFromTheFullSet) {
  const struct {
    KeyCode pressed;
    std::uint8_t result;
    char shown;
  } cases[] = {
      {CharKey('q'), 'Q', 'Q'}, {CharKey(0xB3), 0xB3, '\xb3'}, {KeyF1, 0, ' '},
      {0x8500, 128, ' '},       {KeyBreak, 0, ' '},           {KeyEnter, 13, '\r'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pressed);
    ScriptedTerminal term({c.pressed});
    KeyRun run = RunPromptKey(term, CharSet().set());
    EXPECT_EQ(run.key, c.result);
    EXPECT_EQ(run.exitCode, 0);  // Ctrl-Break does not end the program here
    EXPECT_EQ(TextAt(term.Last, kKeyRow, 10, 5), std::string("Key?") + c.shown);
    EXPECT_EQ(term.Last.At(kKeyRow, kAnswerColumn).Attribute, kKeyAttr);
  }
}

TEST(PromptKey, WaitsSilentlyForAKeyOfTheSet) {
  // The "x" is outside the set and is passed over, "n" answers as N, and "y" and F1 stay unread,
  // which makes the 2 keys left.
  ScriptedTerminal term(Keys("xny") + std::vector{KeyF1});
  KeyRun run = RunPromptKey(term, CharSet().set('Y').set('N'));
  EXPECT_EQ(run.key, 'N');
  EXPECT_EQ(term.KeysLeft(), 2u);
  EXPECT_EQ(term.Frames[1].At(kKeyRow, kAnswerColumn).Char, ' ');  // 'x' is not echoed
  EXPECT_EQ(term.Last.At(kKeyRow, kAnswerColumn).Char, 'N');
  EXPECT_EQ(term.Bells, 0);
}

TEST(PromptKey, EchoesNothingWhenEchoIsOff) {
  ScriptedTerminal term(Keys("y"));
  KeyRun run = RunPromptKey(term, CharSet().set('Y'), false);
  EXPECT_EQ(run.key, 'Y');
  EXPECT_EQ(term.Last.At(kKeyRow, kAnswerColumn).Char, ' ');
}

TEST(PromptKey, ShowsOrHidesTheCursorAndRestoresIt) {
  for (bool hide : {false, true}) {
    SCOPED_TRACE(hide);
    ScriptedTerminal term(Keys("y"));
    ScreenBuffer after;
    bool breakCheckAfter = false;
    std::uint8_t key = 0;
    RunScripted(term, [&] {
      InitEditor();
      Editor.PromptHideCursor = hide;
      SetCursorPos(40, 20);
      // The Insert shape differs from both shapes checked during the wait, so seeing it afterwards
      // proves that it was restored.
      CursorInsert();
      PromptKey("Key?", kKeyRow, 10, kKeyAttr, CharSet().set('Y'), key);
      // Copied inside the run, straight after the prompt returns, to catch the cursor as PromptKey
      // left it.
      after = Screen();
      breakCheckAfter = Display.BreakCheck;
    });
    const ScreenBuffer& waiting = term.Frames[0];
    EXPECT_EQ(waiting.Shape, hide ? CursorShape::Hidden : CursorShape::Normal);
    if (!hide) {
      EXPECT_EQ(waiting.CursorColumn, kAnswerColumn);
      EXPECT_EQ(waiting.CursorRow, kKeyRow);
    }
    EXPECT_EQ(after.CursorColumn, 40);
    EXPECT_EQ(after.CursorRow, 20);
    EXPECT_EQ(after.Shape, CursorShape::Insert);
    EXPECT_TRUE(breakCheckAfter);
  }
}

// A default of either case is shown as a capital in brackets and is what Enter answers. Other keys
// such as "q" are ignored until a yes or no arrives.
TEST(AskYesNo, OffersTheDefaultInBrackets) {
  const struct {
    char defaultAnswer;
    std::vector<KeyCode> keys;
    const char* row;
    bool result;
  } cases[] = {
      {'n', {KeyEnter}, "Print? [N] N", false},
      {'y', {KeyEnter}, "Print? [Y] Y", true},
      {'Y', Keys("n"), "Print? [Y] N", false},
      {'n', Keys("qy"), "Print? [N] Y", true},
      // Without a default Enter is ignored, and the answer takes the blank's place.
      {'x', std::vector{KeyEnter} + Keys("y"), "Print?Y", true},
      {'\0', Keys("N"), "Print?N", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ScriptedTerminal term(c.keys);
    // Starts as the wrong answer, so the call has to set it.
    bool result = !c.result;
    bool echoAfter = false;
    RunScripted(term, [&] {
      InitEditor();
      result = AskYesNo("Print?", kRow, 1, 0x07, c.defaultAnswer);
      echoAfter = Editor.PromptEcho;
    });
    EXPECT_EQ(result, c.result);
    // Comparing the full row also proves that nothing else was written beside the question and its
    // answer.
    EXPECT_EQ(RowText(term.Last, kRow), Padded(c.row, ScreenWidth));
    EXPECT_TRUE(echoAfter);
    EXPECT_EQ(term.KeysLeft(), 0u);
  }
}

TEST(AskYesNo, WritesNoAnswerWhenEchoIsOff) {
  ScriptedTerminal term({KeyEnter});
  bool echoAfter = true;
  RunScripted(term, [&] {
    InitEditor();
    Editor.PromptEcho = false;
    EXPECT_FALSE(AskYesNo("Print?", kRow, 1, 0x07, 'n'));
    echoAfter = Editor.PromptEcho;
  });
  // The answer would stand in column 12, after "Print? [N] "; it must stay blank even though Enter
  // still answers no.
  EXPECT_EQ(TextAt(term.Last, kRow, 1, 13), "Print? [N]   ");
  EXPECT_FALSE(echoAfter);
}

// A translation's yes letter answers yes beside Y, and is echoed as typed;
// English takes no other letter.
TEST(AskYesNo, TakesTheYesLetterOfTheLanguage) {
  const struct {
    const char* language;
    std::vector<KeyCode> keys;
    const char* row;
    bool result;
  } cases[] = {
      {"de", Keys("j"), "Print? [N] J", true},
      {"de", Keys("y"), "Print? [N] Y", true},
      {"de", Keys("n"), "Print? [N] N", false},
      {"fr", Keys("jo"), "Print? [N] O", true},
      {"es", Keys("s"), "Print? [N] S", true},
      {"en", Keys("jsoy"), "Print? [N] Y", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.row);
    ScriptedTerminal term(c.keys);
    bool result = !c.result;
    // The language outlives the run, so it is set back to English below; otherwise later tests
    // would inherit it.
    SetLanguage(c.language);
    RunScripted(term, [&] {
      InitEditor();
      result = AskYesNo("Print?", kRow, 1, 0x07, 'n');
    });
    SetLanguage(EnglishCode);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(RowText(term.Last, kRow), Padded(c.row, ScreenWidth));
    EXPECT_EQ(term.KeysLeft(), 0u);
  }
}

}  // namespace
