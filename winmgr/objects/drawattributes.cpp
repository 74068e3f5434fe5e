// Selecting drawing attributes through the draw cache, merging attribute changes, and the painting
// helpers every object painter shares.
#include "winmgr/objects/drawattributes.h"

#include <algorithm>
#include <cmath>

#include "classlib/dc.h"
#include "classlib/except.h"
#include "resource/framework/dlgprocs.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/objects/keptpens.h"
#include "winmgr/objects/objectcolours.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/viewcontext.h"

namespace {

// A colour taken with its high word kept to the palette index and flag bits.
DWORD IndexOnly(DWORD colour) {
  return colour & kDeviceColourBits;
}

// Puts the pen for the line attributes into the DC unless the cache says it is already there.
// Width counts only for solid lines, and scale only with a view, because only then does zoom
// change the pen's width. The test does not look at the DC, so a hit is right only while that DC
// still holds the pen selected last.
void SelectPen(HDC dc, const DrawAttributes& attributes, bool view, WORD scale) {
  DrawCache& cache = GetDrawCache();
  if (cache.penKnown && cache.penColour == attributes.lineColour && cache.penStyle == attributes.lineStyle &&
      (cache.penStyle != kLineStyleSolid || cache.penWidth == attributes.lineWidth) &&
      !(view && cache.penScale != scale))
    return;
  // Dashed and dotted pens stay one unit wide, since GDI loses their pattern in wider pens; a
  // solid line gets its scaled width but never less than 1.
  int width = 1;
  if (attributes.lineStyle == kLineStyleSolid && view)
    width = std::max(1, static_cast<int>(ObjectViewLengthToDc(attributes.lineWidth)));
  HPEN pen = nullptr;
  if (IsValidColour(attributes.lineColour))
    pen = GetKeptPen(PenStyleOf(attributes.lineStyle), width, DeviceColour(attributes.lineColour));
  // Without a pen the null pen goes in, so outlines vanish instead of keeping the previous colour.
  // The cache is marked known in this case too, and the next call with equal attributes returns
  // early.
  SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
  cache.pen = pen;
  cache.penColour = attributes.lineColour;
  cache.penWidth = attributes.lineWidth;
  cache.penStyle = attributes.lineStyle;
  cache.penScale = scale;
  cache.penKnown = TRUE;
}

// Colour alone decides whether the brush is still right; unlike the pen, a solid brush does not
// change with the view's scale.
void SelectFill(HDC dc, const DrawAttributes& attributes) {
  DrawCache& cache = GetDrawCache();
  if (cache.fillKnown && cache.fillColour == attributes.fillColour) return;
  HBRUSH brush = nullptr;
  if (IsValidColour(attributes.fillColour)) brush = GetKeptBrush(DeviceColour(attributes.fillColour));
  if (brush) {
    SelectObject(dc, brush);
    SetBkMode(dc, OPAQUE);
  } else {
    // With no brush the background turns transparent as well, so text and the gaps of dashed lines
    // leave what lies behind them.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
  }
  cache.fillBrush = brush;
  cache.fillColour = attributes.fillColour;
  cache.fillKnown = TRUE;
  // Without a valid fill the DC keeps its old background colour, and cache.backgroundColour goes
  // on naming that one.
  if (IsValidColour(attributes.fillColour)) {
    SetBkColor(dc, DeviceColour(attributes.fillColour));
    cache.backgroundColour = attributes.fillColour;
  }
}

// Only prepares the brush; the shadow painters select it themselves while they draw. A null brush
// is how they learn that there is no shadow.
void MakeShadowBrush(const DrawAttributes& attributes) {
  DrawCache& cache = GetDrawCache();
  if (cache.shadowKnown && cache.shadowColour == attributes.shadowColour) return;
  cache.shadowBrush =
      IsValidColour(attributes.shadowColour) ? GetKeptBrush(DeviceColour(attributes.shadowColour)) : nullptr;
  cache.shadowColour = attributes.shadowColour;
  cache.shadowKnown = TRUE;
}

// Selects the font into as many as three DCs: the drawing DC, the reference DC and the view's
// screen DC. Either of the last two falls back to the drawing DC when it is not set. A changed
// reference DC forces a new selection even for the same font, because the stored metrics were
// measured on the old one.
void SelectFont(HDC dc, const DrawAttributes& attributes, bool view, WORD scale) {
  DrawCache& cache = GetDrawCache();
  HDC reference = TextReferenceDC ? TextReferenceDC : dc;
  HDC screen = CurrentViewDC ? CurrentViewDC : dc;
  if (cache.fontKnown && !(view && cache.fontScale != scale) && cache.fontReferenceDc == reference &&
      IsSameFontSpec(cache.fontSpec, attributes.font))
    return;
  HFONT font = GetCachedFont(attributes.font, TRUE);
  // On failure the former font, its metrics and the cache entry all stay, so the next call tries
  // again.
  if (!font) return;
  SelectObject(dc, font);
  // The two flags record which further DCs now hold the font. A DC that plays two roles is
  // selected into once and flagged once.
  cache.fontInReferenceDc = reference != dc;
  if (cache.fontInReferenceDc) SelectObject(reference, font);
  cache.fontInScreenDc = screen != dc && screen != reference;
  if (cache.fontInScreenDc) SelectObject(screen, font);
  GetTextMetrics(reference, &cache.referenceMetrics);
  GetTextMetrics(screen == reference ? dc : screen, &cache.screenMetrics);
  // The old font is given back only after the new one has replaced it: releasing a font made
  // outside the font cache deletes it, and GDI objects must not be deleted while a DC holds them.
  ReleaseCachedFont(cache.font);
  cache.font = font;
  cache.fontSpec = attributes.font;
  cache.fontScale = scale;
  cache.fontReferenceDc = reference;
  cache.fontKnown = TRUE;
}

// A device rectangle as a frame's shape rectangle, each value held to 16 bits.
SHORT Clamp16(LONG value) {
  // A plain cast would wrap: 40000 would become -25536 and throw the edge to the other side, while
  // here it becomes 32767.
  return static_cast<SHORT>(std::clamp<LONG>(value, -32768, 32767));
}

// The wrapper and the surface take memory of the class library, which raises its exception when
// none is left: that ends here as a failure, never in the window procedure that paints, and the DC
// goes back to its owner undeleted.
BOOL DrawFramed(HDC dc, const RECT& rect, const DrawAttributes& attributes, ShapeKind kind) {
  if (!dc) return FALSE;
  CDC wrapper;
  BOOL drawn = FALSE;
  try {
    if (wrapper.Attach(dc)) {
      // The surface lives only inside this block, so it is gone, also after an exception, before
      // the wrapper gives up the DC below.
      PaintSurface surface(wrapper, nullptr);
      const ShapeHolder shape = surface.MakeShapeHolder(
          kind, ShapeRect{Clamp16(rect.left), Clamp16(rect.top), Clamp16(rect.right), Clamp16(rect.bottom)});
      surface.DrawFramedShape(attributes, shape);
      drawn = TRUE;
    }
  } catch (CException* e) {
    e->Delete();
  }
  // The CDC destructor deletes a handle still attached to it, so the DC is detached on the failure
  // path as well. The comparison skips this when Attach did not take the DC.
  if (wrapper.GetSafeHdc() == dc) wrapper.Detach();
  return drawn;
}

// Never below 1, so that shadows keep an offset and the two lines of a border side stay apart even
// when TwipsPerPixel is 0.
int PixelLength() {
  return std::max(1, TwipsPerPixel);
}

}  // namespace

