// Joining names into one sentence.
#include <gtest/gtest.h>

#include <cstring>

#include "heap.h"
#include "kernel/profile.h"
#include "strings_testhome.h"
#include "utils/intl.h"
#include "utils/memory.h"
#include "utils/strings.h"

namespace {

const LPCSTR kNames[] = {"Ann", "Bob", "Cy"};

struct JoinCase {
  int count;
  WORD flags;
  const char* expected;
};

const JoinCase kJoinCases[] = {
    {0, 0, ""},
    {0, kJoinQuoted, ""},
    {1, kJoinWithAnd, "Ann"},
    {1, kJoinQuoted, "\"Ann\""},
    {2, 0, "Ann or Bob"},
    {2, kJoinWithAnd, "Ann and Bob"},
    {2, kJoinLastWithSeparator, "Ann, Bob"},
    {2, kJoinWithAnd | kJoinLastWithSeparator, "Ann, Bob"},
    {2, kJoinWithAnd | kJoinQuoted, "\"Ann\" and \"Bob\""},
    {3, 0, "Ann, Bob or Cy"},
    {3, kJoinWithAnd, "Ann, Bob and Cy"},
    {3, kJoinQuoted, "\"Ann\", \"Bob\" or \"Cy\""},
    {3, kJoinWithAnd | kJoinQuoted, "\"Ann\", \"Bob\" and \"Cy\""},
    {3, kJoinLastWithSeparator, "Ann, Bob, Cy"},
    {3, kJoinQuoted | kJoinLastWithSeparator, "\"Ann\", \"Bob\", \"Cy\""},
};

class JoinTest : public ::testing::TestWithParam<JoinCase> {
 protected:
  void SetUp() override {
    WriteProfileString("intl", nullptr, nullptr);
    FreeIntlSettings();
  }
  void TearDown() override { FreeIntlSettings(); }
};

TEST_P(JoinTest, JoinsIntoAnExactBlock) {
  const JoinCase& c = GetParam();
  LPSTR joined = JoinStringList(c.count, kNames, c.flags);
  ASSERT_NE(joined, nullptr);
  EXPECT_STREQ(joined, c.expected);
  EXPECT_EQ(MemSizePtr(joined), std::strlen(c.expected) + 1) << "block size is not exact";
  FreeMemory(joined);
}

INSTANTIATE_TEST_SUITE_P(Cases, JoinTest, ::testing::ValuesIn(kJoinCases));

TEST_F(JoinTest, UsesTheInternationalListSeparator) {
  ASSERT_TRUE(WriteProfileString("intl", "sList", ";"));
  LPSTR joined = JoinStringList(3, kNames, kJoinWithAnd);
  ASSERT_NE(joined, nullptr);
  EXPECT_STREQ(joined, "Ann; Bob and Cy");
  EXPECT_EQ(MemSizePtr(joined), std::strlen(joined) + 1);
  FreeMemory(joined);
}

TEST_F(JoinTest, NullTextsCountAsEmpty) {
  const LPCSTR names[] = {"A", nullptr, "C"};
  LPSTR joined = JoinStringList(3, names, kJoinQuoted | kJoinLastWithSeparator);
  ASSERT_NE(joined, nullptr);
  EXPECT_STREQ(joined, "\"A\", \"\", \"C\"");
  FreeMemory(joined);
}

TEST_F(JoinTest, NullWhenMemoryRunsOut) {
  ASSERT_NE(GetIntlSettings(), nullptr);
  MemDebugFailAfter(0);
  LPSTR joined = JoinStringList(2, kNames, kJoinWithAnd);
  MemDebugFailAfter(-1);
  EXPECT_EQ(joined, nullptr);
}

TEST_F(JoinTest, NullWhenTheSentenceExceedsABlock) {
  static char big[40000];
  std::memset(big, 'x', sizeof big - 1);
  const LPCSTR names[] = {big, big};
  EXPECT_EQ(JoinStringList(2, names, 0), nullptr);
}

}  // namespace
