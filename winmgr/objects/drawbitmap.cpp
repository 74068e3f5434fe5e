// The copy is done in device pixels with the DC's mapping left aside, so that a bitmap the size of
// its rectangle lands pixel for pixel whatever the view's zoom.
#include "winmgr/objects/drawbitmap.h"

#include <cstdint>

#include "winmgr/objects/objectarithmetic.h"
#include "winmgr/program/viewcontext.h"

namespace {

// One coordinate's place across the source extent carried to the target's.
SHORT MapCoordinate(SHORT value, LONG sourceStart, LONG sourceEnd, LONG targetStart, LONG targetEnd) {
  const std::int64_t from = std::int64_t{sourceEnd} - sourceStart + 1;
  const std::int64_t to = std::int64_t{targetEnd} - targetStart + 1;
  if (from <= 0) return HeldToShort(targetStart);
  const std::int64_t offset = (std::int64_t{value} - sourceStart) * to + from / 2;
  // Rounded toward minus infinity, so that points left of the source keep their distance.
  const std::int64_t quotient = offset >= 0 ? offset / from : -((-offset + from - 1) / from);
  return HeldToShort(HeldToLong(targetStart + quotient));
}

}  // namespace

BOOL DrawBitmapInRect(HBITMAP bitmap, const RECT& rect, BOOL noStretch) {
  HDC dc = DrawingDC;
  if (!dc || !bitmap) return FALSE;
  BITMAP info{};
  if (!GetObject(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return FALSE;
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  LPtoDP(dc, corners, 2);
  const int width = corners[1].x - corners[0].x;
  const int height = corners[1].y - corners[0].y;
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return FALSE;
  HGDIOBJ previous = SelectObject(memory, bitmap);
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  const bool copy = noStretch || (width == info.bmWidth && height == info.bmHeight);
  const BOOL done =
      copy ? BitBlt(dc, corners[0].x, corners[0].y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY)
           : StretchBlt(dc, corners[0].x, corners[0].y, width, height, memory, 0, 0, info.bmWidth,
                        info.bmHeight, SRCCOPY);
  RestoreDC(dc, saved);
  SelectObject(memory, previous);
  DeleteDC(memory);
  return done;
}

void MapPointsBetweenRects(ShortPoint* points, const RECT& target, const RECT& source, int count) {
  for (int i = 0; points && i < count; ++i) {
    points[i].x = MapCoordinate(points[i].x, source.left, source.right, target.left, target.right);
    points[i].y = MapCoordinate(points[i].y, source.top, source.bottom, target.top, target.bottom);
  }
}
