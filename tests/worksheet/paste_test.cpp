// A paste through the whole program: whole numbers fill the cells from the
// highlighted one down as typed numbers do, a field takes the first line as
// typed keys, a menu, a question and the closing message drop it; what cannot be taken beeps.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screen/keys.h"
#include "support/same_as_keys.h"
#include "support/tumblix_run.h"
#include "worksheet/worksheet.h"

namespace {

using ::operator+;  // of the keys

InputEvent Paste(std::string text) { return InputEvent(std::move(text)); }

TEST(PastedNumbers, SplitsLinesAndItemsIntoWholeNumbers) {
  using Numbers = std::vector<std::string>;
  struct Case {
    std::string text;
    Numbers numbers;
  } cases[] = {
      {"12\n7\n-3", {"12", "7", "-3"}},
      {"12\r\n7\r\n-3\r\n", {"12", "7", "-3"}},
      {"12,7,-3", {"12", "7", "-3"}},
      {"12\t7 -3", {"12", "7", "-3"}},
      {" 12 ,\t7\n\n, -3 ", {"12", "7", "-3"}},
      {"007", {"007"}},
      {"99999999999", {"99999999999"}},
      // no whole numbers: nothing
      {"", {}}, {" \n,", {}}, {"12\nx", {}}, {"1.5", {}}, {"+5", {}}, {"-", {}}, {"5-", {}},
      {"--5", {}}, {"1;2", {}}, {"12\x1b[A", {}}, {"\xfd", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PastedNumbers(c.text), c.numbers) << testing::PrintToString(c.text);
}

// Each number as its keys, then Down.
std::vector<KeyCode> Typed(const std::vector<std::string>& numbers) {
  std::vector<KeyCode> keys;
  for (const std::string& number : numbers) keys = keys + Keys(number) + std::vector<KeyCode>{KeyDown};
  return keys;
}

int BellsOf(const Input& input) {
  Outcome outcome;
  Run(input, outcome);
  return outcome.term.Bells;
}

TEST(Paste, FillsTheCellsFromTheHighlightedOneDown) {
  ExpectSame({Paste("12\n7\n-3")}, Typed({"12", "7", "-3"}));
  ExpectSame({Paste("12, 7\t-3\r\n")}, Typed({"12", "7", "-3"}));
  EXPECT_EQ(BellsOf({Paste("12\n7\n-3")}), 0);
  // From B4: as far as row 6, the rest dropped with a beep.
  const std::vector<KeyCode> toB4{KeyRight, KeyDown, KeyDown, KeyDown};
  ExpectSame(In(toB4) + Input{Paste("1 2 3 4")}, toB4 + Typed({"1", "2", "3"}));
  EXPECT_EQ(BellsOf(In(toB4) + Input{Paste("1 2 3 4")}), 1);
  EXPECT_EQ(BellsOf(In(toB4) + Input{Paste("1 2 3")}), 0);
  // A paste ends a number being typed, as any key does, and goes on from that cell.
  ExpectSame(In(Keys("5")) + Input{Paste("7")}, Keys("5") + std::vector<KeyCode>{KeyEnter} + Typed({"7"}));
}

TEST(Paste, BeepsAndChangesNothingForWhatIsNoWholeNumbers) {
  for (std::string text : {"12\nx", "", "1.5", "A+1"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    ExpectSame({Paste(text)}, {});
    EXPECT_EQ(BellsOf({Paste(text)}), 1);
  }
}

// In a field the first line is typed as its keys are, but no control
// character: a paste gives no commands.
TEST(Paste, TypesItsFirstLineInAField) {
  const std::vector<KeyCode> equationB = Keys("/b");
  ExpectSame(In(equationB) + Input{Paste("A*2\r\nnot this"), KeyCode{KeyEnter}},
             equationB + Keys("A*2") + std::vector<KeyCode>{KeyEnter});
  ExpectSame(In(equationB) + Input{Paste("A\x19*\t2\x1b"), KeyCode{KeyEnter}},
             equationB + Keys("A*2") + std::vector<KeyCode>{KeyEnter});
  ExpectSame(In(equationB) + In(Keys("4+")) + Input{Paste("A")}, equationB + Keys("4+A"));
}

TEST(Paste, IsDroppedInAMenuAndAtAQuestion) {
  ExpectSame(In(Keys("/")) + Input{Paste("c")}, Keys("/"));
  ExpectSame(In(Keys("/t")) + Input{Paste("y")}, Keys("/t"));
  // The closing message is a line that waits for Enter, not a field.
  ExpectSame(In(Keys("/c")) + Input{Paste("abc")}, Keys("/c"));
  EXPECT_EQ(BellsOf(In(Keys("/")) + Input{Paste("12")}), 0);
}

}  // namespace
