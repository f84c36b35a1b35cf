// Clicks and the wheel through the whole program: each leaves the program
// exactly where the keys that mean the same leave it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keys.h"
#include "support/closing_text.h"
#include "support/same_as_keys.h"
#include "support/tumblix_run.h"

namespace {

using ::operator+;  // of the keys

InputEvent Click(int row, int column) { return MouseEvent{MouseAction::Click, row, column}; }
InputEvent Mouse(MouseAction action, int row, int column) { return MouseEvent{action, row, column}; }

// From A1 to column c, row r with the arrows.
std::vector<KeyCode> ArrowsTo(int c, int r) {
  std::vector<KeyCode> keys(c - 1, KeyRight);
  keys.insert(keys.end(), r - 1, KeyDown);
  return keys;
}

TEST(Mouse, AClickOnACellTakesTheHighlightThere) {
  // Each cell at a different place of its box: corners, edges, the middle.
  const int columnOffsets[] = {1, 5, 10};
  const int rowOffsets[] = {1, 2, 3};
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 6; ++r) {
      int row = 3 * r + rowOffsets[(r + c) % 3];
      int column = 10 * c + columnOffsets[(r + 2 * c) % 3];
      SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
      ExpectSame({Click(row, column)}, ArrowsTo(c, r));
    }
  // A shared border column belongs to the cell on its right; 41 is C's.
  ExpectSame({Click(8, 21)}, ArrowsTo(2, 2));
  ExpectSame({Click(19, 31)}, ArrowsTo(3, 6));
  ExpectSame({Click(4, 41)}, ArrowsTo(3, 1));
  ExpectSame({Click(21, 11)}, ArrowsTo(1, 6));
}

TEST(Mouse, ClicksBesideTheCellsAndOtherButtonsDoNothing) {
  for (InputEvent nothing : {Click(3, 16), Click(5, 7), Click(5, 10), Click(5, 42), Click(22, 15), Click(1, 77),
                             Click(23, 5), Mouse(MouseAction::OtherButton, 8, 25),
                             Mouse(MouseAction::Release, 8, 25)})
    ExpectSame({KeyDown, nothing}, {KeyDown});
}

TEST(Mouse, AClickEndsANumberAsAnArrowDoes) {
  // On another cell: the number is kept and the highlight moves.
  ExpectSame(In(Keys("5")) + Input{Click(11, 25)}, Keys("5") + ArrowsTo(2, 3));
  // On the cell being typed into: the entry ends, the highlight stays.
  ExpectSame(In(Keys("5")) + Input{Click(5, 15)} + In(Keys("7")), Keys("5\r7"));
  // Beside the cells: the entry goes on.
  ExpectSame(In(Keys("5")) + Input{Click(22, 15), Mouse(MouseAction::Release, 22, 15)} + In(Keys("7")),
             Keys("57"));
}

TEST(Mouse, TheWheelMovesTheHighlight) {
  ExpectSame({Mouse(MouseAction::WheelDown, 20, 70), Mouse(MouseAction::WheelDown, 1, 1),
              Mouse(MouseAction::WheelUp, 5, 15)},
             {KeyDown, KeyDown, KeyUp});
  ExpectSame(In(Keys("5")) + Input{Mouse(MouseAction::WheelUp, 5, 15)}, Keys("5") + std::vector<KeyCode>{KeyUp});
}

// The command menu's entries by the row a click takes: main pane rows 3 to
// 9, Clear pane rows 7 to 10, Teacher/Parent pane rows 10 to 12.
TEST(Mouse, AClickOnAnEntryChoosesIt) {
  const std::vector<KeyCode> open = Keys("/");
  struct Case {
    Input clicks;
    std::vector<KeyCode> keys;
  } cases[] = {
      {{Click(3, 50), KeyEnter}, {KeyEnter, KeyEnter}},                                      // Compute
      {{Click(4, 43)}, {KeyDown, KeyEnter}},                                                 // Clear
      {{Click(5, 61), KeyCode{0x1E61}, KeyEnter}, {KeyDown, KeyDown, KeyEnter, 0x1E61, KeyEnter}},  // Enter B=
      {{Click(6, 50), KeyCode{0x1E61}, KeyEnter}, {KeyDown, KeyDown, KeyDown, KeyEnter, 0x1E61, KeyEnter}},
      {{Click(7, 50)}, {KeyUp, KeyUp, KeyUp, KeyEnter}},                                     // Teacher/Parent
      {{Click(8, 50)}, {KeyUp, KeyUp, KeyEnter}},                                            // eXit
      {{Click(9, 50)}, {KeyUp, KeyEnter}},                                                   // Stop
      {{Click(4, 50), Click(7, 50)}, {KeyDown, KeyEnter, KeyEnter}},                         // Clear A
      {{Click(4, 50), Click(8, 50)}, {KeyDown, KeyEnter, KeyDown, KeyEnter}},                // Clear B
      {{Click(4, 50), Click(9, 57)}, {KeyDown, KeyEnter, KeyUp, KeyUp, KeyEnter}},           // Clear C
      {{Click(4, 50), Click(10, 47)}, {KeyDown, KeyEnter, KeyUp, KeyEnter}},                 // Clear All
      {{Click(7, 50), Click(10, 49), KeyCode{0x1579}}, {0x1474, KeyEnter, 0x1579}},          // Print Decimals?
      {{Click(7, 50), Click(11, 78), KeyCode{0x1579}, KeyEnter},
       {0x1474, KeyDown, KeyEnter, 0x1579, KeyEnter}},                                       // Delay
      {{Click(7, 50), Click(12, 60), KeyCode{0x1579}}, {0x1474, KeyUp, KeyEnter, 0x1579}},   // Pause
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    ExpectSame(In(open) + c.clicks, open + c.keys);
  }
}

