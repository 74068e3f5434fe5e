// Number fields stored as characters, read to the nearest double in one pass: the value the C
// library's strtod gives for the field's number, without its long multi-precision path for the
// common 16 to 23 significant digits other programs write ("     9478.649999999999636").
//
// The field's rules: blanks and any other characters before the first digit are passed over, a '-'
// among them makes the number negative and a point among them starts its decimals; the number ends at
// the first character that is neither a digit nor its one point, and decimals past the field's own
// count are dropped. A field without a digit (blank, or "***" where a value overflowed its width) has
// no number.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "wintypes.h"

namespace numbertext {

// How many blanks a number field starts with: the first eight counted at once (their count varies from
// record to record, so a byte loop would end on a mispredicted jump), the rest one by one. A field of
// four to seven characters is read in two loads that overlap, its bytes beyond the end made non-blank.
inline UINT LeadingBlanks(const BYTE* p, UINT n) {
  UINT i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (n >= 4 && n < 8) {
      std::uint32_t head = 0;
      std::uint32_t tail = 0;
      std::memcpy(&head, p, 4);
      std::memcpy(&tail, p + n - 4, 4);
      std::uint64_t word = head | std::uint64_t{tail} << (8 * (n - 4));
      word = (word ^ 0x2020202020202020) | ~std::uint64_t{0} << (8 * n);
      return static_cast<UINT>(std::countr_zero(word)) / 8;
    }
  }
  if (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    word ^= 0x2020202020202020;  // a blank byte becomes zero
    if (word != 0) {
      const int bit =
          std::endian::native == std::endian::little ? std::countr_zero(word) : std::countl_zero(word);
      return static_cast<UINT>(bit) / 8;
    }
    i = 8;
  }
  while (i < n && p[i] == ' ') ++i;
  return i;
}

inline constexpr double kNegativePowers[] = {1e0,  1e-1, 1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                             1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15};
inline constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The most significant digits the one-pass reading keeps: they fit 64 bits.
inline constexpr UINT kKeptDigits = 19;

// The bytes of a word (eight characters, the first in the lowest byte) that are not digits, each not
// zero: a digit's high half is 3, and adding 6 leaves it 3. (A carry out of a byte that is no digit
// only marks the bytes after it.)
inline std::uint64_t NotDigits(std::uint64_t word) {
  return ((word & 0xF0F0F0F0F0F0F0F0) ^ 0x3030303030303030) |
         ((word + 0x0606060606060606) & 0x4040404040404040);
}

// Eight digit values (0 to 9 a byte, the most significant in the lowest byte) as one number.
inline std::uint32_t EightDigitsValue(std::uint64_t digits) {
  digits = (digits * 10) + (digits >> 8);  // pairs of digits, in every other byte
  digits = (((digits & 0x000000FF000000FF) * (100 + (std::uint64_t{1000000} << 32))) +
            (((digits >> 16) & 0x000000FF000000FF) * (1 + (std::uint64_t{10000} << 32)))) >>
           32;
  return static_cast<std::uint32_t>(digits);
}

// The digits read: the value is mantissa * 2^binaryShift * 10^exponent, plus less than one unit of
// the mantissa when dropped digits (or bits) were not all zero.
struct Digits {
  std::uint64_t mantissa;
  int exponent;
  bool inexact;
  int binaryShift = 0;
};

// The state of reading a field's digits, the first 19 significant ones into the mantissa.
struct DigitReader {
  std::uint64_t m = 0;
  UINT significant = 0;
  UINT kept = 0;  // decimals taken
  int dropped = 0;
  bool inexact = false;
  bool fraction;
  WORD decimals;

  // One digit.
  void Take(UINT d) {
    if (fraction) {
      if (kept >= decimals) return;
      ++kept;
    }
    if (m == 0 && d == 0) return;  // a leading zero
    if (significant < kKeptDigits) {
      m = m * 10 + d;
      ++significant;
    } else {
      ++dropped;
      inexact |= d != 0;
    }
  }
  Digits Result() const { return {m, dropped - static_cast<int>(kept), inexact}; }
};

