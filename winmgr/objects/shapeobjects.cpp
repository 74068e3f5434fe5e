// The shapes: the rectangle, the ellipse, the rounded rectangle and the line. They hold no data of
// their own and store only the common part; each answers the few messages where its shape matters
// (painting, hit tests, outlines, and for the line its bounds, ends and styles) and hands the rest to
// the base. None of them has a font, so applying a font to a selection passes them by.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objectarithmetic.h"
#include "winmgr/objects/objectcolours.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/program/viewcontext.h"

namespace {

// The line's diagonal: clear from the top-left to the bottom-right corner, set from the top-right to
// the bottom-left.
constexpr WORD kLineRisingBit = 0x0001;
// The line styles a line cannot take (the bevelled frames): they read and store as solid.
constexpr bool IsFrameStyle(WORD style) {
  // The double frame style is not listed here because a line can show it: DrawLineObject draws it
  // as two strokes.
  return style == kLineStyleSunkenFrame || style == kLineStyleRaisedFrame;
}
// A line is hit this far beyond half its width (view-DC units).
constexpr LONG kLineHitSlack = 20;
// A line's bounds reach one point beyond half its width (view units).
constexpr LONG kLineBoundsSlack = 320;
// A selection handle's square around each end (view-DC units).
constexpr LONG kHandleHalf = 40;
// The handle numbers of the line's ends: the top end, the bottom end, by diagonal.
constexpr LRESULT kTopHandleFalling = 1;
// The numbers follow the corners: 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right. A
// falling line therefore uses 1 and 4, a rising one 2 and 3.
constexpr LRESULT kTopHandleRising = 2;
constexpr LRESULT kBottomHandleRising = 3;
constexpr LRESULT kBottomHandleFalling = 4;
// sin(pi / 8): below it a component of the double line's offset rounds to nothing.
constexpr double kSectorBound = 0.3826834;

RECT RectOf(const LongRect& r) {
  return RECT{r.left, r.top, r.right, r.bottom};
}

// Each half is read as a signed 16-bit value, so a point left of or above the origin survives: a
// low word of 0xFFF6 gives x = -10.
POINT PointOf(LPARAM parameter) {
  const auto packed = static_cast<DWORD>(parameter);
  return POINT{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))};
}

// Asks by message rather than reading the record, so a kind that answers kObjectBounds itself is
// respected. The caller adds the outer or inner flag; the answer is in DC units, ready to compare
// with a hit point.
RECT DcBounds(ViewObjectEntry* object, DWORD flags) {
  LongRect bounds{};
  SendObjectMessage(object, kObjectBounds, flags | kObjectBoundsInDc, reinterpret_cast<LPARAM>(&bounds));
  return RectOf(bounds);
}

bool Transparent(ViewObjectEntry* object) {
  return SendObjectMessage(object, kObjectTransparent, 0, 0) != 0;
}

// The object is asked only when the caller set the skip flag; without it a non-printing object
// paints as usual.
bool HiddenHere(ViewObjectEntry* object, DWORD flags) {
  return (flags & kObjectPaintSkipHidden) &&
         SendObjectMessage(object, kObjectNonPrinting, kObjectQueryFlag, 0);
}

BOOL EllipseShape(HDC dc, int left, int top, int right, int bottom) {
  return Ellipse(dc, left, top, right, bottom);
}

BOOL RoundShape(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  return RoundRect(dc, left, top, right, bottom, width, height);
}

// --- The ellipse ---------------------------------------------------------------------------------------

bool CornersInEllipse(const RECT& ellipse, const RECT& r) {
  const POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
  return std::all_of(std::begin(corners), std::end(corners),
                     [&](POINT p) { return PointInEllipse(ellipse, p) != 0; });
}

