// Splitting, trimming, replacing and number prefixes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/strings.h"

namespace {

TEST(SplitAtChar, CopiesTheItemAndAnswersTheRest) {
  char item[16];
  LPCSTR text = "VLQ;VLT;VEW";
  std::vector<std::string> items;
  LPCSTR rest = text;
  // The last item arrives together with a null rest, so it must be stored before the loop
  // condition is tested.
  do {
    rest = SplitAtSemicolon(rest, item, sizeof item);
    items.emplace_back(item);
  } while (rest != nullptr);
  EXPECT_EQ(items, (std::vector<std::string>{"VLQ", "VLT", "VEW"}));

  EXPECT_EQ(SplitAtChar("a,b", item, ',', sizeof item), static_cast<LPCSTR>("a,b") + 2);
  EXPECT_STREQ(item, "a");
  EXPECT_EQ(SplitAtChar("whole", item, ',', sizeof item), nullptr);
  EXPECT_STREQ(item, "whole");
  LPCSTR trailing = "x,";
  // A trailing separator gives a pointer to the terminator, not null, which tells "x," apart from
  // "x".
  EXPECT_EQ(SplitAtChar(trailing, item, ',', sizeof item), trailing + 2);
  EXPECT_STREQ(item, "x");
  // Null text still empties the item, so the "x" of the call before does not linger.
  EXPECT_EQ(SplitAtChar(nullptr, item, ',', sizeof item), nullptr);
  EXPECT_STREQ(item, "");
}

TEST(SplitAtChar, CutsAnItemLongerThanTheBuffer) {
  char item[4] = "zzz";
  LPCSTR text = "abcdefg;h";
  // The buffer takes three characters and a terminator, but the rest starts after the whole item:
  // the semicolon is at 7, so the answer is text + 8 and "defg" is dropped.
  EXPECT_EQ(SplitAtSemicolon(text, item, sizeof item), text + 8);
  EXPECT_STREQ(item, "abc");
}

TEST(TrimText, RemovesOnlySurroundingSpaces) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"   ", ""}, {"  a b  ", "a b"}, {"\tx\t", "\tx\t"}, {"", ""}, {"x", "x"}, {" \t ", "\t"}};
  for (const auto& c : cases) {
    std::string buffer = c.in;
    // The answer is the buffer's own start, so leading spaces are removed by moving the text, not
    // by returning a later pointer.
    EXPECT_EQ(TrimText(buffer.data()), buffer.data());
    EXPECT_STREQ(buffer.c_str(), c.out) << '"' << c.in << '"';
  }
  EXPECT_EQ(TrimText(nullptr), nullptr);
}

TEST(ReplaceChar, ReplacesEveryByteInPlace) {
  char text[] = "a\\b\\c";
  EXPECT_EQ(ReplaceChar(text, '\\', '/'), text);
  EXPECT_STREQ(text, "a/b/c");
  EXPECT_STREQ(ReplaceChar(text, '/', '/'), "a/b/c");
  EXPECT_EQ(ReplaceChar(nullptr, 'a', 'b'), nullptr);
}

TEST(ParseDecimalPrefix, ReadsTheLeadingDigits) {
  struct {
    const char* text;
    SHORT value;
  } cases[] = {{"123abc", 123}, {"abc", 0}, {"", 0},          {" 12", 0},
               {"-5", 0},       {"007", 7}, {"99999", 32767}, {"32767", 32767}};
  // Values above 32767 are held at that limit. A space or a sign is not a digit, so " 12" and "-5"
  // both give 0.
  for (const auto& c : cases) EXPECT_EQ(ParseDecimalPrefix(c.text), c.value) << c.text;
  EXPECT_EQ(ParseDecimalPrefix(nullptr), 0);
}

TEST(ParseUnsignedText, ConvertsInTheBase) {
  LPCSTR end = nullptr;
  LPCSTR text = "1aF>";
  EXPECT_EQ(ParseUnsignedText(text, &end, 16), 0x1AFu);
  EXPECT_EQ(end, text + 3);
  EXPECT_EQ(ParseUnsignedText("4294967295", nullptr, 10), 0xFFFFFFFFu);
  // One past the 32-bit range stays at the maximum, while "-1" wraps to the same value, so
  // 0xFFFFFFFF alone does not tell which text was read.
  EXPECT_EQ(ParseUnsignedText("4294967296", nullptr, 10), 0xFFFFFFFFu);
  EXPECT_EQ(ParseUnsignedText("-1", nullptr, 10), 0xFFFFFFFFu);
  EXPECT_EQ(ParseUnsignedText("-2", nullptr, 10), 0xFFFFFFFEu);
  EXPECT_EQ(ParseUnsignedText("zz", &end, 10), 0u);
}

TEST(GetStoredTextSize, CountsTerminatorAndSpare) {
  // Three characters, the terminator and one spare byte make 5.
  EXPECT_EQ(GetStoredTextSize("abc"), 5);
  EXPECT_EQ(GetStoredTextSize(""), 2);
}

}  // namespace
