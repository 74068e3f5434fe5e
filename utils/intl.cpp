/*
 * Reads the regional settings from the profile into one shared record and formats dates, times and
 * picture literals by them. A full load fills the record first, then rebuilds the collation list
 * and copies the values on to the expression library's record, if one is registered. The
 * formatters fetch the record through GetIntlSettings, which loads it on demand, and fall back to
 * fixed defaults when there is none. The record and the collation list are owned here and freed
 * together; the expression record is only pointed to.
 */
#include "utils/intl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "expr/velqexpr.h"

#include "kernel/codepage.h"
#include "kernel/profile.h"
#include "kernel/resource.h"
#include "utils/intl_ids.h"
#include "utils/memory.h"
#include "utils/settings.h"

namespace {

constexpr char kSection[] = "intl";

IntlSettings* g_intl = nullptr;
ExprSettings* g_exprSettings = nullptr;
BYTE* g_collation = nullptr;
int g_collationLength = 0;

WORD ReadWord(LPCSTR key, int defaultValue) {
  return static_cast<WORD>(GetProfileInt(kSection, key, defaultValue));
}

void ReadText(LPCSTR key, LPCSTR defaultValue, LPSTR out, int size) {
  GetProfileString(kSection, key, defaultValue, out, size);
}

char ReadFirstChar(LPCSTR key, LPCSTR defaultValue) {
  char text[8] = "";
  ReadText(key, defaultValue, text, sizeof text);
  // A key that is present but blank also takes the default, which must therefore not be an empty
  // text.
  return text[0] != '\0' ? text[0] : defaultValue[0];
}

bool IsDateLetter(char c) {
  return c == 'M' || c == 'D' || c == 'Y';
}

// Leading zeros, year form, order and separator from the short-date picture ("m/d/yy" style).
void ReadShortDate(IntlSettings& intl) {
  char picture[15] = "";
  ReadText("sShortDate", "m/d/yy", picture, sizeof picture);
  // One case is enough for the searches below once the picture is in capitals.
  for (char* p = picture; *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
  const char* month = std::strchr(picture, 'M');
  const char* day = std::strchr(picture, 'D');
  const char* year = std::strchr(picture, 'Y');
  // For "dd.MM.yyyy" both leading zeros and the four-digit year are set, the order becomes 1 and
  // the separator a full stop. Each test looks at the next character only after the one before it
  // matched, so none reads past the end of the picture.
  intl.monthLeadingZero = month != nullptr && month[1] == 'M';
  intl.dayLeadingZero = day != nullptr && day[1] == 'D';
  intl.fourDigitYear = year != nullptr && year[1] == 'Y' && year[2] == 'Y';

  const char* first = picture;
  while (*first != '\0' && !IsDateLetter(*first)) ++first;
  intl.dateOrder = *first == 'D' ? 1 : *first == 'Y' ? 2 : 0;
  // A picture without any date letter leaves both pointers at its end, which gives month first and
  // a slash.
  const char* after = first;
  while (*first != '\0' && *after == *first) ++after;
  intl.dateSeparator = *after != '\0' ? *after : '/';
}

bool IsSeparatorChoice(char c) {
  return c == ',' || c == ';' || c == '.';
}

// Characters 1 to 255 merge-sorted by lstrcmpi on one-character texts, equal ones kept once (the
// first of them).
void BuildCollationList() {
  // The block is kept across rebuilds; 256 bytes hold all 255 characters and the closing 0.
  if (g_collation == nullptr) g_collation = static_cast<BYTE*>(AllocZeroMemory(256));
  if (g_collation == nullptr) return;
  BYTE chars[255];
  for (int i = 0; i < 255; ++i) chars[i] = static_cast<BYTE>(i + 1);
  auto compare = [](BYTE a, BYTE b) {
    const char ta[2] = {static_cast<char>(a), 0};
    const char tb[2] = {static_cast<char>(b), 0};
    return lstrcmpi(ta, tb);
  };
  // The characters start in ascending code order and the sort is stable, so among equal ones the
  // lowest code comes first and is the one kept.
  std::stable_sort(chars, chars + 255, [&](BYTE a, BYTE b) { return compare(a, b) < 0; });
  int length = 0;
  for (BYTE c : chars) {
    // Sorting has put equal characters side by side, so comparing with the last one kept is
    // enough.
    if (length > 0 && compare(g_collation[length - 1], c) == 0) continue;
    g_collation[length++] = c;
  }
  g_collation[length] = 0;
  g_collationLength = length;
}

void CopyToExprSettings(const IntlSettings& intl) {
  if (g_exprSettings == nullptr) return;
  ExprSettings& e = *g_exprSettings;
  e.thousandSep = intl.thousandSeparator;
  e.decimalSep = intl.decimalSeparator;
  e.listSep = intl.listSeparator;
  e.timeForm = intl.time24;
  e.timeSep = intl.timeSeparator;
  // The length is that of the target field, which must not exceed the 9 bytes of the source.
  std::memcpy(e.morningSuffix, intl.morningSuffix, sizeof e.morningSuffix);
  std::memcpy(e.afternoonSuffix, intl.eveningSuffix, sizeof e.afternoonSuffix);
  e.hourLeadingZero = intl.hourLeadingZero;
  e.monthLeadingZero = intl.monthLeadingZero;
  e.dayLeadingZero = intl.dayLeadingZero;
  e.fourDigitYear = intl.fourDigitYear;
  e.dateOrder = intl.dateOrder;
  e.dateSep = intl.dateSeparator;
}

// Days from 1 January of year 1 (day 1) to the given civil date.
LONG DaysFromCivil(int year, unsigned month, unsigned day) {
  // January and February count as the end of the previous year, so that a leap day is the last day
  // of its year and shifts no other month.
  year -= month <= 2;
  // Division rounds towards zero, so negative years are moved down first to land in the right
  // 400-year era.
  const int era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  // Day of the year counted from 1 March. For 1 January of year 1 this is (153 * 10 + 2) / 5 + 0 =
  // 306 in counted year 0, and the result is 306 - 306 + 1 = 1.
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 0001-03-01 is era 0, day 306 of the proleptic Gregorian count that starts at 0000-03-01.
  return static_cast<LONG>(era * 146097 + static_cast<int>(doe)) - 306 + 1;
}

bool LocalTime(std::time_t value, std::tm* out) {
  return localtime_r(&value, out) != nullptr;
}

bool IsPictureLetter(unsigned char c, bool preCoded) {
  if (preCoded) return c >= 1 && c <= 6;
  // strchr also finds the terminating zero, hence the second test.
  return std::strchr("DdMmYy234", c) != nullptr && c != '\0';
}

}  // namespace

int LoadIntlSettings() {
  if (g_intl == nullptr) {
    g_intl = static_cast<IntlSettings*>(AllocZeroMemory(sizeof(IntlSettings)));
    if (g_intl == nullptr) return 0;
  }
  IntlSettings& intl = *g_intl;
  WORD country = ReadWord("iCountry", 1);
  char language[9] = "";
  ReadText("sLanguage", "ENU", language, sizeof language);
  intl.measure = ReadWord("iMeasure", 1);
  // A new record is all zeros, so its empty language differs from any name read and the first call
  // goes on to the full read.
  if (country == intl.country && lstrcmpi(language, intl.language) == 0) return 0;

  intl.country = country;
  std::memcpy(intl.language, language, sizeof language);
  intl.time24 = ReadWord("iTime", 0);
  intl.timeSeparator = ReadFirstChar("sTime", ":");
  ReadText("s1159", "AM", intl.morningSuffix, 8);
  ReadText("s2359", "PM", intl.eveningSuffix, 8);
  intl.hourLeadingZero = ReadWord("iTLZero", 0);
  ReadShortDate(intl);

  intl.decimalSeparator = ReadFirstChar("sDecimal", ".");
  intl.thousandSeparator = ReadFirstChar("sThousand", ",");
  intl.listSeparator = ReadFirstChar("sList", ",");
  // Both separators are first brought into the permitted set and only then compared, so the
  // replacement is sure to differ. A comma for both turns the list separator into a semicolon; a
  // semicolon for both turns it into a comma.
  if (!IsSeparatorChoice(intl.listSeparator)) intl.listSeparator = ',';
  if (!IsSeparatorChoice(intl.decimalSeparator)) intl.decimalSeparator = '.';
  if (intl.listSeparator == intl.decimalSeparator) intl.listSeparator = intl.listSeparator == ';' ? ',' : ';';

  ReadText("sCurrency", "$", intl.currencySymbol, sizeof intl.currencySymbol);
  intl.currencyPlacement = ReadWord("iCurrency", 0);
  intl.currencyDigits = ReadWord("iCurrDigits", 2);
  intl.negativeCurrency = ReadWord("iNegCurr", 0);
  // These two come last: the copy hands on the fields as they stand, after the corrections above.
  BuildCollationList();
  CopyToExprSettings(intl);
  return 1;
}

const IntlSettings* GetIntlSettings() {
  if (g_intl == nullptr) LoadIntlSettings();
  return g_intl;
}

void FreeIntlSettings() {
  FreeMemory(g_intl);
  // Cleared pointers let a later GetIntlSettings start again with a fresh record.
  g_intl = nullptr;
  FreeMemory(g_collation);
  g_collation = nullptr;
  g_collationLength = 0;
}

void SetIntlExprSettings(ExprSettings* settings) {
  g_exprSettings = settings;
  // With settings already read the copy is made at once; otherwise the next full load makes it, so
  // registering and loading can come in either order.
  if (g_intl != nullptr && g_intl->country != 0) CopyToExprSettings(*g_intl);
}

const ExprSettings* GetIntlExprSettings() {
  return g_exprSettings;
}

const BYTE* GetCollationList(int* length) {
  if (length) *length = g_collationLength;
  return g_collation;
}

void GetLongDateFormat(LPSTR buffer, int size) {
  char fallback[64];
  // The profile call needs a terminated default even when the resource string cannot be loaded.
  if (LoadString(nullptr, IDS_LONG_DATE_DEFAULT, fallback, sizeof fallback) <= 0) fallback[0] = '\0';
  ReadText("sLongDate", fallback, buffer, size);
}

int GetSystemCodePage() {
  char text[6] = "";
  GetPrivateProfileString("boot.description", "codepage", "437", text, sizeof text, "SYSTEM.INI");
  int page = 0;
  // Stops at the first character that is not a digit: "850" builds up as 8, 85, 850, and a text
  // without leading digits gives 0.
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) page = page * 10 + (*p - '0');
  return page;
}

