// Day numbers against the standard library's civil calendar, and dates read and written under
// several international settings.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

#include "expr/tests/testhost.h"

namespace {

using namespace std::chrono;
using testhost::Conversions;

// Day 1 is 1 January of year 1, as Python's date.toordinal() counts.
constexpr sys_days kDayOne = sys_days{year{1} / January / 1};

// The distance from kDayOne is 0 for 1 January of year 1, so 1 is added to make that day 1. Pass
// real dates only: chrono lets a day past the month's end run on, so 31 April would count as 1
// May.
LONG ChronoDay(int y, unsigned m, unsigned d) {
  return static_cast<LONG>((sys_days{year{y} / month{m} / day{d}} - kDayOne).count() + 1);
}

struct Ymd {
  WORD y, m, d;
};

// tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar numbers. The day is
// that of the local zone, not UTC.
Ymd TodayLocal() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {static_cast<WORD>(t.tm_year + 1900), static_cast<WORD>(t.tm_mon + 1), static_cast<WORD>(t.tm_mday)};
}

// Expected values from Python's date(y, m, d).toordinal().
TEST(DayNumbers, BuildTable) {
  // An expected -1 marks a date that TODATE must refuse. 1900 and 2100 have no 29 February, being
  // divisible by 100 but not by 400, while 2000 and 2400 have one.
  const struct {
    WORD y, m, d;
    LONG expected;
  } cases[] = {
      {1, 1, 1, 1},         {1991, 4, 21, 726943},   {2000, 2, 29, 730179}, {1900, 2, 29, -1},
      {1900, 3, 1, 693655}, {9999, 12, 31, 3652059}, {0, 1, 1, -1},         {1991, 0, 1, -1},
      {1991, 1, 0, -1},     {1991, 13, 1, -1},       {1991, 4, 31, -1},     {2004, 2, 29, 731640},
      {2100, 2, 29, -1},    {2400, 2, 29, 876276},
  };
  for (const auto& c : cases) EXPECT_EQ(TODATE(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
  // Day 1 is a Monday, so the remainder by 7 counts from Sunday as 0: 726943 is 7 times 103849.
  EXPECT_EQ(TODATE(1991, 4, 21) % 7, 0);  // a Sunday
}

// Every day from 1 January 1 to 31 December 9999, both ways, and its weekday.
TEST(DayNumbers, AgreeWithTheCivilCalendarEveryDay) {
  const LONG last = ChronoDay(9999, 12, 31);
  int failures = 0;
  // About 3.65 million days are tried, so the loop stops after ten mismatches instead of printing
  // a message for each day of a general error.
  for (LONG n = 1; n <= last && failures < 10; ++n) {
    const year_month_day ymd{kDayOne + days{n - 1}};
    const auto y = static_cast<WORD>(static_cast<int>(ymd.year()));
    const auto m = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    const auto d = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    WORD cy = 0, cm = 0, cd = 0;
    // The tests run left to right and stop at the first that fails. If TODATE is the one that
    // disagrees, CONVDATE has not run and the message below shows 0-0-0 for it. c_encoding()
    // numbers Sunday as 0, which matches n % 7.
    const bool ok = TODATE(y, m, d) == n && CONVDATE(n, &cy, &cm, &cd) == 0 && cy == y && cm == m &&
                    cd == d && static_cast<unsigned>(n % 7) == weekday{kDayOne + days{n - 1}}.c_encoding();
    if (!ok) {
      ADD_FAILURE() << "day " << n << " is " << y << "-" << m << "-" << d << ", CONVDATE gives " << cy << "-"
                    << cm << "-" << cd;
      ++failures;
    }
  }
}

TEST(DayNumbers, SplitRefusesBlankAndNonDays) {
  for (LONG n : std::initializer_list<LONG>{-1, 0, -5}) {
    // Each output starts at 7, so that the sum of 21 below is what untouched outputs give.
    WORD y = 7, m = 7, d = 7;
    EXPECT_EQ(CONVDATE(n, &y, &m, &d), -1);
    EXPECT_EQ(y + m + d, 21);
  }
  WORD y = 0, m = 0, d = 0;
  // One day past the last is accepted rather than refused. Month and day are those of 1 January
  // 10000 but the year is held at 9999, so the result does not convert back to the same day
  // number.
  EXPECT_EQ(CONVDATE(ChronoDay(9999, 12, 31) + 1, &y, &m, &d), 0);
  EXPECT_EQ(y, 9999);  // capped
  EXPECT_EQ(m, 1);
  EXPECT_EQ(d, 1);
}

struct ReadCase {
  const testhost::Intl* intl;
  const char* text;
  int y, m, d;  // 0 for today's part; y -1 for no date
};

class ReadDate : public Conversions, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadDate, Reads) {
  const ReadCase& c = GetParam();
  Use(*c.intl);
  const Ymd today = TodayLocal();
  WORD status = 9;
  const LONG date = ATODATE(c.text, &status);
  // A refused text may give either blank value, -1 or 0. The early return keeps the year -1 out of
  // the expected-day calculation.
  if (c.y < 0) {
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(date == -1 || date == 0) << date;
    return;
  }
  EXPECT_EQ(status, 0);
  const WORD y = c.y ? static_cast<WORD>(c.y) : today.y;
  const WORD m = c.m ? static_cast<WORD>(c.m) : today.m;
  EXPECT_EQ(date, ChronoDay(y, m, static_cast<unsigned>(c.d)));
}

// Two-digit years count from 1900, so 03 is 1903. 65537 is 65536 + 1: cut to 16 bits it would pass
// as year 1, yet the text must be refused. Under the Swedish setting three parts start with the
// year, while two parts are month and day.
INSTANTIATE_TEST_SUITE_P(
    Intl, ReadDate,
    ::testing::Values(
        ReadCase{&testhost::kUnitedStates, "7/4", 0, 7, 4},
        // A trailing blank makes no year of 0: still the current year.
        ReadCase{&testhost::kUnitedStates, "7/4 ", 0, 7, 4},
        ReadCase{&testhost::kUnitedStates, "7/4/", 0, 7, 4}, ReadCase{&testhost::kUnitedStates, "4", 0, 0, 4},
        ReadCase{&testhost::kUnitedStates, "1/2/03", 1903, 1, 2},
        ReadCase{&testhost::kUnitedStates, "12/31/1999", 1999, 12, 31},
        ReadCase{&testhost::kUnitedStates, " 4-21-91 extra 7", 1991, 4, 21},
        ReadCase{&testhost::kUnitedStates, "12/31/9999", 9999, 12, 31},
        ReadCase{&testhost::kUnitedStates, "2/29/1900", -1, 0, 0},
        ReadCase{&testhost::kUnitedStates, "13/1/91", -1, 0, 0},
        ReadCase{&testhost::kUnitedStates, "abc", -1, 0, 0}, ReadCase{&testhost::kUnitedStates, "", -1, 0, 0},
        ReadCase{&testhost::kUnitedStates, "1/1/65537", -1, 0, 0},
        ReadCase{&testhost::kUnitedStates, "0/0/0", -1, 0, 0},
        ReadCase{&testhost::kGermany, "4.7.1991", 1991, 7, 4}, ReadCase{&testhost::kGermany, "4.7.", 0, 7, 4},
        ReadCase{&testhost::kBritain, "21/4/91", 1991, 4, 21},
        ReadCase{&testhost::kSweden, "1991-04-21", 1991, 4, 21},
        ReadCase{&testhost::kSweden, "4-21", 0, 4, 21}, ReadCase{&testhost::kJapan, "05/1/2", 1905, 1, 2}));

struct WriteCase {
  const testhost::Intl* intl;
  int y, m, d;
  const char* text;
};

class WriteDate : public Conversions, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteDate, Writes) {
  const WriteCase& c = GetParam();
  Use(*c.intl);
  char text[16] = "x";
  WORD status = 9;
  DATETOA(ChronoDay(c.y, static_cast<unsigned>(c.m), static_cast<unsigned>(c.d)), sizeof text, text, &status);
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Intl, WriteDate,
                         ::testing::Values(WriteCase{&testhost::kUnitedStates, 1991, 4, 21, "4/21/91"},
                                           WriteCase{&testhost::kUnitedStates, 2005, 1, 5, "1/5/05"},
                                           WriteCase{&testhost::kGermany, 1991, 4, 21, "21.04.1991"},
                                           WriteCase{&testhost::kGermany, 7, 1, 5, "05.01.0007"},
                                           WriteCase{&testhost::kBritain, 1999, 12, 31, "31/12/1999"},
                                           WriteCase{&testhost::kSweden, 1991, 4, 21, "1991-04-21"},
                                           WriteCase{&testhost::kJapan, 9999, 12, 31, "9999/12/31"}));