TEST(Mouse, AClickOnALowerPaneClosesThePanesAboveIt) {
  const std::vector<KeyCode> open = Keys("/t");
  // The entry is selected, not chosen.
  ExpectSame(In(open) + Input{Click(5, 50)}, open + std::vector<KeyCode>{KeyEsc, KeyUp, KeyUp});
  // Clicked again, it is chosen.
  ExpectSame(In(open) + Input{Click(4, 50), Click(4, 50)}, open + std::vector<KeyCode>{KeyEsc, KeyUp, KeyUp,
                                                                                      KeyUp, KeyEnter});
  // Where the Teacher/Parent pane lies over the main pane, the click is its.
  ExpectSame(In(open) + Input{Click(10, 55)}, open + std::vector<KeyCode>{KeyEnter});
}

TEST(Mouse, FramesTheHelpRowAndTheRestOfAPaneDoNothing) {
  const std::vector<KeyCode> open = Keys("/t");
  for (InputEvent nothing : {Click(2, 50), Click(10, 42), Click(5, 62), Click(9, 48), Click(13, 60), Click(11, 79),
                             Click(1, 10), Mouse(MouseAction::OtherButton, 11, 60),
                             Mouse(MouseAction::Release, 11, 60)})
    ExpectSame(In(open) + Input{nothing}, open);
}

TEST(Mouse, AClickOutsideThePanesGoesBack) {
  // From a sub-pane: as Esc.
  ExpectSame(In(Keys("/t")) + Input{Click(20, 5)}, Keys("/t") + std::vector<KeyCode>{KeyEsc});
  // From the main pane alone: out of the menu, where Esc would only show it again.
  ExpectSame(In(Keys("/")) + Input{Click(15, 20)}, Keys("/x"));
  ExpectSame(In(Keys("/t")) + Input{Click(20, 5), Click(24, 79)}, Keys("/t\x1bx"));
}

TEST(Mouse, TheWheelMovesInAPane) {
  ExpectSame(In(Keys("/")) + Input{Mouse(MouseAction::WheelDown, 20, 5), Mouse(MouseAction::WheelDown, 5, 50),
                                   Mouse(MouseAction::WheelUp, 1, 1)},
             Keys("/") + std::vector<KeyCode>{KeyDown, KeyDown, KeyUp});
}

// The equation field starts at column 24, behind "Enter the equation: B =".
TEST(Mouse, AClickInAnEditFieldMovesTheEditCursor) {
  const std::vector<KeyCode> typed = Keys("/b12345");
  struct Case {
    InputEvent click;
    std::vector<KeyCode> keys;  // the same move
  } cases[] = {
      {Click(25, 24), {KeyHome}},
      {Click(25, 26), {KeyHome, KeyRight, KeyRight}},
      {Click(25, 28), {KeyHome, KeyEnd, KeyLeft}},
      {Click(25, 29), {KeyHome, KeyEnd}},
      {Click(25, 60), {KeyHome, KeyEnd}},  // past the text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click.Mouse->Column);
    ExpectSame(In(typed) + Input{KeyHome, c.click} + In(Keys("9")), typed + c.keys + Keys("9"));
  }
  // On the prompt, another row, or with the wheel: nothing.
  for (InputEvent nothing : {Click(25, 23), Click(24, 26), Mouse(MouseAction::WheelUp, 25, 26)})
    ExpectSame(In(typed) + Input{KeyHome, nothing} + In(Keys("9")), typed + std::vector<KeyCode>{KeyHome} + Keys("9"));
}

TEST(Mouse, AClickEndsTheFirstKeyRule) {
  // The delay amount starts as 1000 at column 34; a digit typed first would
  // replace it, but after a move it finds the field full.
  const std::vector<KeyCode> toAmount = Keys("/t") + std::vector<KeyCode>{KeyDown, KeyEnter} + Keys("y");
  ExpectSame(In(toAmount) + Input{Click(25, 35)} + In(Keys("5\r")), toAmount + std::vector<KeyCode>{KeyRight} + Keys("5\r"));
  ExpectSame(In(toAmount) + Input{Click(25, 35), KeyDel} + In(Keys("5\r")),
             toAmount + std::vector<KeyCode>{KeyRight, KeyDel} + Keys("5\r"));
}

// The closing message's prompt fills its columns; what is typed goes after it.
TEST(Mouse, AClickAtTheClosingMessageDoesNothing) {
  const std::vector<KeyCode> typed = Keys("/cab");
  for (InputEvent click : {Click(25, 75), Click(25, 76), Click(25, 10)}) {
    SCOPED_TRACE(click.Mouse->Column);
    Outcome clicked;
    ::Run(In(typed) + Input{click} + In(Keys("c")), clicked);
    const int end = static_cast<int>(ClosingText.size());
    EXPECT_EQ(TextAt(clicked.term.Last, 25, end - 4, 8), ClosingText.substr(end - 5) + "abc");
    ExpectSame(In(typed) + Input{click} + In(Keys("c")), typed + Keys("c"));
  }
}

TEST(Mouse, AClickIsNoAnswerToAQuestion) {
  const std::vector<KeyCode> asked = Keys("/tp");
  ExpectSame(In(asked) + Input{Click(25, 70), Click(25, 1)}, asked);
  ExpectSame(In(asked) + Input{Click(25, 70)} + In(Keys("y")), asked + Keys("y"));
}

}  // namespace
