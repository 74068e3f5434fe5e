// The date and time functions, checked against a table of cases and against dates that Python's
// datetime computed (tests/data/functions_dates.tsv, made by make_function_fixtures.py).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expr/tests/functioncases.h"

namespace {

using namespace functioncases;

// Runs date and time formulas through the compiler and evaluator and compares the results with
// known answers. The INSTANTIATE lists feed their cases to one parameterised test, which evaluates
// the formula against the fixture's fields. The tests on Functions cover what such a list cannot
// hold: error statuses, the running clock and a file of calendar rows. Throughout, a date is a day
// number with 1 January of year 1 as day 1, and a time is a count of hundredths of a second since
// midnight.
class DateFunctions : public FunctionTable {};

// Runs once for each case in the lists below. Expect checks the status, type and blank flag first
// and skips the value when either side is blank, so a Blank case needs no value.
TEST_P(DateFunctions, GiveTheValue) {
  Check();
}

// The display forms, as the host writes them: the name behind a byte 1.
std::string Display(const std::string& call) {
  // The escape stands in a literal of its own. Written as one literal with DateToText, the D and
  // the a would be read as further hex digits of the escape.
  return "\x01" + call;
}

// Shipped is Saturday 1 January 2000 (day 730120), Late 23:00; NoDate, NoTime and Nothing are blank.
INSTANTIATE_TEST_SUITE_P(
    Building, DateFunctions,
    ::testing::Values(Date("Date(3, 7, 1994)", 727994), Blank("Date(2, 29, 1993)", EXPR_DATE),
                      Date("Date(2, 29, 1992)", 727257), Blank("Date(13, 1, 1994)", EXPR_DATE),
                      Blank("Date(3, 7, Nothing)", EXPR_DATE), Blank("Date(-1, 7, 1994)", EXPR_DATE),
                      Blank("Date(3, 0, 1994)", EXPR_DATE), Date("Date(1.9, 1.9, 2000.9)", 730120),
                      Date("Date('1', '1', '2000')", 730120), Time("Time(13, 30, 0, 0)", 4860000),
                      Time("Time(24, 0, 0, 0)", 8280000), Time("Time(25, 0, 0, 0)", 8280000),
                      Time("Time(10, 0, 75, 0)", 3605900), Time("Time(0, 0, 0, 150)", 99),
                      Blank("Time(10, 60, 0, 0)", EXPR_TIME), Blank("Time(Nothing, 0, 0, 0)", EXPR_TIME),
                      Blank("Time(-1, 0, 0, 0)", EXPR_TIME)));

// Blank input is not treated alike: Day, DayOfWeek and DayOfYear give a blank, while Month, Year,
// WeekOfYear and the four time parts give 0. Week 1 starts on 1 January whatever its weekday, and
// a new week starts each Sunday. 1995 began on a Sunday, so 7 January is still week 1 and 8
// January is week 2; 1994 began on a Saturday, so its week 1 was a single day and 31 December
// falls in week 53.
INSTANTIATE_TEST_SUITE_P(
    Parts, DateFunctions,
    ::testing::Values(Number("DayOfWeek(Date(4, 21, 1991))", 1), Number("DayOfWeek(Date(4, 20, 1991))", 7),
                      Number("DayOfWeek(Shipped)", 7), Number("DayOfWeek(Date(1, 1, 1))", 2),
                      Blank("DayOfWeek(NoDate)", EXPR_NUMBER), Number("DayOfYear(Date(3, 1, 1992))", 61),
                      Number("DayOfYear(Date(3, 1, 1993))", 60), Number("DayOfYear(Date(12, 31, 2000))", 366),
                      Blank("DayOfYear(NoDate)", EXPR_NUMBER), Number("WeekOfYear(Date(1, 7, 1995))", 1),
                      Number("WeekOfYear(Date(1, 8, 1995))", 2), Number("WeekOfYear(Date(12, 31, 1994))", 53),
                      Number("WeekOfYear(Shipped)", 1), Number("WeekOfYear(NoDate)", 0),
                      Number("Day(Shipped)", 1), Number("Month(Date(3, 7, 1994))", 3),
                      Number("Year(Date(3, 7, 1994))", 1994), Blank("Day(NoDate)", EXPR_NUMBER),
                      Number("Month(NoDate)", 0), Number("Year(NoDate)", 0), Number("Day('3/7/94')", 7),
                      // A day number that is no date has no parts.
                      Blank("Day(0)", EXPR_NUMBER), Blank("Month(-5)", EXPR_NUMBER),
                      Blank("DayOfWeek(0)", EXPR_NUMBER), Number("Hour(Late)", 23),
                      Number("Hour(Time(13, 5, 9, 7))", 13), Number("Minute(Time(13, 5, 9, 7))", 5),
                      Number("Second(Time(13, 5, 9, 7))", 9), Number("Hundreth(Time(13, 5, 9, 7))", 7),
                      Number("Hour(NoTime)", 0), Number("Minute(NoTime)", 0), Number("Second(NoTime)", 0),
                      Number("Hundreth(NoTime)", 0), Number("Minute('1:30 PM')", 30)));

// The name functions accept a number, a date or a text holding either: '3' is weekday 3, Tuesday,
// while '3/7/94' is read as a date and gives Monday. Paid is true and counts as 1, hence Sunday.
// Fractions are cut, so 1.5 is January. Numbers outside 1 to 7 or 1 to 12 give a blank text, not
// an error status.
INSTANTIATE_TEST_SUITE_P(
    Names, DateFunctions,
    ::testing::Values(
        Text("DayName(1)", "Sunday"), Text("DayName(7)", "Saturday"), Blank("DayName(8)", EXPR_TEXT),
        Blank("DayName(0)", EXPR_TEXT), Blank("DayName(-3)", EXPR_TEXT), Text("DayName('3')", "Tuesday"),
        Text("DayName(' 3  ')", "Tuesday"), Text("DayName('3/7/94')", "Monday"),
        Text("DayName(Shipped)", "Saturday"), Text("DayName(Paid)", "Sunday"),
        Blank("DayName(Nothing)", EXPR_TEXT), Blank("DayName(NoDate)", EXPR_TEXT),
        Text("MonthName(12)", "December"), Text("MonthName(1.5)", "January"),
        Blank("MonthName(13)", EXPR_TEXT), Blank("MonthName(0)", EXPR_TEXT),
        Text("MonthName(Shipped)", "January"), Text("MonthName(Date(3, 7, 1994))", "March"),
        Blank("MonthName(NoDate)", EXPR_TEXT), Text("MonthName('2')", "February"),
        Text("DateToText(Date(7, 4, 1996), 'MMMM D, YYYY')", "July 4, 1996"),
        Text("DateToText('7/4/96', 'DDD')", "Thu"), Blank("DateToText(NoDate, 'MMMM')", EXPR_TEXT),
        Blank("DateToText(0, 'MMMM')", EXPR_TEXT), Blank("DateToText(Shipped, NoText)", EXPR_TEXT),
        // A picture that is not a text has nothing to format with.
        Blank("DateToText(Shipped, 5)", EXPR_TEXT)));

// The last argument picks one of 17 forms; its fraction is cut, so 14.7 acts as 14, and 0, 18 or a
// blank give a blank. Just the first character of the separator counts ('.-' gives 3.94), and an
// empty or blank one still yields slashes. The short year has no leading zero: 2005 becomes 5.
// Quarters come from the month, so November is in the 4th. With Chr(0) the result contains a zero
// byte, so the expected string needs its explicit length of 4.
INSTANTIATE_TEST_SUITE_P(
    DisplayDates, DateFunctions,
    ::testing::Values(Text(Display("DateToText(Date(3, 7, 1994), '/', 1)"), "3/7/94"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 2)"), "7/3/94"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 3)"), "94/3/7"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 4)"), "3/94"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 5)"), "7 Mar, 94"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 6)"), "March 1994"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 7)"), "7 March, 1994"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 8)"), "Mar 7, 1994"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 9)"), "March 7, 1994"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 10)"), "Mon, Mar 7, 1994"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 11)"), "Mon, 7 Mar, 1994"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 12)"), "Monday, March 7, 1994"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 13)"), "Monday, 7 March, 1994"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 14)"), "Q1 1994"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 15)"), "1st Quarter, 1994"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 16)"), "7 March 1994"),
                      Text(Display("DateToText(Date(3, 7, 1994), '/', 17)"), "Monday, 7 March 1994"),
                      Text(Display("DateToText(Date(11, 15, 1994), '/', 15)"), "4th Quarter, 1994"),
                      Text(Display("DateToText(Date(11, 15, 1994), '/', 14.7)"), "Q4 1994"),
                      Text(Display("DateToText(Date(3, 7, 2005), '-', 1)"), "3-7-5"),
                      Text(Display("DateToText(Date(3, 7, 1994), '', 2)"), "7/3/94"),
                      Text(Display("DateToText(Date(3, 7, 1994), NoText, 3)"), "94/3/7"),
                      Text(Display("DateToText(Date(3, 7, 1994), '.-', 4)"), "3.94"),
                      Text(Display("DateToText(Date(3, 7, 1994), Chr(0), 4)"), std::string("3\0"
                                                                                           "94",
                                                                                           4)),
                      Text(Display("DateToText('3/7/94', '/', 9)"), "March 7, 1994"),
                      Blank(Display("DateToText(Date(3, 7, 1994), '/', 0)"), EXPR_TEXT),
                      Blank(Display("DateToText(Date(3, 7, 1994), '/', 18)"), EXPR_TEXT),
                      Blank(Display("DateToText(Date(3, 7, 1994), '/', Nothing)"), EXPR_TEXT),
                      Blank(Display("DateToText(NoDate, '/', 1)"), EXPR_TEXT),
                      Blank(Display("DateToText(0, '/', 1)"), EXPR_TEXT)));