// Tests the outer ellipse first, then, for a transparent object, the inner one: only the ring
// between them counts as the object. A point arrives in DC units, while an overlap rectangle
// arrives in view units and is converted first.
LRESULT EllipseHit(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if (ObjectPanelOriginUnset()) return 0;
  switch (flags) {
    case kObjectHitPoint: {
      const POINT point = PointOf(parameter);
      if (!PointInEllipse(DcBounds(object, kObjectBoundsOuter), point)) return 0;
      if (!Transparent(object)) return 1;
      return PointInEllipse(DcBounds(object, kObjectBoundsInner), point) ? 0 : 1;
    }
    case kObjectHitOverlap: {
      const auto* given = reinterpret_cast<const LongRect*>(parameter);
      if (!given) return 0;
      const RECT r = ObjectViewRectToDc(*given);
      if (!EllipseMeetsRect(DcBounds(object, kObjectBoundsOuter), r)) return 0;
      if (!Transparent(object)) return 1;
      // A band lying wholly in the hollow of a transparent ellipse touches no part of the ring, so
      // it selects nothing.
      return CornersInEllipse(DcBounds(object, kObjectBoundsInner), r) ? 0 : 1;
    }
    default:
      return BaseObjectHandler(object, kObjectHitTest, flags, parameter);
  }
}

// --- The rounded rectangle -----------------------------------------------------------------------------

LONG CornerSize(const RECT& r) {
  // The result is the full width and height of the corner's ellipse, as RoundRect takes it, not a
  // radius. A 400 by 240 rectangle gives 240 / 4 = 60, so each curve reaches 30 in from the edges.
  // A shorter side below 4 gives 0, which means square corners.
  return std::min(std::abs(r.right - r.left), std::abs(r.bottom - r.top)) / 4;
}

// Where in the rectangle a cut-off corner lies: 0 none, else 1 to 4 (top-left, top-right,
// bottom-left, bottom-right), and the centre of that corner's quarter ellipse.
int CornerArea(const RECT& r, LONG c, POINT p, POINT* centre) {
  // An odd size is split unevenly: 61 gives a side of 31 here and a half of 30 below, so the
  // corner square covers the middle unit too.
  const LONG side = (c + 1) / 2;
  const bool left = p.x < r.left + side;
  const bool right = p.x >= r.right - side;
  const bool top = p.y < r.top + side;
  const bool bottom = p.y >= r.bottom - side;
  const LONG half = c / 2;
  // At most one of these four holds, because the corner size is no more than a quarter of the
  // shorter side and opposite strips cannot meet. When none holds, the centre is left as the
  // caller set it.
  if (top && left) *centre = POINT{r.left + half, r.top + half};
  if (top && right) *centre = POINT{r.right - half, r.top + half};
  if (bottom && left) *centre = POINT{r.left + half, r.bottom - half};
  if (bottom && right) *centre = POINT{r.right - half, r.bottom - half};
  if (top && left) return 1;
  if (top && right) return 2;
  if (bottom && left) return 3;
  if (bottom && right) return 4;
  return 0;
}

// Meaningful only for a point that CornerArea has placed in this corner. The test uses the whole
// ellipse, so a point in the middle of the shape would also count as outside.
bool OutsideQuarter(POINT centre, LONG c, POINT p) {
  // The far edges add the full size to the near ones, so an odd size keeps its width: 61 spans
  // from centre - 30 to centre + 31.
  const RECT ellipse{centre.x - c / 2, centre.y - c / 2, centre.x - c / 2 + c, centre.y - c / 2 + c};
  return PointInEllipse(ellipse, p) == 0;
}

// Takes the plain rectangle first, then removes the cut-off corners. In a rectangle from (0, 0) to
// (400, 240) the corner size is 60 and the first centre (30, 30): point (5, 5) is about 35 away
// and misses, while (15, 15) is about 21 away and hits.
bool PointInRoundRect(const RECT& r, POINT p) {
  if (!PtInRect(&r, p)) return false;
  const LONG c = CornerSize(r);
  POINT centre{};
  if (c <= 0 || CornerArea(r, c, p, &centre) == 0) return true;
  return !OutsideQuarter(centre, c, p);
}

