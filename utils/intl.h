// The international settings of WIN.INI [intl], kept in one program-wide record.
#pragma once

#include "wintypes.h"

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