// The characters from j on one at a time.
inline Digits ReadDigitsOneByOne(const BYTE* p, UINT n, UINT j, DigitReader r) {
  for (; j < n; ++j) {
    const UINT d = p[j] - UINT{'0'};
    if (d <= 9) {
      r.Take(d);
    } else if (p[j] == '.' && !r.fraction) {
      r.fraction = true;
    } else {
      break;
    }
  }
  return r.Result();
}

inline constexpr std::uint64_t kIntegerPowers[] = {1,
                                                   10,
                                                   100,
                                                   1000,
                                                   10000,
                                                   100000,
                                                   1000000,
                                                   10000000,
                                                   100000000,
                                                   1000000000,
                                                   10000000000,
                                                   100000000000,
                                                   1000000000000,
                                                   10000000000000,
                                                   100000000000000,
                                                   1000000000000000,
                                                   10000000000000000,
                                                   100000000000000000,
                                                   1000000000000000000,
                                                   10000000000000000000u};

// The digits of a field of n characters from its first digit (at j; fraction: a point came before
// it). Eight characters are looked at a time: how many digits lead them, and their value, come from a
// few operations on one word instead of a branch per character, whose count varies from record to
// record. The rare runs that pass the 19 digits kept go on one by one.
inline Digits ReadDigits(const BYTE* p, UINT n, UINT j, WORD decimals, bool fraction) {
  DigitReader r{};
  r.fraction = fraction;
  r.decimals = decimals;
  if (std::endian::native != std::endian::little || n < 8) return ReadDigitsOneByOne(p, n, j, r);
  while (j < n) {
    // The next eight characters, first in the lowest byte; past the field's end zero bytes (no digit),
    // from a load that ends at the field's end.
    std::uint64_t word;
    if (n - j >= 8) {
      std::memcpy(&word, p + j, 8);
    } else {
      std::memcpy(&word, p + n - 8, 8);
      word >>= 8 * (8 - (n - j));
    }
    const std::uint64_t digits = word - 0x3030303030303030;
    const std::uint64_t notDigit = NotDigits(word);
    const UINT run = notDigit == 0 ? 8 : static_cast<UINT>(std::countr_zero(notDigit)) / 8;
    UINT take = run;
    if (r.fraction) take = std::min<UINT>(take, r.decimals - std::min<UINT>(r.kept, r.decimals));
    if (take > 0) {
      // Leading zeros count only once a digit other than zero came.
      const std::uint64_t taken = take == 8 ? digits : digits & ((std::uint64_t{1} << (8 * take)) - 1);
      const UINT zeros = r.m != 0 ? 0 : taken == 0 ? take : static_cast<UINT>(std::countr_zero(taken)) / 8;
      // Digits past the 19 kept only say whether the number is exact.
      UINT fit = take;
      if (r.significant + (take - zeros) > kKeptDigits) {
        fit = zeros + (kKeptDigits - r.significant);
        r.inexact |= (taken >> (8 * fit)) != 0;
        r.dropped += static_cast<int>(take - fit);
      }
      if (fit > 0) {
        // The digits at the top of the word, zeros (leading zero digits) under them.
        const std::uint64_t value =
            fit == 8 ? taken : (taken & ((std::uint64_t{1} << (8 * fit)) - 1)) << (8 * (8 - fit));
        r.m = r.m * kIntegerPowers[fit] + EightDigitsValue(value);
        r.significant += fit - zeros;
      }
      if (r.fraction) r.kept += take;
    }
    j += run;  // decimals past the field's count are passed over
    if (run == 8) continue;
    if (j >= n || p[j] != '.' || r.fraction) break;
    r.fraction = true;
    ++j;
  }
  return r.Result();
}