// A rectangle (already within r) that lies wholly in one cut-off corner, its nearest point to the
// shape outside the quarter ellipse, misses the shape.
bool WhollyInCutOff(const RECT& r, const RECT& part) {
  const LONG c = CornerSize(r);
  if (c <= 0) return false;
  // The right and bottom edges of a RECT lie outside it, so the last covered points are one less.
  // The part must not be empty, or the clamps below would get a lower limit above the upper one.
  const POINT corners[4] = {{part.left, part.top},
                            {part.right - 1, part.top},
                            {part.left, part.bottom - 1},
                            {part.right - 1, part.bottom - 1}};
  POINT centre{};
  const int area = CornerArea(r, c, corners[0], &centre);
  if (area == 0) return false;
  // All four corners must share one area. If one lies elsewhere, the part reaches out of the
  // corner square into the solid shape.
  for (const POINT& p : corners) {
    POINT other{};
    if (CornerArea(r, c, p, &other) != area) return false;
  }
  // The point of the part nearest the quarter's centre.
  const POINT nearest{std::clamp(centre.x, part.left, part.right - 1),
                      std::clamp(centre.y, part.top, part.bottom - 1)};
  // With the centre at (30, 30) and size 60, a part from (0, 0) to (6, 6) has its nearest point at
  // (5, 5), outside the curve, so it misses. A part reaching to (20, 20) has (19, 19), inside, so
  // it hits.
  return OutsideQuarter(centre, c, nearest);
}

// The rounded rectangle is convex too, so its four corners decide for the whole band. Through
// PtInRect, a corner on the shape's right or bottom edge already counts as outside.
bool CornersInRoundRect(const RECT& shape, const RECT& r) {
  const POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
  return std::all_of(std::begin(corners), std::end(corners),
                     [&](POINT p) { return PointInRoundRect(shape, p); });
}

// Follows the same outer-then-inner order as EllipseHit, but must work out the overlap with the
// curved corners itself.
LRESULT RoundRectHit(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if (ObjectPanelOriginUnset()) return 0;
  switch (flags) {
    case kObjectHitPoint: {
      const POINT point = PointOf(parameter);
      if (!PointInRoundRect(DcBounds(object, kObjectBoundsOuter), point)) return 0;
      if (!Transparent(object)) return 1;
      return PointInRoundRect(DcBounds(object, kObjectBoundsInner), point) ? 0 : 1;
    }
    case kObjectHitOverlap: {
      const auto* given = reinterpret_cast<const LongRect*>(parameter);
      if (!given) return 0;
      const RECT band = ObjectViewRectToDc(*given);
      const RECT outer = DcBounds(object, kObjectBoundsOuter);
      // A band that covers the whole shape hits at once. This also catches a shape without width
      // or height, for which IntersectRect below would answer FALSE.
      if (band.left <= outer.left && band.top <= outer.top && band.right >= outer.right &&
          band.bottom >= outer.bottom)
        return 1;
      RECT part{};
      // The band is clipped to the outer bounds first because WhollyInCutOff expects a part that
      // lies within the shape's rectangle.
      if (!IntersectRect(&part, &band, &outer) || WhollyInCutOff(outer, part)) return 0;
      if (!Transparent(object)) return 1;
      // The unclipped band is tested here: if it sticks out of the hollow at any corner, it
      // crosses the border and hits.
      return CornersInRoundRect(DcBounds(object, kObjectBoundsInner), band) ? 0 : 1;
    }
    default:
      return BaseObjectHandler(object, kObjectHitTest, flags, parameter);
  }
}

LRESULT RoundRectPaint(ViewObjectEntry* object, DWORD flags) {
  // A non-printing rounded rectangle marked so is still drawn in any output but the screen.
  if (HiddenHere(object, flags) && !((object->flagWord & 0x0001) && DrawingDC != CurrentViewDC)) return 0;
  if (!DrawingDC) return 0;
  const RECT rect = ObjectViewRectToDc(ObjectBounds(object));
  SelectDrawAttributes(object->attributes, 0, 0);
  const LONG c = CornerSize(rect);
  // The shadow goes first so that the frame is drawn over it where the two overlap.
  DrawRoundShapeShadow(object, rect, c, c, &RoundShape);
  DrawRoundRectFrame(DrawingDC, rect, object->attributes);
  return 0;
}