// 13:05:09.07, and midnight.
const std::string kTime = "Time(13, 5, 9, 7)";

// After the time come the form, a 24-hour flag, the two day-half words, the separator and
// optionally the separator for hundredths. Forms 1 to 4 stop at hundredths, seconds, minutes and
// hours; a negative form pads the hour to two digits. The 24-hour form still appends a word, and
// it is the second one even at midnight: 00:00h. An empty separator gives a slash, an empty
// hundredths separator a point. Five or eight arguments give a blank with status 0, since this
// function's argument count is listed as varying.
INSTANTIATE_TEST_SUITE_P(
    DisplayTimes, DateFunctions,
    ::testing::Values(Text(Display("TimeToText(" + kTime + ", 2, 0, 'AM', 'PM', ':')"), "1:05:09PM"),
                      Text(Display("TimeToText(" + kTime + ", -2, 0, 'AM', 'PM', ':')"), "01:05:09PM"),
                      Text(Display("TimeToText(" + kTime + ", 2, 1, 'AM', 'PM', ':')"), "13:05:09PM"),
                      Text(Display("TimeToText(" + kTime + ", 1, 0, 'AM', 'PM', ':')"), "1:05:09.07PM"),
                      Text(Display("TimeToText(" + kTime + ", 1, 0, 'AM', 'PM', ':', ',')"), "1:05:09,07PM"),
                      Text(Display("TimeToText(" + kTime + ", 1, 0, 'AM', 'PM', ':', '')"), "1:05:09.07PM"),
                      Text(Display("TimeToText(" + kTime + ", 3, 0, 'AM', 'PM', ':')"), "1:05PM"),
                      Text(Display("TimeToText(" + kTime + ", 4, 0, 'AM', 'PM', ':')"), "1PM"),
                      Text(Display("TimeToText(" + kTime + ", -4, 0, 'AM', 'PM', ':')"), "01PM"),
                      Text(Display("TimeToText(" + kTime + ", 3.9, 1, '', NoText, '')"), "13/05"),
                      Text(Display("TimeToText(Time(0, 0, 0, 0), 3, 0, 'am', 'pm', '.')"), "12.00am"),
                      Text(Display("TimeToText(Time(11, 59, 0, 0), 3, 0, 'am', 'pm', '.')"), "11.59am"),
                      Text(Display("TimeToText(Time(12, 0, 0, 0), 3, 0, 'am', 'pm', '.')"), "12.00pm"),
                      Text(Display("TimeToText(Time(0, 0, 0, 0), -3, 1, 'am', 'h', ':')"), "00:00h"),
                      Text(Display("TimeToText('1:30 PM', 3, 0, 'AM', 'PM', ':')"), "1:30PM"),
                      Blank(Display("TimeToText(" + kTime + ", 5, 0, 'AM', 'PM', ':')"), EXPR_TEXT),
                      Blank(Display("TimeToText(" + kTime + ", 0, 0, 'AM', 'PM', ':')"), EXPR_TEXT),
                      Blank(Display("TimeToText(" + kTime + ", -5, 0, 'AM', 'PM', ':')"), EXPR_TEXT),
                      Blank(Display("TimeToText(NoTime, 2, 0, 'AM', 'PM', ':')"), EXPR_TEXT),
                      Blank(Display("TimeToText(" + kTime + ", 2, 0, 'AM', 'PM')"), EXPR_TEXT),
                      Blank(Display("TimeToText(" + kTime + ", 2, 0, 'AM', 'PM', ':', '.', 'x')"),
                            EXPR_TEXT)));

