// Reading the digit runs that dates and times are typed as.
#include "expr/exprlib.h"

namespace exprlib {

namespace {
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
// One more than a WORD holds; larger values are held here, so ATODATE's test against 0xFFFF still
// sees them.
constexpr DWORD kTooLarge = 0x10000;
}  // namespace

int ReadDigitGroups(LPCSTR text, DigitGroup* groups, int max) {
  int count = 0;
  LPCSTR p = text ? text : "";
  while (count < max) {
    while (*p && !IsDigit(*p)) ++p;
    if (!*p) break;
    DigitGroup& g = groups[count++];
    g.value = 0;
    g.hundredths = 0;
    g.digits = 0;
    for (int n = 0; IsDigit(*p); ++p, ++n) {
      const DWORD digit = static_cast<DWORD>(*p - '0');
      // The value is below 65536 before the step, so the product cannot overflow a DWORD.
      if (g.value < kTooLarge) g.value = g.value * 10 + digit;
      if (g.value > kTooLarge) g.value = kTooLarge;
      // The first two digits read as a fraction: "5" gives 50, "05" gives 5, "257" gives 25.
      if (n == 0) g.hundredths = static_cast<WORD>(digit * 10);
      if (n == 1) g.hundredths = static_cast<WORD>(g.hundredths + digit);
      if (g.digits < 0xFFFF) ++g.digits;
    }
    g.end = p;
  }
  return count;
}

}  // namespace exprlib
