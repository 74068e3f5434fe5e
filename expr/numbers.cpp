// Numbers as text, following the decimal and thousands separators of the settings.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "expr/exprlib.h"

namespace exprlib {
namespace {

constexpr int kRoundDecimals = 9;
constexpr int kSignificantDigits = 17;
constexpr std::size_t kMaxIntegerDigits = 128;
constexpr WORD kUnlimitedWidth = 80;
constexpr SHORT kUnlimitedDecimals = 15;
const char kOverflow[] = "[OVERFLOW]";
constexpr double kFixedBelow = 1e7;
// Whole numbers below this have every digit exact in a double and in the 17 significant ones.
constexpr double kWholeBelow = 1e15;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value with its 9 decimal places.
void WriteFixed(double value, char* out, std::size_t size) {
  const std::to_chars_result fixed =
      size > 0 ? std::to_chars(out, out + size - 1, value, std::chars_format::fixed, kRoundDecimals)
               : std::to_chars_result{out, std::errc::value_too_large};
  if (fixed.ec != std::errc()) {
    std::snprintf(out, size, "%.*f", kRoundDecimals, value);
  } else {
    *fixed.ptr = '\0';
  }
}

// The decimal digits of a value rounded to 9 places, as "integer.fraction". A double carries 17
// significant digits; where more are asked for, the ones behind are zeros rather than the binary
// value's exact expansion. The largest double has 309 integer digits.
// The conversions are the C++ library's, which give printf's digits in the C locale without its
// format parsing: a field's number is formatted at every paint of it.
void RoundedDigits(double value, char* out, std::size_t size) {
  // Below ten million the exponent is at most 7 even where the rounding carries: the fixed form.
  if (value < kFixedBelow) {
    WriteFixed(value, out, size);
    return;
  }
  char mantissa[32];
  const std::to_chars_result written = std::to_chars(mantissa, mantissa + sizeof mantissa - 1, value,
                                                     std::chars_format::scientific, kSignificantDigits - 1);
  if (written.ec != std::errc()) {
    std::snprintf(mantissa, sizeof mantissa, "%.*e", kSignificantDigits - 1, value);
  } else {
    *written.ptr = '\0';
  }
  const int exponent = std::atoi(std::strchr(mantissa, 'e') + 1);
  const int wanted = exponent + 1 + kRoundDecimals;
  if (wanted <= kSignificantDigits) {
    WriteFixed(value, out, size);
    return;
  }
  // Digits: the mantissa's, then zeros; the point stands behind exponent + 1 of them.
  std::size_t at = 0;
  const char* m = mantissa;
  for (int i = 0; i < wanted && at + 2 < size; ++i) {
    if (i == exponent + 1) out[at++] = '.';
    char digit = '0';
    while (*m && *m != 'e' && !IsDigit(*m)) ++m;
    if (*m && *m != 'e') digit = *m++;
    out[at++] = digit;
  }
  out[at] = '\0';
}

void WriteCut(LPSTR buffer, WORD size, const char* text) {
  std::size_t n = std::strlen(text);
  if (n > static_cast<std::size_t>(size) - 1) n = static_cast<std::size_t>(size) - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

}  // namespace
}  // namespace exprlib

using namespace exprlib;

EXPRAPI double ATODOUBLE(LPCSTR text, WORD width, SHORT decimals, WORD* status) {
  StatusOut result(status);
  if (!text) return 0.0;
  std::size_t count = decimals > 0 ? static_cast<std::size_t>(width) + decimals + 1 : width;
  if (decimals < 0) {
    count = kUnlimitedWidth;
    decimals = kUnlimitedDecimals;
  }
  const std::size_t n = strnlen(text, count);
  const ExprSettings& s = Settings();
  const char* sep = s.decimalSep ? static_cast<const char*>(std::memchr(text, s.decimalSep, n)) : nullptr;
  const std::size_t intEnd = sep ? static_cast<std::size_t>(sep - text) : n;

  bool negative = false;
  bool digitSeen = false;
  std::size_t i = 0;
  while (i < intEnd && !(text[i] >= '1' && text[i] <= '9')) {
    if (text[i] == '-') negative = true;
    if (text[i] == '0') digitSeen = true;
    ++i;
  }
  double value = 0.0;
  if (i < intEnd) {
    digitSeen = true;
    while (i < intEnd) {
      if (IsDigit(text[i])) {
        value = value * 10 + (text[i] - '0');
      } else if (!(s.thousandSep && text[i] == s.thousandSep && i + 1 < intEnd && IsDigit(text[i + 1]))) {
        break;
      }
      ++i;
    }
    if (!sep && i < intEnd && text[i] == '-') negative = true;
  }

  if (sep) {
    std::size_t j = intEnd + 1;
    int scale = 0;
    while (j < n && !(text[j] >= '1' && text[j] <= '9')) {
      if (text[j] == '-') negative = true;
      if (text[j] == '0') {
        digitSeen = true;
        ++scale;
      }
      ++j;
    }
    double fraction = 0.0;
    int taken = 0;
    if (j < n) {
      digitSeen = true;
      for (; j < n && IsDigit(text[j]); ++j) {
        if (taken < decimals) {
          fraction = fraction * 10 + (text[j] - '0');
          ++taken;
        }
      }
      if (j < n && text[j] == '-') negative = true;
    }
    value += fraction / std::pow(10.0, scale + taken);
  }
  if (!digitSeen) return 0.0;
  result.Ok();
  return negative ? -value : value;
}

EXPRAPI void DOUBLETOA(double value, WORD size, LPSTR buffer) {
  if (size == 0 || !buffer) return;
  if (!std::isfinite(value)) {
    WriteCut(buffer, size, kOverflow);
    return;
  }
  // A whole number is its integer's digits; one that does not fit takes the stars below.
  if (std::fabs(value) < kWholeBelow && value == std::trunc(value)) {
    char whole[24];
    const std::to_chars_result written =
        std::to_chars(whole, whole + sizeof whole, static_cast<long long>(value));
    const auto length = static_cast<std::size_t>(written.ptr - whole);
    if (written.ec == std::errc() && length < size) {
      std::memcpy(buffer, whole, length);
      buffer[length] = '\0';
      return;
    }
  }
  char digits[400];
  RoundedDigits(std::fabs(value), digits, sizeof digits);
  char* point = std::strchr(digits, '.');
  char* fraction = point + 1;
  std::size_t fractionLength = std::strlen(fraction);
  while (fractionLength && fraction[fractionLength - 1] == '0') fraction[--fractionLength] = '\0';
  *point = '\0';
  const std::size_t integerLength = std::strlen(digits);
  const bool belowOne = integerLength == 1 && digits[0] == '0';
  if (belowOne && fractionLength == 0) {
    WriteCut(buffer, size, "0");
    return;
  }
  if (integerLength > kMaxIntegerDigits) {
    WriteCut(buffer, size, kOverflow);
    return;
  }
  const std::size_t sign = value < 0 ? 1 : 0;
  const std::size_t needed = sign + integerLength + 1;
  if (size < needed) {
    std::memset(buffer, '*', static_cast<std::size_t>(size) - 1);
    buffer[size - 1] = '\0';
    return;
  }
  const char decimal = Settings().decimalSep;
  std::size_t at = 0;
  if (belowOne) {
    std::size_t zeros = 0;
    while (fraction[zeros] == '0') ++zeros;
    // "0", the separator, the leading zeros and at least one significant digit.
    if (sign + 2 + zeros + 1 > static_cast<std::size_t>(size) - 1) {
      WriteCut(buffer, size, "0");
      return;
    }
    if (sign) buffer[at++] = '-';
    buffer[at++] = '0';
    buffer[at++] = decimal;
    for (std::size_t k = 0; k < fractionLength && at < static_cast<std::size_t>(size) - 1; ++k) {
      buffer[at++] = fraction[k];
    }
    buffer[at] = '\0';
    return;
  }
  if (sign) buffer[at++] = '-';
  std::memcpy(buffer + at, digits, integerLength);
  at += integerLength;
  const std::size_t left = static_cast<std::size_t>(size) - 1 - at;
  if (fractionLength && left >= 2) {
    buffer[at++] = decimal;
    for (std::size_t k = 0; k < fractionLength && k < left - 1; ++k) buffer[at++] = fraction[k];
  }
  buffer[at] = '\0';
}
