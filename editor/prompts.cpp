/*
 * Asks for a number, for one key of a set, or for yes or no. EditInteger hands its work to
 * EditLongInt, which repeats EditLine until the text is a number in range or the edit is
 * cancelled. AskYesNo likewise builds on PromptKey. Where a question needs an option of the shared
 * Editor record set its own way, a ScopedValue holds it for that time only.
 */
#include "editor/prompts.h"

#include <algorithm>
#include <string_view>

#include "editor/editor.h"
#include "runtime/scoped.h"
#include "screen/keys.h"
#include "screen/texts.h"
#include "textfmt/textfmt.h"

namespace {

// The text of a number never needs more than this many characters.
constexpr int kMaxNumberWidth = 80;

}  // namespace

void EditLongInt(const ShortString& prompt, int row, int column, int width, Attr promptAttr,
                 Attr fieldAttr, std::int32_t low, std::int32_t high, bool& escaped,
                 std::int32_t& value) {
  width = std::clamp(width, 0, kMaxNumberWidth);
  // Two zeros switch the check off, so a range of just 0 to 0 cannot be asked for.
  const bool rangeCheck = low != 0 || high != 0;
  // Set once, before the loop, so that a refused text comes back for correction.
  ShortString text = IntToText(value, 0);
  ScopedValue trimBlanks(Editor.EditTrimBlanks, true);
  for (;;) {
    EditLine(prompt, row, column, width, promptAttr, fieldAttr, fieldAttr, escaped, text);
    if (escaped) {
      // The field may still show the text of a refused try; show the number kept.
      WriteText(PadRight(IntToText(value, 0), width), row, column + static_cast<int>(prompt.Length()),
                fieldAttr);
      break;
    }
    int errorPos = 0;
    std::int32_t number = TextToInt(text, errorPos);
    if (errorPos == 0 && (!rangeCheck || (number >= low && number <= high))) {
      value = number;
      break;
    }
    // The message is shown only when at least one blank follows it on the row.
    int n = width + static_cast<int>(prompt.Length()) + 1;
    ShortString invalid = ScreenText(InvalidNumberText);
    // The English message has 32 characters, so prompt and field together need at least 32
    // columns; a shorter pair only beeps.
    if (n >= static_cast<int>(invalid.Length()) + 1) {
      WriteText(PadRight(invalid, n), row, column, fieldAttr);
      ReadKeyStroke();
    } else {
      Beep();
    }
  }
}

void EditInteger(const ShortString& prompt, int row, int column, int width, Attr promptAttr,
                 Attr fieldAttr, std::int16_t low, std::int16_t high, bool& escaped,
                 std::int16_t& value) {
  // Zeros passed on would switch the check off, and the cast at the end would then turn 40000 into
  // -25536.
  if (low == 0 && high == 0) {
    low = INT16_MIN;
    high = INT16_MAX;
  }
  std::int32_t wide = value;
  EditLongInt(prompt, row, column, width, promptAttr, fieldAttr, low, high, escaped, wide);
  value = static_cast<std::int16_t>(wide);
}

void PromptKey(const ShortString& prompt, int row, int column, Attr attr, const CharSet& allowed,
               std::uint8_t& key) {
  int savedPosition = 0;
  int savedShape = 0;
  SaveCursor(savedPosition, savedShape);
  ScopedValue breakCheck(Display.BreakCheck, false);

  const int answerColumn = column + static_cast<int>(prompt.Length());
  WriteText(prompt, row, column, attr);
  // Clears the answer's place of whatever stood there before.
  WriteText(" ", row, answerColumn, attr);
  if (Editor.PromptHideCursor) {
    CursorHidden();
  } else {
    CursorNormal();
    SetCursorPos(answerColumn, row);
  }

  std::uint8_t result = 0;
  do {
    KeyCode k = ReadKeyStroke();
    if (KeyChar(k) == 0) {
      // Keys without a character come down to two codes, 0 and 128, which a caller can put in the
      // allowed set.
      result = KeyScan(k) >= 128 ? 128 : 0;
    } else {
      // Letters are compared in upper case, so a lower-case letter in the allowed set never
      // matches.
      result = UpCase(KeyChar(k));
      if (Editor.PromptEcho && allowed[result]) WriteText(CharText(result), row, answerColumn, attr);
    }
  } while (!allowed[result]);

  key = result;
  RestoreCursor(savedPosition, savedShape);
}

bool AskYesNo(const ShortString& question, int row, int column, Attr attr, char defaultAnswer) {
  const std::uint8_t d = UpCase(static_cast<std::uint8_t>(defaultAnswer));
  // A translation's own yes letter answers as Y does.
  const std::uint8_t yes = YesLetter();
  ShortString q = question;
  CharSet allowed;
  allowed.set('N').set('Y').set(yes);
  // With any other default the question gets no suffix, and Enter is not accepted.
  if (d == 'Y' || d == 'N') {
    q = question + " [" + CharText(d) + "] ";
    allowed.set(CharEnter);  // Enter takes the default
  }
  std::uint8_t answer = 0;
  {
    // With the echo off, Enter itself is not written; the letter it stands for is written below,
    // once the caller's setting is back.
    ScopedValue echo(Editor.PromptEcho, false);
    PromptKey(q, row, column, attr, allowed, answer);
  }
  if (answer == CharEnter) answer = d;
  if (Editor.PromptEcho) WriteText(CharText(answer), row, column + static_cast<int>(q.Length()), attr);
  return answer == 'Y' || answer == yes;
}
