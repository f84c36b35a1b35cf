// The one UTF-8 reader: a character's length from its first byte, whole,
// cut off by the text's end, or broken; the strict rules of typed input
// refuse the leads that start only overlong or out-of-range forms.
#include <gtest/gtest.h>

#include <string>

#include "screen/utf8.h"

namespace {

struct Row {
  std::string bytes;
  Utf8Rules rules;
  Utf8Char::Status state;
  std::size_t length;
  char32_t code;  // for a whole character
};

void PrintTo(const Row& r, std::ostream* out) {
  *out << testing::PrintToString(r.bytes) << (r.rules == Utf8Rules::Strict ? " strict" : " lenient");
}

class Utf8Table : public testing::TestWithParam<Row> {};

TEST_P(Utf8Table, ReadsTheFirstCharacter) {
  const Row& r = GetParam();
  const Utf8Char c = ReadUtf8(r.bytes, r.rules);
  EXPECT_EQ(c.State, r.state);
  EXPECT_EQ(c.Length, r.length);
  if (r.state == Utf8Char::Whole) {
    EXPECT_EQ(c.Code, r.code);
  }
}

constexpr Utf8Rules L = Utf8Rules::Lenient, S = Utf8Rules::Strict;
constexpr auto Whole = Utf8Char::Whole, Cut = Utf8Char::Cut, Broken = Utf8Char::Broken;

INSTANTIATE_TEST_SUITE_P(Characters, Utf8Table, testing::Values(
    // Each length, both rules alike, with what follows left alone.
    Row{"A", L, Whole, 1, 'A'}, Row{"\x1bx", S, Whole, 1, 0x1B},
    Row{"\xC3\xA4z", L, Whole, 2, 0xE4}, Row{"\xC3\xA4", S, Whole, 2, 0xE4},
    Row{"\xE2\x94\x80", L, Whole, 3, 0x2500}, Row{"\xE2\x94\x80", S, Whole, 3, 0x2500},
    Row{"\xF0\x9F\x98\x80", L, Whole, 4, 0x1F600}, Row{"\xF0\x9F\x98\x80", S, Whole, 4, 0x1F600},
    // The text ends inside the character: all of it is its start.
    Row{"\xE2\x94", L, Cut, 2, 0}, Row{"\xF0", S, Cut, 1, 0},
    // A byte that cannot go on breaks it off before that byte.
    Row{"\xE2" "A", L, Broken, 1, 0}, Row{"\xF0\x9F" "A", S, Broken, 2, 0},
    // A continuation byte starts nothing.
    Row{"\x80", L, Broken, 1, 0}, Row{"\xBF\x80", S, Broken, 1, 0},
    // Leads of overlong and out-of-range forms: their length from their bits
    // when lenient, refused when strict.
    Row{"\xC1\x81", L, Whole, 2, 'A'}, Row{"\xC1\x81", S, Broken, 1, 0},
    Row{"\xC0\x80", S, Broken, 1, 0}, Row{"\xF5\x80\x80\x80", S, Broken, 1, 0},
    Row{"\xF8\x88\x80\x80", L, Whole, 4, 0x8000}, Row{"\xFF", S, Broken, 1, 0}));

TEST(Utf8Length, FromTheFirstByte) {
  struct Case {
    std::uint8_t lead;
    std::size_t lenient, strict;
  };
  for (Case c : {Case{0x00, 1, 1}, Case{0x7F, 1, 1}, Case{0x80, 0, 0}, Case{0xBF, 0, 0}, Case{0xC0, 2, 0},
                 Case{0xC1, 2, 0}, Case{0xC2, 2, 2}, Case{0xDF, 2, 2}, Case{0xE0, 3, 3}, Case{0xEF, 3, 3},
                 Case{0xF0, 4, 4}, Case{0xF4, 4, 4}, Case{0xF5, 4, 0}, Case{0xFF, 4, 0}}) {
    EXPECT_EQ(Utf8Length(c.lead, Utf8Rules::Lenient), c.lenient) << int(c.lead);
    EXPECT_EQ(Utf8Length(c.lead, Utf8Rules::Strict), c.strict) << int(c.lead);
  }
}

}  // namespace
