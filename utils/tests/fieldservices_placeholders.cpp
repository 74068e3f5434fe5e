// Reading placeholders ("<<" name "-" instance "-" format ">>") and writing their stored form.
#include <gtest/gtest.h>

#include <string>

#include "utils/fieldservices.h"

namespace {

struct ParseCase {
  std::string text;
  BOOL found;
  std::string name;
  WORD instance;
  WORD format;
  BOOL hasArguments;
  std::size_t consumed;  // characters up to and with ">>"
};

TEST(Placeholders, AreReadWithTheirNumbers) {
  const std::string longName(300, 'n');
  const ParseCase cases[] = {
      {"<<10003-1-0>> rest", TRUE, "10003", 1, 0, TRUE, 13},
      {"<<7EEE0000-2-1F>>", TRUE, "7EEE0000", 2, 0x1F, TRUE, 17},
      {"<<aaaaaaaa-1-ff>>", TRUE, "aaaaaaaa", 1, 0xFF, TRUE, 17},
      {"<<Name>>", TRUE, "Name", 1, 0, FALSE, 8},
      {"<<Name-2>>", TRUE, "Name", 2, 0, FALSE, 10},
      {"<<Name-0-3>>", TRUE, "Name", 0, 3, FALSE, 12},
      {"<<Name--3>>", TRUE, "Name", 1, 3, FALSE, 11},
      {"<<\"Part-No\"-3-0>>", TRUE, "\"Part-No\"", 3, 0, TRUE, 17},
      {"<<10003>>", TRUE, "10003", 1, 0, FALSE, 9},
      {"<<" + longName + ">>", TRUE, longName.substr(0, kPlaceholderNameRoom - 1), 1, 0, FALSE, 304},
      // A "<<" with no ">>" after it is no placeholder, whatever follows.
      {"<<Name", FALSE, "", 1, 0, FALSE, 0},
      {"<<", FALSE, "", 1, 0, FALSE, 0},
      {"Name>>", FALSE, "", 1, 0, FALSE, 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    PlaceholderParts parts;
    EXPECT_EQ(ParsePlaceholder(c.text.c_str(), &parts), c.found);
    if (!c.found) continue;
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.instance, c.instance);
    EXPECT_EQ(parts.format, c.format);
    EXPECT_EQ(parts.hasArguments, c.hasArguments);
    EXPECT_EQ(static_cast<std::size_t>(parts.end - c.text.c_str()), c.consumed);
  }
}

TEST(Placeholders, StoredFormIsLowerCaseHexadecimal) {
  char out[kPlaceholderTextRoom];
  EXPECT_EQ(WriteStoredPlaceholder(out, sizeof out, 0x00010003, 1, 0), 13);
  EXPECT_STREQ(out, "<<10003-1-0>>");
  WriteStoredPlaceholder(out, sizeof out, 0xAAAAAAAA, 12, 0x2B);
  EXPECT_STREQ(out, "<<aaaaaaaa-12-2b>>");
  char small[8];
  EXPECT_EQ(WriteStoredPlaceholder(small, sizeof small, 0x7EEE0000, 1, 0), 7);
  EXPECT_STREQ(small, "<<7eee0");
}

}  // namespace
