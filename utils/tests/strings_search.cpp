// Character searches over single- and double-byte texts.
#include <gtest/gtest.h>

#include "kernel/codepage.h"
#include "utils/textsearch.h"

namespace {

// Each value picks one call in the switch of FindsTheCharacter, and each kCases row pairs it with
// a code page, because the same bytes can give different answers under 932 and 1252. FileName rows
// leave what null, since FindPathFileName takes only the text.
enum class Search { First, Last, FirstOfSet, LastOfSet, FileName };

struct SearchCase {
  const char* name;
  int codePage;
  Search search;
  const char* text;
  const char* what;  // the character (first byte) or the set
  int expected;      // offset of the result, -1 for null
};

// In cp932, 0x83 0x5C and 0x95 0x5C are characters whose trail byte is '\'; 0x83 0x7C has '|'.
const SearchCase kCases[] = {
    {"first", 1252, Search::First, "a,b,c", ",", 1},
    {"first absent", 1252, Search::First, "abc", ",", -1},
    {"first of nothing", 1252, Search::First, "", ",", -1},
    {"terminator is not a character", 1252, Search::First, "abc", "", -1},
    {"last", 1252, Search::Last, "a,b,c", ",", 3},
    {"last absent", 1252, Search::Last, "abc", "x", -1},
    {"trail byte is not found", 932, Search::First, "x\x83\x5Cy", "\\", -1},
    {"trail byte skipped before a real one", 932, Search::First, "\x83\x5C\\", "\\", 2},
    {"last skips a trail byte", 932, Search::Last, "a\\b\x83\x5C", "\\", 1},
    {"same bytes single-byte", 1252, Search::Last, "a\\b\x83\x5C", "\\", 4},
    {"lead byte matches", 932, Search::First, "ab\x83\x5C", "\x83", 2},
    {"set first", 1252, Search::FirstOfSet, "name.ext;x", ".;", 4},
    {"set last", 1252, Search::LastOfSet, "name.ext;x", ".;", 8},
    {"set absent", 1252, Search::FirstOfSet, "name", ".;", -1},
    {"empty set", 1252, Search::FirstOfSet, "name", "", -1},
    {"set skips trail bytes", 932, Search::LastOfSet, "|a\x83\x7C", "|", 0},
    {"set first skips trail bytes", 932, Search::FirstOfSet, "\x83\x7C|", "|", 2},
    {"file name after backslash", 1252, Search::FileName, "C:\\dir\\file.vlq", nullptr, 7},
    {"file name after slash", 1252, Search::FileName, "/home/u/file.vlq", nullptr, 8},
    {"file name after colon", 1252, Search::FileName, "C:file.vlq", nullptr, 2},
    {"file name alone", 1252, Search::FileName, "file.vlq", nullptr, 0},
    {"file name ends with separator", 1252, Search::FileName, "dir\\", nullptr, 4},
    {"file name with trail backslash", 932, Search::FileName, "d\\\x95\x5C.vlq", nullptr, 2},
    {"file name split single-byte", 1252, Search::FileName, "d\\\x95\x5C.vlq", nullptr, 4},
};

class SearchTest : public ::testing::TestWithParam<SearchCase> {
 protected:
  // The code page outlives a test, so it is put back after each row; otherwise a 932 row would
  // make later tests read double-byte text.
  void TearDown() override { SetAnsiCodePage(1252); }
};

TEST_P(SearchTest, FindsTheCharacter) {
  const SearchCase& c = GetParam();
  ASSERT_TRUE(SetAnsiCodePage(c.codePage));
  LPSTR found = nullptr;
  switch (c.search) {
    case Search::First:
      // An empty what passes its terminator here, and the row expects null, not the offset of the
      // end of the text.
      found = FindCharInText(c.text, c.what[0]);
      break;
    case Search::Last:
      found = FindLastCharInText(c.text, c.what[0]);
      break;
    case Search::FirstOfSet:
      found = FindCharOfSet(c.text, c.what);
      break;
    case Search::LastOfSet:
      found = FindLastCharOfSet(c.text, c.what);
      break;
    case Search::FileName:
      found = FindPathFileName(c.text);
      break;
  }
  // Null becomes -1 because 0 is a real offset, as in the "file name alone" row.
  int offset = found != nullptr ? static_cast<int>(found - c.text) : -1;
  EXPECT_EQ(offset, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchTest, ::testing::ValuesIn(kCases));

TEST(Search, NullTextFindsNothing) {
  EXPECT_EQ(FindCharInText(nullptr, 'a'), nullptr);
  EXPECT_EQ(FindLastCharInText(nullptr, 'a'), nullptr);
  EXPECT_EQ(FindCharOfSet(nullptr, "a"), nullptr);
  EXPECT_EQ(FindLastCharOfSet(nullptr, "a"), nullptr);
  EXPECT_EQ(FindPathFileName(nullptr), nullptr);
}

TEST(Search, LeadByteBeforeTerminatorStaysInside) {
  ASSERT_TRUE(SetAnsiCodePage(932));
  // A text cut after a lead byte: the search must stop at the terminator.
  char text[] = {'a', '\x83', '\0', '\\', '\0'};
  // After the lead byte at index 1 comes the terminator. A search that stepped two bytes without
  // looking would land on the backslash at index 3 and report it.
  EXPECT_EQ(FindCharInText(text, '\\'), nullptr);
  EXPECT_EQ(FindLastCharOfSet(text, "\\"), nullptr);
  // This test has no fixture to restore the page, so it does that itself.
  SetAnsiCodePage(1252);
}

}  // namespace