TEST_F(Functions, TypedDisplayNamesAreOtherFunctions) {
  // Without the leading byte the name is the two-argument DateToText.
  EXPECT_EQ(Run("DateToText(Shipped, 'x', 3)").status, EXPR_ERR_ARGCOUNT);
  // The function list holds TimeToText only with the leading byte, so here the name itself is
  // refused, not the number of arguments.
  EXPECT_EQ(Run("TimeToText(Late, 2, 0, 'AM', 'PM', ':')").status, EXPR_ERR_FUNCNAME);
}

// The results change with the clock, so the test compares the date with the system's and checks
// the time only for its range.
TEST_F(Functions, ClockFunctionsGiveTodayAndATimeOfDay) {
  const formulahost::Value today = Run("Today()");
  ASSERT_EQ(today.status, 0);
  EXPECT_EQ(today.type, EXPR_DATE);
  // Fatal, because a blank result would leave day at 0 and make the comparison below meaningless.
  ASSERT_EQ(today.blank, 0);
  const std::time_t now = std::time(nullptr);
  // Today() is compared with the local calendar day, not the UTC one, hence localtime_r.
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 stand for January 2000; TODATE
  // expects the full year and months from 1.
  const LONG expected = TODATE(static_cast<WORD>(local.tm_year + 1900), static_cast<WORD>(local.tm_mon + 1),
                               static_cast<WORD>(local.tm_mday));
  EXPECT_LE(std::abs(today.day - expected), 1);  // the day may turn between the two readings
  const formulahost::Value time = Run("CurrTime()");
  ASSERT_EQ(time.status, 0);
  EXPECT_EQ(time.type, EXPR_TIME);
  EXPECT_EQ(time.blank, 0);
  EXPECT_GE(time.day, 0);
  // A full day is 24 times 360000 hundredths, or 8640000. The bound is exclusive because the last
  // moment, 23:59:59.99, is 8639999.
  EXPECT_LT(time.day, 8640000);
}

