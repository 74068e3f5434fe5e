// Number pictures: the tokenizer, the conversion back to characters, and the formatter.
//
// A stored picture keeps its meaning when the separators of the settings change: the separators,
// placeholders and the other characters that carry meaning are small codes, literal text stays as
// typed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "expr/exprlib.h"
#include "expr/picturecodes.h"

namespace exprlib {

namespace {

constexpr BYTE kBlank = ' ';
// Digits kept of a value: what a double carries reliably, so that 1.005 shows as 1.005 would be
// written and not as its binary neighbour.
constexpr int kSignificantDigits = 15;
// The most integer digits any double shows, with one more after rounding up.
constexpr DWORD kMostIntegerDigits = 310;
constexpr DWORD kMostExponentText = 5;  // sign and three digits, one spare

bool IsBlankByte(BYTE c) {
  return c == kBlank;
}

// Reads a condition at p[i]: blanks, the sign, blanks, a decimal number, blanks. When one is there
// it becomes its code, the number byte and blanks; answers the index behind what was read (i when
// there is no condition, whose characters then stay as they are).
WORD ReadCondition(LPSTR p, WORD i, WORD length) {
  WORD j = i;
  while (j < length && IsBlankByte(static_cast<BYTE>(p[j]))) ++j;
  if (j >= length || (p[j] != '=' && p[j] != '<' && p[j] != '>')) return i;
  const char sign = p[j];
  WORD k = j + 1;
  while (k < length && IsBlankByte(static_cast<BYTE>(p[k]))) ++k;
  unsigned n = 0;
  WORD digits = 0;
  while (k < length && p[k] >= '0' && p[k] <= '9') {
    n = (n * 10 + static_cast<unsigned>(p[k] - '0')) % 256;
    ++digits;
    ++k;
  }
  while (k < length && IsBlankByte(static_cast<BYTE>(p[k]))) ++k;
  if (digits == 0 || n == 0 || (sign == '<' && n < 2)) return i;
  p[j] = static_cast<char>(sign == '=' ? kNumIfDigits : sign == '<' ? kNumIfFewer : kNumIfMore);
  p[j + 1] = static_cast<char>(n);
  for (WORD m = j + 2; m < k; ++m) p[m] = static_cast<char>(kBlank);
  return k;
}

// The end of a literal that begins at p[i] (a code 12 or a typed double quote): the index of its
// closing quote, or -1 when there is none before end. Doubled quotes inside are passed over.
long LiteralEnd(const BYTE* p, long i, long end, BYTE quote) {
  for (long j = i + 1; j < end && p[j]; ++j) {
    if (p[j] == '"' && j + 1 < end && p[j + 1] == '"') {
      ++j;
      continue;
    }
    if (p[j] == quote) return j;
  }
  return -1;
}

// Whether x (not negative) meets a condition.
bool ConditionHolds(BYTE code, unsigned n, double x) {
  switch (code) {
    case kNumIfDigits:
      return std::pow(10.0, static_cast<double>(n) - 1) <= x && x < std::pow(10.0, n);
    case kNumIfFewer:
      return x < std::pow(10.0, static_cast<double>(n) - 1);
    default:
      return x >= std::pow(10.0, n);
  }
}

// Walks a stored picture from p: the index behind the condition at i (with its number byte), or
// i when there is none there.
std::size_t SkipCondition(const BYTE* p, std::size_t i) {
  if (!IsNumberCondition(p[i])) return i;
  return p[i + 1] ? i + 2 : i + 1;
}

// The index of the next top-level byte equal to code at or behind i (literals passed over), or the
// index of the terminating zero; a literal without its end runs to the zero as well.
std::size_t FindTopLevel(const BYTE* p, std::size_t i, BYTE code) {
  while (p[i] && p[i] != code) {
    if (p[i] == kNumQuote) {
      const long end = LiteralEnd(p, static_cast<long>(i), 0x7FFFFFFF, kNumQuote);
      if (end < 0) return i + std::strlen(reinterpret_cast<const char*>(p + i));
      i = static_cast<std::size_t>(end);
    } else if (IsNumberCondition(p[i])) {
      i = SkipCondition(p, i) - 1;
    }
    ++i;
  }
  return i;
}

std::size_t SkipBlanks(const BYTE* p, std::size_t i) {
  while (IsBlankByte(p[i])) ++i;
  return i;
}

// The decimal digits of x / 10^shift rounded half up to decimals places, from the value's leading
// significant digits: the integer digits without leading zeros (empty for 0) and exactly decimals
// fraction digits.
void RoundedDigits(double x, int shift, int decimals, std::string& integer, std::string& fraction) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", kSignificantDigits - 1, x);
  std::string digits;
  const char* c = text;
  for (; *c && *c != 'e'; ++c) {
    if (*c >= '0' && *c <= '9') digits.push_back(*c);
  }
  const int exponent = *c == 'e' ? std::atoi(c + 1) : 0;
  // The digit digits[i] weighs 10^(point - 1 - i).
  int point = exponent + 1 - shift;
  const int kept = point + decimals;
  if (kept < 0) {
    digits.clear();
    point = -decimals;
  } else if (kept < static_cast<int>(digits.size())) {
    const bool up = digits[static_cast<std::size_t>(kept)] >= '5';
    digits.resize(static_cast<std::size_t>(kept));
    if (up) {
      int k = kept - 1;
      while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9')
        digits[static_cast<std::size_t>(k--)] = '0';
      if (k >= 0) {
        ++digits[static_cast<std::size_t>(k)];
      } else {
        digits.insert(digits.begin(), '1');
        ++point;
      }
    }
  }
  auto at = [&](int i) { return i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : '0'; };
  integer.clear();
  for (int i = 0; i < point; ++i) {
    const char d = at(i);
    if (integer.empty() && d == '0') continue;
    integer.push_back(d);
  }
  fraction.clear();
  for (int i = 0; i < decimals; ++i) fraction.push_back(at(point + i));
}

// One meaningful element of a picture part.
struct Element {
  BYTE code;  // a picture code, or 0 for a character shown as it is
  std::size_t at;
  std::size_t length;  // literal text: its characters between the quotes
};

// Writes the characters of a literal, a doubled double quote once.
void PutLiteral(std::string& out, const BYTE* p, const Element& e) {
  for (std::size_t i = 0; i < e.length; ++i) {
    const char c = static_cast<char>(p[e.at + i]);
    out.push_back(c);
    if (c == '"' && i + 1 < e.length && p[e.at + i + 1] == '"') ++i;
  }
}

// What the exponent's sign codes show (0: nothing).
struct Signs {
  char plus = 0;
  char minus = 0;
};

// The integer or exponent digits of a run of elements, placed from the right: each placeholder
// takes the next digit, the first of the part takes all that are left; with none left "0" shows 0
// and "#" nothing. Separators group the digits by three when grouping is on.
std::string PlaceDigits(const BYTE* p, const Element* begin, const Element* end, const std::string& digits,
                        bool takeAllFirst, char separator, bool grouping, Signs signs = {}) {
  std::string reversed;
  std::size_t left = digits.size();
  std::size_t shown = 0;
  auto digit = [&](char d) {
    if (grouping && shown && shown % 3 == 0) reversed.push_back(separator);
    reversed.push_back(d);
    ++shown;
  };
  if (takeAllFirst) {
    while (left) digit(digits[--left]);
  }
  for (const Element* e = end; e != begin;) {
    --e;
    if (IsDigitPlaceholder(e->code)) {
      const bool first = e->code == kNumZeroFirst || e->code == kNumHashFirst;
      const bool zero = e->code == kNumZero || e->code == kNumZeroFirst;
      if (left) {
        do {
          digit(digits[--left]);
        } while (first && left);
      } else if (zero) {
        digit('0');
      }
      continue;
    }
    std::string piece;
    switch (e->code) {
      case kNumQuote:
        PutLiteral(piece, p, *e);
        break;
      case kNumPercent:
        piece = "%";
        break;
      case kNumExponentPlus:
        if (signs.plus) piece.push_back(signs.plus);
        break;
      case kNumExponentMinus:
        if (signs.minus) piece.push_back(signs.minus);
        break;
      case 0:
        piece.push_back(static_cast<char>(p[e->at]));
        break;
      default:  // the group code shows nothing
        break;
    }
    reversed.append(piece.rbegin(), piece.rend());
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

// Formats x, not negative, with the picture part p[begin, end); false for a literal without its end.
bool FormatPart(const BYTE* p, std::size_t begin, std::size_t end, double x, std::string& out) {
  const ExprSettings& s = Settings();
  std::vector<Element> elements;
  long point = -1;
  long letter = -1;
  bool grouping = false;
  for (std::size_t i = begin; i < end; ++i) {
    const BYTE c = p[i];
    if (c == kNumQuote) {
      const long close = LiteralEnd(p, static_cast<long>(i), static_cast<long>(end), kNumQuote);
      if (close < 0) return false;
      elements.push_back({c, i + 1, static_cast<std::size_t>(close) - i - 1});
      i = static_cast<std::size_t>(close);
      continue;
    }
    if (IsNumberCondition(c)) {  // only at an alternative's start; elsewhere it shows nothing
      i = SkipCondition(p, i) - 1;
      continue;
    }
    const long index = static_cast<long>(elements.size());
    if (c == kNumPercent) {
      x *= 100;
    } else if (c == kNumGroup) {
      if (letter < 0) grouping = true;
    } else if ((c == kNumPoint || c == kNumPointFirst) && point < 0 && letter < 0) {
      point = index;
    } else if ((c == kNumExponentUpper || c == kNumExponentLower) && letter < 0) {
      letter = index;
    }
    const bool meaningful =
        (c >= kNumPercent && c <= kNumHashFirst) || c == kNumExponentPlus || c == kNumExponentMinus;
    elements.push_back({meaningful ? c : BYTE{0}, i, 1});
  }
  if (!std::isfinite(x)) return true;  // nothing to show for a value beyond the doubles
  const long count = static_cast<long>(elements.size());
  const long mantissaEnd = letter >= 0 ? letter : count;
  const long integerEnd = point >= 0 ? point : mantissaEnd;
  int decimals = 0;
  for (long i = integerEnd; i < mantissaEnd; ++i) {
    if (IsDigitPlaceholder(elements[static_cast<std::size_t>(i)].code)) ++decimals;
  }
  int shift = 0;
  if (letter >= 0 && x != 0) {
    // The exponent from the binary one: the mantissa lies between 0.5 and 10.
    int e = 0;
    std::frexp(x, &e);
    const double t = e * 0.30103;
    shift = static_cast<int>(std::trunc(t));
    if (e < 0) --shift;
  }
  std::string integer;
  std::string fraction;
  RoundedDigits(x, shift, decimals, integer, fraction);
  const Element* all = elements.data();
  const bool pointTakesAll = point >= 0 && all[point].code == kNumPointFirst;
  out += PlaceDigits(p, all, all + integerEnd, integer, pointTakesAll, s.thousandSep, grouping);
  // The fraction: trailing zero digits under "#" are not shown; the point only with a digit.
  std::vector<bool> showDigit(static_cast<std::size_t>(decimals), true);
  bool trailing = true;
  for (long i = mantissaEnd - 1, k = decimals - 1; i >= integerEnd; --i) {
    const BYTE c = all[i].code;
    if (!IsDigitPlaceholder(c)) continue;
    const char d = fraction[static_cast<std::size_t>(k)];
    if (trailing && d == '0' && (c == kNumHash || c == kNumHashFirst))
      showDigit[static_cast<std::size_t>(k)] = false;
    if (d != '0') trailing = false;
    --k;
  }
  bool anyFraction = false;
  for (bool shown : showDigit) anyFraction = anyFraction || shown;
  for (long i = integerEnd, k = 0; i < mantissaEnd; ++i) {
    const Element& e = all[i];
    if (IsDigitPlaceholder(e.code)) {
      if (showDigit[static_cast<std::size_t>(k)]) out.push_back(fraction[static_cast<std::size_t>(k)]);
      ++k;
    } else if (e.code == kNumPoint || e.code == kNumPointFirst) {
      if (anyFraction) out.push_back(s.decimalSep);
    } else {
      out += PlaceDigits(p, &e, &e + 1, std::string(), false, s.thousandSep, false);
    }
  }
  if (letter < 0) return true;
  // The exponent: the letter as typed, the sign where the picture has one ("-" behind the letter
  // when it has none and the exponent is negative), the digits of its size.
  const Element* expBegin = all + letter + 1;
  const Element* expEnd = all + count;
  bool signCode = false;
  bool placeholder = false;
  for (const Element* e = expBegin; e != expEnd; ++e) {
    signCode = signCode || e->code == kNumExponentPlus || e->code == kNumExponentMinus;
    placeholder = placeholder || IsDigitPlaceholder(e->code);
  }
  out.push_back(all[letter].code == kNumExponentUpper ? 'E' : 'e');
  if (!signCode && shift < 0) out.push_back('-');
  const std::string magnitude = std::to_string(shift < 0 ? -static_cast<long>(shift) : shift);
  const Signs signs{shift < 0 ? '-' : '+', shift < 0 ? '-' : '\0'};
  out += PlaceDigits(p, expBegin, expEnd, placeholder ? magnitude : std::string(), false, 0, false, signs);
  if (!placeholder) out += magnitude;
  return true;
}

}  // namespace

SHORT TokenizeNumberPicture(LPSTR picture, WORD length) {
  if (!picture) return EXPR_ERR_SYNTAX;
  const ExprSettings& s = Settings();
  auto* p = reinterpret_cast<BYTE*>(picture);
  bool inExponent = false;
  bool afterLetter = false;
  bool noPlaceholder = true;
  for (WORD i = ReadCondition(picture, 0, length); i < length; ++i) {
    const char c = picture[i];
    bool letter = false;
    if (c == '"') {
      if (i + 1 < length && picture[i + 1] == '"') {
        ++i;  // two double quotes at the top level stay as they are
      } else {
        const long close = LiteralEnd(p, i, length, '"');
        if (close < 0) return EXPR_ERR_SYNTAX;
        p[i] = kNumQuote;
        p[close] = kNumQuote;
        i = static_cast<WORD>(close);
      }
    } else if (c == '#' || c == '0') {
      const bool hash = c == '#';
      p[i] = noPlaceholder ? (hash ? kNumHashFirst : kNumZeroFirst) : (hash ? kNumHash : kNumZero);
      noPlaceholder = false;
    } else if (c == '%') {
      p[i] = kNumPercent;
    } else if ((c == '+' || c == '-') && afterLetter) {
      p[i] = c == '+' ? kNumExponentPlus : kNumExponentMinus;
    } else if (c == ';' || c == '|') {
      inExponent = false;
      noPlaceholder = true;
      if (c == ';') {
        p[i] = kNumNegativePart;
      } else {
        p[i] = kNumAlternative;
        i = static_cast<WORD>(ReadCondition(picture, i + 1, length) - 1);
      }
    } else if ((c == 'E' || c == 'e') && !inExponent) {
      p[i] = c == 'E' ? kNumExponentUpper : kNumExponentLower;
      inExponent = true;
      noPlaceholder = true;
      letter = true;
    } else if (c == s.decimalSep && c) {
      if (noPlaceholder && !inExponent) {
        p[i] = kNumPointFirst;
        noPlaceholder = false;
      } else {
        p[i] = kNumPoint;
      }
    } else if (c == s.thousandSep && c) {
      p[i] = kNumGroup;
    }
    afterLetter = letter;
  }
  return 0;
}

WORD FormatNumberWithPicture(LPCSTR picture, double value, LPSTR output, DWORD room) {
  BoundedText out(output, room);
  if (!picture) return static_cast<WORD>(out.Finish());
  const auto* p = reinterpret_cast<const BYTE*>(picture);
  const bool negative = value < 0;
  const double x = std::fabs(value);
  // The alternative: the first without a condition or whose condition x meets.
  std::size_t i = 0;
  for (;;) {
    i = SkipBlanks(p, i);
    if (!IsNumberCondition(p[i])) break;
    if (p[i + 1] && ConditionHolds(p[i], p[i + 1], x)) {
      i = SkipBlanks(p, SkipCondition(p, i));
      break;
    }
    const std::size_t next = FindTopLevel(p, SkipCondition(p, i), kNumAlternative);
    if (!p[next]) return static_cast<WORD>(out.Finish());
    i = next + 1;
  }
  const std::size_t end = FindTopLevel(p, i, kNumAlternative);
  std::size_t begin = i;
  std::size_t partEnd = FindTopLevel(p, i, kNumNegativePart);
  if (partEnd > end) partEnd = end;
  std::string text;
  if (negative) {
    if (partEnd < end) {
      begin = partEnd + 1;
      partEnd = FindTopLevel(p, begin, kNumNegativePart);
      if (partEnd > end) partEnd = end;
    } else {
      text.push_back('-');
    }
  }
  if (!FormatPart(p, begin, partEnd, x, text)) text.clear();
  out.Put(text.data(), text.size());
  return static_cast<WORD>(out.Finish());
}

DWORD NumberPictureRoom(LPCSTR picture) {
  // Each picture byte shows at most one character, except that the first placeholder takes all the
  // integer digits and grouping adds a separator for every three digits shown.
  const DWORD length = picture ? static_cast<DWORD>(std::strlen(picture)) : 0;
  return length + kMostIntegerDigits + (length + kMostIntegerDigits) / 3 + kMostExponentText + 2;
}

LPSTR UntokenizeNumberPicture(LPSTR picture, char thousands, char decimal) {
  auto* p = reinterpret_cast<BYTE*>(picture);
  std::size_t i = 0;
  while (p[i]) {
    const BYTE c = p[i];
    if (c == kNumQuote) {
      p[i] = '"';
      const long close = LiteralEnd(p, static_cast<long>(i), 0x7FFFFFFF, kNumQuote);
      if (close < 0) {
        i += std::strlen(picture + i);
        break;
      }
      p[close] = '"';
      i = static_cast<std::size_t>(close) + 1;
      continue;
    }
    if (IsNumberCondition(c)) {
      p[i] = c == kNumIfDigits ? '=' : c == kNumIfFewer ? '<' : '>';
      if (!p[i + 1]) break;
      // The number over its byte and the blanks behind it.
      char digits[4];
      const int n = std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(p[i + 1]));
      std::size_t room = 1;
      while (room < static_cast<std::size_t>(n) && p[i + 1 + room] == kBlank) ++room;
      const std::size_t from = static_cast<std::size_t>(n) > room ? static_cast<std::size_t>(n) - room : 0;
      for (std::size_t k = from; k < static_cast<std::size_t>(n); ++k)
        p[i + 1 + k - from] = static_cast<BYTE>(digits[k]);
      i += 1 + (static_cast<std::size_t>(n) - from);
      continue;
    }
    static const char kCharacters[] =
        "\0;%Ee\0\0\0"
        "00##\"+-\0\0\0|";
    if (c == kNumGroup) {
      p[i] = static_cast<BYTE>(thousands ? thousands : ',');
    } else if (c == kNumPoint || c == kNumPointFirst) {
      p[i] = static_cast<BYTE>(decimal ? decimal : '.');
    } else if (c < sizeof kCharacters && kCharacters[c]) {
      p[i] = static_cast<BYTE>(kCharacters[c]);
    }
    ++i;
  }
  return picture + i;
}

}  // namespace exprlib