// The top count bytes of a word (1 to 8).
inline std::uint64_t TopBytes(UINT count) {
  return count >= 8 ? ~std::uint64_t{0} : ~std::uint64_t{0} << (8 * (8 - count));
}

// The count digits (0 to 8) that end just before p + end, as one number; FALSE when one is no digit.
// Reads the eight characters before end, which must lie in the field.
inline BOOL DigitsEndingAt(const BYTE* p, UINT end, UINT count, std::uint64_t* value) {
  if (count == 0) {
    *value = 0;
    return TRUE;
  }
  std::uint64_t word;
  std::memcpy(&word, p + end - 8, 8);
  const std::uint64_t keep = TopBytes(count);
  if ((NotDigits(word) & keep) != 0) return FALSE;
  // Cut before the digits' zero is taken away, so that the bytes before them borrow nothing.
  *value = EightDigitsValue((word & keep) - (0x3030303030303030 & keep));
  return TRUE;
}

// The count decimals (1 to 16) that end just before p + end, as one number; FALSE when one is no digit.
// Reads the eight characters before end, and eight more for over eight decimals.
inline BOOL DecimalsEndingAt(const BYTE* p, UINT end, UINT count, std::uint64_t* value) {
  std::uint64_t tail = 0;
  std::uint64_t head = 0;
  if (!DigitsEndingAt(p, end, std::min<UINT>(count, 8), &tail) ||
      (count > 8 && !DigitsEndingAt(p, end - 8, count - 8, &head)))
    return FALSE;
  *value = count > 8 ? head * kIntegerPowers[8] + tail : tail;
  return TRUE;
}

#if defined(__SSE2__)
inline constexpr bool kVectorDecimals = true;

// The same from the sixteen characters before end (which must lie in the field) at once: the digits'
// values in bytes are joined in pairs, fours and eights by multiplying adjacent lanes and adding.
inline BOOL DecimalsEndingAtVector(const BYTE* p, UINT end, UINT count, std::uint64_t* value) {
  // Sixteen lanes cleared then sixteen set: from count on, the last count lanes of sixteen are kept.
  alignas(16) static constexpr BYTE kLastLanes[32] = {
      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + end - 16));
  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLastLanes + count));
  const __m128i digits = _mm_and_si128(_mm_sub_epi8(chars, _mm_set1_epi8('0')), keep);
  const __m128i nine = _mm_set1_epi8(9);
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(digits, nine), nine)) != 0xFFFF) return FALSE;
  const __m128i zero = _mm_setzero_si128();
  // Each pair's first (more significant) lane times 10, 100 or 10000, the second once.
  const __m128i pairs =
      _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(digits, zero), _mm_set1_epi32(0x1000A)),
                      _mm_madd_epi16(_mm_unpackhi_epi8(digits, zero), _mm_set1_epi32(0x1000A)));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x10064));
  const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x12710));
  const auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights));
  const auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
  *value = std::uint64_t{high} * kIntegerPowers[8] + low;
  return TRUE;
}
#else
inline constexpr bool kVectorDecimals = false;
#endif

// The layout every writer uses, read without a branch per character: the number right-aligned with
// all of its decimals (up to 16), its integer digits (at most 8, from the first digit at i) ending
// at the point. The digits as one integer; FALSE for any other layout, which is read the general way.
inline BOOL ReadAlignedDigits(const BYTE* p, UINT n, UINT i, UINT decimals, unsigned __int128* digits) {
  if constexpr (std::endian::native != std::endian::little) return FALSE;
  const UINT point = decimals == 0 ? n : n - decimals - 1;
  if (decimals > 16 || n < decimals + 9 || i >= point || point - i > 8) return FALSE;
  if (decimals > 0 && p[point] != '.') return FALSE;
  std::uint64_t whole = 0;
  std::uint64_t fraction = 0;
  if (!DigitsEndingAt(p, point, point - i, &whole) || !DecimalsEndingAt(p, n, decimals, &fraction))
    return FALSE;
  *digits = static_cast<unsigned __int128>(whole) * kIntegerPowers[decimals] + fraction;
  return TRUE;
}

