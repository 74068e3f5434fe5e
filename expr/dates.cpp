// Dates as day numbers: 1 January of year 1 is day 1 (proleptic Gregorian); -1 is the blank date.
#include <cstdio>

#include "expr/exprlib.h"
#include "expr/functions.h"

namespace exprlib {
namespace {

constexpr int kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr WORD kMaxYear = 9999;
constexpr WORD kCenturyBase = 1900;
constexpr int kDateTextRoom = 10;  // the longest date text, without its zero

bool IsLeap(long long y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int MonthLength(long long y, int m) {
  return kDaysBefore[m] - kDaysBefore[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
}

// The day number of 1 January of year y, minus one.
long long DaysBeforeYear(long long y) {
  const long long p = y - 1;
  return 365 * p + p / 4 - p / 100 + p / 400;
}

void Today(WORD& year, WORD& month, WORD& day) {
  const LocalClock now = ReadLocalClock();
  year = now.year;
  month = now.month;
  day = now.day;
}

void Fail(LPSTR buffer, WORD size, WORD* status) {
  if (buffer && size) buffer[0] = '\0';
  if (status) *status = 1;
}

}  // namespace
}  // namespace exprlib

using namespace exprlib;

EXPRAPI LONG TODATE(WORD year, WORD month, WORD day) {
  if (year == 0 || month == 0 || day == 0 || month > 12 || day > MonthLength(year, month)) {
    return EXPR_BLANK_DATE;
  }
  const int leapDay = (month > 2 && IsLeap(year)) ? 1 : 0;
  return static_cast<LONG>(DaysBeforeYear(year) + kDaysBefore[month - 1] + leapDay + day);
}

EXPRAPI SHORT CONVDATE(LONG date, WORD* year, WORD* month, WORD* day) {
  // Day 0 and below are no dates (-1 is the blank one); their fields would come out meaningless.
  if (date < 1) return -1;
  long long y = static_cast<long long>(date * 0.002737907006988508) + 1;
  if (date <= DaysBeforeYear(y)) --y;
  if (date - DaysBeforeYear(y) > (IsLeap(y) ? 366 : 365)) ++y;
  int dayOfYear = static_cast<int>(date - DaysBeforeYear(y));
  int m = 1;
  while (m < 12 && dayOfYear > kDaysBefore[m] + (m >= 2 && IsLeap(y) ? 1 : 0)) ++m;
  dayOfYear -= kDaysBefore[m - 1] + (m > 2 && IsLeap(y) ? 1 : 0);
  if (year) *year = static_cast<WORD>(y > kMaxYear ? kMaxYear : y);
  if (month) *month = static_cast<WORD>(m);
  if (day) *day = static_cast<WORD>(dayOfYear);
  return 0;
}

EXPRAPI LONG ATODATE(LPCSTR text, WORD* status) {
  StatusOut result(status);
  DigitGroup g[3];
  const int count = ReadDigitGroups(text, g, 3);
  if (count == 0) return 0;
  for (int i = 0; i < count; ++i) {
    if (g[i].value > 0xFFFF) return EXPR_BLANK_DATE;
  }
  // A date short of its year (or month) takes today's; the clock is read only then.
  WORD year = 0;
  WORD month = 0;
  WORD day = 0;
  if (count < 3) Today(year, month, day);
  bool shortYear = false;
  const auto part = [&](int i) { return static_cast<WORD>(g[i].value); };
  const WORD order = Settings().dateOrder;
  if (count == 1) {
    day = part(0);
  } else if (count == 2) {
    month = order == EXPR_DATE_DMY ? part(1) : part(0);
    day = order == EXPR_DATE_DMY ? part(0) : part(1);
  } else if (order == EXPR_DATE_YMD) {
    year = part(0);
    month = part(1);
    day = part(2);
    shortYear = g[0].digits <= 2;
  } else {
    month = order == EXPR_DATE_DMY ? part(1) : part(0);
    day = order == EXPR_DATE_DMY ? part(0) : part(1);
    year = part(2);
    shortYear = g[2].digits <= 2;
  }
  // A year typed with one or two digits is one of the 1900s; "0050" is the year 50.
  if (shortYear && year < 100) year = static_cast<WORD>(year + kCenturyBase);
  const LONG date = TODATE(year, month, day);
  if (date != EXPR_BLANK_DATE) result.Ok();
  return date;
}

EXPRAPI void DATETOA(LONG date, WORD size, LPSTR buffer, WORD* status) {
  WORD year;
  WORD month;
  WORD day;
  if (!buffer || size < kDateTextRoom || CONVDATE(date, &year, &month, &day) != 0) {
    Fail(buffer, size, status);
    return;
  }
  const ExprSettings& s = Settings();
  char d[8];
  char m[8];
  char y[8];
  std::snprintf(d, sizeof d, s.dayLeadingZero ? "%02u" : "%u", static_cast<unsigned>(day));
  std::snprintf(m, sizeof m, s.monthLeadingZero ? "%02u" : "%u", static_cast<unsigned>(month));
  if (s.fourDigitYear) {
    std::snprintf(y, sizeof y, "%04u", static_cast<unsigned>(year));
  } else {
    std::snprintf(y, sizeof y, "%02u", static_cast<unsigned>(year % 100));
  }
  const char* parts[3] = {m, d, y};
  if (s.dateOrder == EXPR_DATE_DMY) {
    parts[0] = d;
    parts[1] = m;
  } else if (s.dateOrder == EXPR_DATE_YMD) {
    parts[0] = y;
    parts[1] = m;
    parts[2] = d;
  }
  char text[32];
  const int n =
      std::snprintf(text, sizeof text, "%s%c%s%c%s", parts[0], s.dateSep, parts[1], s.dateSep, parts[2]);
  // The text and its zero must fit in the caller's size.
  if (n < 0 || n >= size) {
    Fail(buffer, size, status);
    return;
  }
  for (int i = 0; i <= n; ++i) buffer[i] = text[i];
  if (status) *status = 0;
}
