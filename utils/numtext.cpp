#include "utils/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// More decimals than a double's exact expansion has (at most 1074) change nothing: the field keeps
// its '0' fill beyond them.
constexpr int kMaxConvertedDecimals = 1100;

// The value's decimal digits rounded to `decimals` places: leading zeros dropped, `point` is the
// position of the decimal point relative to the first digit (0 or less below 1).
struct DecimalDigits {
  char digits[1500];
  int count = 0;
  int point = 0;
  bool negative = false;
};

// Number of binary digits after the point in the exact value of x (finite, non-negative).
int FractionBits(double x) {
  if (x == 0.0) return 0;
  int exponent = 0;
  double mantissa = std::frexp(x, &exponent);
  auto bits = static_cast<unsigned long long>(std::ldexp(mantissa, 53));
  int lowest = exponent - 53;
  while ((bits & 1u) == 0) {
    bits >>= 1;
    ++lowest;
  }
  return lowest < 0 ? -lowest : 0;
}

// Powers of ten up to the most decimals the common case takes.
constexpr unsigned long long kPowersOfTen[] = {1ULL,
                                               10ULL,
                                               100ULL,
                                               1000ULL,
                                               10000ULL,
                                               100000ULL,
                                               1000000ULL,
                                               10000000ULL,
                                               100000000ULL,
                                               1000000000ULL,
                                               10000000000ULL,
                                               100000000000ULL,
                                               1000000000000ULL,
                                               10000000000000ULL,
                                               100000000000000ULL,
                                               1000000000000000ULL,
                                               10000000000000000ULL,
                                               100000000000000000ULL,
                                               1000000000000000000ULL};

// The digits of n in order; their count. Written from the last digit back, two digits a step and
// in 64 bits once the value allows it.
int UnsignedDigits(unsigned __int128 n, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char text[40];
  char* at = text + sizeof text;
  while (n > ~std::uint64_t{0}) {
    *--at = static_cast<char>('0' + static_cast<int>(n % 10u));
    n /= 10u;
  }
  auto small = static_cast<std::uint64_t>(n);
  while (small >= 100) {
    const auto pair = static_cast<unsigned>(small % 100);
    small /= 100;
    at -= 2;
    std::memcpy(at, kPairs + std::size_t{2} * pair, 2);
  }
  if (small >= 10) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * small, 2);
  } else if (small > 0 || at == text + sizeof text) {
    *--at = static_cast<char>('0' + small);
  }
  const int count = static_cast<int>(text + sizeof text - at);
  std::memcpy(out, at, static_cast<size_t>(count));
  return count;
}

// The common case without printing the exact expansion: a magnitude below 2^63 and at most 18
// decimals. The exact value is mantissa * 2^-shift (the bits of the double), so the value times
// 10^decimals, rounded half away from zero, is one 128-bit product, a shift and a look at what it
// drops. False when the value is outside that range.
bool ScaleInRange(double magnitude, int decimals, unsigned __int128* rounded) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  constexpr int kMaxFastDecimals = 18;
  if (decimals < 0 || decimals > kMaxFastDecimals || !(magnitude < kTwoTo63)) return false;
  *rounded = 0;
  if (magnitude > 0.0) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = static_cast<int>(bits >> 52) & 0x7FF;
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0) mantissa |= std::uint64_t{1} << 52;
    const int shift = biased != 0 ? 1075 - biased : 1074;
    // Below 2^63 times 10^18, so below 2^123: the product never overflows.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPowersOfTen[decimals];
    // Half away from zero: the dropped part is at least half exactly when its top bit is set.
    if (shift <= 0) {
      *rounded = scaled << -shift;
    } else if (shift <= 64 && (scaled >> 64) == 0) {  // the usual field value: 64-bit shifts
      const std::uint64_t kept = static_cast<std::uint64_t>(scaled) >> (shift - 1);
      *rounded = (kept >> 1) + (kept & 1);
    } else if (shift < 127) {
      *rounded = ((scaled >> (shift - 1)) + 1) >> 1;
    }
  }
  return true;
}

bool ConvertInRange(double magnitude, int decimals, DecimalDigits& out) {
  unsigned __int128 rounded = 0;
  if (!ScaleInRange(magnitude, decimals, &rounded)) return false;
  if (rounded == 0) {  // rounds to zero: no digits and no sign
    out.count = 0;
    out.point = 0;
    out.negative = false;
    return true;
  }
  out.count = UnsignedDigits(rounded, out.digits);
  out.point = out.count - decimals;
  out.negative = true;
  return true;
}

