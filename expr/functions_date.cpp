// The date and time functions: building, taking apart, naming and the display forms that the host
// writes into the formulas of its field formats.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "expr/functions.h"

namespace exprlib::builtin {

namespace {

// Indexed by month - 1 and counted for a common year; DayOfYearOf adds the leap day itself, so the
// table must not contain it.
constexpr int kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
// A day number in the same count that TODATE gives and date cells hold; Weekday measures from it,
// so the two must agree on the count.
constexpr LONG kKnownSunday = 726943;  // 21 April 1991
// Bytes with the zero included, so a formatted date has at most 79 characters.
constexpr DWORD kDatePictureRoom = 80;
// The highest style number DateToTextDisplay accepts. Its switch handles the last style under
// default, so raising this without adding a case would show new styles in the form of style 17.
constexpr int kDisplayStyles = 17;

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeap(WORD year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// 0 for Sunday to 6 for Saturday, for any day number.
int Weekday(LONG date) {
  // Widened first, because a very negative day number would overflow a LONG in the subtraction.
  // The remainder takes the sign of the difference: 726942 gives -1, which becomes 6, the Saturday
  // before.
  const long long r = (static_cast<long long>(date) - kKnownSunday) % 7;
  return static_cast<int>(r < 0 ? r + 7 : r);
}

// The month must be 1 to 12, so callers pass only parts that CONVDATE has accepted. 1 March 2024
// gives 59 + 1 + 1 = 61.
int DayOfYearOf(WORD year, WORD month, WORD day) {
  return kDaysBefore[month - 1] + day + (month >= 3 && IsLeap(year) ? 1 : 0);
}

// Converts the first argument to a date or a time; true when it is blank.
bool DayArgument(WORD count, WORD type) {
  ValueCell& cell = Argument(count, 0);
  ConvertCell(cell, type);
  return cell.blank != 0;
}

// Converts the arguments in place, so after a false result the caller may read value.number of
// each one. One blank among them is enough for true.
bool NumbersBlank(WORD count) {
  bool blank = false;
  for (WORD i = 0; i < count; ++i) {
    ValueCell& cell = Argument(count, i);
    ConvertCell(cell, EXPR_NUMBER);
    blank = blank || cell.blank;
  }
  return blank;
}

// A value of -1 stands for no date or time, whether it comes from a blank argument or from the
// conversion. The first cell is overwritten without releasing a text, so it must already have been
// converted to a number.
void DayResult(WORD count, WORD type, LONG value) {
  ValueCell& result = Argument(count, 0);
  if (value == -1) {
    SetBlank(result, type);
  } else {
    result.value.day = value;
    result.type = type;
    result.blank = 0;
  }
  DropArguments(count);
}

// A number taken from a date argument; blank for a blank argument when blankGivesBlank, else 0, and
// blank for a date that is none.
template <typename Part>
void DatePart(WORD count, bool blankGivesBlank, Part part) {
  // The result replaces the only argument in its own cell, so nothing is dropped from the stack
  // here.
  ValueCell& cell = Argument(count, 0);
  if (DayArgument(count, EXPR_DATE)) {
    if (blankGivesBlank) {
      SetBlank(cell, EXPR_NUMBER);
    } else {
      SetNumber(cell, 0);
    }
    return;
  }
  WORD year;
  WORD month;
  WORD day;
  // The parts are set only when CONVDATE answers 0, so they must not be read before this test.
  if (CONVDATE(cell.value.day, &year, &month, &day) != 0) {
    SetBlank(cell, EXPR_NUMBER);
    return;
  }
  SetNumber(cell, part(cell.value.day, year, month, day));
}

// A number taken from a time argument; a blank argument gives 0.
template <typename Part>
void TimePart(WORD count, Part part) {
  // Works in place like DatePart, but needs no check of its parts: the callers derive them by
  // plain division of the hundredths.
  ValueCell& cell = Argument(count, 0);
  if (DayArgument(count, EXPR_TIME)) {
    SetNumber(cell, 0);
    return;
  }
  SetNumber(cell, static_cast<double>(part(cell.value.day)));
}

// A name from the settings' lists, copied into the pool; index out of range gives a blank text.
void NameResult(ValueCell& cell, LPSTR const* names, DWORD index, DWORD count) {
  // The index is unsigned, so a caller's 0 - 1 arrives as a very large value and is caught by this
  // one comparison.
  if (index >= count || !names) {
    SetBlank(cell, EXPR_TEXT);
    return;
  }
  SetCellText(cell, names[index], static_cast<WORD>(std::strlen(names[index])));
}

// A text result made by the caller, copied into the pool; failure gives -2000 and a blank text.
void TextResult(ValueCell& cell, const std::string& text) {
  // A text's length is a WORD; without the limit, 65536 characters would be counted as 0.
  SetCellText(cell, text.data(), static_cast<WORD>(std::min<std::size_t>(text.size(), 0xFFFF)));
}

// The first character of a separator argument, or the default for a blank or empty one.
char FirstCharacter(const ValueCell& cell, char fallback) {
  // The character is returned by value, so it stays valid when the pool later moves the text.
  const std::string_view text = CellText(cell);
  return text.empty() ? fallback : text[0];
}

// Formats into a text; a separator that is a zero byte stays in it.
std::string Format(const char* form, auto... values) {
  char buffer[128];
  const int n = std::snprintf(buffer, sizeof buffer, form, values...);
  // snprintf answers the length the whole text would have had. The clamp keeps the copy inside the
  // buffer, cutting long names at 127 characters, and turns an error's negative answer into an
  // empty text.
  return std::string(buffer, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1)));
}

// A number argument truncated to an int within lo..hi; a blank or NaN gives 0.
int TruncatedInt(const ValueCell& cell, int lo, int hi) {
  // The cell must already be a number. NaN is sorted out before the clamp, which would let it
  // through, and the clamp comes before the cast, because casting a double outside the int range
  // is undefined.
  const double v = cell.value.number;
  if (cell.blank || std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}

}  // namespace

// The arguments come as month, day, year, while TODATE takes the year first: 4, 21, 1991 gives
// 726943. All three are read before DayResult overwrites the first cell.
void Date(WORD count, ExprContext) {
  if (NumbersBlank(count)) return DayResult(count, EXPR_DATE, -1);
  const WORD month = CountFrom(Argument(count, 0).value.number, 3000);
  const WORD day = CountFrom(Argument(count, 1).value.number, 3000);
  const WORD year = CountFrom(Argument(count, 2).value.number, 30000);
  DayResult(count, EXPR_DATE, TODATE(year, month, day));
}

// Hours, minutes, seconds and hundredths, each cut to its cap rather than carried into the next
// unit: 25 hours count as 23.
void Time(WORD count, ExprContext) {
  if (NumbersBlank(count)) return DayResult(count, EXPR_TIME, -1);
  const WORD hours = CountFrom(Argument(count, 0).value.number, 23);
  const WORD minutes = CountFrom(Argument(count, 1).value.number, 60);
  const WORD seconds = CountFrom(Argument(count, 2).value.number, 59);
  const WORD hundredths = CountFrom(Argument(count, 3).value.number, 99);
  DayResult(count, EXPR_TIME, TOTIME(hours, minutes, seconds, hundredths));
}

void Today(WORD count, ExprContext) {
  const LocalClock now = ReadLocalClock();
  const LONG today = TODATE(now.year, now.month, now.day);
  ValueCell* cell = ResultCell(count);
  // The stack is full and ResultCell has already set the status, so there is nothing left to
  // write.
  if (!cell) return;
  cell->type = EXPR_DATE;
  cell->value.day = today;
  cell->blank = today == -1 ? 1 : 0;
}

// The hundredths of a day stay below 8,640,000, so the cast to LONG loses nothing.
void CurrTime(WORD count, ExprContext) {
  const DWORD now = ReadLocalClock().hundredths;
  ValueCell* cell = ResultCell(count);
  if (!cell) return;
  cell->type = EXPR_TIME;
  cell->value.day = static_cast<LONG>(now);
  cell->blank = 0;
}

// A blank date stays blank here and in DayOfWeek and DayOfYear, while Month, Year and WeekOfYear
// answer 0 for it.
void Day(WORD count, ExprContext) {
  DatePart(count, true, [](LONG, WORD, WORD, WORD day) { return day; });
}

void Month(WORD count, ExprContext) {
  DatePart(count, false, [](LONG, WORD, WORD month, WORD) { return month; });
}

void Year(WORD count, ExprContext) {
  DatePart(count, false, [](LONG, WORD year, WORD, WORD) { return year; });
}

// A weekday of a day number that is no date would be made up: such a date gives blank here too.
void DayOfWeek(WORD count, ExprContext) {
  // Shifts Weekday's 0 to 6 to 1 for Sunday up to 7 for Saturday.
  DatePart(count, true, [](LONG date, WORD, WORD, WORD) { return Weekday(date) + 1; });
}

void DayOfYear(WORD count, ExprContext) {
  DatePart(count, true, [](LONG, WORD year, WORD month, WORD day) { return DayOfYearOf(year, month, day); });
}

void WeekOfYear(WORD count, ExprContext) {
  DatePart(count, false, [](LONG, WORD year, WORD month, WORD day) {
    // Weeks start on Sunday and week 1 is the one holding 1 January, however short. In 1991 that
    // day was a Tuesday (2): 5 January gives (2 + 5 - 1) / 7 + 1 = 1, and Sunday 6 January gives 7
    // / 7 + 1 = 2.
    const int januaryFirst = Weekday(TODATE(year, 1, 1));
    return (januaryFirst + DayOfYearOf(year, month, day) - 1) / 7 + 1;
  });
}

// Times count hundredths of a second from midnight. 13:45:30.25 is 4953025, from which this and
// the next three functions take 13, 45, 30 and 25.
void Hour(WORD count, ExprContext) {
  TimePart(count, [](LONG time) { return time / 360000; });
}

void Minute(WORD count, ExprContext) {
  TimePart(count, [](LONG time) { return time / 6000 % 60; });
}

void Second(WORD count, ExprContext) {
  TimePart(count, [](LONG time) { return time / 100 % 60; });
}

void Hundreth(WORD count, ExprContext) {
  TimePart(count, [](LONG time) { return time % 100; });
}

void DayName(WORD count, ExprContext) {
  ValueCell& cell = Argument(count, 0);
  if (cell.type == EXPR_TEXT && !cell.blank) {
    // A text that is a number (nothing but spaces behind its first digits) names a weekday by
    // number; any other text is read as a date.
    const std::string_view text = CellText(cell);
    // What stands before the first digits is not looked at. "3 " counts as a number, "4/21/1991"
    // goes on to the date conversion because of its slash, and a text without digits leaves the
    // position at npos and is taken as a number.
    std::size_t at = text.find_first_of("0123456789");
    if (at != std::string_view::npos) at = text.find_first_not_of("0123456789", at);
    const bool number =
        at == std::string_view::npos || text.find_first_not_of(' ', at) == std::string_view::npos;
    // The view of the text must not be used after this, since the conversion replaces the cell's
    // value.
    ConvertCell(cell, number ? EXPR_NUMBER : EXPR_DATE);
  } else if (cell.type != EXPR_DATE) {
    // Blank texts come this way too and leave as a blank at the next test.
    ConvertCell(cell, EXPR_NUMBER);
  }
  if (cell.blank) return SetBlank(cell, EXPR_TEXT);
  const ExprSettings& settings = Settings();
  if (cell.type == EXPR_DATE) {
    // Called without outputs, only to learn whether the day number is a date; Weekday would name a
    // day for any number.
    if (CONVDATE(cell.value.day, nullptr, nullptr, nullptr) != 0) return SetBlank(cell, EXPR_TEXT);
    return NameResult(cell, settings.dayNames, static_cast<DWORD>(Weekday(cell.value.day)), 7);
  }
  // 1 picks the first name, the one for Sunday. 0 wraps to 65535 and 8 becomes 7, both out of
  // range and so blank. The cap keeps large numbers out of range instead of letting them wrap onto
  // a valid name.
  const WORD k = static_cast<WORD>(CountFrom(cell.value.number, 10) - 1);
  NameResult(cell, settings.dayNames, k, 7);
}

void MonthName(WORD count, ExprContext) {
  ValueCell& cell = Argument(count, 0);
  const ExprSettings& settings = Settings();
  // Only a cell that is already a date is read as one; unlike in DayName, a text always goes
  // through the number conversion.
  if (cell.type == EXPR_DATE) {
    WORD month;
    if (cell.blank || CONVDATE(cell.value.day, nullptr, &month, nullptr) != 0)
      return SetBlank(cell, EXPR_TEXT);
    return NameResult(cell, settings.monthNames, month - 1u, 12);
  }
  ConvertCell(cell, EXPR_NUMBER);
  if (cell.blank) return SetBlank(cell, EXPR_TEXT);
  // As in DayName, 0 wraps out of range, and the cap lies above 12 so that too large a number
  // stays invalid.
  const WORD k = static_cast<WORD>(CountFrom(cell.value.number, 20) - 1);
  NameResult(cell, settings.monthNames, k, 12);
}

void DateToText(WORD count, ExprContext) {
  FormatWithPicture(
      count, EXPR_DATE, [](const std::string&) { return kDatePictureRoom; },
      [](const std::string& picture, const ValueCell& date, LPSTR output, DWORD room) {
        // The formatter reports only success, so the length is counted here, never past the room
        // it was given.
        return FormatDateWithPicture(picture.c_str(), date.value.day, output, room) == 0
                   ? static_cast<long>(strnlen(output, room - 1))
                   : -1L;
      });
}

void DateToTextDisplay(WORD count, ExprContext) {
  ValueCell& date = Argument(count, 0);
  ValueCell& separator = Argument(count, 1);
  ValueCell& style = Argument(count, 2);
  ConvertCell(date, EXPR_DATE);
  ConvertCell(separator, EXPR_TEXT);
  ConvertCell(style, EXPR_NUMBER);
  WORD year;
  WORD month;
  WORD day;
  // The limits lie outside the valid styles, so a wrong number stays wrong after clamping. 1.9
  // becomes style 1, while 0.5 becomes 0 and gives a blank.
  const int form = TruncatedInt(style, -1, 100);
  // The order matters: the day is read only if the date is not blank, and past this test the parts
  // are set and usable as indexes into the name lists.
  if (date.blank || CONVDATE(date.value.day, &year, &month, &day) != 0 || form < 1 || form > kDisplayStyles) {
    SetBlank(date, EXPR_TEXT);
    DropArguments(count);
    return;
  }
  const char c = FirstCharacter(separator, '/');
  const ExprSettings& st = Settings();
  const unsigned m = month;
  const unsigned d = day;
  const unsigned yy = year % 100u;
  const unsigned yyyy = year;
  const char* longMonth = st.monthNames[month - 1];
  const char* shortMonth = st.monthShortNames[month - 1];
  const int weekday = Weekday(date.value.day);
  const char* longDay = st.dayNames[weekday];
  const char* shortDay = st.dayShortNames[weekday];
  // For 21 April 1991 and the separator "/", style 1 gives 4/21/91, style 3 gives 91/4/21 and
  // style 14 gives Q2 1991. Only styles 1 to 4 use the separator.
  std::string text;
  switch (form) {
    case 1:
      text = Format("%u%c%u%c%u", m, c, d, c, yy);
      break;
    case 2:
      text = Format("%u%c%u%c%u", d, c, m, c, yy);
      break;
    case 3:
      text = Format("%u%c%u%c%u", yy, c, m, c, d);
      break;
    case 4:
      text = Format("%u%c%u", m, c, yy);
      break;
    case 5:
      text = Format("%u %s, %u", d, shortMonth, yy);
      break;
    case 6:
      text = Format("%s %u", longMonth, yyyy);
      break;
    case 7:
      text = Format("%u %s, %u", d, longMonth, yyyy);
      break;
    case 8:
      text = Format("%s %u, %u", shortMonth, d, yyyy);
      break;
    case 9:
      text = Format("%s %u, %u", longMonth, d, yyyy);
      break;
    case 10:
      text = Format("%s, %s %u, %u", shortDay, shortMonth, d, yyyy);
      break;
    case 11:
      text = Format("%s, %u %s, %u", shortDay, d, shortMonth, yyyy);
      break;
    case 12:
      text = Format("%s, %s %u, %u", longDay, longMonth, d, yyyy);
      break;
    case 13:
      text = Format("%s, %u %s, %u", longDay, d, longMonth, yyyy);
      break;
    case 14:
      text = Format("Q%u %u", (m - 1) / 3 + 1, yyyy);
      break;
    case 15:
      text = Format("%s Quarter, %u", st.ordNumbers[(m - 1) / 3], yyyy);
      break;
    case 16:
      text = Format("%u %s %u", d, longMonth, yyyy);
      break;
    // Style 17, the only one left after the range test above.
    default:
      text = Format("%s, %u %s %u", longDay, d, longMonth, yyyy);
      break;
  }
  ReleaseCellText(date);
  TextResult(date, text);
  DropArguments(count);
}

// The arguments are the time, the precision, the 24-hour flag, the morning and afternoon texts,
// the separator and, as an optional seventh, the decimal separator.
void TimeToTextDisplay(WORD count, ExprContext) {
  ValueCell* result = ResultCell(count);
  if (!result) return;
  if (count != 6 && count != 7) {
    // No argument has been converted yet, so the first cell may still own a text that blanking
    // alone would not give back.
    ReleaseCellText(*result);
    SetBlank(*result, EXPR_TEXT);
    DropArguments(count);
    return;
  }
  const ExprSettings& st = Settings();
  char decimal = st.decimalSep;
  if (count == 7) {
    ValueCell& cell = Argument(count, 6);
    ConvertCell(cell, EXPR_TEXT);
    decimal = FirstCharacter(cell, st.decimalSep);
  }
  ValueCell& time = Argument(count, 0);
  ValueCell& precision = Argument(count, 1);
  ValueCell& clock24 = Argument(count, 2);
  ValueCell& morning = Argument(count, 3);
  ValueCell& afternoon = Argument(count, 4);
  ValueCell& separator = Argument(count, 5);
  ConvertCell(separator, EXPR_TEXT);
  ConvertCell(afternoon, EXPR_TEXT);
  ConvertCell(morning, EXPR_TEXT);
  ConvertCell(clock24, EXPR_NUMBER);
  ConvertCell(precision, EXPR_NUMBER);
  ConvertCell(time, EXPR_TIME);
  int p = TruncatedInt(precision, -100, 100);
  // The size of the precision says where the time stops: 1 at hundredths, 2 at seconds, 3 at
  // minutes, 4 at the hour. A negative one pads the hour to two digits.
  if (time.blank || p == 0 || p < -4 || p > 4) {
    SetBlank(time, EXPR_TEXT);
    DropArguments(count);
    return;
  }
  const char c = FirstCharacter(separator, '/');
  WORD h;
  WORD minutes;
  WORD seconds;
  WORD hundredths;
  CONVTIME(time.value.day, &h, &minutes, &seconds, &hundredths);
  // Kept as a cell, not as characters: the text is fetched only when it is appended, because the
  // pool may move it before then. With the 24-hour clock the suffix remains the afternoon text at
  // every hour.
  const ValueCell* suffix = &afternoon;
  // Twelve-hour clock: 0 becomes 12 with the morning text, 12 stays 12 with the afternoon text,
  // and 13 becomes 1.
  if (clock24.blank || clock24.value.number == 0) {
    if (h == 0) {
      h = 12;
      suffix = &morning;
    } else if (h < 12) {
      suffix = &morning;
    } else if (h > 12) {
      h = static_cast<WORD>(h - 12);
    }
  }
  // For 13:45:30.25 with ":" as separator, precision -2 on the 24-hour clock gives 13:45:30, and
  // precision 1 on the 12-hour clock with "." as decimal gives 1:45:30.25, each followed by the
  // suffix.
  std::string text = p < 0 ? Format("%02u", static_cast<unsigned>(h)) : Format("%d", static_cast<int>(h));
  p = p < 0 ? -p : p;
  if (p <= 3) text += std::string(1, c) + Format("%02u", static_cast<unsigned>(minutes));
  if (p <= 2) text += std::string(1, c) + Format("%02u", static_cast<unsigned>(seconds));
  if (p == 1) text += std::string(1, decimal) + Format("%02u", static_cast<unsigned>(hundredths));
  text += CellText(*suffix);
  // The suffix is already copied into the local string, so reserving pool room here cannot disturb
  // it. The arguments are released only afterwards.
  TextResult(time, text);
  DropArguments(count);
}

}  // namespace exprlib::builtin