int PenStyleOf(WORD lineStyle) {
  switch (lineStyle) {
    case kLineStyleDash:
      return PS_DASH;
    case kLineStyleDot:
      return PS_DOT;
    case kLineStyleDashDot:
      return PS_DASHDOT;
    case kLineStyleDashDotDot:
      return PS_DASHDOTDOT;
    default:
      return PS_SOLID;
  }
}

// The new record is filled by position, so changing the member order of DrawAttributes would put
// these values into the wrong members.
void WidenOldAttributes(DrawAttributes* widened, const OldAttributes& old) {
  if (!widened) return;
  *widened = DrawAttributes{old.lineColour, old.fillColour,  old.lineColour, kNoColour,
                            old.lineWidth,  kLineStyleSolid, old.font};
}

void ApplyAttributeChange(DrawAttributes* attributes, const DrawAttributes& change, WORD selection,
                          WORD styleFlag) {
  if (!attributes) return;
  // This bit changes how colours are taken and selects none itself: together with
  // kChangeFillColour it stores the masked fill colour, alone it alters nothing. Line width and
  // style are not affected by it.
  const bool indexOnly = (selection & kChangeColourIndexOnly) != 0;
  auto take = [indexOnly](DWORD colour) { return indexOnly ? IndexOnly(colour) : colour; };
  if (selection & kChangeFillColour) attributes->fillColour = take(change.fillColour);
  if (selection & kChangeLineColour) attributes->lineColour = take(change.lineColour);
  if (selection & kChangeTextColour) attributes->textColour = take(change.textColour);
  if (selection & kChangeShadowColour) attributes->shadowColour = take(change.shadowColour);
  if (selection & kChangeLineWidth) attributes->lineWidth = change.lineWidth;
  if (styleFlag || (selection & kChangeLineStyle)) attributes->lineStyle = change.lineStyle;
}