namespace {

// A count rather than a flag, so that holds can nest; the kept answer is dropped when the last one
// ends.
int g_dataTypeHolds = 0;
// The answer kept while held; -1 before the first look.
int g_keptDataType = -1;

}  // namespace

DefaultDataTypeHeld::DefaultDataTypeHeld() {
  ++g_dataTypeHolds;
}

DefaultDataTypeHeld::~DefaultDataTypeHeld() {
  if (--g_dataTypeHolds == 0) g_keptDataType = -1;
}

BOOL IsDefaultDataTypeAnsi() {
  if (g_dataTypeHolds > 0 && g_keptDataType >= 0) return g_keptDataType;
  char fallback[16];
  if (LoadString(nullptr, IDS_DATA_TYPE_ANSI, fallback, sizeof fallback) <= 0) lstrcpyn(fallback, "ANSI", 16);
  char type[16];
  ReadIniString(IDS_KEY_DEFAULT_DATA_TYPE, fallback, type, sizeof type);
  // Only "OEM", in either case, gives 0; any other text counts as ANSI.
  const BOOL ansi = lstrcmpi(type, "OEM") == 0 ? 0 : 1;
  // Without a hold nothing is kept, so each call reads the setting afresh.
  if (g_dataTypeHolds > 0) g_keptDataType = ansi;
  return ansi;
}

