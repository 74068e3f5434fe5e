// Pixels of a device context in HIMETRIC units.
#include "gdi.h"
#include "platform/components/velqstui/velqstui.h"

namespace {

// Converts pixels to HIMETRIC units at the resolution of one axis, borrowing the screen's context
// when given null and falling back to 96 per inch when no positive resolution is reported.
int PixelsToHimetric(HDC dc, int pixels, int axis) {
  HDC used = dc;
  if (used == nullptr) used = GetDC(nullptr);
  int perInch = used != nullptr ? GetDeviceCaps(used, axis) : 0;
  if (dc == nullptr && used != nullptr) ReleaseDC(nullptr, used);
  if (perInch <= 0) perInch = 96;
  const long long scaled = static_cast<long long>(pixels) * kHimetricPerInch;
  // Half the divisor, carried away from zero, rounds to nearest: 1 pixel at 96 gives (2540 + 48) /
  // 96 = 26.
  const long long half = perInch / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / perInch : (scaled - half) / perInch);
}

}  // namespace

int XFORMWIDTHINPIXELSTOHIMETRIC(HDC dc, int pixels) {
  return PixelsToHimetric(dc, pixels, LOGPIXELSX);
}

int XFORMHEIGHTINPIXELSTOHIMETRIC(HDC dc, int pixels) {
  return PixelsToHimetric(dc, pixels, LOGPIXELSY);
}
