// The international settings of WIN.INI [intl], kept in one program-wide record.
#pragma once

#include <ctime>

#include "wintypes.h"

struct ExprSettings;

struct IntlSettings {
  WORD country;            // "iCountry"
  char language[9];        // "sLanguage", 8 characters kept
  WORD measure;            // "iMeasure": 0 metric, 1 inches
  WORD time24;             // "iTime": 0 = 12-hour
  char timeSeparator;      // first character of "sTime"
  char morningSuffix[9];   // "s1159", 7 characters kept
  char eveningSuffix[9];   // "s2359", 7 characters kept
  WORD hourLeadingZero;    // "iTLZero"
  WORD monthLeadingZero;   // the short-date picture has "MM"
  WORD dayLeadingZero;     // the picture has "DD"
  WORD fourDigitYear;      // the picture's first "Y" is followed by two more
  WORD dateOrder;          // 0 month first, 1 day first, 2 year first
  char dateSeparator;      // the character after the picture's first letter run
  char decimalSeparator;   // "sDecimal"
  char thousandSeparator;  // "sThousand"
  char listSeparator;      // "sList"
  char currencySymbol[5];  // "sCurrency", 4 characters kept
  WORD currencyPlacement;  // "iCurrency"
  WORD currencyDigits;     // "iCurrDigits"
  WORD negativeCurrency;   // "iNegCurr"
};

// Reads [intl] into the record (allocated on the first call). The measure is refreshed on every
// call; the rest only when the country or the language changed. 1 when everything was (re)read, 0
// when only the measure was, or when the record could not be allocated.
int LoadIntlSettings();

// The program-wide record, read on first use when start-up has not read it yet; null only when it
// could not be allocated.
const IntlSettings* GetIntlSettings();

// Frees the record at shutdown.
void FreeIntlSettings();

// The expression library's settings record that every (re)read copies the separators and the time
// and date forms into; null stops the copying (the library has ended).
void SetIntlExprSettings(ExprSettings* settings);
// That record (its month and day names among it), null while the library has none.
const ExprSettings* GetIntlExprSettings();

// The characters 1 to 255 in the case-insensitive collation order, characters comparing equal kept
// once, ending in 0; rebuilt by every full read. Null before the first read.
const BYTE* GetCollationList(int* length);

// [intl] "sLongDate", else string 96.
void GetLongDateFormat(LPSTR buffer, int size);
// SYSTEM.INI [boot.description] "codepage" (default 437).
int GetSystemCodePage();
// 0 when the program setting "sDefaultDataType" says "OEM", else 1.
BOOL IsDefaultDataTypeAnsi();
// While one lives, the setting above is read once: a document copying its tables asks for it at each
// table, and one copy does not see it change between two of them.
class DefaultDataTypeHeld {
 public:
  DefaultDataTypeHeld();
  ~DefaultDataTypeHeld();
  DefaultDataTypeHeld(const DefaultDataTypeHeld&) = delete;
  DefaultDataTypeHeld& operator=(const DefaultDataTypeHeld&) = delete;
};

// A time value (hundredths since midnight) as "%02u%02u%02u%02u": hours, minutes, seconds, hundredths.
void FormatTimeDigits(LONG time, LPSTR output, int size);
// A date value (day number) as digits in the international order: the year with four digits when the
// settings say so, else two; a blank value (hasValue 0) fills editLength characters with "_". The
// engine's field lookup is the caller's: it hands the value.
void FormatDateDigits(LONG date, BOOL hasValue, WORD editLength, LPSTR output, int size);

// The current local time of day in the international form ("13:05:09", "1:05:09 PM").
void FormatCurrentTime(LPSTR output, int size);
// A quoted literal (at most 6 characters) or the run of characters before the next picture letter
// (at most 5) copied to output; answers the picture characters consumed, or -1. Pre-coded pictures
// quote with codes 7 and 8 and code their letters 1 to 6.
int SplitPictureLiteral(LPCSTR picture, LPSTR output, BOOL preCoded);
// Day count of a run-time time value (1 January of year 1 = 1), in the local time zone.
LONG TimeToDayNumber(std::time_t value);
// Hundredths of a second since local midnight.
LONG TimeToDayHundredths(std::time_t value);
