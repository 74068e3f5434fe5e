// The small arithmetic of object geometry: view coordinates held to their 32-bit and view-DC
// coordinates to their 16-bit range, and the length of one screen pixel in twips.
#pragma once

#include <algorithm>
#include <cstdint>

#include "winmgr/program/viewcontext.h"
#include "wintypes.h"

inline LONG HeldToLong(std::int64_t value) {
  return static_cast<LONG>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

inline SHORT HeldToShort(LONG value) {
  return static_cast<SHORT>(std::clamp<LONG>(value, -32768, 32767));
}

// At least one twip, whatever the DC measured.
inline LONG PixelTwips() {
  return std::max(1, TwipsPerPixel);
}