// 2^shift / 10^k for k from 1 to 27, cut to its first 128 bits (truncated: at most one unit below the
// exact quotient), with the shift that puts its top bit at bit 127.
struct Reciprocal {
  unsigned __int128 value;
  int shift;
};
inline constexpr int kMostScaled = 27;  // 10^27 < 2^90: the long division's remainder fits 128 bits

constexpr Reciprocal MakeReciprocal(int k) {
  unsigned __int128 divisor = 1;
  for (int i = 0; i < k; ++i) divisor *= 10;
  int bits = 0;
  for (unsigned __int128 d = divisor; d != 0; d >>= 1) ++bits;
  // 10^k lies strictly between 2^(bits-1) and 2^bits, so 2^(127+bits) / 10^k has 128 bits.
  const int shift = 127 + bits;
  unsigned __int128 quotient = 0;
  unsigned __int128 remainder = 0;
  for (int i = shift; i >= 0; --i) {
    remainder = (remainder << 1) | (i == shift ? 1 : 0);
    quotient <<= 1;
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient |= 1;
    }
  }
  return {quotient, shift};
}

struct ReciprocalTable {
  Reciprocal entries[kMostScaled + 1];
  constexpr ReciprocalTable() : entries{} {
    for (int k = 1; k <= kMostScaled; ++k) entries[k] = MakeReciprocal(k);
  }
};
inline constexpr ReciprocalTable kReciprocals;

// mantissa * 2^binaryShift / 10^k (1 <= k <= 27, mantissa not zero) rounded to the nearest double, in
// integers: the mantissa times 2^shift / 10^k gives the double's 53 bits, the rounding bit and the bits below
// it. The true value lies a little above that product (the reciprocal was cut short, and digits past the
// mantissa may have been dropped: inexact); FALSE when that little could lift it over a midpoint between two
// doubles, which the product cannot tell. (Lifted from just below the next double instead, it rounds to that
// double either way: numbers printed from doubles, as most are, sit there or just above one.)
inline BOOL DivideByPowerOfTen(std::uint64_t mantissa, int k, bool inexact, int binaryShift, double* value) {
  const Reciprocal& r = kReciprocals.entries[k];
  const int lead = std::countl_zero(mantissa);
  const std::uint64_t w = mantissa << lead;
  const unsigned __int128 upper =
      static_cast<unsigned __int128>(w) * static_cast<std::uint64_t>(r.value >> 64);
  const unsigned __int128 lower = static_cast<unsigned __int128>(w) * static_cast<std::uint64_t>(r.value);
  // The top 128 of the product's 192 bits, in two halves; its top bit is bit 127 or 126 of them.
  const unsigned __int128 x = upper + static_cast<std::uint64_t>(lower >> 64);
  const auto high = static_cast<std::uint64_t>(x >> 64);
  const auto low = static_cast<std::uint64_t>(x);
  const int topBit = static_cast<int>(high >> 63);
  // Under the double's 53 bits and its rounding bit: the low 9 or 10 bits of the high half, and the
  // low half.
  const int below = 9 + topBit;
  const std::uint64_t belowMask = (std::uint64_t{1} << below) - 1;
  const auto roundBit = static_cast<unsigned>(high >> below) & 1;
  // How far the true value may lie above x, in its units: the cut reciprocal and the carry of the
  // product's low bits one unit, a dropped unit of the mantissa (2^lead in w, times a reciprocal
  // below 2^128) 2^lead units of the high half. Past the rounding bit only when the bits under it
  // are within that of all ones.
  const std::uint64_t limit = belowMask - (inexact ? std::uint64_t{1} << lead : 0);
  const std::uint64_t rest = high & belowMask;
  if (roundBit == 0 && (rest > limit || (rest == limit && low == ~std::uint64_t{0}))) return FALSE;
  // The reciprocal is below the true one, so the value lies above x: a set rounding bit with nothing
  // under it is past the midpoint, never on it, and rounds up.
  std::uint64_t m = (high >> (below + 1)) + roundBit;
  int exponent = 126 + topBit + 64 - lead - r.shift + binaryShift;
  if ((m >> 53) != 0) {
    m >>= 1;
    ++exponent;
  }
  const std::uint64_t bits =
      (static_cast<std::uint64_t>(exponent + 1023) << 52) | (m & ((std::uint64_t{1} << 52) - 1));
  std::memcpy(value, &bits, 8);
  return TRUE;
}