// --- The line ------------------------------------------------------------------------------------------

bool Rising(const ViewObjectEntry* object) {
  return (object->flagWord & kLineRisingBit) != 0;
}

// The line's two ends in the rectangle: the top end first.
void LineEnds(const RECT& r, bool rising, POINT* top, POINT* bottom) {
  *top = rising ? POINT{r.right, r.top} : POINT{r.left, r.top};
  *bottom = rising ? POINT{r.left, r.bottom} : POINT{r.right, r.bottom};
}

// The diagonal from where a drag started: a start at the top-right or bottom-left corner rises.
void SetDiagonal(ViewObjectEntry* object, const LongRect& rect, POINT start) {
  // The comparison is exact, so the start must be a corner of this very rectangle in the same
  // units. With the rectangle (100, 100, 500, 300), a start at (500, 100) or (100, 300) rises; any
  // other start falls.
  const bool rising =
      (start.x == rect.right && start.y == rect.top) || (start.x == rect.left && start.y == rect.bottom);
  // Only the diagonal bit changes; the other bits of the word are kept.
  object->flagWord =
      static_cast<WORD>(rising ? object->flagWord | kLineRisingBit : object->flagWord & ~kLineRisingBit);
}

// Projects the point onto the segment and holds the foot between the ends. For a segment from (0,
// 0) to (100, 0) and the point (130, 40), t is 1.3, held to 1, and the distance is 50. A segment
// without length keeps t at 0 and measures to its one point.
double DistanceToSegment(POINT p, POINT a, POINT b) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  if (length2 > 0)
    t = std::clamp(((static_cast<double>(p.x) - a.x) * dx + (static_cast<double>(p.y) - a.y) * dy) / length2,
                   0.0, 1.0);
  return std::hypot(static_cast<double>(p.x) - (a.x + t * dx), static_cast<double>(p.y) - (a.y + t * dy));
}

// Above (negative), on (0) or below (positive) the line through the ends, screen y growing down.
double SideOfLine(POINT p, POINT a, POINT b) {
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(p.y) - a.y) -
         (static_cast<double>(b.y) - a.y) * (static_cast<double>(p.x) - a.x);
}

LRESULT LineHit(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if (ObjectPanelOriginUnset()) return 0;
  // The ends come from the stored bounds, not the grown ones of LineBounds, since the drawn line
  // runs between these corners.
  const RECT r = ObjectViewRectToDc(ObjectBounds(object));
  POINT top{};
  POINT bottom{};
  LineEnds(r, Rising(object), &top, &bottom);
  switch (flags) {
    case kObjectHitPoint: {
      const LONG tolerance = ObjectViewLengthToDc(object->attributes.lineWidth) / 2 + kLineHitSlack;
      return DistanceToSegment(PointOf(parameter), top, bottom) <= tolerance ? 1 : 0;
    }
    case kObjectHitOverlap: {
      // The side test below treats the line as endless, so on its own it would accept a band lying
      // beyond either end. The base's answer has to come first.
      if (!BaseObjectHandler(object, kObjectHitTest, flags, parameter)) return 0;
      const RECT band = ObjectViewRectToDc(*reinterpret_cast<const LongRect*>(parameter));
      // Left to right: the line's far end first so that "above" means the smaller y.
      const POINT from = Rising(object) ? bottom : top;
      const POINT to = Rising(object) ? top : bottom;
      // These are the two band corners that reach farthest below and above the line, and which
      // ones they are depends on the slope.
      const POINT lower = Rising(object) ? POINT{band.right, band.bottom} : POINT{band.left, band.bottom};
      const POINT upper = Rising(object) ? POINT{band.left, band.top} : POINT{band.right, band.top};
      // If even the lowest corner is above the line, or the highest below it, the whole band is on
      // one side. For the line (0, 0) to (100, 100) and the band (60, 10, 90, 40), the lower
      // corner (60, 40) gives -2000, a miss. A corner exactly on the line still hits.
      if (SideOfLine(lower, from, to) < 0 || SideOfLine(upper, from, to) > 0) return 0;
      return 1;
    }
    default:
      return BaseObjectHandler(object, kObjectHitTest, flags, parameter);
  }
}