using namespace exprlib;

EXPRAPI WORD CONVNUMFMTFRM(LPSTR picture) {
  if (!picture) return 0;
  const ExprSettings& s = Settings();
  return static_cast<WORD>(
      reinterpret_cast<std::uintptr_t>(UntokenizeNumberPicture(picture, s.thousandSep, s.decimalSep)));
}

EXPRAPI WORD NUMFORMAT(LPCSTR picture, double value, LPSTR output) {
  if (!output) return 0;
  return FormatNumberWithPicture(picture, value, output, NumberPictureRoom(picture));
}

EXPRAPI LPSTR NUMFMTMAXDIGIT(LPSTR picture, WORD* length) {
  if (length) *length = 0;
  if (!picture) return nullptr;
  const auto* p = reinterpret_cast<const BYTE*>(picture);
  std::size_t chosen = 0;
  BYTE chosenCode = 0xFF;  // none yet
  unsigned chosenN = 0;
  std::size_t i = 0;
  for (;;) {
    i = SkipBlanks(p, i);
    const BYTE c = p[i];
    const bool condition = IsNumberCondition(c) && p[i + 1];
    const unsigned n = condition ? p[i + 1] : 0;
    const std::size_t body = condition ? SkipBlanks(p, i + 2) : i;
    bool take = false;
    if (condition && c == kNumIfMore) {
      take = chosenCode != kNumIfMore || n > chosenN;
    } else if (!condition) {
      if (chosenCode != kNumIfMore) {
        chosen = body;
        chosenCode = 0;
        break;
      }
    } else if (chosenCode == 0xFF) {
      take = true;
    } else if (chosenCode == kNumIfDigits) {
      take = (c == kNumIfDigits && n > chosenN) || (c == kNumIfFewer && n > chosenN);
    } else if (chosenCode == kNumIfFewer) {
      take = n >= chosenN;
    }
    if (take) {
      chosen = body;
      chosenCode = condition ? c : 0;
      chosenN = n;
    }
    const std::size_t next = FindTopLevel(p, condition ? i + 2 : i, kNumAlternative);
    if (!p[next]) break;
    i = next + 1;
  }
  const std::size_t end = FindTopLevel(p, chosen, kNumAlternative);
  if (length) *length = static_cast<WORD>(end - chosen);
  return picture + chosen;
}
