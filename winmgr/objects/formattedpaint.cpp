/*
 * Borrows the one shared text window for each paint or measurement: the block is loaded, its field
 * references are rewritten, the window is sized and zoomed, and then the text is measured or
 * drawn. The window's contents, zoom and parent are shared state, so PaintFormattedText empties it
 * and undoes its zoom and parent before it returns success. Its failure returns come before the
 * window is touched.
 */
#include "winmgr/objects/formattedpaint.h"

#include <algorithm>
#include <cstring>

#include "gdi.h"
#include "kernel.h"
#include "platform/components/textctl/velqsttx.h"
#include "user.h"
#include "utils/measures.h"
#include "utils/texttags.h"
#include "winmgr/objects/textwindow.h"
#include "winmgr/program/programglobals.h"

namespace {

// The pane's child that the text window is placed directly above.
constexpr int kPaneAnchorChild = 21;
constexpr int kUnzoomed = 100;

WORD Flags(LPCVOID block) {
  WORD flags = 0;
  std::memcpy(&flags, static_cast<const BYTE*>(block) + kTextFlagsOffset, sizeof flags);
  return flags;
}

// The corners are sorted because a mapping mode whose y axis points up turns top and bottom round
// in device units.
RECT DeviceRect(HDC dc, const RECT& logical) {
  POINT corners[2] = {{logical.left, logical.top}, {logical.right, logical.bottom}};
  LPtoDP(dc, corners, 2);
  return RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
              std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
}

// UpdateWindow paints at once, while the window is still shown; hiding it with SWP_NOREDRAW then
// leaves the painted text standing on the pane.
void ShowOnScreen(HWND window, const FormattedTextPaint& paint) {
  HWND anchor = paint.pane ? GetDlgItem(paint.pane, kPaneAnchorChild) : nullptr;
  SetWindowPos(window, anchor ? anchor : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOREDRAW);
  InvalidateRect(window, paint.invalid, FALSE);
  UpdateWindow(window);
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_NOREDRAW);
}

}  // namespace

int PaintFormattedText(const FormattedTextPaint& paint, POINT* measured) {
  if (!paint.block || !paint.dc) return -1;
  HWND window = GetTextEditWindow();
  if (!window) return -1;
  const bool printing = (paint.objectFlags & kFormattedPrinting) != 0;
  const bool onScreen = !printing && paint.pane;
  if (onScreen) {
    SetParent(window, paint.pane);
    SetWindowLongPtr(window, GWL_STYLE, GetWindowLongPtr(window, GWL_STYLE) | WS_CLIPSIBLINGS);
  }
  LoadTextBlockIntoControl(paint.block, window);
  if (Flags(paint.block) & kTextFlagHasRefs) {
    // The call gets the address of a local copy, so a changed pointer does not reach the caller's
    // paint record.
    LPVOID block = paint.block;
    RewriteTextFieldRefs(&block, window,
                         paint.objectFlags & kFormattedShowsValues ? kTextRefsValues : kTextRefsStoredToNames,
                         paint.context, nullptr);
  }
  const RECT device = DeviceRect(paint.dc, paint.bounds);
  SetWindowPos(window, nullptr, onScreen ? device.left : 0, onScreen ? device.top : 0,
               device.right - device.left, device.bottom - device.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  const bool zoomed = paint.zoomPercent > 0 && paint.zoomPercent != kUnzoomed;
  if (zoomed) SendMessage(window, kTcmSetZoom, static_cast<WPARAM>(paint.zoomPercent), 0);

  if (paint.flags & (kFormattedMeasure | kFormattedMeasureInPanel)) {
    const auto size = static_cast<DWORD>(SendMessage(window, kTcmGetExtent, 0, 0));
    // The extent packs width and height in pixels into one DWORD. Converting two corners and
    // taking their difference leaves the origins out: at 15 units a pixel, 200 pixels from a left
    // bound of 1440 give 4440.
    POINT corner[2] = {{device.left, device.top}, {device.left + LOWORD(size), device.top + HIWORD(size)}};
    DPtoLP(paint.dc, corner, 2);
    if (measured)
      *measured =
          POINT{paint.bounds.left + corner[1].x - corner[0].x, paint.bounds.top + corner[1].y - corner[0].y};
  } else {
    // The test passes high bytes 0 to 3 only, as 0x04000000 already has a high word of 1024; the
    // mask then leaves plain RGB.
    if (paint.fill != kNoFillColour && HIWORD(paint.fill) < 1024) {
      HBRUSH fill = CreateSolidBrush(paint.fill & 0x00FFFFFF);
      FillRect(paint.dc, &paint.bounds, fill);
      DeleteObject(fill);
    }
    if (printing || !paint.pane)
      SendMessage(window, kTcmDrawInto, reinterpret_cast<WPARAM>(paint.dc),
                  reinterpret_cast<LPARAM>(&paint.bounds));
    else
      ShowOnScreen(window, paint);
  }

  EmptyTextControl(window);
  if (zoomed) SendMessage(window, kTcmSetZoom, kUnzoomed, 0);
  // A child window is destroyed with its parent, so the shared window must not stay in a pane that
  // may close.
  if (onScreen) SetParent(window, MainFrameWindow);
  return 0;
}

// The factor 254 over 10 keeps 25.4 mm per inch in whole numbers: 960 pixels at 200 percent become
// 480, and at 96 per inch 127 mm.
void PixelsToMillimetres(HDC dc, POINT* points, int count, int zoomPercent) {
  if (!points) return;
  const int perInchX = GetDeviceCaps(dc, LOGPIXELSX);
  const int perInchY = GetDeviceCaps(dc, LOGPIXELSY);
  for (int i = 0; i < count; ++i) {
    if (zoomPercent > 0 && zoomPercent != kUnzoomed) {
      points[i].x = MulDivRound(points[i].x, kUnzoomed, zoomPercent);
      points[i].y = MulDivRound(points[i].y, kUnzoomed, zoomPercent);
    }
    points[i].x = MulDivRound(points[i].x, 254, 10 * perInchX);
    points[i].y = MulDivRound(points[i].y, 254, 10 * perInchY);
  }
}
