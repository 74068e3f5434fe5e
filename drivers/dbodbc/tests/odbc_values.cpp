// The module's value conversions: the code page against UTF-8 and the day numbers of dates.
#include <gtest/gtest.h>

#include "drivers/dbodbc/odbcvalues.h"

namespace {

using namespace odbcvalues;

TEST(OdbcValues, CodePageAndUtf8BothWays) {
  struct Case {
    std::string ansi;
    std::string utf8;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\xe9t\xe9", "\xc3\xa9t\xc3\xa9"},
      {"\x80 \x9f \x8a", "\xe2\x82\xac \xc5\xb8 \xc5\xa0"},
      {"\xff\xa0", "\xc3\xbf\xc2\xa0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8);
    EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi);
  }
  // What the code page lacks, and broken sequences, become "?".
  EXPECT_EQ(Utf8ToAnsi("\xe4\xb8\xad|\xf0\x9f\x98\x80|\xc3|\x80"), "?|?|?|?");
  EXPECT_EQ(AnsiToUtf8("\x81"), "?");
}

TEST(OdbcValues, DatesAsDayNumbers) {
  struct Case {
    const char* text;
    LONG day;
  };
  const Case cases[] = {{"0001-01-01", 1},
                        {"0001-12-31", 365},
                        {"1900-03-01", 693655},
                        {"2024-02-29", 738945},
                        {"9999-12-31", 3652059}};
  for (const Case& c : cases) {
    EXPECT_EQ(TextToDayNumber(c.text), c.day) << c.text;
    EXPECT_EQ(DayNumberToText(c.day), c.text);
  }
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "24-1-1", "", "0000-01-01"}) {
    EXPECT_EQ(TextToDayNumber(bad), -1) << bad;
  }
  EXPECT_EQ(TextToDayNumber("2024-02-29 10:00:00"), 738945);
  EXPECT_EQ(DayNumberToText(0), "");
}

TEST(OdbcValues, TimesAsHundredths) {
  EXPECT_EQ(TextToHundredths("00:00:00"), 0);
  EXPECT_EQ(TextToHundredths("23:59:59.99"), 8639999);
  EXPECT_EQ(TextToHundredths("12:30:15.5"), 4501550);
  EXPECT_EQ(TextToHundredths("24:00:00"), -1);
  EXPECT_EQ(HundredthsToText(4501550), "12:30:15.50");
  EXPECT_EQ(HundredthsToText(8640000), "");
}

}  // namespace
