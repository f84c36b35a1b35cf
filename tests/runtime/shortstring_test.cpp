/*
 * Pins down the edges of ShortString and BasicShortString: text past the capacity is dropped
 * without an error, and positions count from 1, with those outside the text tolerated.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/shortstring.h"

namespace {

TEST(ShortString, CutsAtCapacity) {
  EXPECT_EQ(ShortString(std::string(300, 'x')).Length(), 255u);
  const BasicShortString<5> small = ShortString("abcdefgh");
  EXPECT_EQ(small.View(), "abcde");
  EXPECT_EQ(ShortString(small).View(), "abcde");
  EXPECT_EQ(BasicShortString<5>("abc").View(), "abc");
}

TEST(ShortString, ConcatenationStopsAt255) {
  // 200 + 100 is 300, so only 55 of the b's fit; a character added to the full string is dropped
  // too.
  const ShortString joined = ShortString(std::string(200, 'a')) + ShortString(std::string(100, 'b'));
  EXPECT_EQ(joined.Str(), std::string(200, 'a') + std::string(55, 'b'));
  EXPECT_EQ((joined + 'c').Str(), joined.Str());
  EXPECT_EQ((ShortString("ab") + 'c').Str(), "abc");
}

TEST(ShortString, CopyAndPosCountFromOne) {
  const ShortString s("abcabc");
  EXPECT_EQ(s.Copy(2, 2).View(), "bc");
  // Only positions 5 and 6 are left, so a count of 10 gives two characters.
  EXPECT_EQ(s.Copy(5, 10).View(), "bc");
  EXPECT_TRUE(s.Copy(7, 1).Empty());
  EXPECT_TRUE(s.Copy(0, 3).Empty());
  EXPECT_EQ(s.Pos("ca"), 3u);
  EXPECT_EQ(s.Pos('c'), 3u);
  EXPECT_EQ(s.Pos("cb"), 0u);
  EXPECT_EQ(s.Pos(""), 0u);
  EXPECT_EQ(s.At(1), 'a');
  EXPECT_EQ(s.At(0), 0);
  EXPECT_EQ(s.At(7), 0);
}

TEST(ShortString, EditsStayInsideTheText) {
  ShortString s("abc");
  s.SetAt(0, 'x');
  s.SetAt(4, 'x');
  EXPECT_EQ(s.View(), "abc");
  s.Insert("XY", 2);
  EXPECT_EQ(s.View(), "aXYbc");
  // A position past the end appends, while Delete cuts its count to what is left.
  s.Insert("!", 99);
  EXPECT_EQ(s.View(), "aXYbc!");
  s.Delete(2, 2);
  EXPECT_EQ(s.View(), "abc!");
  s.Delete(3, 99);
  EXPECT_EQ(s.View(), "ab");
  s.Delete(5, 1);
  EXPECT_EQ(s.View(), "ab");

  BasicShortString<4> small("abcd");
  small.Insert("X", 1);
  EXPECT_EQ(small.View(), "Xabc");  // what passes the capacity falls off
}

}  // namespace