// The usual first step of a painter: the shadow helpers and the metric functions below read what
// this call leaves in the cache. Without a DrawingDC nothing is selected, yet the scale is still
// recorded and answered.
DWORD SelectDrawAttributes(const DrawAttributes& attributes, WORD, WORD what) {
  DrawCache& cache = GetDrawCache();
  const bool view = GetCurrentViewState() != nullptr;
  const WORD scale = CurrentViewScale();
  HDC dc = DrawingDC;
  if (dc) {
    SelectPen(dc, attributes, view, scale);
    SelectFill(dc, attributes);
    MakeShadowBrush(attributes);
    if (what & kSelectFont) {
      SelectFont(dc, attributes, view, scale);
      // The text colour belongs to the font selection; without kSelectFont both the DC and the
      // cache keep the former one.
      if (!cache.textColourKnown || cache.textColour != attributes.textColour) {
        SetTextColor(dc, DeviceColour(attributes.textColour));
        cache.textColour = attributes.textColour;
        cache.textColourKnown = TRUE;
      }
    }
  }
  cache.scale = scale;
  // Scale 16 with a cached text colour of 0x00C08040 gives 0x00C00010. The colour comes from the
  // cache, so it may stem from an earlier call.
  return MAKELONG(scale, HIWORD(cache.textColour));
}

const TEXTMETRIC& SelectedReferenceMetrics() {
  return GetDrawCache().referenceMetrics;
}

const TEXTMETRIC& SelectedScreenMetrics() {
  return GetDrawCache().screenMetrics;
}

// Takes the taller of the two metrics, so a line has room for the font as measured on either DC.
// Heights of 20 and 24 give 24, converted to view units; the limit of 32767 keeps the narrowing to
// SHORT from turning negative.
LONG SelectedLineHeight() {
  const DrawCache& cache = GetDrawCache();
  const LONG height = std::max(cache.referenceMetrics.tmHeight, cache.screenMetrics.tmHeight);
  return ObjectDcLengthToView(static_cast<SHORT>(std::min<LONG>(height, 32767)));
}

