#include "drivers/dbodbc/odbcvalues.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace odbcvalues {

namespace {

// Code points of cp1252 bytes 0x80 to 0x9F; 0 where the code page has no character.
constexpr unsigned kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

char AnsiOf(unsigned code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == code && code != 0) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Days from 1970-01-01 of a proleptic Gregorian date.
long DaysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, long* y, unsigned* m, unsigned* d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<long>(yoe) + era * 400 + (*m <= 2);
}

const long kDayOne = DaysFromCivil(1, 1, 1);

// Reads exactly count digits at text[at].
bool Digits(const std::string& text, size_t at, int count, unsigned* value) {
  *value = 0;
  for (int i = 0; i < count; ++i) {
    if (at + static_cast<size_t>(i) >= text.size() ||
        !std::isdigit(static_cast<unsigned char>(text[at + i]))) {
      return false;
    }
    *value = *value * 10 + static_cast<unsigned>(text[at + i] - '0');
  }
  return true;
}

}  // namespace

std::string AnsiToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    unsigned code = c;
    if (c >= 0x80 && c < 0xA0) code = kHighControls[c - 0x80] != 0 ? kHighControls[c - 0x80] : '?';
    AppendUtf8(out, code);
  }
  return out;
}

std::string Utf8ToAnsi(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) {
      out += '?';
      ++i;
      continue;
    }
    unsigned code = extra == 0 ? c : c & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      valid = valid && (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    out += valid ? AnsiOf(code) : '?';
    i += valid ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

LONG TextToDayNumber(const std::string& text) {
  unsigned y = 0;
  unsigned m = 0;
  unsigned d = 0;
  if (!Digits(text, 0, 4, &y) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, &m) ||
      text[7] != '-' || !Digits(text, 8, 2, &d) || y < 1 || m < 1 || m > 12 || d < 1) {
    return -1;
  }
  long y2 = 0;
  unsigned m2 = 0;
  unsigned d2 = 0;
  const long days = DaysFromCivil(y, m, d);
  CivilFromDays(days, &y2, &m2, &d2);
  if (m2 != m || d2 != d) return -1;  // 30 February and the like
  return static_cast<LONG>(days - kDayOne + 1);
}

std::string DayNumberToText(LONG day) {
  if (day < 1) return std::string();
  long y = 0;
  unsigned m = 0;
  unsigned d = 0;
  CivilFromDays(kDayOne + day - 1, &y, &m, &d);
  // Day 1 is in year 1; the years past 9999 have no four-digit text.
  if (y < 1 || y > 9999) return std::string();
  char text[16];
  std::snprintf(text, sizeof text, "%04ld-%02u-%02u", y, m, d);
  return text;
}

LONG TextToHundredths(const std::string& text) {
  unsigned h = 0;
  unsigned m = 0;
  unsigned s = 0;
  if (!Digits(text, 0, 2, &h) || text.size() < 8 || text[2] != ':' || !Digits(text, 3, 2, &m) ||
      text[5] != ':' || !Digits(text, 6, 2, &s) || h > 23 || m > 59 || s > 59) {
    return -1;
  }
  unsigned cents = 0;
  if (text.size() > 8 && text[8] == '.') {
    unsigned digit = 0;
    if (Digits(text, 9, 1, &digit)) cents = digit * 10;
    if (Digits(text, 10, 1, &digit)) cents += digit;
  }
  return static_cast<LONG>(h * 360000 + m * 6000 + s * 100 + cents);
}

std::string HundredthsToText(LONG hundredths) {
  if (hundredths < 0 || hundredths >= 8640000) return std::string();
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%02ld", static_cast<long>(hundredths / 360000),
                static_cast<long>(hundredths / 6000 % 60), static_cast<long>(hundredths / 100 % 60),
                static_cast<long>(hundredths % 100));
  return text;
}

bool TextToBoolean(const std::string& text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "1" || lower == "t" || lower == "true" || lower == "y" || lower == "yes";
}

}  // namespace odbcvalues
