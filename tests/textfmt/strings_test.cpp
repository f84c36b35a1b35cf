/*
 * Checks padding, letter case and strings stored on the runtime heap. The heap tests compare exact
 * byte counts, so each relies on starting with an empty heap.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/heap.h"
#include "textfmt/textfmt.h"

namespace {

TEST(PadWith, FillsOutButNeverCuts) {
  EXPECT_EQ(PadWith("ab", '.', 5).Str(), "ab...");
  EXPECT_EQ(PadWith("abc", '.', 2).Str(), "abc");
  EXPECT_EQ(PadWith("abc", '.', 0).Str(), "abc");
  EXPECT_EQ(PadRight("ab", 4).Str(), "ab  ");
  EXPECT_EQ(PadRight("", 300).Str(), std::string(255, ' '));
}

TEST(LetterCase, ChangesAsciiLettersOnly) {
  // The characters next to A-Z and a-z, such as @, [ and {, catch a range that is off by one.
  const ShortString mixed("aZ09 {`@[\x80\xE1}z");
  EXPECT_EQ(ToUpper(mixed).Str(), "AZ09 {`@[\x80\xE1}Z");
  EXPECT_EQ(ToLower(mixed).Str(), "az09 {`@[\x80\xE1}z");
}

class StoredStringTest : public testing::Test {
 protected:
  void TearDown() override { HeapReleaseAll(); }
};

TEST_F(StoredStringTest, TakesExactlyLengthPlusOneAndReadsBack) {
  const ShortString text("4+A");
  std::uint8_t* block = StoreString(text);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(HeapInUse(), 4u);
  EXPECT_EQ(FetchString(block).Str(), "4+A");
  // The size given back is the length plus one; the count of 1 below depends on it.
  HeapFree(block, 4);

  std::uint8_t* empty = StoreString("");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(HeapInUse(), 1u);
  EXPECT_EQ(FetchString(empty).Length(), 0u);

  const ShortString longest(std::string(255, 'x'));
  EXPECT_EQ(FetchString(StoreString(longest)), longest);
}

TEST_F(StoredStringTest, ShortHeapGivesNullAndAllocatesNothing) {
  // "abc" needs 4 bytes and fails; "ab" then takes all 3, leaving no room even for the empty
  // string's single byte.
  SetHeapLimit(HeapInUse() + 3);
  EXPECT_EQ(StoreString("abc"), nullptr);
  EXPECT_EQ(HeapInUse(), 0u);
  EXPECT_EQ(FetchString(nullptr).Length(), 0u);
  // The block that just fits is still given.
  EXPECT_NE(StoreString("ab"), nullptr);
  EXPECT_EQ(MaxAvail(), 0u);
  EXPECT_EQ(StoreString(""), nullptr);
}

}  // namespace