LRESULT LineBounds(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  auto* out = reinterpret_cast<LongRect*>(parameter);
  if (!out) return 0;
  // Only the outer bounds are special for a line; other requests keep the base's answer.
  if (!(flags & kObjectBoundsOuter)) return BaseObjectHandler(object, kObjectBounds, flags, parameter);
  LongRect b = ObjectBounds(object);
  // A line width of 20 grows each side by 10 + 320 = 330. The sum is made in 64 bits so that
  // bounds near the LONG limits do not wrap before HeldToLong brings them back.
  const std::int64_t grow = std::int64_t{object->attributes.lineWidth} / 2 + kLineBoundsSlack;
  b = LongRect{HeldToLong(b.left - grow), HeldToLong(b.top - grow), HeldToLong(b.right + grow),
               HeldToLong(b.bottom + grow)};
  // Conversion comes after the growth because both the width and the slack are in view units.
  if (flags & kObjectBoundsInDc) {
    const RECT dc = ObjectViewRectToDc(b);
    b = LongRect{dc.left, dc.top, dc.right, dc.bottom};
  }
  *out = b;
  return 0;
}

// Rounds one component of a unit vector to -1, 0 or 1, so that the pair picks one of eight
// directions. A direction 10 degrees off an axis has components of about 0.17 and 0.98, giving 0
// and 1.
int OffsetStep(double component) {
  if (component > kSectorBound) return 1;
  if (component < -kSectorBound) return -1;
  return 0;
}

void DrawSegment(HDC dc, POINT a, POINT b, POINT by) {
  MoveToEx(dc, a.x + by.x, a.y + by.y, nullptr);
  LineTo(dc, b.x + by.x, b.y + by.y);
}

// The line along its diagonal: once, or for the double style twice, one pixel to each side.
void DrawLineObject(HDC dc, const RECT& r, bool rising, WORD style) {
  POINT top{};
  POINT bottom{};
  LineEnds(r, rising, &top, &bottom);
  if (style != kLineStyleDoubleFrame) {
    DrawSegment(dc, top, bottom, POINT{0, 0});
    return;
  }
  // The offset runs at right angles to the line. From (0, 0) to (300, 400) the length is 500 and
  // the normal (-0.8, 0.6), so the steps are -1 and 1: one stroke shifts left and down, the other
  // right and up.
  const double dx = static_cast<double>(bottom.x) - top.x;
  const double dy = static_cast<double>(bottom.y) - top.y;
  const double length = std::hypot(dx, dy);
  // A point is its own sector: a vertical line.
  const double nx = length > 0 ? -dy / length : 1.0;
  const double ny = length > 0 ? dx / length : 0.0;
  // The DC is mapped to twips, so one pixel has to be given as its size in twips.
  const LONG p = PixelTwips();
  const POINT side{OffsetStep(nx) * p, OffsetStep(ny) * p};
  DrawSegment(dc, top, bottom, side);
  DrawSegment(dc, top, bottom, POINT{-side.x, -side.y});
}

LRESULT LinePaint(ViewObjectEntry* object, DWORD flags) {
  if (HiddenHere(object, flags) || !DrawingDC) return 0;
  HDC dc = DrawingDC;
  const RECT r = ObjectViewRectToDc(ObjectBounds(object));
  SelectDrawAttributes(object->attributes, 0, 0);
  const int mode = GetBkMode(dc);
  // In OPAQUE mode GDI fills the gaps of a broken pen with the background colour; transparent mode
  // leaves what lies beneath visible. The old mode is put back at the end because the DC is
  // shared.
  if (mode == OPAQUE) SetBkMode(dc, TRANSPARENT);
  const DrawAttributes& a = object->attributes;
  // The shadow receives the same drawing function, so it follows the same diagonal as the line
  // drawn over it.
  DrawLineShadow(object, r, Rising(object), &DrawLineObject);
  DrawLineObject(dc, r, Rising(object), a.lineStyle);
  if (mode == OPAQUE) SetBkMode(dc, OPAQUE);
  return 0;
}

