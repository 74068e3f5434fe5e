// DOS date and time words and file stamps.
#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <string>

#include "file_testdir.h"
#include "kernel/file.h"

namespace {

using FileTime = TempFolderTest;

TEST(DosWords, PackAndUnpack) {
  EXPECT_EQ(MakeDosDate(1994, 3, 15), ((1994 - 1980) << 9) | (3 << 5) | 15);
  EXPECT_EQ(MakeDosTime(13, 45, 31), (13 << 11) | (45 << 5) | 15);
  std::int64_t t = 0;
  ASSERT_TRUE(DosDateTimeToUnixTime(MakeDosDate(1994, 3, 15), MakeDosTime(13, 45, 30), &t));
  WORD date = 0, time = 0;
  UnixTimeToDosDateTime(t, &date, &time);
  EXPECT_EQ(date, MakeDosDate(1994, 3, 15));
  EXPECT_EQ(time, MakeDosTime(13, 45, 30));
}

TEST(DosWords, RejectsWordsThatNameNoMoment) {
  std::int64_t t = 0;
  const struct {
    WORD date;
    WORD time;
  } bad[] = {
      {MakeDosDate(1994, 0, 1), 0},                      // month 0
      {MakeDosDate(1994, 13, 1), 0},                     // month 13
      {MakeDosDate(1994, 2, 29), 0},                     // not a leap year
      {MakeDosDate(1994, 4, 0), 0},                      // day 0
      {MakeDosDate(1994, 4, 1), MakeDosTime(24, 0, 0)},  // hour 24
      {MakeDosDate(1994, 4, 1), MakeDosTime(1, 60, 0)},  // minute 60
      {MakeDosDate(1994, 4, 1), 30},                     // 60 seconds
  };
  for (const auto& b : bad)
    EXPECT_FALSE(DosDateTimeToUnixTime(b.date, b.time, &t)) << b.date << " " << b.time;
  EXPECT_TRUE(DosDateTimeToUnixTime(MakeDosDate(1996, 2, 29), 0, &t));
}

TEST(DosWords, ClampsToTheRangeOfTheWords) {
  WORD date = 0, time = 0;
  UnixTimeToDosDateTime(0, &date, &time);  // 1970
  EXPECT_EQ(date, MakeDosDate(1980, 1, 1));
  EXPECT_EQ(time, 0);
  UnixTimeToDosDateTime(std::int64_t{5000000000}, &date, &time);  // 2128
  EXPECT_EQ(date, MakeDosDate(2107, 12, 31));
}

TEST_F(FileTime, SetsAndGetsTheStampOfAnOpenFile) {
  HFILE f = _lcreat(In("stamp.txt").c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  WORD date = MakeDosDate(2001, 7, 4);
  WORD time = MakeDosTime(9, 30, 10);
  ASSERT_EQ(DosSetFileStamp(f, date, time), 0u);
  WORD gotDate = 0, gotTime = 0;
  ASSERT_EQ(DosGetFileStamp(f, &gotDate, &gotTime), 0u);
  EXPECT_EQ(gotDate, date);
  EXPECT_EQ(gotTime, time);
  EXPECT_EQ(DosSetFileStamp(f, MakeDosDate(2001, 2, 30), time), 87u);
  _lclose(f);
  // The stamp is the file's modification time in local time.
  struct tm local {};
  local.tm_year = 101;
  local.tm_mon = 6;
  local.tm_mday = 4;
  local.tm_hour = 9;
  local.tm_min = 30;
  local.tm_sec = 10;
  local.tm_isdst = -1;
  struct stat st;
  ASSERT_EQ(stat(In("stamp.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, mktime(&local));
  EXPECT_EQ(DosGetFileStamp(f, &gotDate, &gotTime), 6u);
}

TEST(DosClockTest, GivesAValidLocalMoment) {
  DosClock c{};
  GetDosClock(&c);
  EXPECT_GE(c.year, 2000);
  EXPECT_GE(c.month, 1);
  EXPECT_LE(c.month, 12);
  EXPECT_GE(c.day, 1);
  EXPECT_LE(c.day, 31);
  EXPECT_LE(c.dayOfWeek, 6);
  EXPECT_LE(c.hour, 23);
  EXPECT_LE(c.minute, 59);
  EXPECT_LE(c.second, 59);
  EXPECT_LE(c.hundredths, 99);
}

// Sets TZ (without calling tzset: the conversion must notice by itself) and puts the old one back.
class ZoneVariable {
 public:
  explicit ZoneVariable(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
  }
  ~ZoneVariable() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ZoneVariable(const ZoneVariable&) = delete;
  ZoneVariable& operator=(const ZoneVariable&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

struct tm LocalFields(int year, int month, int day, int hour, int minute, int second) {
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return local;
}

TEST(LocalTimes, AnswerAsMktimeInEveryZoneAndAroundItsChanges) {
  const char* zones[] = {"UTC0",
                         "CET-1CEST,M3.5.0,M10.5.0/3",
                         "EST5EDT,M3.2.0,M11.1.0",
                         "NZST-12NZDT,M9.5.0,M4.1.0/3",
                         "LHST-10:30LHDT-11,M10.1.0,M4.1.0",
                         "GMT0BST,M3.5.0/1,M10.5.0"};
  const struct tm times[] = {
      LocalFields(2026, 1, 15, 12, 0, 0),     // winter in the north
      LocalFields(2026, 7, 15, 12, 0, 0),     // summer in the north
      LocalFields(2026, 3, 29, 2, 30, 0),     // the hour CET skips
      LocalFields(2026, 10, 25, 2, 30, 0),    // the hour CET repeats
      LocalFields(2026, 3, 8, 2, 30, 0),      // the hour EST skips
      LocalFields(2026, 11, 1, 1, 30, 0),     // the hour EST repeats
      LocalFields(2026, 9, 27, 2, 30, 0),     // the hour NZST skips
      LocalFields(2026, 4, 5, 2, 30, 0),      // the hour NZDT repeats
      LocalFields(2026, 3, 28, 2, 30, 0),     // a day before a change
      LocalFields(2026, 3, 30, 2, 30, 0),     // a day after it
      LocalFields(2040, 6, 1, 10, 20, 30),    // past every 32-bit time value
      LocalFields(1965, 5, 1, 8, 0, 0),       // before 1970
      LocalFields(2026, 2, 31, 25, -30, 70),  // fields out of range carry over
      LocalFields(2026, 3, 29, 0, 30, 0),     // GMT before its change: no offset, summer a day on
      LocalFields(2026, 10, 25, 1, 30, 0),    // the hour GMT repeats, taken at no offset
      LocalFields(2000, 2, 29, 12, 0, 0),     // a leap day of a year of 400
      LocalFields(2100, 3, 1, 12, 0, 0),      // after the February of a century without one
      LocalFields(1900, 3, 1, 0, 0, 0),       // and of one before 1970
      LocalFields(2027, -14, 1, 0, 0, 0),     // months before the year's first
      LocalFields(2026, 25, 1, 0, 0, 0),      // and past its last
  };
  for (const char* zone : zones) {
    ZoneVariable z(zone);
    for (const struct tm& local : times) {
      SCOPED_TRACE(std::string(zone) + " " + std::to_string(local.tm_year + 1900) + "-" +
                   std::to_string(local.tm_mon + 1) + "-" + std::to_string(local.tm_mday) + " " +
                   std::to_string(local.tm_hour) + ":" + std::to_string(local.tm_min));
      std::int64_t got = 0;
      ASSERT_TRUE(LocalTimeToUnixTime(local, &got));
      struct tm copy = local;
      EXPECT_EQ(got, static_cast<std::int64_t>(mktime(&copy)));
    }
  }
}

TEST(LocalTimes, FollowAChangeOfZone) {
  const struct tm noon = LocalFields(2026, 7, 15, 12, 0, 0);
  std::int64_t utc = 0, east = 0, west = 0;
  {
    ZoneVariable z("UTC0");
    ASSERT_TRUE(LocalTimeToUnixTime(noon, &utc));
  }
  {
    ZoneVariable z("EAST-5");
    ASSERT_TRUE(LocalTimeToUnixTime(noon, &east));
    ZoneVariable w("WEST+9");
    ASSERT_TRUE(LocalTimeToUnixTime(noon, &west));
  }
  EXPECT_EQ(utc - east, 5 * 3600);
  EXPECT_EQ(west - utc, 9 * 3600);
}

}  // namespace