// One line of the fixture: month, day, year, then what datetime gave: the day number (or "blank"
// for a date that does not exist), the weekday 1 Sunday to 7 Saturday, the day of the year, the
// Sunday-based week, the day name and the month name.
struct DateRow {
  int month, day, year;
  // Kept as text because the column may hold the word "blank"; the test converts it once it knows
  // that the date exists.
  std::string ordinal;
  // These keep their zeros in a row for a date that does not exist.
  int weekday = 0, dayOfYear = 0, week = 0;
  std::string dayName, monthName;
};

std::vector<DateRow> ReadDates() {
  std::vector<DateRow> rows;
  // A missing file yields no lines and no error here; the row count check in the test catches it.
  for (const std::string& line : DataLines("functions_dates.tsv")) {
    std::istringstream fields(line);
    DateRow r;
    // Extraction splits at any white space, tabs included, which works because no column contains
    // a blank.
    fields >> r.month >> r.day >> r.year >> r.ordinal;
    // Stops at the marker, as the remaining columns describe only a date that exists.
    if (r.ordinal != "blank") fields >> r.weekday >> r.dayOfYear >> r.week >> r.dayName >> r.monthName;
    rows.push_back(r);
  }
  return rows;
}

TEST_F(Functions, DatesAgreeWithPythonsCalendar) {
  const std::vector<DateRow> rows = ReadDates();
  // Fatal, so that a missing or shortened fixture cannot pass by giving the loop nothing to
  // compare.
  ASSERT_GE(rows.size(), 1000u);
  int valid = 0;
  for (const DateRow& r : rows) {
    // Builds the call as text, for example Date(3, 7, 1994), so that it can be run alone and also
    // nested inside the other functions.
    const std::string date = "Date(" + std::to_string(r.month) + ", " + std::to_string(r.day) + ", " +
                             std::to_string(r.year) + ")";
    const formulahost::Value v = Run(date);
    ASSERT_EQ(v.status, 0) << date;
    if (r.ordinal == "blank") {
      EXPECT_EQ(v.blank, 1) << date;
      // An impossible date has no parts to compare, so the row ends with the blank check.
      continue;
    }
    ++valid;
    ASSERT_EQ(v.blank, 0) << date;
    // The day number needs no conversion, as Python's ordinals also count 1 January of year 1 as
    // day 1.
    EXPECT_EQ(v.day, std::stol(r.ordinal)) << date;
    // Exact comparison is fine for such small whole numbers. A wrongly blank result is caught too:
    // it leaves number at 0, while weekdays start at 1.
    EXPECT_EQ(Run("DayOfWeek(" + date + ")").number, r.weekday) << date;
    EXPECT_EQ(Run("DayOfYear(" + date + ")").number, r.dayOfYear) << date;
    EXPECT_EQ(Run("WeekOfYear(" + date + ")").number, r.week) << date;
    EXPECT_EQ(Run("Day(" + date + ")").number, r.day) << date;
    EXPECT_EQ(Run("Month(" + date + ")").number, r.month) << date;
    EXPECT_EQ(Run("Year(" + date + ")").number, r.year) << date;
    // The names are compared with the English words in the fixture, so this depends on the
    // library's default name lists.
    EXPECT_EQ(Run("DayName(" + date + ")").text, r.dayName) << date;
    EXPECT_EQ(Run("MonthName(" + date + ")").text, r.monthName) << date;
  }
  // The row count alone would also be met by impossible dates; this makes sure that at least 900
  // rows went through the full comparison.
  EXPECT_GE(valid, 900);
}

}  // namespace