RECT HandleAround(POINT p) {
  return RECT{p.x - kHandleHalf, p.y - kHandleHalf, p.x + kHandleHalf, p.y + kHandleHalf};
}

// Inverting makes the drawing its own undo: a second call over the same position removes the
// handles. Where the two squares of a short line overlap, the pixels are inverted twice and look
// unchanged.
void DrawLineHandles(ViewObjectEntry* object) {
  if (!DrawingDC) return;
  POINT top{};
  POINT bottom{};
  LineEnds(ObjectViewRectToDc(ObjectBounds(object)), Rising(object), &top, &bottom);
  for (const POINT& end : {top, bottom}) {
    const RECT square = HandleAround(end);
    InvertRect(DrawingDC, &square);
  }
}

LRESULT LineHandleHit(ViewObjectEntry* object, LPARAM parameter) {
  POINT top{};
  POINT bottom{};
  LineEnds(ObjectViewRectToDc(ObjectBounds(object)), Rising(object), &top, &bottom);
  const POINT p = PointOf(parameter);
  const RECT topSquare = HandleAround(top);
  const RECT bottomSquare = HandleAround(bottom);
  // The top end is tested first, so it wins where the squares of a short line overlap.
  if (PtInRect(&topSquare, p)) return Rising(object) ? kTopHandleRising : kTopHandleFalling;
  if (PtInRect(&bottomSquare, p)) return Rising(object) ? kBottomHandleRising : kBottomHandleFalling;
  return 0;
}

// While records are laid out across and the rectangle tool is chosen, every shape's outline is the
// plain rectangle the tool will make. Answers whether it drew that.
bool OutlineAsToolRectangle(const RECT& r) {
  const ViewState* state = GetCurrentViewState();
  if (!state || !(state->displayFlags & kViewColumnArrangement) || ObjectToolKind() != kObjectKindRectangle)
    return false;
  // Drawn with whatever pen is selected, so callers choose the outline pen before calling.
  Rectangle(DrawingDC, r.left, r.top, r.right, r.bottom);
  return true;
}

void LineOutline(ViewObjectEntry* object, const LongRect* rect) {
  if (!rect || !DrawingDC) return;
  OutlinePen(object->attributes, 0);
  const RECT r = ObjectViewRectToDc(*rect);
  if (OutlineAsToolRectangle(r)) return;
  // The outline is a single stroke even for a double line, because the solid style is passed
  // instead of the object's own.
  DrawLineObject(DrawingDC, r, Rising(object), kLineStyleSolid);
}

// Has the form the tracking routines call back with. Sending the message leads back through
// LineHandler to LineOutline.
void OutlineLineByMessage(ViewObjectEntry* object, const LongRect& rect) {
  SendObjectMessage(object, kObjectOutline, 0, reinterpret_cast<LPARAM>(&rect));
}

WORD Solid(WORD style) {
  return IsFrameStyle(style) ? kLineStyleSolid : style;
}

LRESULT LineAttributes(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  auto* block = reinterpret_cast<DrawAttributes*>(parameter);
  if (!block) return 0;
  if (flags & kObjectSetFlag) {
    // The style is corrected in a copy, so the caller's block stays as it was and can be applied
    // to further objects of a selection.
    DrawAttributes change = *block;
    change.lineStyle = Solid(change.lineStyle);
    return BaseObjectHandler(object, kObjectAttributes, flags, reinterpret_cast<LPARAM>(&change));
  }
  // The base fills the block first; correcting the style before that would be overwritten.
  const LRESULT answer = BaseObjectHandler(object, kObjectAttributes, flags, parameter);
  block->lineStyle = Solid(block->lineStyle);
  return answer;
}

