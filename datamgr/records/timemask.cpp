#include "datamgr/records/timemask.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "datamgr/records/recordreads.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"

namespace {

constexpr BYTE kBlankBit = 0x80;

}  // namespace

WORD BuildTimeMaskText(MaskedFieldEdit* edit) {
  const ViewState* state = GetCurrentViewState();
  const BYTE* slot = state ? LocateFieldValue(edit->fieldId, state->currentRecord) : nullptr;
  if (!slot || (slot[0] & kBlankBit)) {
    const std::size_t n = std::min<std::size_t>(edit->maskLength, kTimeMaskRoom - 1);
    std::memset(edit->digits, '_', n);
    edit->digits[n] = '\0';
    return static_cast<WORD>(n);
  }
  LONG time = 0;
  std::memcpy(&time, slot + 1, sizeof time);
  WORD hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  CONVTIME(time, &hours, &minutes, &seconds, &hundredths);
  const char* suffix = edit->afterNoon;
  if (!edit->hours24) {
    if (hours < 12) suffix = edit->beforeNoon;
    hours %= 12;
    if (hours == 0) hours = 12;
  }
  char digits[24];
  switch (edit->precision) {
    case kTimeMaskHundredths:
      std::snprintf(digits, sizeof digits, "%02u%02u%02u%02u", unsigned{hours}, unsigned{minutes},
                    unsigned{seconds}, unsigned{hundredths});
      break;
    case kTimeMaskSeconds:
      std::snprintf(digits, sizeof digits, "%02u%02u%02u", unsigned{hours}, unsigned{minutes},
                    unsigned{seconds});
      break;
    case kTimeMaskMinutes:
      std::snprintf(digits, sizeof digits, "%02u%02u", unsigned{hours}, unsigned{minutes});
      break;
    default:
      std::snprintf(digits, sizeof digits, "%02u", unsigned{hours});
      break;
  }
  const int n = std::snprintf(edit->digits, sizeof edit->digits, "%s%.*s", digits,
                              static_cast<int>(kTimeSuffixRoom - 1), suffix);
  return static_cast<WORD>(std::min<int>(n, kTimeMaskRoom - 1));
}
