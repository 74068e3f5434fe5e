#include "utils/measures.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kernel.h"
#include "utils/intl.h"
#include "utils/intl_ids.h"
#include "utils/windowcalls.h"

namespace {

WORD g_viewUnit = kUnitCm100;

bool IsMetric(WORD unit) {
  return unit == kUnitCm100 || unit == kUnitCm1000;
}

int Decimals(WORD unit) {
  return unit == kUnitCm1000 || unit == kUnitInch1000 ? 3 : 2;
}

// The unit words of a string-table list ("a;b;c"), the first being the one written.
int LoadUnitWords(UINT id, char words[][16], int maxWords) {
  char list[96];
  if (LoadString(nullptr, id, list, sizeof list) <= 0) return 0;
  int count = 0;
  for (char* start = list; count < maxWords;) {
    char* end = std::strchr(start, ';');
    const std::size_t length = end ? static_cast<std::size_t>(end - start) : std::strlen(start);
    if (length > 0 && length < 16) {
      std::memcpy(words[count], start, length);
      words[count][length] = '\0';
      ++count;
    }
    if (!end) break;
    start = end + 1;
  }
  return count;
}

char DecimalSeparator() {
  const IntlSettings* intl = GetIntlSettings();
  return intl ? intl->decimalSeparator : '.';
}

char ThousandSeparator() {
  const IntlSettings* intl = GetIntlSettings();
  return intl ? intl->thousandSeparator : ',';
}

// The string-table list of unit words, empty when it is missing.
void LoadUnitList(UINT id, char* list, int size) {
  if (LoadString(nullptr, id, list, size) <= 0) list[0] = '\0';
}

}  // namespace

LONG MulDivRound(LONG value, LONG numerator, LONG denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
  const std::int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  const std::int64_t magnitude = (product < 0 ? -product : product) + half;
  const std::int64_t quotient = magnitude / (denominator < 0 ? -denominator : denominator);
  return static_cast<LONG>(negative ? -quotient : quotient);
}

Measure ConvertMeasure(WORD fromUnit, SHORT value, WORD toUnit) {
  // Numerator and denominator per (from, to), units 2 to 5.
  static constexpr LONG kFactors[4][4][2] = {
      {{1, 1}, {10, 1}, {100, 254}, {1000, 254}},
      {{1, 10}, {1, 1}, {10, 254}, {100, 254}},
      {{254, 100}, {254, 10}, {1, 1}, {10, 1}},
      {{254, 1000}, {254, 100}, {1, 10}, {1, 1}},
  };
  if (fromUnit == toUnit || fromUnit < 2 || fromUnit > 5 || toUnit < 2 || toUnit > 5)
    return MakeMeasure(fromUnit, value);
  const LONG* f = kFactors[fromUnit - 2][toUnit - 2];
  return MakeMeasure(toUnit, static_cast<SHORT>(MulDivRound(value, f[0], f[1])));
}

void SetViewMeasurePreference(WORD unit) {
  g_viewUnit = unit;
}

void FormatMeasure(WORD fromUnit, SHORT value, WORD toUnit, LPSTR output, int size) {
  if (!output || size <= 0) return;
  if (toUnit == 0) toUnit = g_viewUnit;
  const Measure converted = ConvertMeasure(fromUnit, value, toUnit);
  LONG number = MeasureValue(converted);
  int decimals = Decimals(toUnit);
  const bool negative = number < 0;
  if (negative) number = -number;
  LONG scale = IntPower(10, decimals);
  LONG whole = number / scale;
  LONG fraction = number % scale;
  while (decimals > 0 && fraction % 10 == 0) {
    fraction /= 10;
    --decimals;
    scale /= 10;
  }
  char text[48];
  int length = std::snprintf(text, sizeof text, "%s%ld", negative ? "-" : "", static_cast<long>(whole));
  if (decimals > 0) {
    length += std::snprintf(text + length, sizeof text - length, "%c", DecimalSeparator());
    for (LONG digit = scale / 10; digit > 0; digit /= 10)
      length +=
          std::snprintf(text + length, sizeof text - length, "%d", static_cast<int>(fraction / digit % 10));
  }
  char words[6][16];
  if (LoadUnitWords(IsMetric(toUnit) ? IDS_UNIT_CENTIMETRE : IDS_UNIT_INCH, words, 6) > 0) {
    const bool mark = words[0][0] == '"' && words[0][1] == '\0';
    std::snprintf(text + length, sizeof text - length, "%s%s", mark ? "" : " ", words[0]);
  }
  lstrcpyn(output, text, size);
}