LRESULT LineLine(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  auto* block = reinterpret_cast<DrawAttributes*>(parameter);
  if (!block) return 0;
  if (flags & kObjectSetFlag) {
    object->attributes.lineWidth = block->lineWidth;
    if (IsFrameStyle(block->lineStyle)) object->attributes.lineStyle = kLineStyleSolid;
    return 0;
  }
  block->lineWidth = object->attributes.lineWidth;
  if (IsFrameStyle(object->attributes.lineStyle)) block->lineStyle = kLineStyleSolid;
  // A read answers the block's own address, which is not zero, while a set answers 0.
  return parameter;
}

LRESULT LineCreate(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if (!(flags & kLineCreationWithStart)) {
    const LRESULT made = BaseObjectHandler(object, kObjectCreate, 0, parameter);
    // Creation without a start point has no direction to go by, so the line falls from the
    // top-left.
    object->flagWord = static_cast<WORD>(object->flagWord & ~kLineRisingBit);
    return made;
  }
  const auto* creation = reinterpret_cast<const LineCreation*>(parameter);
  if (!creation) return 0;
  // The base works on a copy; SetDiagonal then compares the start with the rectangle exactly as it
  // was given.
  LongRect rect = creation->rect;
  // If the base fails, the diagonal is left alone and the failure is passed on as 0.
  if (!BaseObjectHandler(object, kObjectCreate, 0, reinterpret_cast<LPARAM>(&rect))) return 0;
  SetDiagonal(object, creation->rect, creation->start);
  object->flagLong = 0;
  return 1;
}

// Drawn from the press to the release: the press is the fixed corner of the track.
LRESULT LineCreateByDrawing(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  auto* tracking = reinterpret_cast<ObjectTracking*>(parameter);
  if (tracking) tracking->handle = static_cast<WORD>(tracking->handle | kTrackingHandleExtraBit);
  const LongRect* drawn =
      TrackSizeOutline(&OutlineLineByMessage, nullptr, object, tracking, static_cast<WORD>(flags));
  // Nothing is created while the drag is still running, or when it ends without a rectangle of
  // some size.
  if (!(flags & kObjectTrackEnded) || !drawn || !ViewRectHasSize(*drawn) || !tracking) return 0;
  // A press at (500, 100) released at (100, 300) gives the rectangle (100, 100, 500, 300) with its
  // top-right corner fixed, so the line rises.
  const LineCreation creation{*drawn, tracking->fixedCorner};
  return SendObjectMessage(object, kObjectCreate, kLineCreationWithStart,
                           reinterpret_cast<LPARAM>(&creation));
}

LRESULT LineResizeTracking(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  auto* tracking = reinterpret_cast<ObjectTracking*>(parameter);
  if (!tracking) return 0;
  tracking->handle = static_cast<WORD>(tracking->handle | kTrackingHandleExtraBit);
  const LRESULT answer = BaseObjectHandler(object, kObjectResizeTracking, flags, parameter);
  // The answer is the address of the final rectangle only once the track has ended, so it is read
  // as one only then.
  if (answer && (flags & kObjectTrackEnded)) {
    const auto* rect = reinterpret_cast<const LongRect*>(answer);
    // Dragging an end past the fixed one can turn the line over. With (100, 100) fixed and the
    // other end moved to (-100, 300), the fixed point becomes the top-right corner and a falling
    // line now rises.
    SetDiagonal(object, *rect, tracking->fixedCorner);
  }
  return answer;
}

}  // namespace

// Painting, hit tests and the kind all come from the base, whose default shape serves the
// rectangle unchanged.
LRESULT RectangleHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (message == kObjectFonts) return 0;
  return BaseObjectHandler(object, message, flags, parameter);
}