// The bytes of a word that are zero, each marked by its top bit (exactly: no carry crosses a byte).
inline std::uint64_t ZeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// whole + part, the part below one and within bound of the true fraction, as *sum: TRUE when that is the
// nearest double to whole + the true fraction. The error of the addition (the part's low bits lost in
// the sum) is taken back exactly; the sum is the nearest unless that error and the part's own lie within
// reach of half way to the next double, or the sum is a power of two (its lower neighbour nearer).
inline BOOL SumCloseToNearest(std::uint32_t whole, double part, double bound, double* sum) {
  const double integer = whole;
  const double v = integer + part;
  const double lost = part - (v - integer);
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  // Half the sum's unit in the last place: its exponent 53 places down.
  const std::uint64_t halfUnitBits = (bits & 0x7FF0000000000000) - (std::uint64_t{53} << 52);
  double halfUnit;
  std::memcpy(&halfUnit, &halfUnitBits, 8);
  *sum = v;
  return (bits & 0x000FFFFFFFFFFFFF) != 0 && std::fabs(lost) < halfUnit - bound;
}

// The layout writers of real numbers use ("     9478.649999999999636"): blanks, perhaps a '-', one to
// seven integer digits ending at the point, all of the decimals (1 to 15) to the field's end. Read
// without the long integer: the decimals' value divided by their power of ten (both exact doubles, so
// the quotient is the nearest double to the fraction), added to the integer part, and the error of
// that addition taken back exactly (the smaller term's low bits lost in the sum). The sum is the nearest
// double to the number unless that error lies within the quotient's own rounding of half way to the
// next double, or the sum is a power of two (its lower neighbour nearer): those, and any other layout,
// answer FALSE and are read the general way.
// Vector: the decimals read sixteen characters at once where the machine can (the other way is kept
// for the rest and checked against it).
template <bool Vector = kVectorDecimals>
[[gnu::always_inline]] inline BOOL ReadWriterLayout(const BYTE* p, UINT n, UINT decimals, double* value) {
  if constexpr (std::endian::native != std::endian::little) return FALSE;
  if (decimals == 0 || decimals > 15 || n < decimals + 9) return FALSE;
  const UINT point = n - decimals - 1;
  if (p[point] != '.' || LeadingBlanks(p, point - 8) != point - 8) return FALSE;
  std::uint64_t word;
  std::memcpy(&word, p + point - 8, 8);
  const std::uint64_t notDigit = NotDigits(word);
  const UINT run = static_cast<UINT>(std::countl_zero(notDigit)) / 8;
  if (notDigit == 0 || run == 0) return FALSE;
  // Under the digits only blanks and minus signs.
  const std::uint64_t under = 0x8080808080808080 >> (8 * run);
  const std::uint64_t minus = ZeroBytes(word ^ 0x2D2D2D2D2D2D2D2D) & under;
  if (((ZeroBytes(word ^ 0x2020202020202020) | minus) & under) != under) return FALSE;
  const std::uint64_t top = TopBytes(run);
  const std::uint32_t whole = EightDigitsValue((word & top) - (0x3030303030303030 & top));
  std::uint64_t fraction = 0;
  if constexpr (Vector && kVectorDecimals) {
    if (n >= 16 ? !DecimalsEndingAtVector(p, n, decimals, &fraction)
                : !DecimalsEndingAt(p, n, decimals, &fraction))
      return FALSE;
  } else if (!DecimalsEndingAt(p, n, decimals, &fraction)) {
    return FALSE;
  }
  double v = 0;
  if (whole == 0 ||
      !SumCloseToNearest(whole, static_cast<double>(fraction) * kNegativePowers[decimals], 0x1p-51, &v)) {
    const double part = static_cast<double>(fraction) / kPowers[decimals];
    if (whole == 0)
      v = part;
    else if (!SumCloseToNearest(whole, part, 0x1p-54, &v))
      return FALSE;
  }
  *value = minus != 0 ? -v : v;
  return TRUE;
}

