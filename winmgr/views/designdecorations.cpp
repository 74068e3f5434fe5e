// The grid is drawn a row at a time: one bitmap a pixel high holds the dots of a row, and each grid
// row is that bitmap combined into the pane, so a fine grid over a large page costs one copy a row
// rather than one call a dot. The guides are drawn with a dotted pen on a saved DC and the DC is put
// back whole afterwards.
#include "winmgr/views/designdecorations.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "datamgr/records/viewstate.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewunits.h"

namespace {

// Beyond a panel's bottom or right edge by more than this the panel runs past the visible area.
constexpr LONG kGuideSlack = 320;
constexpr int kLeastGridPixels = 2;

// A view-DC point as a device pixel of the drawing DC.
POINT DcToDevice(HDC dc, POINT p) {
  LPtoDP(dc, &p, 1);
  return p;
}

int DevicePixelsOf(HDC dc, LONG viewLength, bool vertical) {
  const SHORT length = ScaleViewLengthToDc(viewLength);
  POINT p[2] = {{0, 0}, {vertical ? 0 : length, vertical ? length : 0}};
  LPtoDP(dc, p, 2);
  return vertical ? p[1].y - p[0].y : p[1].x - p[0].x;
}

// One pixel of the view DC in its own units.
int DcPixel(HDC dc) {
  POINT p[2] = {{0, 0}, {1, 1}};
  DPtoLP(dc, p, 2);
  const int px = p[1].x - p[0].x;
  return px > 0 ? px : 1;
}

LONG FirstLineFrom(LONG origin, LONG from, LONG spacing) {
  if (from <= origin) return origin;
  const std::int64_t steps = (std::int64_t{from} - origin + spacing - 1) / spacing;
  return static_cast<LONG>(origin + steps * spacing);
}

}  // namespace

void DrawGridDots(const LongRect& area, const RECT& paintRect) {
  const ViewState* state = GetCurrentViewState();
  HDC dc = DrawingDC;
  if (!state || !dc) return;
  const LONG sx = state->gridSpacingX;
  const LONG sy = state->gridSpacingY;
  if (sx <= 0 || sy <= 0 || DevicePixelsOf(dc, sx, false) < kLeastGridPixels ||
      DevicePixelsOf(dc, sy, true) < kLeastGridPixels)
    return;
  const LongRect shown = ScaleDcRectToView(paintRect);
  const LongRect region{std::max(area.left, shown.left), std::max(area.top, shown.top),
                        std::min(area.right, shown.right), std::min(area.bottom, shown.bottom)};
  if (region.right <= region.left || region.bottom <= region.top) return;
  const LONG firstX = FirstLineFrom(area.left, region.left, sx);
  const LONG firstY = FirstLineFrom(area.top, region.top, sy);
  const POINT left = DcToDevice(dc, ViewToWindowPoint(ViewPoint{region.left, region.top}));
  const POINT right = DcToDevice(dc, ViewToWindowPoint(ViewPoint{region.right, region.bottom}));
  const int width = right.x - left.x + 1;
  if (width <= 0) return;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP row = memory ? CreateCompatibleBitmap(dc, width, 1) : nullptr;
  if (!row) {
    if (memory) DeleteDC(memory);
    return;
  }
  HGDIOBJ oldBitmap = SelectObject(memory, row);
  const RECT all{0, 0, width, 1};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (LONG x = firstX; x <= region.right; x += sx) {
    const int at = DcToDevice(dc, ViewToWindowPoint(ViewPoint{x, region.top})).x - left.x;
    if (at >= 0 && at < width) SetPixel(memory, at, 0, RGB(0, 0, 0));
  }
  // The rows' device positions first, then the copies in plain device units.
  const int saved = SaveDC(dc);
  std::int64_t rows = 0;
  for (LONG y = firstY; y <= region.bottom; y += sy, ++rows) {
    const int deviceY = DcToDevice(dc, ViewToWindowPoint(ViewPoint{region.left, y})).y;
    const int keep = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    BitBlt(dc, left.x, deviceY, width, 1, memory, 0, 0, SRCAND);
    RestoreDC(dc, keep);
  }
  RestoreDC(dc, saved);
  SelectObject(memory, oldBitmap);
  DeleteObject(row);
  DeleteDC(memory);
}

void DrawPageGuides() {
  const ViewRecord* view = CurrentViewRecord();
  HDC dc = DrawingDC;
  if (!view || !dc || !CurrentViewWindow || !view->panelTable) return;
  RECT client{};
  GetClientRect(CurrentViewWindow, &client);
  DPtoLP(dc, reinterpret_cast<POINT*>(&client), 2);
  const LongRect visible = ScaleDcRectToView(client);
  const int px = DcPixel(dc);
  const int saved = SaveDC(dc);
  HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetBkMode(dc, TRANSPARENT);
  LongRect content = GetViewContentRect(0);
  LONG shadedTop = content.top;
  for (WORD i = 0; i < view->panelCount; ++i) {
    const PanelEntry& panel = view->panelTable[i];
    const LongRect& r = panel.rect;
    if (panel.layout && r.bottom > shadedTop) shadedTop = r.bottom;
    if (r.right < visible.left || r.left > visible.right || r.bottom < visible.top || r.top > visible.bottom)
      continue;
    RECT frame = ScaleViewRectToDc(r);
    // A side the visible area cuts goes one pixel outward, out of sight.
    if (r.left < visible.left) frame.left -= px;
    if (r.top < visible.top) frame.top -= px;
    if (r.right > visible.right + kGuideSlack) frame.right += px;
    if (r.bottom > visible.bottom + kGuideSlack) frame.bottom += px;
    Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
  }
  HBRUSH workspace = GetSysColorBrush(COLOR_APPWORKSPACE);
  auto shade = [&](LongRect r) {
    r.left = std::max(r.left, visible.left);
    r.top = std::max(r.top, visible.top);
    r.right = std::min(r.right, visible.right);
    r.bottom = std::min(r.bottom, visible.bottom);
    if (r.right <= r.left || r.bottom <= r.top) return;
    const RECT dcRect = ScaleViewRectToDc(r);
    FillRect(dc, &dcRect, workspace);
  };
  const LONG inset = kGuideSlack + ScaleDcToView(static_cast<SHORT>(px));
  shade(LongRect{content.left + inset, shadedTop + inset, content.right - inset, content.bottom - inset});
  if (view->columnCount > 0) {
    shade(LongRect{view->columnStarts[1] + kGuideSlack, content.top + kGuideSlack,
                   content.right - kGuideSlack, shadedTop});
    for (WORD c = 0; c <= view->columnCount && c < std::size(view->columnStarts); ++c) {
      const LONG x = view->columnStarts[c];
      if (x < visible.left || x > visible.right) continue;
      const POINT top = ViewToWindowPoint(ViewPoint{x, content.top});
      const POINT bottom = ViewToWindowPoint(ViewPoint{x, content.bottom});
      MoveToEx(dc, top.x, top.y, nullptr);
      LineTo(dc, bottom.x, bottom.y);
    }
  }
  RestoreDC(dc, saved);
  DeleteObject(pen);
}

void PaintDesignDecorations() {
  const ViewState* state = GetCurrentViewState();
  // While the design shows the data the page holds record instances below the layouts: the guides
  // and the shading belong to the plain design only.
  if (!state || !(state->modeWord & kViewModeDesign) || !(state->displayFlags & kViewNoDataInDesign)) return;
  if (!(state->displayFlags & kViewPaintAsPrinted)) DrawPageGuides();
}