// The field form of a value already scaled by 10^decimals and rounded (below 2^64), every position
// written from the last back: the last `decimals` digits are the decimals, those before them the
// integer part, then the sign and blanks. False when the integer part and sign do not fit.
bool WriteScaled(std::uint64_t scaled, bool negative, int width, int decimals, char* out) {
  for (int i = width + decimals; i > width; --i, scaled /= 10) out[i] = static_cast<char>('0' + scaled % 10);
  if (decimals > 0) out[width] = '.';
  int at = width;
  if (scaled == 0) {
    if (width == 0) return !negative;
    out[--at] = '0';
    // One position only: the sign takes the place of the zero.
    if (negative) out[at > 0 ? --at : 0] = '-';
  } else {
    for (; scaled != 0; scaled /= 10) {
      if (at == 0) return false;
      out[--at] = static_cast<char>('0' + scaled % 10);
    }
    if (negative) {
      if (at == 0) return false;
      out[--at] = '-';
    }
  }
  while (at > 0) out[--at] = ' ';
  return true;
}

void ConvertToDigits(double value, int decimals, DecimalDigits& out) {
  double magnitude = std::fabs(value);
  decimals = std::min(decimals, kMaxConvertedDecimals);
  if (ConvertInRange(magnitude, decimals, out)) {
    out.negative = out.count > 0 && value < 0;
    return;
  }
  // Printed with at least one digit beyond `decimals` and never fewer than the exact expansion
  // needs, so the rounding below sees the exact value (halves round away from zero).
  int precision = std::max(FractionBits(magnitude), decimals + 1);
  char text[1500];
  std::snprintf(text, sizeof text, "%.*f", precision, magnitude);
  const char* dot = std::strchr(text, '.');
  int integerDigits = static_cast<int>(dot - text);

  int n = 0;
  for (int i = 0; i < integerDigits; ++i) out.digits[n++] = text[i];
  for (int i = 0; i < decimals; ++i) out.digits[n++] = dot[1 + i];
  int point = integerDigits;
  if (dot[1 + decimals] >= '5') {
    int i = n - 1;
    while (i >= 0 && out.digits[i] == '9') out.digits[i--] = '0';
    if (i >= 0) {
      ++out.digits[i];
    } else {
      std::memmove(out.digits + 1, out.digits, static_cast<size_t>(n));
      out.digits[0] = '1';
      ++n;
      ++point;
    }
  }
  int lead = 0;
  while (lead < n && out.digits[lead] == '0') ++lead;
  if (lead == n) {  // rounds to zero: no digits and no sign
    out.count = 0;
    out.point = 0;
    out.negative = false;
    return;
  }
  std::memmove(out.digits, out.digits + lead, static_cast<size_t>(n - lead));
  out.count = n - lead;
  out.point = point - lead;
  out.negative = value < 0;
}

}  // namespace

SHORT FitsIntegerDigits(SHORT allowed, LPCSTR number) {
  int count = 0;
  if (number != nullptr) {
    const char* p = number;
    while (*p != '\0' && *p != '.' && !IsAsciiDigit(*p)) ++p;
    while (*p == '0') ++p;
    while (IsAsciiDigit(*p)) {
      ++count;
      ++p;
    }
  }
  return count <= allowed ? 1 : 0;
}

void FormatFixedNumber(double value, SHORT width, SHORT decimals, LPSTR out) {
  const int w = std::max<int>(width, 0);
  const int d = std::max<int>(decimals, 0);
  const int total = d > 0 ? w + d + 1 : w;
  auto overflow = [&] { std::memset(out, '*', static_cast<size_t>(total)); };
  if (!std::isfinite(value)) {
    overflow();
    return;
  }
  unsigned __int128 scaled = 0;
  if (ScaleInRange(std::fabs(value), d, &scaled) && scaled <= ~std::uint64_t{0}) {
    if (!WriteScaled(static_cast<std::uint64_t>(scaled), scaled != 0 && value < 0, w, d, out)) overflow();
    return;
  }
  std::memset(out, '0', static_cast<size_t>(total));
  if (d > 0) out[w] = '.';
  DecimalDigits conv;
  ConvertToDigits(value, d, conv);
  const int p = conv.point;

  int decimalsLeft = d;
  const char* rest = conv.digits;
  int restCount = conv.count;
  if (p > 0) {
    if (p + (conv.negative ? 1 : 0) > w) {
      overflow();
      return;
    }
    std::memset(out, ' ', static_cast<size_t>(w - p));
    std::memcpy(out + (w - p), conv.digits, static_cast<size_t>(p));
    if (conv.negative) out[w - p - 1] = '-';
    rest += p;
    restCount -= p;
  } else {
    if (w > 0) {
      std::memset(out, ' ', static_cast<size_t>(w - 1));
    } else if (conv.negative) {
      overflow();
      return;
    }
    if (conv.negative) out[w >= 2 ? w - 2 : 0] = '-';
    decimalsLeft -= std::min(-p, d);
  }
  int copied = std::min(restCount, decimalsLeft);
  if (copied > 0) std::memcpy(out + w + 1 + (d - decimalsLeft), rest, static_cast<size_t>(copied));
}