void FormatTimeDigits(LONG time, LPSTR output, int size) {
  if (!output || size <= 0) return;
  WORD hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  CONVTIME(time, &hours, &minutes, &seconds, &hundredths);
  // 4710925 hundredths are 13:05:09.25 and give "13050925". A short buffer cuts the text but still
  // ends it with a zero.
  std::snprintf(output, size, "%02u%02u%02u%02u", hours, minutes, seconds, hundredths);
}

void FormatDateDigits(LONG date, BOOL hasValue, WORD editLength, LPSTR output, int size) {
  if (!output || size <= 0) return;
  WORD year = 0, month = 0, day = 0;
  // A date that CONVDATE rejects is shown like a blank one.
  if (!hasValue || CONVDATE(date, &year, &month, &day) != 0) {
    // Leaves room for the closing zero: an edit length of 8 in a 6-byte buffer gives five
    // underscores.
    const int fill = editLength < size ? editLength : size - 1;
    std::memset(output, '_', static_cast<std::size_t>(fill));
    output[fill] = '\0';
    return;
  }
  const IntlSettings* intl = GetIntlSettings();
  char yearText[8];
  if (intl && intl->fourDigitYear)
    std::snprintf(yearText, sizeof yearText, "%04u", year);
  else
    std::snprintf(yearText, sizeof yearText, "%02u", year % 100);
  // No separators are written: 5 March 1999 with a two-digit year is "050399" for order 1,
  // "990305" for order 2 and "030599" otherwise.
  switch (intl ? intl->dateOrder : 0) {
    case 1:
      std::snprintf(output, size, "%02u%02u%s", day, month, yearText);
      break;
    case 2:
      std::snprintf(output, size, "%s%02u%02u", yearText, month, day);
      break;
    default:
      std::snprintf(output, size, "%02u%02u%s", month, day, yearText);
      break;
  }
}