// Uses the brush left by the last SelectDrawAttributes, so that call must come first. The shape
// itself has to be painted afterwards, or the shadow would cover it.
void DrawShapeShadow(ViewObjectEntry*, const RECT& rect, ShapeProcedure shape) {
  HBRUSH brush = GetDrawCache().shadowBrush;
  if (!brush || !DrawingDC || !shape) return;
  // With 15 twips per pixel the shadow moves by 9 * 15 = 135 units.
  const int offset = kShadowOffsetPixels * PixelLength();
  HGDIOBJ oldBrush = SelectObject(DrawingDC, brush);
  HGDIOBJ oldPen = SelectObject(DrawingDC, GetStockObject(NULL_PEN));
  shape(DrawingDC, rect.left + offset, rect.top + offset, rect.right + offset, rect.bottom + offset);
  // The former brush and pen must go back: the cache still names them as selected, and a later hit
  // would otherwise draw with the shadow brush and no outline.
  SelectObject(DrawingDC, oldBrush);
  SelectObject(DrawingDC, oldPen);
}

void DrawLineShadow(ViewObjectEntry* line, const RECT& ends, bool rising, LineProcedure draw) {
  // The brush serves only as the sign that a shadow is wanted; the line is drawn with a pen made
  // here.
  if (!line || !draw || !DrawingDC || !GetDrawCache().shadowBrush) return;
  const DrawAttributes& a = line->attributes;
  const int width = a.lineStyle == kLineStyleSolid ? std::max<int>(1, ObjectViewLengthToDc(a.lineWidth)) : 1;
  HPEN shadow = CreatePen(PenStyleOf(a.lineStyle), width, DeviceColour(a.shadowColour));
  if (!shadow) return;
  HGDIOBJ previous = SelectObject(DrawingDC, shadow);
  const int offset = kShadowOffsetPixels * PixelLength();
  draw(DrawingDC, RECT{ends.left + offset, ends.top + offset, ends.right + offset, ends.bottom + offset},
       rising, a.lineStyle);
  // This pen is not one of the kept ones, so it is destroyed here, after the former pen is back in
  // the DC, because a selected pen cannot be deleted.
  SelectObject(DrawingDC, previous);
  DeleteObject(shadow);
}

// Works like DrawShapeShadow, with the same need for a prior selection and the same restoring at
// the end. The corner values are sizes, not positions, and pass through without the offset.
void DrawRoundShapeShadow(ViewObjectEntry*, const RECT& rect, int cornerWidth, int cornerHeight,
                          RoundShapeProcedure shape) {
  HBRUSH brush = GetDrawCache().shadowBrush;
  if (!brush || !DrawingDC || !shape) return;
  const int offset = kShadowOffsetPixels * PixelLength();
  HGDIOBJ oldBrush = SelectObject(DrawingDC, brush);
  HGDIOBJ oldPen = SelectObject(DrawingDC, GetStockObject(NULL_PEN));
  shape(DrawingDC, rect.left + offset, rect.top + offset, rect.right + offset, rect.bottom + offset,
        cornerWidth, cornerHeight);
  SelectObject(DrawingDC, oldBrush);
  SelectObject(DrawingDC, oldPen);
}

BOOL DrawObjectFrame(HDC dc, const RECT& rect, const DrawAttributes& attributes) {
  return DrawFramed(dc, rect, attributes, ShapeKind::kRectangle);
}

BOOL DrawEllipseFrame(HDC dc, const RECT& rect, const DrawAttributes& attributes) {
  return DrawFramed(dc, rect, attributes, ShapeKind::kEllipse);
}

BOOL DrawRoundRectFrame(HDC dc, const RECT& rect, const DrawAttributes& attributes) {
  return DrawFramed(dc, rect, attributes, ShapeKind::kRoundRect);
}

// Goes through the draw cache, so the next ordinary selection notices the different colours and
// replaces them. Line width and style stay those of the object. withFont is passed on as the
// selection word and must contain kSelectFont; a value of 2 would select no font.
void OutlinePen(const DrawAttributes& attributes, WORD withFont) {
  DrawAttributes outline = attributes;
  outline.lineColour = 0;
  outline.textColour = 0;
  outline.fillColour = kNoColour;
  outline.shadowColour = kNoColour;
  SelectDrawAttributes(outline, 0, withFont);
}