TEST_F(Conversions, WriteDateRefusesSmallBuffersAndBlanks) {
  Use(testhost::kGermany);
  char text[16] = "x";
  WORD status = 0;
  // One byte short of the text itself, without its closing zero. The refusal must also replace the
  // old "x" with an empty text.
  DATETOA(726943, 9, text, &status);
  EXPECT_EQ(status, 1);
  EXPECT_STREQ(text, "");
  // Ten characters need an eleventh byte for the zero.
  DATETOA(726943, 10, text, &status);
  EXPECT_EQ(status, 1);
  DATETOA(726943, 11, text, &status);
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(text, "21.04.1991");
  for (LONG blank : std::initializer_list<LONG>{-1, 0}) {
    DATETOA(blank, sizeof text, text, &status);
    EXPECT_EQ(status, 1);
  }
  Use(testhost::kUnitedStates);
  DATETOA(726943, 10, text, &status);  // "4/21/91" fits
  EXPECT_EQ(status, 0);
}

// What is written reads back as the same day, under every setting.
TEST_F(Conversions, WrittenDatesReadBack) {
  for (const testhost::Intl* intl : {&testhost::kUnitedStates, &testhost::kGermany, &testhost::kBritain,
                                     &testhost::kSweden, &testhost::kJapan}) {
    Use(*intl);
    // Two-digit years read back as 19xx.
    const LONG first = intl->fourDigitYear ? 1 : ChronoDay(1900, 1, 1);
    const LONG last = intl->fourDigitYear ? ChronoDay(9999, 12, 31) : ChronoDay(1999, 12, 31);
    // The step of 97 shares no factor with 7, so the sample moves through all weekdays. It tries
    // some 37,650 days where years have four digits and 377 where they have two.
    for (LONG n = first; n <= last; n += 97) {
      char text[16];
      WORD status = 9;
      DATETOA(n, sizeof text, text, &status);
      ASSERT_EQ(status, 0);
      ASSERT_EQ(ATODATE(text, &status), n) << intl->name << " " << text;
      ASSERT_EQ(status, 0);
    }
  }
}

}  // namespace
