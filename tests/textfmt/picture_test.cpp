#include <gtest/gtest.h>

#include "textfmt/textfmt.h"

namespace {

struct PictureCase {
  const char* mask;
  Number value;
  const char* text;
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << "'" << c.mask << "' " << c.value; }

class FormatNumberTest : public testing::TestWithParam<PictureCase> {};

TEST_P(FormatNumberTest, FillsTheField) {
  const PictureCase& c = GetParam();
  EXPECT_EQ(FormatNumber(c.mask, c.value).Str(), c.text) << "mask '" << c.mask << "' value " << c.value;
}

// The worked examples of the picture rules.
INSTANTIATE_TEST_SUITE_P(Examples, FormatNumberTest, testing::Values(
    PictureCase{"#", 3, "3"},
    PictureCase{"####", 1000, "1000"},
    PictureCase{"####", 50, "  50"},
    PictureCase{"####", 10000, "****"},
    PictureCase{"######", 16, "    16"},
    PictureCase{"######", -5, "    -5"},
    PictureCase{"######", 2.5, "     3"},
    PictureCase{"######", -123456, "******"},
    PictureCase{"###.##", 3.25, "  3.25"},
    PictureCase{"###.##", -0.5, " -0.50"},
    PictureCase{"###.##", 0.125, "  0.13"},
    PictureCase{"###.##", 999.999, "***.**"},
    PictureCase{"#,###.##", 1234.5, "1,234.50"},
    PictureCase{"#,###.##", 34.5, "   34.50"},
    PictureCase{"#,###", 12, "*,***"},
    PictureCase{"###,##", 12.5, " 12,50"},
    PictureCase{"$###", 12, " $12"},
    PictureCase{"$###.##", -12.5, "-$12.50"},
    PictureCase{"*$###.##", 12.5, "**$12.50"},
    PictureCase{"*****", -12, "***12"},
    PictureCase{"@@@@", 12, "0012"},
    PictureCase{"-@@@@", -12, "-0012"},
    PictureCase{"+###", -12, "- 12"},
    PictureCase{"###-", 12, " 12 "},
    PictureCase{".##", 0.25, ".**"}));

INSTANTIATE_TEST_SUITE_P(EdgeCases, FormatNumberTest, testing::Values(
    // No field, or an empty mask, comes back as it is.
    PictureCase{"", 5, ""},
    PictureCase{"Row:", 5, "Row:"},
    // Text around the field stays; only the first run is the field.
    PictureCase{"A=###!", 7, "A=  7!"},
    PictureCase{"##x##", 42, "42x##"},
    // The sign is decided before rounding.
    PictureCase{"###", -0.001, " -0"},
    PictureCase{"###.##", -0.004, " -0.00"},
    PictureCase{"###", -0.0, "  0"},
    // A comma as the last separator is the decimal mark.
    PictureCase{"#,###", 1, "1,000"},
    PictureCase{"#,###", 9.9994, "9,999"},
    PictureCase{"#,###", 9.9995, "*,***"},
    PictureCase{"#,###,###.", 1234567, "1,234,567."},
    PictureCase{"#,###,###", 1234567, "*,***,***"},
    // A separator left of every digit becomes fill.
    PictureCase{"@,@@@.@@", 34.5, "00034.50"},
    PictureCase{"*,***.**", 34.5, "***34.50"},
    PictureCase{"#,###,###.##", 1234.5, "    1,234.50"},
    // Fill kinds: the last "*" or "@" decides; zero fill drops the "$".
    PictureCase{"*@##", 7, "0007"},
    PictureCase{"@*##", 7, "***7"},
    PictureCase{"@$##", 7, "0007"},
    PictureCase{"@@@@", -12, "0012"},
    PictureCase{"+@@@", 12, "+012"},
    // "$" is a digit position that floats before the first digit.
    PictureCase{"$###", 123, "$123"},
    PictureCase{"$###", 1234, "****"},
    PictureCase{"$###", -12, "-$12"},
    PictureCase{"$###", -123, "****"},
    // "+" and "-" stay where they are.
    PictureCase{"###-", -12, " 12-"},
    PictureCase{"+###", 12, "+ 12"},
    PictureCase{"###+", 0, "  0+"},
    // Overflow keeps signs and separators in place.
    PictureCase{"+#,###.#", -12345, "-*,***.*"},
    PictureCase{"$###-", -5000, "****-"},
    PictureCase{"-", 5, " "},
    // A field that asks for more decimals than are produced gets zeros.
    PictureCase{"#.#############", 0.5, "0.5000000000000"},
    // Values at the ends of the range.
    PictureCase{"###.##", 3e-39, "  0.00"},
    PictureCase{"######", 1.7e38, "******"}));

TEST(FormatNumber, ResultHasTheMasksLength) {
  const ShortString mask(std::string(255, '#'));
  EXPECT_EQ(FormatNumber(mask, 1.5).Length(), 255u);
  EXPECT_EQ(FormatNumber(mask, -MaxNumber).Str(), std::string(215, ' ') + "-17014118346" + std::string(28, '0'));
}

}  // namespace
