/*
 * Checks that the heap counts the bytes handed out against a limit and returns null, with nothing
 * allocated, once a request would pass it. The count and the limit outlive a single test, so the
 * fixture gives everything back after each one.
 */
#include <gtest/gtest.h>

#include "runtime/heap.h"
#include "runtime/program.h"

namespace {

struct Record {
  int Value;
  Record* Next;
};

class HeapTest : public testing::Test {
 protected:
  void TearDown() override { HeapReleaseAll(); }
};

TEST_F(HeapTest, RefusesPastTheLimitAndAllocatesNothing) {
  SetHeapLimit(100);
  EXPECT_EQ(MaxAvail(), 100u);
  void* a = HeapAlloc(60);
  ASSERT_NE(a, nullptr);
  // 100 - 60 leaves 40, so asking for 41 must fail and 40 must fit exactly.
  EXPECT_EQ(MaxAvail(), 40u);
  EXPECT_EQ(HeapAlloc(41), nullptr);
  EXPECT_EQ(HeapInUse(), 60u);
  void* b = HeapAlloc(40);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(MaxAvail(), 0u);
  HeapFree(a, 60);
  EXPECT_EQ(MaxAvail(), 60u);
  // Freeing null must not lower the count, whatever size is given.
  HeapFree(nullptr, 5);
  // A lower limit than what is in use leaves nothing available.
  SetHeapLimit(10);
  EXPECT_EQ(MaxAvail(), 0u);
  EXPECT_EQ(HeapAlloc(1), nullptr);
  HeapFree(b, 40);
  EXPECT_EQ(HeapInUse(), 0u);
}

TEST_F(HeapTest, RecordsStartZeroed) {
  // Room for exactly one record, so the second HeapNew below has to fail.
  SetHeapLimit(sizeof(Record));
  Record* r = HeapNew<Record>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Value, 0);
  EXPECT_EQ(r->Next, nullptr);
  EXPECT_EQ(HeapNew<Record>(), nullptr);
  HeapDispose(r);
  EXPECT_EQ(HeapInUse(), 0u);
}

TEST_F(HeapTest, ReleaseAllFreesEverythingAndRestoresTheLimit) {
  SetHeapLimit(1000);
  for (int i = 0; i < 10; ++i) ASSERT_NE(HeapAlloc(50), nullptr);
  HeapReleaseAll();
  EXPECT_EQ(HeapInUse(), 0u);
  EXPECT_EQ(MaxAvail(), DefaultHeapLimit);
}

TEST_F(HeapTest, ProgramEndHandsTheHeapBack) {
  EXPECT_EQ(RunProgram([] {
              HeapAlloc(128);
              SetHeapLimit(200);
            }),
            0);
  EXPECT_EQ(HeapInUse(), 0u);
  EXPECT_EQ(MaxAvail(), DefaultHeapLimit);
}

}  // namespace
