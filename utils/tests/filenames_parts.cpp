#include <gtest/gtest.h>

#include <cstring>

#include "utils/dosfile.h"
#include "utils/filenames.h"

TEST(FileNames, WildcardMatchesAsDriversListNamesAreFiltered) {
  const struct {
    const char* text;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"abc", "a*c", true},     {"abcbc", "a*c", false},  // the star stops at the first "c"
      {"a", "a*", true},        {"abc", "a**", true},      {"abc", "a**c", true},  {"abc", "a?c", true},
      {"ac", "a?c", false},     {"abc", "ABC", false},  // case-sensitive
      {"a*c", "\"a*c\"", true}, {"abc", "\"a*c\"", false}, {"ORDERS", "*", true},  {"", "*", true},
      {"", "", true},           {"x", "", false},          {"abcd", "abc", false}, {"abc", "abcd", false},
      {"ab?", "*\"?\"", true},  {"abc", "*b", false},  // the star stops at "b", the text goes on
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchWildcard(c.text, c.pattern) != FALSE, c.matches) << c.text << " ~ " << c.pattern;
}

TEST(FileNames, SeparatorsOutsideQuotes) {
  const char text[] = "a\\\"b\\c\"\\d";
  EXPECT_EQ(FindCharOutsideQuotes(text, '\\'), text + 1);
  EXPECT_EQ(FindLastCharOutsideQuotes(text, '\\'), text + 7);
  EXPECT_EQ(FindCharOutsideQuotes("\"a\\b\"", '\\'), nullptr);
  EXPECT_EQ(FindCharOutsideQuotes("a\"b\\c", '\\'), nullptr);  // an unpaired quote ends the search
  EXPECT_EQ(FindLastCharOutsideQuotes("a\\b\"c", '\\'), nullptr);
  EXPECT_EQ(FindLastCharOutsideQuotes("\\abc", '\\'), nullptr);  // the first character is never examined
  EXPECT_EQ(FindCharOutsideQuotes("", 'x'), nullptr);
}

TEST(FileNames, SplitsATypedPath) {
  const struct {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"  \\DATA\\ORDERS.DBF", "DATA", "ORDERS.DBF"},
      {"DATA\\SALES\\*.DBF", "DATA\\SALES", "*.DBF"},
      {"ORDERS.DBF", "", "ORDERS.DBF"},
      {"\\DATA", "DATA", ""},
      {"   ", "", ""},
      {"\"my\\db\"\\orders", "\"my\\db\"", "orders"},
  };
  for (const auto& c : cases) {
    char drive[64] = "x", directory[64], name[64];
    SplitPathName(c.path, drive, directory, name);
    EXPECT_STREQ(drive, "") << c.path;
    EXPECT_STREQ(directory, c.directory) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }
}

TEST(FileNames, NamePartAndLimitedCopy) {
  EXPECT_STREQ(FileNameAfterSeparators("C:\\DATA\\ORDERS.DBF"), "ORDERS.DBF");
  EXPECT_STREQ(FileNameAfterSeparators("C:ORDERS.DBF"), "ORDERS.DBF");
  EXPECT_STREQ(FileNameAfterSeparators("ORDERS.DBF"), "ORDERS.DBF");
  char out[8];
  EXPECT_STREQ(CopyNameLimited(out, "ABCDEFGHIJ", 8), "ABCDEFG");
  EXPECT_STREQ(CopyNameLimited(out, "ABC", 8), "ABC");
}

TEST(FileNames, ShortensPathsForDisplay) {
  const struct {
    const char* path;
    int maximum;
    const char* shown;
  } cases[] = {
      {"C:\\DATA\\SALES\\1994\\Q1\\ORDERS.DBF", 20, "C:\\...\\ORDERS.DBF"},
      {"C:\\DATA\\SALES\\1994\\Q1\\ORDERS.DBF", 28, "C:\\DATA\\...\\ORDERS.DBF"},
      {"C:\\DATA\\ORDERS.DBF", 40, "C:\\DATA\\ORDERS.DBF"},                // fits: unchanged
      {"C:\\DATA\\SALES\\ORDERS.DBF", 15, "C:\\DATA\\SALES\\ORDERS.DBF"},  // no room for a head
      {"ABCDEFGHIJKLMNOP\\ORDERS.DBF", 18, "\\...\\ORDERS.DBF"},           // no separator in the head
  };
  for (const auto& c : cases) {
    char path[96];
    std::strcpy(path, c.path);
    ShortenPathForDisplay(path, c.maximum);
    EXPECT_STREQ(path, c.shown) << c.path << " at " << c.maximum;
  }
}
