#include "utils/intl.h"

#include <cstring>

#include "kernel/codepage.h"
#include "kernel/profile.h"
#include "utils/memory.h"

namespace {

constexpr char kSection[] = "intl";

IntlSettings* g_intl = nullptr;

WORD ReadWord(LPCSTR key, int defaultValue) {
  return static_cast<WORD>(GetProfileInt(kSection, key, defaultValue));
}

void ReadText(LPCSTR key, LPCSTR defaultValue, LPSTR out, int size) {
  GetProfileString(kSection, key, defaultValue, out, size);
}

char ReadFirstChar(LPCSTR key, LPCSTR defaultValue) {
  char text[8] = "";
  ReadText(key, defaultValue, text, sizeof text);
  return text[0] != '\0' ? text[0] : defaultValue[0];
}

bool IsDateLetter(char c) {
  return c == 'M' || c == 'D' || c == 'Y';
}

// Leading zeros, year form, order and separator from the short-date picture ("m/d/yy" style).
void ReadShortDate(IntlSettings& intl) {
  char picture[15] = "";
  ReadText("sShortDate", "m/d/yy", picture, sizeof picture);
  for (char* p = picture; *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
  const char* month = std::strchr(picture, 'M');
  const char* day = std::strchr(picture, 'D');
  const char* year = std::strchr(picture, 'Y');
  intl.monthLeadingZero = month != nullptr && month[1] == 'M';
  intl.dayLeadingZero = day != nullptr && day[1] == 'D';
  intl.fourDigitYear = year != nullptr && year[1] == 'Y' && year[2] == 'Y';

  const char* first = picture;
  while (*first != '\0' && !IsDateLetter(*first)) ++first;
  intl.dateOrder = *first == 'D' ? 1 : *first == 'Y' ? 2 : 0;
  const char* after = first;
  while (*first != '\0' && *after == *first) ++after;
  intl.dateSeparator = *after != '\0' ? *after : '/';
}

bool IsSeparatorChoice(char c) {
  return c == ',' || c == ';' || c == '.';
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
  if (!IsSeparatorChoice(intl.listSeparator)) intl.listSeparator = ',';
  if (!IsSeparatorChoice(intl.decimalSeparator)) intl.decimalSeparator = '.';
  if (intl.listSeparator == intl.decimalSeparator) intl.listSeparator = intl.listSeparator == ';' ? ',' : ';';

  ReadText("sCurrency", "$", intl.currencySymbol, sizeof intl.currencySymbol);
  intl.currencyPlacement = ReadWord("iCurrency", 0);
  intl.currencyDigits = ReadWord("iCurrDigits", 2);
  intl.negativeCurrency = ReadWord("iNegCurr", 0);
  return 1;
}

const IntlSettings* GetIntlSettings() {
  if (g_intl == nullptr) LoadIntlSettings();
  return g_intl;
}

void FreeIntlSettings() {
  FreeMemory(g_intl);
  g_intl = nullptr;
}
