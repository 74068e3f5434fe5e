// The frames are drawn as copies of the object's shape one pixel apart. A bevel draws an outer and an
// inner copy twice, each time through a clip region that keeps one half of the frame: the upper-left
// half (the top and left sides, up to the diagonals through the top-right and bottom-left corners)
// in the colours of one lighting, the lower-right half in the other. The two half regions follow the
// same diagonals, so that the halves meet without a gap or a seam. When no region can be made the
// halves are drawn unclipped, the second over the first: the frame is still whole, in the colours of
// its lower-right half.
//
// The invalidating surface goes through the same code; its shapes mark their bounds, so what it
// marks is exactly what the painting surface would paint.
#include "winmgr/objects/drawsurface.h"

#include <algorithm>
#include <cstdlib>

#include "user.h"
#include "winmgr/objects/keptpens.h"
#include "winmgr/objects/objectcolours.h"
#include "winmgr/objects/viewpanetarget.h"

namespace {

// A bevel needs room for its two lines on each side and a middle; a double frame for its two lines.
constexpr LONG kBevelMinPixels = 5;
constexpr LONG kDoubleFrameMinPixels = 4;
constexpr int kHalfCorners = 6;

SHORT ToShort(LONG value) {
  return static_cast<SHORT>(std::clamp<LONG>(value, -32767, 32767));
}

// The rectangle in the device units of the DC (null: as it is), left above right and top above bottom.
RECT DevicePixels(HDC dc, LONG left, LONG top, LONG right, LONG bottom) {
  POINT corners[2] = {{left, top}, {right, bottom}};
  if (dc) LPtoDP(dc, corners, 2);
  return RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
              std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
}

RECT Inflated(const RECT& rect, LONG by) {
  return RECT{rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

}  // namespace

ShapeHolder DrawSurface::MakeShapeHolder(ShapeKind kind, const ShapeRect& rect) {
  return ShapeHolder{kind, rect};
}

void DrawSurface::AssignShapeHolder(ShapeHolder& shape, const ShapeRect& rect) {
  if (!(shape.Rect() == rect)) shape.SetRect(rect);
}

RECT DrawSurface::ToPixels(const ShapeRect& rect) const {
  return DevicePixels(UnitsDc(), rect.left, rect.top, rect.right, rect.bottom);
}

ShapeRect DrawSurface::FromPixels(const RECT& pixels) const {
  POINT corners[2] = {{pixels.left, pixels.top}, {pixels.right, pixels.bottom}};
  if (HDC dc = UnitsDc()) DPtoLP(dc, corners, 2);
  return ShapeRect{ToShort(corners[0].x), ToShort(corners[0].y), ToShort(corners[1].x),
                   ToShort(corners[1].y)};
}

void DrawSurface::DrawFramedShape(const DrawAttributes& attributes, const ShapeHolder& shape) {
  const RECT pixels = ToPixels(shape.Rect());
  const LONG width = pixels.right - pixels.left;
  const LONG height = pixels.bottom - pixels.top;
  switch (attributes.lineStyle) {
    case kLineStyleSunkenFrame:
    case kLineStyleRaisedFrame:
      if (width > kBevelMinPixels && height > kBevelMinPixels) return DrawBevel(attributes, shape, pixels);
      break;
    case kLineStyleDoubleFrame:
      if (width > kDoubleFrameMinPixels && height > kDoubleFrameMinPixels)
        return DrawDoubleFrame(attributes, shape, pixels);
      break;
    default:
      break;
  }
  DrawPlainShape(shape);
}

void DrawSurface::DrawBevel(const DrawAttributes& attributes, const ShapeHolder& shape, const RECT& pixels) {
  // The dark inner line is the object's line colour, black when it has none.
  const COLORREF line =
      IsValidColour(attributes.lineColour) ? DeviceColour(attributes.lineColour) : RGB(0, 0, 0);
  HPEN light = MakeFramePen(kBevelLightGrey);
  HPEN white = MakeFramePen(kBevelWhite);
  HPEN dark = MakeFramePen(kBevelDarkGrey);
  HPEN own = MakeFramePen(line);
  const ShapeHolder outer = MakeShapeHolder(shape.Kind(), shape.Rect());
  const ShapeHolder inner = MakeShapeHolder(shape.Kind(), FromPixels(Inflated(pixels, -1)));

  const LONG l = pixels.left, t = pixels.top, r = pixels.right, b = pixels.bottom;
  const LONG c = (std::min(r - l, b - t) + 2) / 4;
  // The upper-left half reaches past the rectangle on its outer sides, so that nothing of the
  // outline falls outside both halves; inside, the two share their edge (a region holds the rows
  // above its lower edge and the columns left of its right edge), so that a fill has no seam.
  const POINT upperLeft[kHalfCorners] = {{l + c, b - c}, {l - 2, b + 2}, {l, t - 1},
                                         {r + 1, t - 1}, {r - c, t + c}, {l + c, t + c}};
  const POINT lowerRight[kHalfCorners] = {{l + c, b - c}, {l, b},         {r, b},
                                          {r, t},         {r - c, t + c}, {l + c, t + c}};
  struct Half {
    const POINT* corners;
    HPEN outer;
    HPEN inner;
  };
  const bool sunken = attributes.lineStyle == kLineStyleSunkenFrame;
  const Half halves[] = {{upperLeft, sunken ? dark : white, sunken ? own : light},
                         {lowerRight, sunken ? light : dark, sunken ? white : own}};

  HGDIOBJ previous = nullptr;
  const auto drawWith = [&](HPEN pen, const ShapeHolder& copy) {
    if (pen) {
      HGDIOBJ was = SelectDrawingObject(pen);
      if (!previous) previous = was;
    }
    DrawPlainShape(copy);
  };
  for (const Half& half : halves) {
    const BOOL clipped = ClipToPolygon(half.corners, kHalfCorners);
    drawWith(half.outer, outer);
    drawWith(half.inner, inner);
    if (clipped) RestoreClip();
  }
  if (previous) SelectDrawingObject(previous);
}

void DrawSurface::DrawDoubleFrame(const DrawAttributes& attributes, const ShapeHolder& shape,
                                  const RECT& pixels) {
  HPEN own =
      IsValidColour(attributes.lineColour) ? MakeFramePen(DeviceColour(attributes.lineColour)) : nullptr;
  HPEN pen = own ? own : m_defaultPen;
  HGDIOBJ previousPen = pen ? SelectDrawingObject(pen) : nullptr;
  // Without a fill the gap between the lines shows what lies beneath.
  HGDIOBJ previousBrush =
      !IsValidColour(attributes.fillColour) && m_hollowBrush ? SelectDrawingObject(m_hollowBrush) : nullptr;
  // The outer copy first: a filled inner copy then leaves the fill between the two lines.
  DrawPlainShape(MakeShapeHolder(shape.Kind(), FromPixels(Inflated(pixels, 1))));
  DrawPlainShape(MakeShapeHolder(shape.Kind(), FromPixels(Inflated(pixels, -1))));
  if (previousBrush) SelectDrawingObject(previousBrush);
  if (previousPen) SelectDrawingObject(previousPen);
}

void DrawSurface::BeginNested() {
  ++m_nesting;
}

void DrawSurface::EndNested() {
  if (m_nesting) --m_nesting;
}

void DrawSurface::Invalidate(const ShapeRect& rect) {
  Invalidate(RECT{rect.left, rect.top, rect.right, rect.bottom});
}

void DrawSurface::Invalidate(const RECT& rect) {
  const ViewPaneTarget pane = CurrentViewPaneTarget();
  if (!pane.window || !ViewHoldsObject(pane.view, m_owner)) return;
  const RECT device = DevicePixels(pane.dc, rect.left, rect.top, rect.right, rect.bottom);
  InvalidateRect(pane.window, &device, TRUE);
}

PaintSurface::PaintSurface(CDC& dc, const ViewObjectEntry* owner) : DrawSurface(owner), m_dc(dc) {
  m_defaultPen = static_cast<HPEN>(GetCurrentObject(dc, OBJ_PEN));
  m_hollowBrush = static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
}

PaintSurface::~PaintSurface() {
  RestoreClip();
  while (Nesting()) PaintSurface::EndNested();
}

void PaintSurface::DrawPlainShape(const ShapeHolder& shape) {
  const ShapeRect& r = shape.Rect();
  switch (shape.Kind()) {
    case ShapeKind::kRectangle:
      m_dc.Rectangle(r.left, r.top, r.right, r.bottom);
      break;
    case ShapeKind::kEllipse:
      ::Ellipse(m_dc, r.left, r.top, r.right, r.bottom);
      break;
    case ShapeKind::kRoundRect:
      RoundRect(r);
      break;
  }
}

HPEN PaintSurface::MakeFramePen(COLORREF colour) {
  // Width 0: one pixel whatever the DC's mapping. Kept for reuse, so that repainting a bevel makes
  // no pen.
  return GetKeptPen(PS_SOLID, 0, colour);
}

HGDIOBJ PaintSurface::SelectDrawingObject(HGDIOBJ object) {
  return SelectObject(m_dc, object);
}

BOOL PaintSurface::ClipToPolygon(const POINT* points, int count) {
  RestoreClip();
  HRGN half = CreatePolygonRgn(points, count, WINDING);
  HRGN saved = half ? CreateRectRgn(0, 0, 0, 0) : nullptr;
  const int had = saved ? GetClipRgn(m_dc, saved) : -1;
  // Within what may be drawn already: the panel's or the paint's own limits hold.
  const bool limited = had >= 0 && ExtSelectClipRgn(m_dc, half, RGN_AND) != ERROR;
  if (half) DeleteObject(half);
  if (!limited) {
    if (saved) DeleteObject(saved);
    return FALSE;
  }
  m_savedClip = saved;
  m_hadClip = had == 1 ? TRUE : FALSE;
  return TRUE;
}

void PaintSurface::RestoreClip() {
  if (!m_savedClip) return;
  SelectClipRgn(m_dc, m_hadClip ? m_savedClip : nullptr);
  DeleteObject(m_savedClip);
  m_savedClip = nullptr;
}

void PaintSurface::RoundRect(const ShapeRect& rect) {
  const int corner = std::min(std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top)) / 4;
  ::RoundRect(m_dc, rect.left, rect.top, rect.right, rect.bottom, corner, corner);
}

void PaintSurface::Forward(SHORT left, SHORT top, SHORT right, SHORT bottom) {
  IntersectClipRect(m_dc, left, top, right, bottom);
}

void PaintSurface::BeginNested() {
  DrawSurface::BeginNested();
  SaveDC(m_dc);
}

void PaintSurface::EndNested() {
  if (!Nesting()) return;
  DrawSurface::EndNested();
  RestoreDC(m_dc, -1);
}

HDC InvalidateSurface::UnitsDc() const {
  return CurrentViewPaneTarget().dc;
}

void InvalidateSurface::DrawPlainShape(const ShapeHolder& shape) {
  Invalidate(shape.Rect());
}

void InvalidateSurface::RoundRect(const ShapeRect& rect) {
  Invalidate(rect);
}

void InvalidateSurface::Forward(SHORT left, SHORT top, SHORT right, SHORT bottom) {
  Invalidate(ShapeRect{left, top, right, bottom});
}