void FormatCurrentTime(LPSTR output, int size) {
  const IntlSettings* intl = GetIntlSettings();
  std::tm now{};
  if (!output || size <= 0) return;
  if (!LocalTime(std::time(nullptr), &now)) {
    output[0] = '\0';
    return;
  }
  const char sep = intl ? intl->timeSeparator : ':';
  if (intl && intl->time24) {
    std::snprintf(output, size, "%02d%c%02d%c%02d", now.tm_hour, sep, now.tm_min, sep, now.tm_sec);
  } else {
    // On the 12-hour clock both 0 and 12 show as 12, and 13 becomes 1.
    const int hour = now.tm_hour % 12 == 0 ? 12 : now.tm_hour % 12;
    const char* suffix = intl ? (now.tm_hour < 12 ? intl->morningSuffix : intl->eveningSuffix)
                              : (now.tm_hour < 12 ? "AM" : "PM");
    std::snprintf(output, size, "%02d%c%02d%c%02d %s", hour, sep, now.tm_min, sep, now.tm_sec, suffix);
  }
}

// The output needs 7 bytes, six characters and the zero. After -1 it may hold a partial text
// without an end. An answer of 0 means the picture is empty or starts with a picture letter, so a
// caller that loops must take that letter itself.
int SplitPictureLiteral(LPCSTR picture, LPSTR output, BOOL preCoded) {
  if (!picture || !output) return -1;
  const unsigned char first = static_cast<unsigned char>(picture[0]);
  const bool quote = preCoded ? (first == 7 || first == 8) : (first == '\'' || first == '"');
  int length = 0;
  if (quote) {
    int i = 1;
    for (;;) {
      const unsigned char c = static_cast<unsigned char>(picture[i]);
      if (c == '\0') break;  // an unclosed literal ends with the picture
      // The quoted picture 'a''b' yields a'b and answers 6, as both outer quotes and the doubled
      // one count as consumed.
      if (c == first) {
        if (static_cast<unsigned char>(picture[i + 1]) != first) {
          ++i;
          break;
        }
        ++i;  // a doubled quote stands for one
      }
      if (length == 6) return -1;
      output[length++] = static_cast<char>(c);
      ++i;
    }
    output[length] = '\0';
    return i;
  }
  while (picture[length] != '\0' && !IsPictureLetter(static_cast<unsigned char>(picture[length]), preCoded)) {
    // Reached only when a sixth literal character follows, so a run of exactly five still passes.
    if (length == 5) return -1;
    output[length] = picture[length];
    ++length;
  }
  output[length] = '\0';
  return length;
}

// The local calendar, not a fixed time-zone offset, so that file dates come out as the user's clock
// showed them.
LONG TimeToDayNumber(std::time_t value) {
  std::tm local{};
  // 0 lies just before the first day of the count, so it stands apart from every date from year 1
  // on.
  if (!LocalTime(value, &local)) return 0;
  return DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                       static_cast<unsigned>(local.tm_mday));
}

LONG TimeToDayHundredths(std::time_t value) {
  std::tm local{};
  if (!LocalTime(value, &local)) return 0;
  const LONG seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  // A whole day is 8640000 hundredths, well within a LONG; 13:05:09 gives 47109 seconds and
  // 4710900.
  return seconds * 100;
}
