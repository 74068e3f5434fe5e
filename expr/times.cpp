// Times as hundredths of a second since midnight, 0 to 8,639,999; -1 is the blank time.
#include <cstring>

#include "expr/exprlib.h"

namespace exprlib {
namespace {

// Converts a time of day between one count of hundredths, its four parts and text. TOTIME and
// CONVTIME are plain arithmetic, while ATOTIME and TIMETOA also follow the current settings for
// clock form and suffixes. Both text routines set up their status first and call Ok just before
// finishing, so an early return reports a refusal.
constexpr LONG kDayHundredths = 8640000;
constexpr std::size_t kSuffixMax = sizeof(ExprSettings::morningSuffix) - 1;

bool IsBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

// True when text begins with the non-empty suffix, ignoring case.
bool BeginsWithSuffix(LPCSTR text, const char* suffix) {
  // The bound keeps the scan inside the settings field even when no zero ends it.
  const std::size_t n = strnlen(suffix, kSuffixMax);
  if (n == 0) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!text[i] || AnsiUpperChar(text[i]) != AnsiUpperChar(suffix[i])) return false;
  }
  return true;
}

void AppendTwoDigits(char* out, std::size_t& at, WORD value) {
  out[at++] = static_cast<char>('0' + value / 10 % 10);
  out[at++] = static_cast<char>('0' + value % 10);
}

}  // namespace
}  // namespace exprlib

using namespace exprlib;

EXPRAPI LONG TOTIME(WORD hours, WORD minutes, WORD seconds, WORD hundredths) {
  // The parts are unsigned, so upper limits are enough. The largest result is 23:59:59.99, or
  // 8639999.
  if (hours > 23 || minutes > 59 || seconds > 59 || hundredths > 99) return EXPR_BLANK_TIME;
  return ((static_cast<LONG>(hours) * 60 + minutes) * 60 + seconds) * 100 + hundredths;
}

EXPRAPI WORD CONVTIME(LONG time, WORD* hours, WORD* minutes, WORD* seconds, WORD* hundredths) {
  // A negative time (the blank one) splits as midnight rather than into meaningless parts.
  const LONG t = time < 0 ? 0 : time;
  // Only the hour is capped; the other parts wrap by remainder, so 9999999 splits as 23:46:39.99.
  WORD h = static_cast<WORD>(t / 360000 > 23 ? 23 : t / 360000);
  if (hours) *hours = h;
  if (minutes) *minutes = static_cast<WORD>(t / 6000 % 60);
  if (seconds) *seconds = static_cast<WORD>(t / 100 % 60);
  if (hundredths) *hundredths = static_cast<WORD>(t % 100);
  return h;
}

EXPRAPI LONG ATOTIME(LPCSTR text, WORD* status) {
  StatusOut result(status);
  DigitGroup g[4];
  const int count = ReadDigitGroups(text, g, 4);
  if (count == 0) return 0;
  DWORD hours = g[0].value;
  const DWORD minutes = count > 1 ? g[1].value : 0;
  const DWORD seconds = count > 2 ? g[2].value : 0;
  // This group is taken as a fraction, not as a whole number: "5" means 50 hundredths.
  const DWORD hundredths = count > 3 ? g[3].hundredths : 0;
  const ExprSettings& s = Settings();
  if (s.timeForm == 0) {
    // The suffix is looked for after the last group read, so "1 PM" works as well as "1:30 PM".
    LPCSTR suffix = g[count - 1].end;
    while (IsBlankOrTab(*suffix)) ++suffix;
    // 12 AM becomes 0 and 1 to 11 PM gain 12. Other hours stay as read, so 12 PM is noon and 13:05
    // PM is still 13:05.
    if (hours == 12 && BeginsWithSuffix(suffix, s.morningSuffix)) {
      hours = 0;
    } else if (hours >= 1 && hours <= 11 && BeginsWithSuffix(suffix, s.afternoonSuffix)) {
      hours += 12;
    }
  }
  // Out-of-range parts are refused: 25:00 is no time of day.
  if (hours > 23 || minutes > 59 || seconds > 59) return EXPR_BLANK_TIME;
  result.Ok();
  return static_cast<LONG>(((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths);
}

EXPRAPI void TIMETOA(LONG time, WORD size, WORD form, LPSTR buffer, WORD* status) {
  StatusOut result(status);
  if (!buffer || size == 0) return;
  // Emptied before the checks, so a refusal from here on leaves an empty text.
  buffer[0] = '\0';
  if (size <= 2 || form > 3 || time < 0 || time >= kDayHundredths) return;
  WORD h;
  WORD m;
  WORD sec;
  WORD hs;
  CONVTIME(time, &h, &m, &sec, &hs);
  const ExprSettings& st = Settings();
  // With timeForm other than 0 this choice stands for all hours, so a non-empty afternoon suffix
  // follows morning times too.
  const char* suffix = st.afternoonSuffix;
  if (st.timeForm == 0) {
    if (h == 0) {
      h = 12;
      suffix = st.morningSuffix;
    } else if (h >= 12) {
      if (h >= 13) h = static_cast<WORD>(h - 12);
    } else {
      suffix = st.morningSuffix;
    }
  }
  const std::size_t suffixLength = strnlen(suffix, kSuffixMax);
  // The time takes up to 11 characters and the space one more, so kSuffixMax must not exceed 20.
  char out[32];
  std::size_t at = 0;
  if (h >= 10 || st.hourLeadingZero) {
    AppendTwoDigits(out, at, h);
  } else {
    out[at++] = static_cast<char>('0' + h);
  }
  // Room counts the characters in front of the terminating zero.
  const std::size_t room = static_cast<std::size_t>(size) - 1;
  // The suffix and its space are set aside before any optional part, so minutes can never crowd
  // them out.
  const std::size_t reserve = suffixLength ? suffixLength + 1 : 0;
  if (at + reserve > room) return;
  std::size_t left = room - at - reserve;
  // A seconds part is kept when hundredths follow it, so that they never read as seconds.
  const bool wantSeconds = form >= 2 && (sec != 0 || (form == 3 && hs != 0));
  const bool wantHundredths = form == 3 && hs != 0;
  // Each optional part costs 3 characters, a separator and two digits. The nesting drops the
  // smallest parts first and never writes seconds without minutes.
  if (form >= 1 && left >= 3) {
    out[at++] = st.timeSep;
    AppendTwoDigits(out, at, m);
    left -= 3;
    if (wantSeconds && left >= 3) {
      out[at++] = st.timeSep;
      AppendTwoDigits(out, at, sec);
      left -= 3;
      if (wantHundredths && left >= 3) {
        out[at++] = st.decimalSep;
        AppendTwoDigits(out, at, hs);
      }
    }
  }
  if (suffixLength) {
    out[at++] = ' ';
    std::memcpy(out + at, suffix, suffixLength);
    at += suffixLength;
  }
  // The parts were charged against room, so at is at most size - 1 and the zero still fits.
  std::memcpy(buffer, out, at);
  buffer[at] = '\0';
  result.Ok();
}
