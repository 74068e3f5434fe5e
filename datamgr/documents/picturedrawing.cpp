#include "datamgr/documents/picturedrawing.h"

#include "gdi.h"

namespace {

CurrentViewDrawingWindow g_viewDrawing = nullptr;

// The client rectangle in the logical units of the context.
RECT LogicalClient(HWND window, HDC dc) {
  RECT r{};
  GetClientRect(window, &r);
  DPtoLP(dc, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

void SetCurrentViewDrawingWindow(CurrentViewDrawingWindow answer) {
  g_viewDrawing = answer;
}

HDC StartPictureRecording(HWND window) {
  HDC recording = CreateMetaFile(nullptr);
  if (!recording) return nullptr;
  HDC dc = GetDC(window);
  const RECT r = LogicalClient(window, dc);
  ReleaseDC(window, dc);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  SetWindowExt(recording, width, height);
  SetWindowOrg(recording, 0, 0);
  IntersectClipRect(recording, 0, 0, width, height);
  return recording;
}

void ClearPictureDrawing(HWND window) {
  HDC dc = GetDC(window);
  if (!dc) return;
  if (auto recording = reinterpret_cast<HDC>(GetWindowLongPtr(window, kPictureMetafileSlot))) {
    if (HMETAFILE closed = CloseMetaFile(recording)) DeleteMetaFile(closed);
  }
  SetWindowLongPtr(window, kPictureMetafileSlot, 0);
  const RECT r = LogicalClient(window, dc);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  if (HWND drawing = g_viewDrawing ? g_viewDrawing() : nullptr) {
    RECT area{};
    GetClientRect(window, &area);
    MapWindowPoints(window, drawing, reinterpret_cast<POINT*>(&area), 2);
    InvalidateRect(drawing, &area, FALSE);
  }
  ReleaseDC(window, dc);
  SetWindowLongPtr(window, kPictureMetafileSlot, reinterpret_cast<LONG_PTR>(StartPictureRecording(window)));
}

void ClearPictureDrawingCommand(HWND window) {
  const LONG_PTR state = GetWindowLongPtr(window, kPictureStateSlot);
  if (!(state & kPictureDrawnOn)) return;
  ClearPictureDrawing(window);
  SetWindowLongPtr(window, kPictureStateSlot, state & ~kPictureDrawnOn);
}
