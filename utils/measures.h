// Lengths in the program's measure units, and the arithmetic on views' 32-bit logical coordinates
// (1/16 twip).
#pragma once

#include "wintypes.h"

// Unit codes of a measure.
inline constexpr WORD kUnitCm100 = 2;     // 1/100 cm
inline constexpr WORD kUnitCm1000 = 3;    // 1/1000 cm
inline constexpr WORD kUnitInch100 = 4;   // 1/100 inch
inline constexpr WORD kUnitInch1000 = 5;  // 1/1000 inch

// One 32-bit value: the unit code in the low word, the signed value in the high word.
using Measure = DWORD;
inline Measure MakeMeasure(WORD unit, SHORT value) {
  return static_cast<DWORD>(unit) | (static_cast<DWORD>(static_cast<WORD>(value)) << 16);
}
inline WORD MeasureUnit(Measure m) {
  return LOWORD(m);
}
inline SHORT MeasureValue(Measure m) {
  return static_cast<SHORT>(HIWORD(m));
}

// value * numerator / denominator rounded half away from zero; -1 for a zero denominator.
LONG MulDivRound(LONG value, LONG numerator, LONG denominator);

Measure ConvertMeasure(WORD fromUnit, SHORT value, WORD toUnit);
// Writes the value converted to the target unit with the decimal separator and the unit word; a
// target of 0 takes the current view's preference (`viewPrefersInches` when no view says otherwise).
void FormatMeasure(WORD fromUnit, SHORT value, WORD toUnit, LPSTR output, int size);
// The view's measurement preference consulted by FormatMeasure for target 0 (default unit 2).
void SetViewMeasurePreference(WORD unit);
// 1 and the measure, or 0 (measure 0) when the text is not a measurement.
int ParseMeasure(LPCSTR text, Measure* out);

// The classes of a typed measurement's characters.
enum MeasureToken : int {
  kMeasureBlank = 0,
  kMeasureDigit = 1,
  kMeasureDecimal = 2,   // the decimal separator of the international settings
  kMeasureThousand = 3,  // their thousands separator
  kMeasureQuote = 4,     // the double quote: inches
  kMeasureInch = 5,      // a word of the inch list
  kMeasureMillimetre = 6,
  kMeasureCentimetre = 7,
  kMeasureOther = 8,
  kMeasureEnd = 9,
};
// A scan over a typed measurement and the ";"-separated unit words it knows.
struct MeasureScan {
  LPCSTR text;
  int position;
  char inchWords[96];
  char millimetreWords[96];
  char centimetreWords[96];
};
// Starts a scan of the text with the unit words of the program's string table.
void BeginMeasureScan(MeasureScan* scan, LPCSTR text);
// The class of the character at the scan position; for a unit word the position is moved onto the
// word's last character.
int ScanMeasureToken(MeasureScan* scan);
// The length of the first word of the list that the text at the scan position begins with (without
// case), counted only when the end or a blank follows it; 0 when none.
int MatchUnitWord(const MeasureScan* scan, LPCSTR words);

LONG IntPower(LONG base, int exponent);
LONG ScaleBy16(SHORT value);
SHORT RoundDiv16(LONG value);
// Each coordinate divided by 16 (truncated) and clamped to -32767..32767.
POINT LongToShortPoint(LONG x, LONG y);

// A view rectangle of four 32-bit values.
struct LogicalRect {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
LogicalRect* CopyLogicalRect(const LogicalRect* source, LogicalRect* target);
// 1 when inner lies within outer, edges touching allowed.
int IsLogicalRectInside(const LogicalRect* outer, const LogicalRect* inner);

// Converts points between the client coordinates of two windows.
int MapWindowPointsCompat(HWND from, HWND to, POINT* points, UINT count);

// Rescales the size word of every character-format run of a text-control data block by numerator /
// denominator (MulDiv rounding). A block too short for the table it names is left alone; 0 then,
// else 1.
int ScaleTextRunSizes(HGLOBAL block, int denominator, int numerator);

// Moves a scroll position (x and y in view units) for a zoom step from one scale word to another so
// that the middle of the visible area (width and height in view units) stays in the middle; a
// coordinate at 0 stays at the edge when zooming in. Equal scales change nothing.
void RescaleScrollPoint(LONG* x, LONG* y, WORD oldScale, WORD newScale, LONG width, LONG height);