// The field's digits in the library's exact conversion: the rare numbers the one pass cannot settle.
double ConvertDigitsExactly(const BYTE* p, UINT n, WORD decimals, bool fraction);

// Any layout: the field's rules one character at a time where the eight-at-a-time reading meets one it
// does not know. Kept apart, so that the common layout's reading is all a scan's loop holds.
[[gnu::visibility("hidden"), gnu::noinline]] inline BOOL ParseAnyNumber(const BYTE* p, UINT n, WORD decimals,
                                                                        double* value) {
  bool negative = false;
  bool fraction = false;
  UINT i = LeadingBlanks(p, n);
  for (; i < n && p[i] - UINT{'0'} > 9; ++i) {
    if (p[i] == '-') negative = true;
    if (p[i] == '.') fraction = true;
  }
  if (i == n) return FALSE;
  Digits d{};
  if (unsigned __int128 wide = 0; !fraction && ReadAlignedDigits(p, n, i, decimals, &wide)) {
    // Past 64 bits (more than 19 digits) the top 64 are kept, and the number scaled back.
    const auto high = static_cast<std::uint64_t>(wide >> 64);
    const int shift = high == 0 ? 0 : 64 - std::countl_zero(high);
    const unsigned __int128 dropped = (static_cast<unsigned __int128>(1) << shift) - 1;
    d = {static_cast<std::uint64_t>(wide >> shift), -static_cast<int>(decimals), (wide & dropped) != 0,
         shift};
  } else {
    d = ReadDigits(p, n, i, decimals, fraction);
  }
  double v = 0;
  const int e = d.exponent;
  if (d.mantissa == 0) {
    v = 0;
  } else if (d.binaryShift == 0 && !d.inexact && d.mantissa <= (std::uint64_t{1} << 53) && e >= -22 &&
             e <= 22) {
    // Up to 2^53 with a power of ten up to 1e22 both are exact doubles, so one operation rounds as a
    // full conversion would.
    v = e < 0 ? static_cast<double>(d.mantissa) / kPowers[-e] : static_cast<double>(d.mantissa) * kPowers[e];
  } else if (d.binaryShift == 0 && !d.inexact && e == 0) {
    v = static_cast<double>(d.mantissa);  // the conversion of a 64-bit integer rounds to nearest
  } else if (e < -kMostScaled || e >= 0 ||
             !DivideByPowerOfTen(d.mantissa, -e, d.inexact, d.binaryShift, &v)) {
    v = ConvertDigitsExactly(p + i, n - i, decimals, fraction);
  }
  *value = negative ? -v : v;
  return TRUE;
}

// The number of a field's characters (n of them, decimals its count of decimals); FALSE when there
// is no digit, and the field has no number. Each library keeps its own copy, called directly: a scan
// calls it for every record, and a copy others may stand in for is called through the library's
// table of jumps.
template <bool Vector = kVectorDecimals>
[[gnu::visibility("hidden")]] inline BOOL ParseNumber(const BYTE* p, UINT n, WORD decimals, double* value) {
  return ReadWriterLayout<Vector>(p, n, decimals, value) || ParseAnyNumber(p, n, decimals, value);
}

}  // namespace numbertext
