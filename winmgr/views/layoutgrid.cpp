/*
 * Works out how large one cell of a new view's layout grid is, by dividing either the view's body
 * or the screen's work area by the layout's extent. Screen sizes start as pixels and pass through
 * twips to reach view units.
 */
#include "winmgr/views/layoutgrid.h"

#include <algorithm>

#include "gdi.h"
#include "user.h"
#include "utils/measures.h"
#include "winmgr/views/viewframe.h"

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr LONG kViewUnitsPerTwip = kViewUnitsPerInch / kTwipsPerInch;

// Pixels of the screen as view units: the view DC is mapped to twips at the screen's resolution.
LONG PixelsToViewUnits(int pixels, int pixelsPerInch) {
  if (pixelsPerInch <= 0) return 0;
  // 960 pixels at 96 per inch make 14400 twips. Rounding happens at the twip, so the result is a
  // whole number of twips.
  return MulDivRound(pixels, kTwipsPerInch, pixelsPerInch) * kViewUnitsPerTwip;
}

}  // namespace

ViewPoint GetScreenWorkAreaExtent() {
  RECT bands{};
  if (const auto& frame = GetViewFrameServices(); frame.screenBands) bands = frame.screenBands();
  const int width =
      std::max(0, GetSystemMetrics(SM_CXFULLSCREEN) - static_cast<int>(bands.left + bands.right));
  const int height =
      std::max(0, GetSystemMetrics(SM_CYFULLSCREEN) - static_cast<int>(bands.top + bands.bottom));
  // A screen DC is taken only when there is no view DC, and only that one is released.
  HDC screen = CurrentViewDC ? nullptr : GetDC(nullptr);
  HDC dc = CurrentViewDC ? CurrentViewDC : screen;
  const ViewPoint extent{PixelsToViewUnits(width, dc ? GetDeviceCaps(dc, LOGPIXELSX) : 0),
                         PixelsToViewUnits(height, dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0)};
  if (screen) ReleaseDC(nullptr, screen);
  return extent;
}

ViewPoint GetLayoutGridCell(const ViewRecord* view, const ResourceRect& extent, bool fitToWindow) {
  const LONG across = extent.right - extent.left;
  const LONG down = extent.bottom - extent.top;
  if (across <= 0 || down <= 0 || !view) return ViewPoint{0, 0};
  const ViewPoint area = fitToWindow ? GetScreenWorkAreaExtent()
                                     : ViewPoint{view->bodyRect.right - view->bodyRect.left,
                                                 view->bodyRect.bottom - view->bodyRect.top};
  // The remainder is dropped: an area of 1000 over 300 cells gives 3, leaving 100 units unused at
  // the far edge.
  return ViewPoint{area.x / across, area.y / down};
}