void BeginMeasureScan(MeasureScan* scan, LPCSTR text) {
  scan->text = text ? text : "";
  scan->position = 0;
  LoadUnitList(IDS_UNIT_INCH, scan->inchWords, sizeof scan->inchWords);
  LoadUnitList(IDS_UNIT_MILLIMETRE, scan->millimetreWords, sizeof scan->millimetreWords);
  LoadUnitList(IDS_UNIT_CENTIMETRE, scan->centimetreWords, sizeof scan->centimetreWords);
}

int MatchUnitWord(const MeasureScan* scan, LPCSTR words) {
  if (!scan || !words) return 0;
  LPCSTR at = scan->text + scan->position;
  for (LPCSTR item = words; *item;) {
    LPCSTR end = std::strchr(item, ';');
    const int length = static_cast<int>(end ? end - item : static_cast<std::ptrdiff_t>(std::strlen(item)));
    int k = 0;
    while (k < length && at[k] &&
           std::toupper(static_cast<unsigned char>(at[k])) ==
               std::toupper(static_cast<unsigned char>(item[k])))
      ++k;
    // "in" must not take the start of "inches" or of "in.".
    if (length > 0 && k == length && (at[k] == '\0' || at[k] == ' ')) return length;
    if (!end) break;
    item = end + 1;
  }
  return 0;
}

int ScanMeasureToken(MeasureScan* scan) {
  const unsigned char c = static_cast<unsigned char>(scan->text[scan->position]);
  if (c == '\0') return kMeasureEnd;
  if (c == ' ') return kMeasureBlank;
  if (c == '"') return kMeasureQuote;
  if (std::isalnum(c) && !std::isalpha(c)) return kMeasureDigit;
  if (c == static_cast<unsigned char>(ThousandSeparator())) return kMeasureThousand;
  if (c == static_cast<unsigned char>(DecimalSeparator())) return kMeasureDecimal;
  const struct {
    LPCSTR words;
    int token;
  } units[] = {{scan->inchWords, kMeasureInch},
               {scan->millimetreWords, kMeasureMillimetre},
               {scan->centimetreWords, kMeasureCentimetre}};
  for (const auto& unit : units) {
    if (const int length = MatchUnitWord(scan, unit.words); length > 0) {
      scan->position += length - 1;
      return unit.token;
    }
  }
  return kMeasureOther;
}

int ParseMeasure(LPCSTR text, Measure* out) {
  if (out) *out = 0;
  if (!text) return 0;
  MeasureScan scan;
  BeginMeasureScan(&scan, text);
  const IntlSettings* intl = GetIntlSettings();
  WORD unit = intl && intl->measure == 0 ? kUnitCm100 : kUnitInch1000;

  enum State { kStart, kWhole, kFractionFirst, kFraction, kAfterNumber, kAfterUnit } state = kStart;
  std::int64_t whole = 0;
  std::int64_t fraction = 0;
  std::int64_t denominator = 1;
  constexpr std::int64_t kLimit = 100000000;
  for (;; ++scan.position) {
    const int token = ScanMeasureToken(&scan);
    if (token == kMeasureEnd) {
      if (state == kStart || state == kFractionFirst) return 0;
      break;
    }
    if (state == kAfterUnit) {
      if (token != kMeasureBlank) return 0;
      continue;
    }
    const bool number = state == kWhole || state == kFraction || state == kAfterNumber;
    switch (token) {
      case kMeasureDigit: {
        if (state == kAfterNumber) return 0;
        const int digit = text[scan.position] - '0';
        if (state == kStart) state = kWhole;
        if (state == kWhole) {
          whole = whole * 10 + digit;
        } else {
          fraction = fraction * 10 + digit;
          denominator *= 10;
          state = kFraction;
        }
        if (whole > kLimit || denominator > kLimit) return 0;
        break;
      }
      case kMeasureBlank:
        if (state == kWhole || state == kFraction)
          state = kAfterNumber;
        else if (state == kFractionFirst)
          return 0;
        break;
      case kMeasureDecimal:
        if (state != kStart && state != kWhole) return 0;
        state = kFractionFirst;
        break;
      case kMeasureThousand:
        if (state != kWhole) return 0;
        break;
      case kMeasureQuote:
      case kMeasureInch:
        if (!number) return 0;
        unit = kUnitInch1000;
        state = kAfterUnit;
        break;
      case kMeasureMillimetre:
      case kMeasureCentimetre:
        if (!number) return 0;
        unit = kUnitCm100;
        if (token == kMeasureCentimetre) {
          // Centimetres are read as millimetres: one fraction digit moves into the whole part.
          std::int64_t moved = 0;
          if (denominator > 1) {
            denominator /= 10;
            moved = fraction / denominator;
            fraction %= denominator;
          }
          whole = whole * 10 + moved;
        }
        state = kAfterUnit;
        break;
      default:
        return 0;
    }
  }
  const LONG scale = unit == kUnitInch1000 ? 1000 : 10;
  const std::int64_t value =
      whole * scale + MulDivRound(static_cast<LONG>(fraction), scale, static_cast<LONG>(denominator));
  if (value > 32767) return 0;
  if (out) *out = MakeMeasure(unit, static_cast<SHORT>(value));
  return 1;
}