void ExtendRectForShadow(const ViewObjectEntry* object, RECT* rect) {
  if (!object || !rect || object->attributes.shadowColour == kNoColour) return;
  // Must stay the same offset as in the shadow painters, or repainting would miss part of the
  // shadow. With 15 twips per pixel, 0, 0, 300, 150 grows to 0, 0, 435, 285.
  const int offset = kShadowOffsetPixels * PixelLength();
  rect->right += offset;
  rect->bottom += offset;
}

void DrawBorderSides(HDC dc, const PanelAttributes& attributes, int left, int top, int right, int bottom,
                     WORD sides) {
  if (!dc) return;
  const int p = PixelLength();
  const bool hasTop = sides & kBorderTop;
  const bool hasBottom = sides & kBorderBottom;
  const bool hasLeft = sides & kBorderLeft;
  const bool hasRight = sides & kBorderRight;
  // Each side's outer line reaches one pixel length past the corner where the neighbour is drawn,
  // its inner line stops one pixel length short of it there, so that the corners meet.
  auto outer = [p](bool neighbour) { return neighbour ? p : 0; };
  // With p at 15 and left at 100, a drawn left side makes the top's outer line start at 85 and its
  // inner one at 115; without a left side both start at 100.
  const int outerLeft = left - outer(hasLeft);
  const int outerTop = top - outer(hasTop);
  const int outerRight = right + outer(hasRight);
  const int outerBottom = bottom + outer(hasBottom);
  // The strip between a side's two lines is filled first, so that the lines lie on its edges; it
  // runs as far as the outer line. Without a pen a rectangle leaves out its last device pixel
  // column and row, which the rectangles reach one device pixel further for.
  if ((attributes.lineColour & 0xFC000000) == 0) {
    // Two neighbouring device points turned into logical units give the size of one device pixel;
    // at least 1 is kept in case the difference rounds to 0.
    POINT pixel[2] = {{0, 0}, {1, 1}};
    DPtoLP(dc, pixel, 2);
    const int dx = std::max(1, static_cast<int>(pixel[1].x - pixel[0].x));
    const int dy = std::max(1, static_cast<int>(pixel[1].y - pixel[0].y));
    // Only the pen is swapped, so the strips take whatever brush the DC holds. The pen is put back
    // so that the DC still matches the draw cache.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    if (hasTop) Rectangle(dc, outerLeft, top - p, outerRight + dx, top + p + dy);
    if (hasBottom) Rectangle(dc, outerLeft, bottom - p, outerRight + dx, bottom + p + dy);
    if (hasLeft) Rectangle(dc, left - p, outerTop, left + p + dx, outerBottom + dy);
    if (hasRight) Rectangle(dc, right - p, outerTop, right + p + dx, outerBottom + dy);
    SelectObject(dc, oldPen);
  }
  // This bit lies above the four side bits, so one word carries both: the top side passes 0x11,
  // the right side 0x18. The full set of sides goes along separately.
  const WORD hairline = 0x10;
  if (hasTop) {
    ObjectDrawBorderSide(dc, attributes, outerLeft, top - p, outerRight, top - p, hairline | kBorderTop,
                         sides);
    ObjectDrawBorderSide(dc, attributes, left + outer(hasLeft), top + p, right - outer(hasRight), top + p,
                         hairline | kBorderTop, sides);
  }
  if (hasBottom) {
    ObjectDrawBorderSide(dc, attributes, outerLeft, bottom + p, outerRight, bottom + p,
                         hairline | kBorderBottom, sides);
    ObjectDrawBorderSide(dc, attributes, left + outer(hasLeft), bottom - p, right - outer(hasRight),
                         bottom - p, hairline | kBorderBottom, sides);
  }
  // The vertical sides follow the same corner rule with top and bottom as their neighbours: the
  // outer line first, then the inner one.
  if (hasLeft) {
    ObjectDrawBorderSide(dc, attributes, left - p, outerTop, left - p, outerBottom, hairline | kBorderLeft,
                         sides);
    ObjectDrawBorderSide(dc, attributes, left + p, top + outer(hasTop), left + p, bottom - outer(hasBottom),
                         hairline | kBorderLeft, sides);
  }
  if (hasRight) {
    ObjectDrawBorderSide(dc, attributes, right + p, outerTop, right + p, outerBottom, hairline | kBorderRight,
                         sides);
    ObjectDrawBorderSide(dc, attributes, right - p, top + outer(hasTop), right - p, bottom - outer(hasBottom),
                         hairline | kBorderRight, sides);
  }
}

