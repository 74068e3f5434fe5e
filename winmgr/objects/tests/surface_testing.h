// What the drawing surface tests share: DCs mapped to twips as the view DC is (15 to a pixel), and
// the attributes of the frames they draw.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "winmgr/objects/drawsurface.h"

namespace surfacetest {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kPixelsPerInch = 96;
inline constexpr LONG kTwipsPerPixel = kTwipsPerInch / kPixelsPerInch;

inline constexpr COLORREF kRed = RGB(0xC8, 0x00, 0x00);

inline void MapToTwips(HDC dc) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, kTwipsPerInch, kTwipsPerInch, nullptr);
  SetViewportExtEx(dc, kPixelsPerInch, kPixelsPerInch, nullptr);
}

// The whole of a side x side pixel picture on such a DC in one colour.
inline void FillCanvas(HDC dc, int side, COLORREF colour) {
  const RECT all{0, 0, side * kTwipsPerPixel, side * kTwipsPerPixel};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
}

// A rectangle of device pixels in the twips of such a DC.
inline ShapeRect Twips(const RECT& pixels) {
  return ShapeRect{
      static_cast<SHORT>(pixels.left * kTwipsPerPixel), static_cast<SHORT>(pixels.top * kTwipsPerPixel),
      static_cast<SHORT>(pixels.right * kTwipsPerPixel), static_cast<SHORT>(pixels.bottom * kTwipsPerPixel)};
}

inline DrawAttributes Attributes(WORD style, DWORD line = kRed, DWORD fill = kNoColour) {
  DrawAttributes a{};
  a.lineColour = line;
  a.fillColour = fill;
  a.shadowColour = kNoColour;
  a.lineWidth = kOnePointLine;
  a.lineStyle = style;
  return a;
}

}  // namespace surfacetest
