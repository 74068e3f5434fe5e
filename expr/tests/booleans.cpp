// Booleans read from and written as text with the default words "Yes" and "No".
#include <gtest/gtest.h>

#include <cstring>

#include "expr/tests/testhost.h"

namespace {

using testhost::Conversions;

// Text is false when it is empty, is exactly "0" or starts with n or N, and true otherwise. No
// leading blanks or further zeros are skipped, so " No" and "00" are true.
TEST_F(Conversions, ReadBooleanByThePrefixRule) {
  const struct {
    const char* text;
    WORD expected;
  } cases[] = {{"n", 0},   {"N", 0}, {"No", 0}, {"Nonsense", 0}, {"", 0},  {"0", 0},   {"no!", 0},
               {"Yes", 1}, {"Y", 1}, {"x", 1},  {"00", 1},       {"1", 1}, {" No", 1}, {"On", 1}};
  for (const auto& c : cases) EXPECT_EQ(ATOBOOL(c.text) != 0, c.expected != 0) << c.text;
  EXPECT_EQ(ATOBOOL(nullptr), 0);
}

TEST_F(Conversions, WriteBooleanCutsToSize) {
  const struct {
    WORD flag;
    // Counts characters without the closing zero: size 2 turns "Yes" into 'Y', 'e', 0.
    WORD size;
    const char* text;
  } cases[] = {{1, 10, "Yes"}, {0, 10, "No"}, {7, 3, "Yes"}, {1, 2, "Ye"}, {0, 1, "N"}, {1, 0, ""}};
  for (const auto& c : cases) {
    char text[16];
    std::memset(text, '#', sizeof text);
    BOOLTOA(c.flag, text, c.size);
    EXPECT_STREQ(text, c.text);
    // The byte behind the largest permitted result must keep its filler.
    EXPECT_EQ(text[c.size + 1], '#');
  }
}

}  // namespace