LONG IntPower(LONG base, int exponent) {
  LONG result = 1;
  for (int i = 0; i < exponent; ++i)
    result = static_cast<LONG>(static_cast<std::uint32_t>(result) * static_cast<std::uint32_t>(base));
  return result;
}

LONG ScaleBy16(SHORT value) {
  return static_cast<LONG>(value) * 16;
}

SHORT RoundDiv16(LONG value) {
  return static_cast<SHORT>((value + 8) / 16);
}

POINT LongToShortPoint(LONG x, LONG y) {
  auto clamp = [](LONG v) {
    v /= 16;
    return v > 32767 ? 32767 : v < -32767 ? -32767 : v;
  };
  POINT point{};
  point.x = clamp(x);
  point.y = clamp(y);
  return point;
}

LogicalRect* CopyLogicalRect(const LogicalRect* source, LogicalRect* target) {
  if (source && target) *target = *source;
  return target;
}

int IsLogicalRectInside(const LogicalRect* outer, const LogicalRect* inner) {
  return outer->left <= inner->left && outer->top <= inner->top && inner->right <= outer->right &&
         inner->bottom <= outer->bottom;
}

int MapWindowPointsCompat(HWND from, HWND to, POINT* points, UINT count) {
  return InstalledWindowCalls().mapWindowPoints(from, to, points, count);
}

int ScaleTextRunSizes(HGLOBAL block, int denominator, int numerator) {
  if (!block) return 0;
  if (denominator == numerator) return 1;
  auto* data = static_cast<BYTE*>(GlobalLock(block));
  if (!data) return 0;
  const std::uint64_t size = GlobalSize(block);
  int result = 0;
  if (size >= 22) {
    const std::uint64_t table = static_cast<std::uint64_t>(ReadLE32(data + 18)) + 27;
    if (table + 4 <= size) {
      const WORD headers = ReadLE16(data + table);
      const WORD runs = ReadLE16(data + table + 2);
      const std::uint64_t first = table + 16ull * headers + 18;
      // Every run's size word must lie inside the block, or none is touched.
      if (runs == 0 || first + 50ull * (runs - 1) + 2 <= size) {
        for (WORD i = 0; i < runs; ++i) {
          BYTE* word = data + first + 50ull * i;
          WriteLE16(word, static_cast<WORD>(MulDivRound(ReadLE16(word), numerator, denominator)));
        }
        result = 1;
      }
    }
  }
  GlobalUnlock(block);
  return result;
}

void RescaleScrollPoint(LONG* x, LONG* y, WORD oldScale, WORD newScale, LONG width, LONG height) {
  if (oldScale == newScale || oldScale == 0 || newScale == 0) return;
  if (oldScale > newScale) {
    const LONG r = oldScale / newScale;
    if (*x != 0) *x += width * (r - 1) / (2 * r);
    if (*y != 0) *y += height * (r - 1) / (2 * r);
  } else {
    const LONG r = newScale / oldScale;
    *x -= width * (r - 1) / 2;
    *y -= height * (r - 1) / 2;
  }
}
