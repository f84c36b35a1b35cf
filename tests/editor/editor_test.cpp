/*
 * Checks the line editor at two levels: whole edits, where EditLine takes its input from a
 * ScriptedTerminal, and single commands that ApplyEditCommand carries out on an EditState. RunEdit
 * sets the options, runs one edit and hands back its outcome for the tests to compare. The tests
 * of drawing give no closing key on purpose: the run then halts in mid-edit, and the last frame
 * shows the field as the user would see it. The options live in the shared Editor, so InitEditor
 * has to come before a test's own settings.
 */
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/prompts.h"
#include "support/scripted_run.h"

namespace {

using namespace std::string_literals;

// Takes a lower-case letter: 'a' gives 1 and 'q' gives 17, the same code as "\x11" in the key
// strings below.
KeyCode Ctrl(char letter) { return CharKey(static_cast<std::uint8_t>(letter - 'a' + 1)); }

// Option values for one edit; the defaults are the start values.
struct Options {
  bool insert = true;
  // The first key, if it types a character, replaces the whole starting text; any other first key
  // keeps the text.
  bool firstKeyClears = true;
  bool cursorAtEnd = false;
  bool trimBlanks = true;
  bool upperCase = false;
  // With 0 the field is as wide as maxLength; a smaller width makes the text scroll.
  std::uint8_t showWidth = 0;
  bool controlLikeField = false;  // controlAttr equal to fieldAttr
};

constexpr int kRow = 5;
// The three attributes differ, so the colour of a cell tells whether it belongs to the prompt, the
// text or a control character.
constexpr Attr kPromptAttr = 0x0F;
constexpr Attr kFieldAttr = 0x70;
constexpr Attr kControlAttr = 0x4E;
const ShortString kPrompt = "Text: ";
constexpr int kFieldStart = 7;  // column 1 + the prompt's 6 characters

// What the caller of EditLine gets back, with the exit code of the run around it.
struct Edited {
  std::string text;
  bool escaped = false;
  int exitCode = 0;
};

// One EditLine behind kPrompt on row kRow; before runs first, inside the run.
Edited RunEdit(ScriptedTerminal& term, const std::string& start, int maxLength, const Options& options,
               const std::function<void()>& before = [] {}) {
  Edited result;
  // Lives outside the run, as EditLine changes it through a reference and it is read after the run
  // is over.
  ShortString text(start);
  result.exitCode = RunScripted(term, [&] {
    // Comes first, so that nothing an earlier edit set in Editor carries over into this one.
    InitEditor();
    Editor.EditInsertMode = options.insert;
    Editor.EditFirstKeyClears = options.firstKeyClears;
    Editor.EditCursorAtEnd = options.cursorAtEnd;
    Editor.EditTrimBlanks = options.trimBlanks;
    Editor.EditUpperCase = options.upperCase;
    Editor.EditShowWidth = options.showWidth;
    // After the options and before the edit: a hook can still replace a setting, such as the key
    // map, or put marks on the screen to show what the edit draws over.
    before();
    EditLine(kPrompt, kRow, 1, maxLength, kPromptAttr, kFieldAttr,
             options.controlLikeField ? kFieldAttr : kControlAttr, result.escaped, text);
  });
  result.text = text.Str();
  return result;
}

// One row of the table: the keys must be just enough to end the edit, as both a key left over and
// a key too few make the case fail.
struct Case {
  const char* name;
  std::string start;
  int maxLength;
  std::vector<KeyCode> keys;
  std::string expected;
  bool escaped = false;
  Options options = {};
};

// Names only the option that changes, so a first character still clears the text in overwrite
// mode.
Options Overwrite() { return {.insert = false}; }
Options KeepText() { return {.firstKeyClears = false}; }

TEST(EditLine, EditsTextAsTheKeysSay) {
  // In the key strings \x04 is right, \x13 left, \x01 and \x06 a word left and right, \x14 deletes
  // a word, \x12 restores, \x10 takes the next key literally and \x11 starts a pair. For example
  // "\x04\x11xz\r" on "abcd" moves behind the a, drops the unknown pair with x, and types z:
  // "azbcd". A literal is split, as in "\x11" "dx", where the next letter would count as another
  // hex digit. The s suffix on "ab\0" keeps the zero byte, which a plain literal would lose when
  // it becomes a string.
  const std::vector<Case> cases = {
      // Length and the way out.
      {"longer text is cut", "abcdefgh", 5, {KeyEnter}, "abcde"},
      {"the cut stays after Esc", "abcdefgh", 5, Keys("x") + std::vector{KeyEsc}, "abcde", true},
      {"Esc trims the starting text", "  ab  ", 10, Keys("x") + std::vector{KeyEsc}, "ab", true},
      {"Esc without trimming", "  ab  ", 10, {KeyEsc}, "  ab  ", true, {.trimBlanks = false}},
      {"only outer spaces are trimmed", " \ta b \t ", 10, {KeyEnter}, "\ta b \t"},
      {"Ctrl-Break cancels", "ab", 10, Keys("xy") + std::vector{KeyBreak}, "ab", true},
      {"maxLength 0 takes nothing", "abc", 0, Keys("x") + std::vector{KeyEnd, KeyEnter}, ""},
      {"maxLength 0 in overwrite mode", "", 0, Keys("x") + std::vector{KeyEnter}, "", false, Overwrite()},
      {"a negative maxLength counts as 0", "abc", -5, Keys("x") + std::vector{KeyEnter}, ""},
      // The first key.
      {"a first character replaces the text", "12", 10, Keys("5") + std::vector{KeyEnter}, "5"},
      {"a first move keeps it (insert)", "12", 10, std::vector{KeyRight} + Keys("5\r"), "152"},
      {"a first move keeps it (overwrite)", "12", 10, std::vector{KeyRight} + Keys("5\r"), "15", false,
       Overwrite()},
      {"a first ignored key keeps it", "12", 10, Keys("\t5\r"), "512"},
      {"without the rule the text stays", "12", 10, Keys("5\r"), "512", false, KeepText()},
      {"the cursor may start at the end", "ab", 10, Keys("c\r"), "abc", false,
       {.firstKeyClears = false, .cursorAtEnd = true}},
      // Full text.
      {"a full text takes no more in insert mode", "abc", 3, std::vector{KeyEnd} + Keys("x\r"), "abc"},
      {"overwrite replaces up to maxLength", "abc", 3, std::vector{KeyRight} + Keys("xyz\r"), "axy", false,
       Overwrite()},
      {"overwrite appends at the end", "ab", 3, std::vector{KeyEnd} + Keys("xy\r"), "abx", false,
       Overwrite()},
      {"Ins switches to overwrite", "abcd", 10, std::vector{KeyIns} + Keys("xy\r"), "xycd"},
      {"upper case", "", 10, Keys("aB1z\r"), "AB1Z", false, {.upperCase = true}},
      // Restore.
      {"^R brings back the start", "ab", 10, std::vector{KeyEnd} + Keys("x\x12z\r"), "zab"},
      {"^R puts the cursor at the end", "ab", 10, Keys("c\x12z\r"), "abz", false,
       {.firstKeyClears = false, .cursorAtEnd = true}},
      // ^Q pairs.
      {"^Q L restores", "abcd", 10, std::vector{KeyEnd} + Keys("x\x11l\r"), "abcd"},
      {"^Q ^L restores", "abcd", 10, std::vector{KeyEnd} + Keys("x\x11\x0c\r"), "abcd"},
      {"^Q S goes home", "abcd", 10, std::vector{KeyEnd} + Keys("\x11Sx\r"), "xabcd"},
      {"^Q s goes home", "abcd", 10, std::vector{KeyEnd} + Keys("\x11sx\r"), "xabcd"},
      {"^Q ^S goes home", "abcd", 10, std::vector{KeyEnd} + Keys("\x11\x13x\r"), "xabcd"},
      {"^Q D goes to the end", "abcd", 10, Keys("\x11" "dx\r"), "abcdx"},
      {"^Q ^D goes to the end", "abcd", 10, Keys("\x11\x04x\r"), "abcdx"},
      {"^Q Y deletes to the end", "abcd", 10, Keys("\x04\x04\x11y\r"), "ab"},
      {"^Q ^Y deletes to the end", "abcd", 10, Keys("\x04\x04\x11\x19\r"), "ab"},
      {"^Q with another key does nothing", "abcd", 10, Keys("\x04\x11xz\r"), "azbcd"},
      {"^Q Esc does not cancel", "abcd", 10, Keys("\x11\x1b\r"), "abcd"},
      {"^Q Home does nothing", "abcd", 10, std::vector{KeyEnd, Ctrl('q'), KeyHome} + Keys("z\r"), "abcdz"},
      // Single moves and deletes.
      {"^S moves left", "abcd", 10, std::vector{KeyEnd} + Keys("\x13x\r"), "abcxd"},
      {"^D moves right", "abcd", 10, Keys("\x04x\r"), "axbcd"},
      {"Left stops at the start", "ab", 10, std::vector{KeyLeft} + Keys("x\r"), "xab"},
      {"Right stops after the end", "ab", 10, std::vector{KeyRight, KeyRight, KeyRight} + Keys("x\r"), "abx"},
      {"^Y clears the line", "abcd", 10, Keys("\x04\x19x\r"), "x"},
      {"^X clears the line", "abcd", 10, Keys("\x04\x18x\r"), "x"},
      {"Backspace", "abcd", 10, Keys("\x04\x04\b\r"), "acd"},
      {"Ctrl-Backspace", "abcd", 10, Keys("\x04\x7f\r"), "bcd"},
      {"Backspace at the start", "abcd", 10, Keys("\b\r"), "abcd"},
      {"Del", "abcd", 10, std::vector{KeyRight, KeyDel, KeyEnter}, "acd"},
      {"^G at the end", "abcd", 10, std::vector{KeyEnd} + Keys("\x07\r"), "abcd"},
      {"Ctrl-End", "abcd", 10, std::vector{KeyRight, KeyCtrlEnd, KeyEnter}, "a"},
      {"Ctrl-Home", "abcd", 10, std::vector{KeyRight, KeyRight, KeyCtrlHome} + Keys("x\r"), "xcd"},
      // Words.
      {"^A from inside a word", "one two", 10, Keys("\x04\x04\x04\x04\x04\x01X\r"), "one Xtwo"},
      {"^A from a word's start", "one two", 10, Keys("\x04\x04\x04\x04\x01X\r"), "Xone two"},
      {"^A from the end", "one two  ", 10, std::vector{KeyEnd} + Keys("\x01X\r"), "one Xtwo"},
      {"Ctrl-Left", "one two", 10, std::vector{KeyEnd, KeyCtrlLeft} + Keys("X\r"), "one Xtwo"},
      {"^F to the next word", "one two", 10, Keys("\x06X\r"), "one Xtwo"},
      {"^F from the last word", "one two", 10, Keys("\x06\x06X\r"), "one twoX"},
      {"Ctrl-Right", "one two", 10, std::vector{KeyCtrlRight} + Keys("X\r"), "one Xtwo"},
      {"^T on a word", "one  two", 10, Keys("\x04\x14\r"), "otwo"},
      {"^T on blanks", "one  two", 10, Keys("\x04\x04\x04\x14\r"), "onetwo"},
      {"^T at the end", "one", 10, std::vector{KeyEnd} + Keys("\x14\r"), "one"},
      // Literal characters.
      {"^P Esc types Esc", "ab", 10, std::vector{KeyEnd} + Keys("\x10\x1b\r"), "ab\x1b"},
      {"^P Home types 0", "ab", 10, std::vector{KeyEnd, Ctrl('p'), KeyHome, KeyEnter}, "ab\0"s},
      {"^P Ctrl-Break types 0", "ab", 10, std::vector{KeyEnd, Ctrl('p'), KeyBreak, KeyEnter}, "ab\0"s},
      {"^P first clears like a character", "ab", 10, Keys("\x10\x01\r"), "\x01"},
      {"^P is upper-cased too", "", 10, Keys("\x10q\r"), "Q", false, {.upperCase = true}},
      {"^P ignored when control characters look like text", "one two", 10,
       std::vector{KeyEnd} + Keys("\x10\x01X\r"), "one Xtwo", false, {.controlLikeField = true}},
  };
  for (const Case& c : cases) {
    // Adds the name of the case to each failure in this pass, as the checks share their line
    // numbers.
    SCOPED_TRACE(c.name);
    ScriptedTerminal term(c.keys);
    Edited result = RunEdit(term, c.start, c.maxLength, c.options);
    EXPECT_EQ(result.text, c.expected);
    EXPECT_EQ(result.escaped, c.escaped);
    // An edit that wants more keys than the case holds halts with OutOfKeysExitCode, which is -1,
    // and fails here.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(term.KeysLeft(), 0u) << "the edit ended before its last key";
  }
}

// Column and shape together, so that one comparison checks both and a failure shows them side by
// side.
struct Cursor {
  int column;
  CursorShape shape;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

Cursor CursorOf(const ScreenBuffer& screen) {
  // The row is checked here, so the tests that use this need not do it; a wrong row is reported
  // but does not stop the test.
  EXPECT_EQ(screen.CursorRow, kRow);
  return {screen.CursorColumn, screen.Shape};
}

TEST(EditLine, DrawsPromptAndFieldWithControlCharactersShifted) {
  // Three keys make four frames: the start, after End, after ^P and after the literal ^A. The
  // fourth read finds no key and ends the run.
  ScriptedTerminal term({KeyEnd, Ctrl('p'), Ctrl('a')});
  RunEdit(term, "a\x1b\x7f\xb3", 8, {}, [] { WriteText("#", kRow, kFieldStart + 8, 0x07); });
  // An assertion, not an expectation, as the frames picked by number below exist only if the run
  // got that far.
  ASSERT_TRUE(term.RanOutOfKeys);
  const ScreenBuffer& seen = term.Frames.back();
  // Control characters show 0x40 higher: 0x1B as "[" and 0x01 as "A", while 0x7F and 0xB3 stay as
  // they are. Three blanks fill the field up to its 8 columns, and the "#" just right of it is
  // untouched.
  EXPECT_EQ(TextAt(seen, kRow, 1, 15), "Text: a[\x7f\xb3" "A   #");
  for (int column = 1; column <= 6; ++column) EXPECT_EQ(seen.At(kRow, column).Attribute, kPromptAttr);
  // Only the second and fifth cells hold control characters, the Esc of the start and the typed
  // ^A.
  const Attr expected[8] = {kFieldAttr, kControlAttr, kFieldAttr, kFieldAttr,
                            kControlAttr, kFieldAttr, kFieldAttr, kFieldAttr};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(seen.At(kRow, kFieldStart + i).Attribute, expected[i]) << i;
  // The block cursor waits for the literal's key; then the mode's shape is back.
  EXPECT_EQ(CursorOf(term.Frames[1]), (Cursor{kFieldStart + 4, CursorShape::Insert}));
  // Four characters put the cursor at column 11. It stays there while ^P waits, and moves to 12
  // once the literal is in.
  EXPECT_EQ(CursorOf(term.Frames[2]), (Cursor{kFieldStart + 4, CursorShape::Block}));
  EXPECT_EQ(CursorOf(term.Frames[3]), (Cursor{kFieldStart + 5, CursorShape::Insert}));
}

TEST(EditLine, ShowsModeByCursorShapeAndRestoresCursorAndBreakCheck) {
  ScriptedTerminal term({KeyIns, KeyIns, KeyEnter});
  // Starts with the value the test does not want, so that a run that never gets past EditLine
  // fails.
  bool breakCheckAfter = false;
  Cursor cursorAfter{};
  int rowAfter = 0;
  ShortString text = "ab";
  bool escaped = false;
  RunScripted(term, [&] {
    InitEditor();
    Editor.EditCursorAtEnd = true;
    // Column first, then row, the other way round from EditLine. The place and the hidden shape
    // differ from what the edit uses, so a cursor that is not put back shows.
    SetCursorPos(40, 20);
    CursorHidden();
    EditLine(kPrompt, kRow, 1, 10, kPromptAttr, kFieldAttr, kControlAttr, escaped, text);
    breakCheckAfter = Display.BreakCheck;
    // Built by hand, as CursorOf would insist on kRow and the cursor should be back on row 20.
    cursorAfter = {Screen().CursorColumn, Screen().Shape};
    rowAfter = Screen().CursorRow;
  });
  // Each frame is taken before its key is read: insert mode at first, overwrite after one Ins,
  // insert again after the second. The cursor stays behind "ab", at column 9.
  EXPECT_EQ(CursorOf(term.Frames[0]), (Cursor{kFieldStart + 2, CursorShape::Insert}));
  EXPECT_EQ(CursorOf(term.Frames[1]), (Cursor{kFieldStart + 2, CursorShape::Normal}));
  EXPECT_EQ(CursorOf(term.Frames[2]), (Cursor{kFieldStart + 2, CursorShape::Insert}));
  EXPECT_TRUE(breakCheckAfter);
  EXPECT_EQ(cursorAfter, (Cursor{40, CursorShape::Hidden}));
  EXPECT_EQ(rowAfter, 20);
}

// maxLength 10 shown 4 wide: the field is columns 7 to 10, column 11 lies
// just right of it and holds a mark that the field must never cover.
class ScrollingField : public ::testing::Test {
 protected:
  // Types eight letters, then the keys given, and returns the last frame. The reference points
  // into term.Frames, so it holds only until another frame is added: call this once in a test.
  const ScreenBuffer& EditAndLook(const std::vector<KeyCode>& keys) {
    term.AddKeys(Keys("abcdefgh") + keys);
    RunEdit(term, "", 10, {.showWidth = 4}, [] { WriteText("#", kRow, kFieldStart + 4, 0x07); });
    // No key ends the edit, so the run has to stop by running out; otherwise the last frame might
    // not show what the keys did.
    EXPECT_TRUE(term.RanOutOfKeys);
    return term.Frames.back();
  }
  // The test framework makes a new fixture for each test, so keys and frames start empty.
  ScriptedTerminal term;
};

TEST_F(ScrollingField, TypingPastTheWidthScrollsWithTheCursorRightOfTheField) {
  const ScreenBuffer& seen = EditAndLook({});
  EXPECT_EQ(TextAt(seen, kRow, kFieldStart, 5), "efgh#");
  // The cursor is at place 9 with four characters scrolled off, so it shows at 7 + 8 - 4 = 11, on
  // the mark but without wiping it.
  EXPECT_EQ(CursorOf(seen).column, kFieldStart + 4);
}

// A click names the character the field shows there, through the scroll;
// past the text it is the end. Shown 4 wide, the field shows efgh after
// typing, on columns 7 to 10.
TEST(EditLine, AClickInAScrolledFieldTakesTheCursorToTheCharacterShown) {
  // Column 7 shows the e and column 9 the g, so X goes in before them. Columns 11 and 27 are past
  // the text and mean its end. Column 6 belongs to the prompt: that click leaves the cursor at the
  // end, where typing had put it.
  struct Case {
    int column;
    std::string text;
  } cases[] = {{kFieldStart, "abcdXefgh"}, {kFieldStart + 2, "abcdefXgh"}, {kFieldStart + 4, "abcdefghX"},
               {kFieldStart + 20, "abcdefghX"}, {kFieldStart - 1, "abcdefghX"}};
  for (const Case& c : cases) {
    ScriptedTerminal term;
    term.AddKeys(Keys("abcdefgh"));
    // The second click is on the row below and must be ignored. It comes last and aims at the
    // field's first column, so if it counted, X would land before the e in every case.
    term.AddInput({MouseEvent{MouseAction::Click, kRow, c.column}, MouseEvent{MouseAction::Click, kRow + 1, kFieldStart}});
    term.AddKeys(Keys("X\r"));
    EXPECT_EQ(RunEdit(term, "", 10, {.showWidth = 4}).text, c.text) << c.column;
  }
}

TEST_F(ScrollingField, HomeShowsTheStart) {
  const ScreenBuffer& seen = EditAndLook({KeyHome});
  // With the cursor on the first character the scroll goes back to 0, and the four columns show
  // the first four letters.
  EXPECT_EQ(TextAt(seen, kRow, kFieldStart, 5), "abcd#");
  EXPECT_EQ(CursorOf(seen).column, kFieldStart);
}

TEST_F(ScrollingField, BackspaceSlidesTheTextRight) {
  const ScreenBuffer& seen = EditAndLook({KeyBackspace});
  // Seven letters are left and the scroll drops from 4 to 3, which keeps the field full. With the
  // scroll unchanged it would show "efg" and a blank.
  EXPECT_EQ(TextAt(seen, kRow, kFieldStart, 5), "defg#");
  EXPECT_EQ(CursorOf(seen).column, kFieldStart + 4);
}

TEST_F(ScrollingField, CursorStopsOneRightOfAFullText) {
  // The i and j fill the text to its 10 characters, and k is refused in insert mode. After Ins the
  // l is refused too, as the cursor stands behind the last place there is to overwrite.
  const ScreenBuffer& seen = EditAndLook(Keys("ijk") + std::vector{KeyIns} + Keys("l"));
  // Ten characters with six scrolled off leave "ghij", and the cursor at place 11 shows at column
  // 7 + 10 - 6 = 11.
  EXPECT_EQ(TextAt(seen, kRow, kFieldStart, 5), "ghij#");
  EXPECT_EQ(CursorOf(seen).column, kFieldStart + 4);
}

TEST(EditLine, MaxLengthZeroTakesNoColumns) {
  ScriptedTerminal term(Keys("xy"));
  // The marks stand right where a field would begin, so even one column drawn by the edit would
  // wipe a Z.
  RunEdit(term, "abc", 0, {}, [] { WriteText("ZZ", kRow, kFieldStart, 0x07); });
  EXPECT_EQ(TextAt(term.Frames.back(), kRow, 1, 8), "Text: ZZ");
  EXPECT_EQ(CursorOf(term.Frames.back()).column, kFieldStart);
}

// Changes two keys and hands all others to DefaultKeyMap, so that ordinary characters are still
// typed.
EditCommand AcceptOnQ(KeyCode key) {
  if (KeyChar(key) == 'q') return CmdAccept;
  if (KeyChar(key) == 'z') return 99;  // unknown codes do nothing
  return DefaultKeyMap(key);
}

TEST(EditLine, UsesTheKeyMapInForce) {
  // The x and y are typed, z gives the unknown code and leaves no trace, and q accepts. No Enter
  // is needed.
  ScriptedTerminal term(Keys("xzyq"));
  // Set in the hook, as RunEdit's InitEditor would put DefaultKeyMap back over a map set earlier.
  Edited result = RunEdit(term, "", 10, {}, [] { Editor.KeyMap = AcceptOnQ; });
  EXPECT_EQ(result.text, "xy");
  EXPECT_EQ(term.KeysLeft(), 0u);
}

TEST(EditLine, InitEditorRestoresEveryStartValue) {
  // Every value is set to something other than its start value, so that one InitEditor leaves out
  // is noticed. A setting added to Editor needs a line here and a check below.
  Editor.EditUpperCase = Editor.EditCursorAtEnd = true;
  Editor.EditTrimBlanks = Editor.EditInsertMode = Editor.EditFirstKeyClears = false;
  Editor.EditShowWidth = 7;
  Editor.PromptEcho = false;
  Editor.PromptHideCursor = true;
  Editor.KeyMap = AcceptOnQ;
  InitEditor();
  EXPECT_FALSE(Editor.EditUpperCase);
  EXPECT_FALSE(Editor.EditCursorAtEnd);
  EXPECT_TRUE(Editor.EditTrimBlanks);
  EXPECT_TRUE(Editor.EditInsertMode);
  EXPECT_TRUE(Editor.EditFirstKeyClears);
  EXPECT_EQ(Editor.EditShowWidth, 0);
  EXPECT_TRUE(Editor.PromptEcho);
  EXPECT_FALSE(Editor.PromptHideCursor);
  EXPECT_EQ(Editor.KeyMap, DefaultKeyMap);
}

// An edit past its first key, for one command at a time.
EditState EditOf(const std::string& text, int cursor, int scroll = 0, int width = 10, int maxLength = 10,
                 bool insert = true) {
  EditState edit;
  // Unlike any text in the tables, so a restored text cannot be taken for an unchanged one.
  edit.Start = "start";
  edit.Work = ShortString(std::string_view(text));
  edit.MaxLength = maxLength;
  edit.Width = width;
  // Counts from 1 and may stand one past the text: in "abc" it goes from 1 to 4.
  edit.Cursor = cursor;
  // The number of characters hidden to the left of the field. With scroll 5 and width 4,
  // "abcdefghi" shows "fghi".
  edit.Scroll = scroll;
  edit.Insert = insert;
  // Otherwise the first CmdChar would replace the text instead of changing it at the cursor.
  edit.FirstKey = false;
  return edit;
}

TEST(ApplyEditCommand, ChangesTextCursorAndScrollAsEachCommandSays) {
  // In the two scrolled backspace rows eight characters remain in a field 5 wide. From scroll 3
  // the field ends at character 3 + 5 = 8, the last one, so the scroll drops to 2. From scroll 2
  // it ends at character 7, with one still hidden to the right, and the scroll stays. Rows that
  // give no scroll expect 0.
  const struct {
    const char* name;
    EditState before;
    EditCommand command;
    std::string text;
    int cursor;
    int scroll = 0;
  } cases[] = {
      {"insert a character", EditOf("abc", 2), CmdChar, "aXbc", 3},
      {"no insert into a full text", EditOf("abc", 2, 0, 3, 3), CmdChar, "abc", 2},
      {"overwrite a character", EditOf("abc", 2, 0, 10, 10, false), CmdChar, "aXc", 3},
      {"overwrite appends at the end", EditOf("abc", 4, 0, 10, 10, false), CmdChar, "abcX", 5},
      {"no overwrite past maxLength", EditOf("abc", 4, 0, 3, 3, false), CmdChar, "abc", 4},
      {"restore", EditOf("abc", 3), CmdRestore, "start", 1},
      {"home", EditOf("abc", 3), CmdHome, "abc", 1},
      {"end", EditOf("abc", 1), CmdEnd, "abc", 4},
      {"left", EditOf("abc", 3), CmdLeft, "abc", 2},
      {"left stops at the start", EditOf("abc", 1), CmdLeft, "abc", 1},
      {"right", EditOf("abc", 3), CmdRight, "abc", 4},
      {"right stops past the end", EditOf("abc", 4), CmdRight, "abc", 4},
      {"word left from the end", EditOf("ab  cd  ", 9), CmdWordLeft, "ab  cd  ", 5},
      {"word left inside a word", EditOf("ab  cd", 6), CmdWordLeft, "ab  cd", 5},
      {"word right", EditOf("ab  cd", 1), CmdWordRight, "ab  cd", 5},
      {"word right from the last word", EditOf("ab  cd", 5), CmdWordRight, "ab  cd", 7},
      {"backspace", EditOf("abc", 3), CmdBackspace, "ac", 2},
      {"backspace at the start", EditOf("abc", 1), CmdBackspace, "abc", 1},
      // The text slides right while its end would still reach the field's.
      {"backspace slides at the boundary", EditOf("abcdefghi", 6, 3, 5), CmdBackspace, "abcdfghi", 5, 2},
      {"backspace keeps a scroll short of it", EditOf("abcdefghi", 6, 2, 5), CmdBackspace, "abcdfghi", 5, 2},
      {"delete", EditOf("abc", 2), CmdDelete, "ac", 2},
      {"delete at the end", EditOf("abc", 4), CmdDelete, "abc", 4},
      {"delete to the end", EditOf("abcd", 3), CmdDeleteToEnd, "ab", 3},
      {"delete to the start", EditOf("abcd", 3), CmdDeleteToStart, "cd", 1},
      {"delete the line", EditOf("abcd", 3), CmdDeleteLine, "", 1},
      {"delete a word and its blanks", EditOf("ab  cd", 1), CmdDeleteWord, "cd", 1},
      {"delete blanks only", EditOf("ab  cd", 3), CmdDeleteWord, "abcd", 3},
      {"the scroll follows the cursor home", EditOf("abcdefghi", 10, 5, 4), CmdHome, "abcdefghi", 1, 0},
      {"the scroll follows the cursor to the end", EditOf("abcdefghi", 1, 0, 4), CmdEnd, "abcdefghi", 10, 5},
  };
  // RunEdit leaves its options in Editor, so the start values are put back before commands are
  // applied directly.
  InitEditor();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, as the table is const and the command changes the state in place.
    EditState edit = c.before;
    // Every command is given the X, but only the CmdChar rows may show it in their text.
    ApplyEditCommand(edit, c.command, 'X');
    EXPECT_EQ(edit.Work.Str(), c.text);
    EXPECT_EQ(edit.Cursor, c.cursor);
    EXPECT_EQ(edit.Scroll, c.scroll);
    // None of these commands ends an edit, not even those that refuse to do anything.
    EXPECT_FALSE(edit.Done);
  }
}

TEST(ApplyEditCommand, EndsAcceptingOrCancelling) {
  InitEditor();
  EditState accepted = EditOf("abc", 2);
  ApplyEditCommand(accepted, CmdAccept, 0);
  EXPECT_TRUE(accepted.Done);
  EXPECT_FALSE(accepted.Escaped);
  // Accepting keeps the text as edited, whereas cancelling below puts the starting text into Work,
  // so the result is in the same place either way.
  EXPECT_EQ(accepted.Work.Str(), "abc");
  EditState cancelled = EditOf("abc", 2);
  ApplyEditCommand(cancelled, CmdCancel, 0);
  EXPECT_TRUE(cancelled.Done);
  EXPECT_TRUE(cancelled.Escaped);
  EXPECT_EQ(cancelled.Work.Str(), "start");
}

TEST(ApplyEditCommand, TogglesInsertAndClearsOnlyForAFirstCharacter) {
  InitEditor();
  EditState edit = EditOf("abc", 2);
  ApplyEditCommand(edit, CmdToggleInsert, 0);
  EXPECT_FALSE(edit.Insert);
  EditState first = StartEdit("abc", 10);
  // A move uses up the first key, so the X that follows goes in at place 2 and the text is kept.
  ApplyEditCommand(first, CmdRight, 0);
  ApplyEditCommand(first, CmdChar, 'X');
  EXPECT_EQ(first.Work.Str(), "aXbc");
  // A new state is needed, as the first key of the old one is spent; now the X comes first and
  // replaces "abc".
  first = StartEdit("abc", 10);
  ApplyEditCommand(first, CmdChar, 'X');
  EXPECT_EQ(first.Work.Str(), "X");
}

}  // namespace