// The box test comes first and also turns away empty rectangles, so the half axes below are at
// least 1 and the divisions cannot meet a zero.
int PointInEllipse(const RECT& rect, POINT point) {
  if (point.x < rect.left || point.x >= rect.right || point.y < rect.top || point.y >= rect.bottom) return 0;
  // Half axes round up: a width of 5 gives 3, a width of 4 gives 2.
  const LONG a = (rect.right - rect.left + 1) / 2;
  const LONG b = (rect.bottom - rect.top + 1) / 2;
  const double dx = static_cast<double>(point.x - (rect.left + a));
  const double dy = static_cast<double>(point.y - (rect.top + b));
  // An ellipse one pixel high or wide is the segment of its long axis: every point of the
  // rectangle lies on it.
  if (rect.bottom - rect.top <= 1 || rect.right - rect.left <= 1) return 1;
  // In the rectangle 0, 0, 10, 10 the centre is 5, 5. The point 0, 5 gives exactly 1 and is
  // outside; 1, 5 gives 0.64 and is inside.
  const double x = dx / static_cast<double>(a);
  const double y = dy / static_cast<double>(b);
  return x * x + y * y < 1.0 ? 1 : 0;
}

int EllipseMeetsRect(const RECT& ellipse, const RECT& rect) {
  RECT common{};
  if (!IntersectRect(&common, &ellipse, &rect)) return 0;
  const LONG cx = ellipse.left + (ellipse.right - ellipse.left + 1) / 2;
  const LONG cy = ellipse.top + (ellipse.bottom - ellipse.top + 1) / 2;
  // True when a corner of the rectangle lies in the ellipse's box but outside the curve, in the
  // quadrant the rectangle extends away into. All its other points are then farther from the
  // centre on both axes, so none can touch the ellipse.
  auto beyond = [&](LONG x, LONG y, bool right, bool below) {
    const POINT corner{x, y};
    const bool inBox = x >= ellipse.left && x < ellipse.right && y >= ellipse.top && y < ellipse.bottom;
    if (!inBox || PointInEllipse(ellipse, corner)) return false;
    return (right ? x > cx : x < cx) && (below ? y > cy : y < cy);
  };
  // Each corner is paired with the quadrant opposite to it. For an ellipse in 0, 0, 100, 100, a
  // rectangle starting at 90, 90 has 0.64 + 0.64 = 1.28 and misses; one starting at 80, 80 has
  // 0.72 and meets it.
  if (beyond(rect.left, rect.top, true, true) || beyond(rect.right, rect.top, false, true) ||
      beyond(rect.right, rect.bottom, false, false) || beyond(rect.left, rect.bottom, true, false))
    return 0;
  return 1;
}

int ViewRectHasSize(const LongRect& rect) {
  // Both axes must be without extent for a 0: a level drag from 10, 10 to 50, 10 still counts as
  // having a size.
  return rect.left == rect.right && rect.top == rect.bottom ? 0 : 1;
}

LongRect* ClearViewRect(LongRect* rect) {
  if (rect) *rect = LongRect{};
  return rect;
}

LONG GetRectHeight(const LongRect& rect) {
  return rect.bottom - rect.top;
}

// Of the mask only size, face and flags are written, so a new FontChange needs its specification
// set separately.
FontChange* InitFontChange(FontChange* change) {
  if (!change) return change;
  change->mask.size = 1;
  change->mask.face = 1;
  change->mask.flags = 0xE07F;
  change->reserved = 0;
  change->reserved2 = 0;
  return change;
}
