// The digits the masked editor of a time field shows for the view's current record: hours and, by
// the editor's precision, minutes, seconds and hundredths, then the before-noon or after-noon word;
// no separators, which the editor puts between the digit pairs itself.
#pragma once

#include "wintypes.h"

enum TimeMaskPrecision : WORD {
  kTimeMaskHundredths = 1,
  kTimeMaskSeconds = 2,
  kTimeMaskMinutes = 3,
  kTimeMaskHours = 4,
};

inline constexpr WORD kTimeMaskRoom = 32;
inline constexpr WORD kTimeSuffixRoom = 9;

// The masked editor's state of a time field that the digits are made for.
struct MaskedFieldEdit {
  DWORD fieldId;
  char digits[kTimeMaskRoom];
  WORD precision;  // TimeMaskPrecision
  WORD hours24;    // nonzero: the 24-hour clock
  char beforeNoon[kTimeSuffixRoom];
  char afterNoon[kTimeSuffixRoom];  // with the 24-hour clock the suffix of every time
  WORD maskLength;                  // digit positions and suffix positions
};

// Fills the digit buffer ("_" over the mask length when the value is missing or blank); the length.
WORD BuildTimeMaskText(MaskedFieldEdit* edit);