// Messages without a case here reach the base with their flags and parameter untouched; a null
// object is answered with 0 before any case reads it.
LRESULT EllipseHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (!object) return 0;
  switch (message) {
    case kObjectPaint: {
      if (HiddenHere(object, flags) || !DrawingDC) return 0;
      const RECT rect = ObjectViewRectToDc(ObjectBounds(object));
      SelectDrawAttributes(object->attributes, 0, 0);
      DrawShapeShadow(object, rect, &EllipseShape);
      DrawEllipseFrame(DrawingDC, rect, object->attributes);
      return 0;
    }
    case kObjectHitTest:
      return EllipseHit(object, flags, parameter);
    case kObjectOutline:
      if (const auto* rect = reinterpret_cast<const LongRect*>(parameter); rect && DrawingDC) {
        // The pen is selected before OutlineAsToolRectangle, which draws with it when it takes
        // over the outline.
        OutlinePen(object->attributes, 0);
        const RECT r = ObjectViewRectToDc(*rect);
        if (!OutlineAsToolRectangle(r)) Ellipse(DrawingDC, r.left, r.top, r.right, r.bottom);
      }
      return 0;
    case kObjectGetKind:
      return kObjectKindEllipse;
    case kObjectFonts:
      return 0;
    default:
      return BaseObjectHandler(object, message, flags, parameter);
  }
}

LRESULT RoundRectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (!object) return 0;
  switch (message) {
    case kObjectPaint:
      return RoundRectPaint(object, flags);
    case kObjectHitTest:
      return RoundRectHit(object, flags, parameter);
    case kObjectOutline:
      if (const auto* rect = reinterpret_cast<const LongRect*>(parameter); rect && DrawingDC) {
        OutlinePen(object->attributes, 0);
        const RECT r = ObjectViewRectToDc(*rect);
        // The corner size is worked out anew from the dragged rectangle, so the rounding changes
        // as the outline grows or shrinks.
        const LONG c = CornerSize(r);
        if (!OutlineAsToolRectangle(r)) RoundRect(DrawingDC, r.left, r.top, r.right, r.bottom, c, c);
      }
      return 0;
    case kObjectGetKind:
      return kObjectKindRoundRect;
    case kObjectFonts:
      return 0;
    default:
      return BaseObjectHandler(object, message, flags, parameter);
  }
}

LRESULT LineHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (!object) return 0;
  switch (message) {
    case kObjectCreate:
      return LineCreate(object, flags, parameter);
    case kObjectPaint:
      return LinePaint(object, flags);
    case kObjectHitTest:
      return LineHit(object, flags, parameter);
    case kObjectBounds:
      return LineBounds(object, flags, parameter);
    case kObjectMoveTracking:
      // Two values are packed in the flags: 0x00050102 passes 2 from the low byte and 5 from the
      // high word.
      return ObjectTrackDragOutline(&OutlineLineByMessage, parameter, object, LOBYTE(flags), HIWORD(flags),
                                    ObjectBounds(object));
    case kObjectAttributes:
      return LineAttributes(object, flags, parameter);
    case kObjectCreateByDrawing:
      return LineCreateByDrawing(object, flags, parameter);
    case kObjectResizeTracking:
      return LineResizeTracking(object, flags, parameter);
    case kObjectSelectionHandles:
      DrawLineHandles(object);
      return 0;
    case kObjectHandleHitTest:
      return LineHandleHit(object, parameter);
    case kObjectOutline:
      LineOutline(object, reinterpret_cast<const LongRect*>(parameter));
      return 0;
    case kObjectGetKind:
      return kObjectKindLine;
    case kObjectRead: {
      // The style can be corrected only after the base has read the record. A document that stores
      // a bevelled style thus gives a solid line from the start.
      const LRESULT status = BaseObjectHandler(object, message, flags, parameter);
      object->attributes.lineStyle = Solid(object->attributes.lineStyle);
      return status;
    }
    case kObjectFonts:
      return 0;
    case kObjectLine:
      return LineLine(object, flags, parameter);
    default:
      return BaseObjectHandler(object, message, flags, parameter);
  }
}
