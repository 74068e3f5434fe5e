// The base object handler: what every view object does alike, and all a record does whose kind has
// no handler of its own (it then reports itself as a rectangle). Every kind's chain ends here.
//
// An object is its stored rectangle, against the origin of its panel, with its drawing attributes,
// its flag word and flag long, three attached macros and a named style. It paints as a framed,
// shadowed rectangle, is hit on its area (a transparent one only on its frame), shows four
// exclusive-or handles when selected, and keeps its common part in the document stream and on the
// clipboard as the same 56 bytes (the clipboard's rectangle absolute, the stream's against the panel).
//
// The base talks to the object itself wherever a kind may answer differently: the bounds a hit test
// or an invalidation uses, whether it is transparent, whether it is hidden in this output, the
// rectangle it is set to. It reaches the view windows only through the calls they install
// (objectviewcalls.h) and the DCs and windows of the current view (viewcontext.h).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewblocks.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "resource/macros/macrorun.h"
#include "user.h"
#include "utils/buffers.h"
#include "utils/docstream.h"
#include "utils/measures.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/objectarithmetic.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectstyles.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"

namespace {

// The common part as stored and as copied to the clipboard.
inline constexpr DWORD kCommonPartSize = 56;

// The revisions the stored common part changed at: the font size was stored doubled before the
// first; the text and shadow colours, the line style, the flag long and the macros came with the
// others; before the last the flag long kept only its bits 0 and 31.
inline constexpr WORD kRevisionFontSizeHalved = 10;
inline constexpr WORD kRevisionTextAndShadow = 28;
inline constexpr WORD kRevisionLineStyle = 29;
inline constexpr WORD kRevisionFlagLong = 40;
inline constexpr WORD kRevisionMacros = 41;
inline constexpr WORD kRevisionWholeFlagLong = 54;
inline constexpr DWORD kOldFlagLongBits = 0x80000001;
// Before the line style was stored, these line colours stood for the two bevelled frames.
inline constexpr DWORD kOldSunkenFrameColour = 0xDF000000;
inline constexpr DWORD kOldRaisedFrameColour = 0xBF000000;

// The font flag word's weight (hundreds, bits 7 to 10) and its bold bit, which older files set alone.
inline constexpr WORD kFontWeightBits = 0x0780;
inline constexpr WORD kFontWeightShift = 7;
inline constexpr WORD kFontBoldBit = 0x0001;
inline constexpr WORD kNormalWeight = 4;
inline constexpr WORD kBoldWeight = 7;

// The pens of the frames, in pixels: the bevels' and the double frame's widths.
inline constexpr LONG kBevelPenPixels = 5;
inline constexpr LONG kDoubleFramePenPixels = 3;

// A selection handle: this square (view-DC units) around each corner, one pixel length outside it.
inline constexpr RECT kHandleSquare{-40, -40, 40, 40};
inline constexpr int kHandleCount = 4;

// What kObjectSizeForWidth is asked while an object is sized: its extra height and least width.
inline constexpr DWORD kSizeForLines = 10;

// The frame's redisplay: the style command with this parameter.
inline constexpr LPARAM kRedisplay = 1;

// --- Small arithmetic ------------------------------------------------------------------------------

LongRect LongRectOf(const RECT& r) {
  return LongRect{r.left, r.top, r.right, r.bottom};
}

RECT RectOf(const LongRect& r) {
  return RECT{r.left, r.top, r.right, r.bottom};
}

POINT PointOf(LPARAM parameter) {
  const auto packed = static_cast<DWORD>(parameter);
  return POINT{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))};
}

bool Holds(const RECT& r, POINT p) {
  return PtInRect(&r, p) != FALSE;
}

// --- Asking the object itself ----------------------------------------------------------------------

LongRect AskBounds(ViewObjectEntry* object, DWORD flags) {
  LongRect bounds{};
  SendObjectMessage(object, kObjectBounds, flags, reinterpret_cast<LPARAM>(&bounds));
  return bounds;
}

RECT AskDcBounds(ViewObjectEntry* object, DWORD flags) {
  return RectOf(AskBounds(object, flags | kObjectBoundsInDc));
}

bool AsksTransparent(ViewObjectEntry* object) {
  return SendObjectMessage(object, kObjectTransparent, 0, 0) != 0;
}

void OutlineByMessage(ViewObjectEntry* object, const LongRect& rect) {
  SendObjectMessage(object, kObjectOutline, 0, reinterpret_cast<LPARAM>(&rect));
}

// --- Bounds ----------------------------------------------------------------------------------------

// The pen's width in device pixels across and down: a solid line's width through the DC's mapping (at
// least one pixel), the bevels' and the double frame's own, one pixel for the dashed and dotted lines.
POINT PenPixels(const DrawAttributes& a) {
  switch (a.lineStyle) {
    case kLineStyleSolid: {
      const LONG length = ObjectViewLengthToDc(a.lineWidth);
      POINT ends[2] = {{0, 0}, {length, length}};
      if (DrawingDC) LPtoDP(DrawingDC, ends, 2);
      return POINT{std::max<LONG>(1, std::abs(ends[1].x - ends[0].x)),
                   std::max<LONG>(1, std::abs(ends[1].y - ends[0].y))};
    }
    case kLineStyleSunkenFrame:
    case kLineStyleRaisedFrame:
      return POINT{kBevelPenPixels, kBevelPenPixels};
    case kLineStyleDoubleFrame:
      return POINT{kDoubleFramePenPixels, kDoubleFramePenPixels};
    default:
      return POINT{1, 1};
  }
}

void Inflate(LongRect* r, std::int64_t dx, std::int64_t dy) {
  *r = LongRect{HeldToLong(r->left - dx), HeldToLong(r->top - dy), HeldToLong(r->right + dx),
                HeldToLong(r->bottom + dy)};
}

LongRect BaseBounds(ViewObjectEntry* object, DWORD flags) {
  LongRect bounds = ObjectBounds(object);
  if (flags & (kObjectBoundsOuter | kObjectBoundsInner)) {
    const POINT pen = PenPixels(object->attributes);
    const std::int64_t pixel = ObjectDcLengthToView(HeldToShort(PixelTwips()));
    if (flags & kObjectBoundsOuter) Inflate(&bounds, pen.x / 2 * pixel, pen.y / 2 * pixel);
    if (flags & kObjectBoundsInner) Inflate(&bounds, -((pen.x + 1) / 2) * pixel, -((pen.y + 1) / 2) * pixel);
  }
  if (flags & kObjectBoundsInDc) bounds = LongRectOf(ObjectViewRectToDc(bounds));
  return bounds;
}

// --- Hit tests ---------------------------------------------------------------------------------------

LRESULT HitTest(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if (ObjectPanelOriginUnset()) return 0;
  switch (flags) {
    case kObjectHitPoint: {
      const POINT point = PointOf(parameter);
      if (!Holds(AskDcBounds(object, kObjectBoundsOuter), point)) return 0;
      if (!AsksTransparent(object)) return 1;
      // A transparent object is hit on its frame only.
      return Holds(AskDcBounds(object, kObjectBoundsInner), point) ? 0 : 1;
    }
    case kObjectHitOverlap: {
      const auto* rect = reinterpret_cast<const LongRect*>(parameter);
      if (!rect || !TestRectsOverlap(*rect, AskBounds(object, kObjectBoundsOuter))) return 0;
      if (!AsksTransparent(object)) return 1;
      const RECT corners = ObjectViewRectToDc(*rect);
      const RECT inner = AskDcBounds(object, kObjectBoundsInner);
      const bool bothInside = Holds(inner, POINT{corners.left, corners.top}) &&
                              Holds(inner, POINT{corners.right, corners.bottom});
      return bothInside ? 0 : 1;
    }
    case kObjectHitEnclosed: {
      const auto* rect = reinterpret_cast<const LongRect*>(parameter);
      if (!rect) return 0;
      const LongRect b = AskBounds(object, 0);
      const LogicalRect outer{rect->left, rect->top, rect->right, rect->bottom};
      const LogicalRect inner{b.left, b.top, b.right, b.bottom};
      return IsLogicalRectInside(&outer, &inner);
    }
    default:
      return AsksTransparent(object) ? 1 : 0;
  }
}

// --- Painting and feedback -----------------------------------------------------------------------------

BOOL RectangleShape(HDC dc, int left, int top, int right, int bottom) {
  return Rectangle(dc, left, top, right, bottom);
}

LRESULT Paint(ViewObjectEntry* object, DWORD flags) {
  if ((flags & kObjectPaintSkipHidden) && SendObjectMessage(object, kObjectNonPrinting, kObjectQueryFlag, 0))
    return 0;
  const RECT rect = ObjectViewRectToDc(ObjectBounds(object));
  SelectDrawAttributes(object->attributes, 0, 0);
  DrawShapeShadow(object, rect, &RectangleShape);
  DrawObjectFrame(DrawingDC, rect, object->attributes);
  return 0;
}

// A records-across view shows the record body's objects packed; outside text mode they have no handles.
bool HandlesHidden(const ViewObjectEntry* object) {
  const ViewState* state = GetCurrentViewState();
  return state && (state->displayFlags & kViewColumnArrangement) &&
         object->placement.kind == kPlacementRepeatedBody && !(state->displayFlags & kViewNoDataInDesign);
}

// The handle squares in their order: top-left, top-right, bottom-left, bottom-right.
void HandleSquares(ViewObjectEntry* object, RECT (&squares)[kHandleCount]) {
  const RECT b = AskDcBounds(object, 0);
  const LONG p = PixelTwips();
  const POINT corners[kHandleCount] = {{b.left - p, b.top - p},
                                       {b.right + p, b.top - p},
                                       {b.left - p, b.bottom + p},
                                       {b.right + p, b.bottom + p}};
  for (int i = 0; i < kHandleCount; ++i)
    squares[i] = RECT{corners[i].x + kHandleSquare.left, corners[i].y + kHandleSquare.top,
                      corners[i].x + kHandleSquare.right, corners[i].y + kHandleSquare.bottom};
}

void DrawHandles(ViewObjectEntry* object) {
  if (HandlesHidden(object) || !DrawingDC) return;
  RECT squares[kHandleCount];
  HandleSquares(object, squares);
  for (const RECT& square : squares) InvertRect(DrawingDC, &square);
}

LRESULT HitHandle(ViewObjectEntry* object, LPARAM parameter) {
  RECT squares[kHandleCount];
  HandleSquares(object, squares);
  const POINT point = PointOf(parameter);
  for (int i = 0; i < kHandleCount; ++i)
    if (Holds(squares[i], point)) return i + 1;
  return 0;
}

void Invalidate(ViewObjectEntry* object, DWORD flags) {
  if (!(flags & kObjectInvalidateFlag) || !CurrentViewWindow) return;
  RECT area = AskDcBounds(object, kObjectBoundsOuter);
  ExtendRectForShadow(object, &area);
  if (CurrentViewDC) {
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    LPtoDP(CurrentViewDC, corners, 2);
    area = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  InvalidateRect(CurrentViewWindow, &area, TRUE);
}

void DrawOutline(ViewObjectEntry* object, const LongRect* rect) {
  if (!rect || !DrawingDC) return;
  OutlinePen(object->attributes, 0);
  const RECT r = ObjectViewRectToDc(*rect);
  Rectangle(DrawingDC, r.left, r.top, r.right, r.bottom);
}

// The interior inverted while a button is held; drawn again it is put back.
void PressFeedback(ViewObjectEntry* object) {
  if (CurrentViewWindow) UpdateWindow(CurrentViewWindow);
  if (!DrawingDC) return;
  const RECT inner = AskDcBounds(object, kObjectBoundsInner);
  const int saved = SaveDC(DrawingDC);
  SelectObject(DrawingDC, GetStockObject(BLACK_BRUSH));
  SelectObject(DrawingDC, GetStockObject(NULL_PEN));
  SetROP2(DrawingDC, R2_NOTXORPEN);
  Rectangle(DrawingDC, inner.left, inner.top, inner.right, inner.bottom);
  RestoreDC(DrawingDC, saved);
}

// --- Tracking ------------------------------------------------------------------------------------------

// The corners of a sizing: the one opposite the grabbed handle stays.
void ChooseCorners(const LongRect& b, WORD handle, POINT* fixed, POINT* moving) {
  switch (handle & ~kTrackingHandleExtraBit) {
    case 2:
    case 5:
      *fixed = POINT{b.left, b.bottom};
      *moving = POINT{b.right, b.top};
      break;
    case 3:
      *fixed = POINT{b.right, b.top};
      *moving = POINT{b.left, b.bottom};
      break;
    case 4:
      *fixed = POINT{b.left, b.top};
      *moving = POINT{b.right, b.bottom};
      break;
    default:
      *fixed = POINT{b.right, b.bottom};
      *moving = POINT{b.left, b.top};
      break;
  }
}

// The corners and bounds become the tracking state; in a records-across view an object of the
// record body is sized within its record instance (in text mode only vertically).
void PrepareResizeTracking(ViewObjectEntry* object, ObjectTracking* tracking, POINT fixed, POINT moving,
                           const LongRect& bounds) {
  tracking->fixedCorner = fixed;
  tracking->movingCorner = moving;
  tracking->bounds = bounds;
  const ViewState* state = GetCurrentViewState();
  if (!state || !(state->displayFlags & kViewColumnArrangement) ||
      object->placement.kind != kPlacementRepeatedBody)
    return;
  LongRect area{};
  if (!ObjectAreaWithin(object, &tracking->limit, &area)) return;
  if (state->displayFlags & kViewNoDataInDesign) {
    tracking->limit.top = area.top;
    tracking->limit.bottom = area.bottom;
  } else {
    tracking->limit = area;
  }
}

LRESULT ResizeTracking(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  auto* tracking = reinterpret_cast<ObjectTracking*>(parameter);
  if (!tracking) return 0;
  auto phase = static_cast<WORD>(flags);
  if (flags & kObjectTrackFirst) {
    SelectDrawAttributes(object->attributes, 0, 0);
    const LongRect bounds = ObjectBounds(object);
    POINT fixed{};
    POINT moving{};
    ChooseCorners(bounds, tracking->handle, &fixed, &moving);
    PrepareResizeTracking(object, tracking, fixed, moving, bounds);
    phase = kTrackMove;
  }
  return reinterpret_cast<LRESULT>(
      TrackSizeOutline(&OutlineByMessage, &SnapResizeToLines, object, tracking, phase));
}

LRESULT CreateByDrawing(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  auto* tracking = reinterpret_cast<ObjectTracking*>(parameter);
  const LongRect* drawn =
      TrackSizeOutline(&OutlineByMessage, nullptr, object, tracking, static_cast<WORD>(flags));
  if (!(flags & kObjectTrackEnded) || !drawn || !ViewRectHasSize(*drawn)) return 0;
  LongRect rect = *drawn;
  return SendObjectMessage(object, kObjectCreate, 0, reinterpret_cast<LPARAM>(&rect));
}

// --- Placing, setting and moving the rectangle -------------------------------------------------------

void SetRect(ViewObjectEntry* object, DWORD flags, const LongRect& given) {
  constexpr DWORD kPartial = kObjectSetRectLeft | kObjectSetRectTop | kObjectSetRectRight |
                             kObjectSetRectBottom | kObjectSetRectWidth | kObjectSetRectHeight;
  if ((flags & kObjectSetRectWhole) || !(flags & kPartial)) {
    ObjectSetBounds(object, given);
    return;
  }
  LongRect r = ObjectBounds(object);
  if (flags & kObjectSetRectLeft) r.left = given.left;
  if (flags & kObjectSetRectTop) r.top = given.top;
  if (flags & kObjectSetRectRight) r.right = given.right;
  if (flags & kObjectSetRectBottom) r.bottom = given.bottom;
  if (flags & kObjectSetRectWidth) r.right = HeldToLong(std::int64_t{given.right} + r.left);
  if (flags & kObjectSetRectHeight) r.bottom = HeldToLong(std::int64_t{given.bottom} + r.top);
  if (const ViewRecord* view = CurrentViewRecord()) {
    POINT topLeft{r.left, r.top};
    POINT bottomRight{r.right, r.bottom};
    ClampPointToRect(view->pageRect, &topLeft);
    ClampPointToRect(view->pageRect, &bottomRight);
    r = LongRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
  ObjectSetBounds(object, r);
}

LRESULT PlaceInPanel(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  LongRect rect{};
  ObjectPlacement* placement = nullptr;
  if (flags & kObjectPlaceAtRectFlag) {
    auto* request = reinterpret_cast<ObjectPlaceRequest*>(parameter);
    if (!request) return 0;
    rect = request->rect;
    placement = &request->placement;
  } else {
    placement = reinterpret_cast<ObjectPlacement*>(parameter);
    rect = object->rect;
  }
  if (!placement) return 0;
  const auto centreX = static_cast<LONG>((std::int64_t{rect.left} + rect.right) / 2);
  const auto centreY = static_cast<LONG>((std::int64_t{rect.top} + rect.bottom) / 2);
  PanelPlacement found{};
  if (!ObjectFindPanel(centreX, centreY, &found) || found.kind == kPlacementBody) return 0;
  // The whole repeating panel places its objects in its record line.
  if (found.kind == kPlacementRepeatingPanel) found.kind = kPlacementRepeatedBody;
  placement->kind = found.kind;
  placement->layout = found.layout;
  SelectObjectPanelOrigin(placement);
  SendObjectMessage(object, kObjectSetRect, flags ? kObjectSetRectPlaced : 0,
                    reinterpret_cast<LPARAM>(&rect));
  return 1;
}

void MoveBy(ViewObjectEntry* object, const POINT* by) {
  if (!by) return;
  LongRect bounds = ObjectBounds(object);
  const ViewRecord* view = CurrentViewRecord();
  ObjectConstrainMove(&bounds, by->x, by->y, view ? &view->pageRect : nullptr);
  ObjectSetBounds(object, bounds);
}

// The rectangle the object is to take: moved, not resized.
void Align(ViewObjectEntry* object, ObjectAlignRequest* request) {
  if (!request) return;
  const LongRect b = ObjectBounds(object);
  const std::int64_t width = std::int64_t{b.right} - b.left;
  const std::int64_t height = std::int64_t{b.bottom} - b.top;
  std::int64_t left = b.left;
  std::int64_t top = b.top;
  const BYTE across = request->horizontal;
  const BYTE down = request->vertical;
  if (across & kAlignToGrid) {
    POINT topLeft{b.left, b.top};
    POINT bottomRight{b.right, b.bottom};
    POINT centre{HeldToLong((std::int64_t{b.left} + b.right) / 2),
                 HeldToLong((std::int64_t{b.top} + b.bottom) / 2)};
    SnapToGrid(nullptr, &topLeft);
    SnapToGrid(nullptr, &bottomRight);
    SnapToGrid(nullptr, &centre);
    if (down & kAlignToTop)
      top = topLeft.y;
    else if (down & kAlignToMiddle)
      top = centre.y - height / 2;
    else if (down & kAlignToBottom)
      top = bottomRight.y - height;
    if (across & kAlignToLeft)
      left = topLeft.x;
    else if (across & kAlignToCentre)
      left = centre.x - width / 2;
    else if (across & kAlignToRight)
      left = bottomRight.x - width;
  } else {
    const LongRect& t = request->target;
    const bool distribute = request->distribute != 0 && request->running;
    if (down & kAlignToTop)
      top = t.top;
    else if (down & kAlignToMiddle)
      top = t.top + (std::int64_t{t.bottom} - t.top) / 2 + (std::int64_t{b.top} - b.bottom) / 2;
    else if (down & kAlignToBottom)
      top = std::int64_t{t.bottom} - height;
    else if ((down & kAlignDistributeDown) && distribute)
      top = std::int64_t{request->running->y} + request->result.bottom;
    if (across & kAlignToLeft)
      left = t.left;
    else if (across & kAlignToCentre)
      left = t.left + (std::int64_t{t.right} - t.left) / 2 + (std::int64_t{b.left} - b.right) / 2;
    else if (across & kAlignToRight)
      left = std::int64_t{t.right} - width;
    else if (across >= kAlignDistributeAcross && distribute)
      left = std::int64_t{request->running->x} + request->result.right;
  }
  request->result =
      LongRect{HeldToLong(left), HeldToLong(top), HeldToLong(left + width), HeldToLong(top + height)};
}

// --- Flags, macros, commands ------------------------------------------------------------------------

DWORD ChangeBits(DWORD bits, DWORD flags, DWORD given) {
  if (flags & kObjectSetFlag) return bits | given;
  if (flags & kObjectClearFlag) return bits & ~given;
  return bits;
}

// The print preview shows what prints: there a non-printing object is hidden unless it asks to be
// shown in the preview. A print job draws the same paged layout, on the printer's DC: a pane's paint
// may draw on the window's own DC, so the DC's kind tells the two apart, not which DC it is.
bool InPrintPreview() {
  const ViewState* state = GetCurrentViewState();
  return state && (state->displayFlags & kViewFixedCopy) && !IsFindMode(state) && DrawingDC &&
         GetDeviceCaps(DrawingDC, TECHNOLOGY) != DT_RASPRINTER;
}

LRESULT PrintFlag(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  WORD bit = kObjectNonPrintingBit;
  if (message == kObjectSlidesLeft) bit = kObjectSlidesLeftBit;
  if (message == kObjectSlidesUp) bit = kObjectSlidesUpBit;
  if (message == kObjectGrows) bit = kObjectGrowsBit;
  if (message == kObjectNonPrinting && (flags & kObjectQueryFlag) && InPrintPreview())
    return (object->flagWord & kObjectNonPrintingBit) && !(object->flagLong & kObjectShowInPreviewBit) ? 1
                                                                                                       : 0;
  const WORD before = object->flagWord & bit;
  if (flags & kObjectSetFlag)
    object->flagWord =
        parameter ? static_cast<WORD>(object->flagWord | bit) : static_cast<WORD>(object->flagWord & ~bit);
  return before;
}

LRESULT AttachedMacros(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  const auto given = static_cast<DWORD>(parameter);
  if (flags & kObjectSetFlag) {
    if (HIWORD(given) < kObjectMacroEvents) object->macros[HIWORD(given)] = LOWORD(given);
    return 0;
  }
  if ((flags & kObjectQueryFlag) && parameter >= 0 && parameter < kObjectMacroEvents)
    return object->macros[parameter];
  return 0;
}

void RunMacro(const ViewObjectEntry* object, DWORD event) {
  if (event >= kObjectMacroEvents || object->macros[event] == 0) return;
  QueueMacro(GetCurrentDocumentData(), static_cast<WORD>(object->macros[event] - 1));
}

// Commands the base allows on any object: the edit commands while nothing is edited in place, the
// object pop-ups, the first fill, line, shadow and width entries; Fast Format and the first macro
// entry always.
LRESULT CommandState(DWORD command, LPARAM editData) {
  if (HIWORD(command) != 0) return 0;
  switch (LOWORD(command)) {
    case IDM_FIRST_OBJECT_POPUP:
    case IDM_FIRST_OBJECT_POPUP + 1:
    case IDM_FIRST_OBJECT_POPUP + 2:
    case IDM_CUT:
    case IDM_COPY:
    case IDM_PASTE:
    case IDM_CLEAR:
    case IDM_FIRST_FILL_COLOR:
    case IDM_FIRST_LINE_COLOR:
    case IDM_FIRST_SHADOW_COLOR:
    case IDM_FIRST_LINE_WIDTH:
      return editData == 0 ? 1 : 0;
    case IDM_FAST_FORMAT:
    case IDM_FIRST_ATTACH_MACRO:
      return 1;
    default:
      return 0;
  }
}

LRESULT Colour(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  DrawAttributes& a = object->attributes;
  if (flags & kObjectSetFlag) {
    const auto colour = static_cast<DWORD>(parameter);
    if (flags & kObjectColourFill) a.fillColour = colour;
    if (flags & kObjectColourLine) a.lineColour = colour;
    if (flags & kObjectColourText) a.textColour = colour;
    if (flags & kObjectColourShadow) a.shadowColour = colour;
    return 0;
  }
  switch (flags & 0xF) {
    case kObjectColourFill:
      return a.fillColour;
    case kObjectColourLine:
      return a.lineColour;
    case kObjectColourText:
      return a.textColour;
    case kObjectColourShadow:
      return a.shadowColour;
    default:
      return 0;
  }
}

LRESULT NamedStyle(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if (flags & kObjectQueryFlag) return object->namedStyle;
  if (!CurrentViewRecord()) return 0;
  const auto style = static_cast<LONG>(parameter);
  if (static_cast<SHORT>(HIWORD(static_cast<DWORD>(style))) < -1) return 0;
  ApplyNamedStyleToObject(object, style);
  object->namedStyle = style;
  return 0;
}

// --- Fonts ---------------------------------------------------------------------------------------------

// A new font keeps the object's number of text lines: its height changes by the lines' difference.
void ChangeFontKeepingLines(ViewObjectEntry* object, const FontSpec& font) {
  if (!DrawingDC) {
    object->attributes.font = font;
    return;
  }
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  const LONG before = SelectedLineHeight();
  const LongRect inner = AskBounds(object, kObjectBoundsInner);
  const std::int64_t innerHeight = std::int64_t{inner.bottom} - inner.top;
  object->attributes.font = font;
  if (before <= 0) return;
  const std::int64_t lines = (innerHeight + before / 2) / before;
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  const LONG after = SelectedLineHeight();
  LongRect bounds = ObjectBounds(object);
  bounds.bottom = HeldToLong(bounds.bottom + lines * after - innerHeight);
  SendObjectMessage(object, kObjectSetRect, 0, reinterpret_cast<LPARAM>(&bounds));
}

LRESULT Fonts(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if (flags & kObjectLabelFlag) return 0;
  auto* font = reinterpret_cast<FontSpec*>(parameter);
  if (flags & kObjectQueryFlag) {
    if (font) *font = object->attributes.font;
    return 1;
  }
  if ((flags & kObjectSetFlag) && font) ChangeFontKeepingLines(object, *font);
  return 1;
}

void CountFaces(ViewObjectEntry* object, FaceUsage* usage) {
  if (!usage || !SendObjectMessage(object, kObjectFonts, 0, 0)) return;
  if (static_cast<SHORT>(object->attributes.font.face) >= 0) usage->Mark(object->attributes.font.face);
}

// --- The stored and clipboard forms ---------------------------------------------------------------------

// The 56 bytes, little-endian, in the order they are stored.
void EncodeCommonPart(const ViewObjectEntry& object, const LongRect& rect, BYTE* out) {
  const DrawAttributes& a = object.attributes;
  WriteLE32(out + 0, static_cast<DWORD>(rect.left));
  WriteLE32(out + 4, static_cast<DWORD>(rect.top));
  WriteLE32(out + 8, static_cast<DWORD>(rect.right));
  WriteLE32(out + 12, static_cast<DWORD>(rect.bottom));
  WriteLE32(out + 16, a.lineColour);
  WriteLE32(out + 20, a.fillColour);
  WriteLE32(out + 24, a.textColour);
  WriteLE32(out + 28, a.shadowColour);
  WriteLE16(out + 32, a.lineWidth);
  WriteLE16(out + 34, a.lineStyle);
  WriteLE32(out + 36, a.font.size);
  WriteLE16(out + 40, a.font.face);
  WriteLE16(out + 42, a.font.flags);
  WriteLE16(out + 44, object.flagWord);
  WriteLE32(out + 46, object.flagLong);
  WriteLE16(out + 50, object.macros[0]);
  WriteLE16(out + 52, object.macros[1]);
  WriteLE16(out + 54, object.macros[2]);
}

void DecodeCommonPart(const BYTE* in, ViewObjectEntry* object) {
  DrawAttributes& a = object->attributes;
  object->rect = LongRect{static_cast<LONG>(ReadLE32(in + 0)), static_cast<LONG>(ReadLE32(in + 4)),
                          static_cast<LONG>(ReadLE32(in + 8)), static_cast<LONG>(ReadLE32(in + 12))};
  a.lineColour = ReadLE32(in + 16);
  a.fillColour = ReadLE32(in + 20);
  a.textColour = ReadLE32(in + 24);
  a.shadowColour = ReadLE32(in + 28);
  a.lineWidth = ReadLE16(in + 32);
  a.lineStyle = ReadLE16(in + 34);
  a.font.size = ReadLE32(in + 36);
  a.font.face = ReadLE16(in + 40);
  a.font.flags = ReadLE16(in + 42);
  object->flagWord = ReadLE16(in + 44);
  object->flagLong = ReadLE32(in + 46);
  object->macros[0] = ReadLE16(in + 50);
  object->macros[1] = ReadLE16(in + 52);
  object->macros[2] = ReadLE16(in + 54);
}

// The stream's values one after another; after the first failure nothing more is read.
class FieldReader {
 public:
  void Long(DWORD* value) {
    if (m_status == 0) m_status = ReadStreamLong(value);
  }
  void Long(LONG* value) {
    DWORD raw = 0;
    Long(&raw);
    if (m_status == 0) *value = static_cast<LONG>(raw);
  }
  void Word(WORD* value) {
    if (m_status == 0) m_status = ReadStreamShort(value);
  }
  void Byte(BYTE* value) {
    if (m_status == 0) m_status = ReadStreamByte(value);
  }
  int Status() const { return m_status; }

 private:
  int m_status = 0;
};

// A weight older files left out: normal, or bold when the bold bit says so.
WORD WithWeight(WORD fontFlags) {
  if (fontFlags & kFontWeightBits) return fontFlags;
  const WORD weight = (fontFlags & kFontBoldBit) ? kBoldWeight : kNormalWeight;
  return static_cast<WORD>(fontFlags | (weight << kFontWeightShift));
}

// Reads what the document's version stores into a copy of the object, which takes it only when all
// of it came: 0, or the read's status.
int ReadCommonPart(ViewObjectEntry* object) {
  ViewObjectEntry read = *object;
  DrawAttributes& a = read.attributes;
  FieldReader in;
  in.Long(&read.rect.left);
  in.Long(&read.rect.top);
  in.Long(&read.rect.right);
  in.Long(&read.rect.bottom);
  in.Long(&a.lineColour);
  in.Long(&a.fillColour);
  if (VersionAtLeast(kRevisionTextAndShadow)) {
    in.Long(&a.textColour);
    in.Long(&a.shadowColour);
  } else {
    a.textColour = a.lineColour;
    a.shadowColour = kNoColour;
  }
  in.Word(&a.lineWidth);
  if (VersionAtLeast(kRevisionLineStyle)) {
    in.Word(&a.lineStyle);
  } else {
    a.lineStyle = kLineStyleSolid;
    if (a.lineColour == kOldSunkenFrameColour || a.lineColour == kOldRaisedFrameColour) {
      a.lineStyle = a.lineColour == kOldSunkenFrameColour ? kLineStyleSunkenFrame : kLineStyleRaisedFrame;
      a.lineColour = 0;
    }
  }
  in.Long(&a.font.size);
  in.Word(&a.font.face);
  in.Word(&a.font.flags);
  a.font.flags = WithWeight(a.font.flags);
  in.Word(&read.flagWord);
  read.flagLong = 0;
  if (VersionAtLeast(kRevisionFlagLong)) {
    in.Long(&read.flagLong);
    if (!VersionAtLeast(kRevisionWholeFlagLong)) read.flagLong &= kOldFlagLongBits;
  }
  if (VersionAtLeast(kRevisionMacros)) {
    for (WORD& macro : read.macros) in.Word(&macro);
  } else {
    BYTE low = 0;
    in.Byte(&low);
    read.macros[0] = 0;
    read.macros[1] = 0;
    read.macros[2] = low;
  }
  if (!VersionAtLeast(kRevisionFontSizeHalved))
    a.font.size = static_cast<DWORD>(static_cast<LONG>(a.font.size) / 2);
  if (in.Status() != 0) return in.Status();
  read.namedStyle = kNoNamedStyle;
  *object = read;
  return 0;
}

int WriteCommonPart(const ViewObjectEntry& object, ArchiveStream* stream) {
  ArchiveStream straight;
  if (!stream) {
    InitArchiveStream(FALSE, &straight);
    stream = &straight;
  }
  BYTE bytes[kCommonPartSize];
  EncodeCommonPart(object, object.rect, bytes);
  return StreamWriteBytes(stream, bytes, kCommonPartSize)->status;
}

LRESULT CopyToClipboard(ViewObjectEntry* object, GrowBuffer* buffer) {
  if (!buffer) return 0;
  BYTE bytes[kCommonPartSize];
  EncodeCommonPart(*object, ObjectBounds(object), bytes);
  return AppendToGrowBuffer(buffer, bytes, kCommonPartSize);
}

// A block too short for the common part leaves the object as it was.
LRESULT PasteFromClipboard(ViewObjectEntry* object, MemoryReader* reader) {
  if (!reader) return 0;
  BYTE bytes[kCommonPartSize];
  if (ReadMemoryStream(reader, bytes, kCommonPartSize) == 0) return 0;
  DecodeCommonPart(bytes, object);
  return 1;
}

// --- Creating ------------------------------------------------------------------------------------------

LRESULT Create(ViewObjectEntry* object, const LongRect* rect) {
  if (rect) ObjectSetBounds(object, *rect);
  if (const ViewRecord* view = CurrentViewRecord()) object->attributes = view->defaults;
  object->flagWord = 0;
  object->flagLong = 0;
  std::fill(std::begin(object->macros), std::end(object->macros), WORD{0});
  object->namedStyle = kNoNamedStyle;
  return 1;
}

}  // namespace

void SnapResizeToLines(const LongRect* limit, POINT* moving, const POINT* fixed, ViewObjectEntry* object) {
  if (!moving || !object) return;
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  std::int64_t line = SelectedLineHeight();
  LongRect size{};
  std::int64_t extra = 0;
  std::int64_t least = 0;
  if (SendObjectMessage(object, kObjectSizeForWidth, kSizeForLines, reinterpret_cast<LPARAM>(&size)) == 0) {
    line = 0;
  } else {
    extra = std::int64_t{size.bottom} - size.top;
    if (SendObjectMessage(object, kObjectGetKind, 0, 0) == kObjectKindText && size.right != size.left)
      least = ObjectDcLengthToView(HeldToShort(size.right - size.left));
  }
  SnapToGrid(limit, moving);
  // A font height of 0 gives no lines to snap to.
  if (line <= 0 || !fixed) return;
  std::int64_t dy = std::int64_t{moving->y} - fixed->y;
  const std::int64_t dx = std::int64_t{moving->x} - fixed->x;
  if (extra != 0) {
    if (dy < 0) extra = -std::abs(extra);
    if (dy >= 0) extra = std::abs(extra);
    dy = std::abs(dy) >= std::abs(extra) ? dy - extra : 0;
  }
  if (least != 0) {
    if (std::abs(dx) >= least) {
      least = 0;
    } else {
      least = (dx < 0 ? -least : least) - dx;
    }
  }
  std::int64_t lines = (line / 2 + dy) / line;
  if (extra == 0 && lines == 0) lines = dy >= 0 ? 1 : -1;
  if (extra < 0 && lines > 0) lines = 0;
  moving->y = HeldToLong(fixed->y + lines * line + extra);
  moving->x = HeldToLong(moving->x + least);
  if (limit) ClampPointToRect(*limit, moving);
}

LRESULT BaseObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (!object) return 0;
  switch (message) {
    case kObjectCreate:
      return Create(object, reinterpret_cast<const LongRect*>(parameter));
    case kObjectDestroy:
      object->handler = nullptr;
      return 0;
    case kObjectPaint:
      return Paint(object, flags);
    case kObjectHitTest:
      return HitTest(object, flags, parameter);
    case kObjectBounds:
      if (auto* out = reinterpret_cast<LongRect*>(parameter)) *out = BaseBounds(object, flags);
      return 0;
    case kObjectMoveTracking:
      return ObjectTrackDragOutline(&OutlineByMessage, parameter, object, LOBYTE(flags), HIWORD(flags),
                                    ObjectBounds(object));
    case kObjectAttributes: {
      auto* block = reinterpret_cast<DrawAttributes*>(parameter);
      if (!block) return 0;
      if (!(flags & kObjectSetFlag)) {
        *block = object->attributes;
        return 1;
      }
      ApplyAttributeChange(&object->attributes, *block, LOWORD(flags), HIWORD(flags));
      return 0;
    }
    case kObjectCreateByDrawing:
      return CreateByDrawing(object, flags, parameter);
    case kObjectResizeTracking:
      return ResizeTracking(object, flags, parameter);
    case kObjectInvalidate:
      Invalidate(object, flags);
      return 0;
    case kObjectSelectionHandles:
      DrawHandles(object);
      return 0;
    case kObjectHandleHitTest:
      return HitHandle(object, parameter);
    case kObjectOutline:
      DrawOutline(object, reinterpret_cast<const LongRect*>(parameter));
      return 0;
    case kObjectSetRect:
      if (const auto* rect = reinterpret_cast<const LongRect*>(parameter)) SetRect(object, flags, *rect);
      return 0;
    case kObjectRefresh:
      if (flags & kObjectRefreshQuiet) return 0;
      if (MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, kRedisplay);
      return 1;
    case kObjectGetKind:
      return kObjectKindRectangle;
    case kObjectRead:
      return ReadCommonPart(object);
    case kObjectWrite:
      return WriteCommonPart(*object, reinterpret_cast<ArchiveStream*>(parameter));
    case kObjectDataSize:
      return kCommonPartSize;
    case kObjectPlaceInPanel:
      return PlaceInPanel(object, flags, parameter);
    case kObjectTransparent:
      return (object->attributes.fillColour >> 24) == 0xFF ? 1 : 0;
    case kObjectAlign:
      Align(object, reinterpret_cast<ObjectAlignRequest*>(parameter));
      return 1;
    case kObjectCopy:
      return CopyToClipboard(object, reinterpret_cast<GrowBuffer*>(parameter));
    case kObjectPaste:
      return PasteFromClipboard(object, reinterpret_cast<MemoryReader*>(parameter));
    case kObjectRunMacro:
      RunMacro(object, flags);
      return 0;
    case kObjectPressFeedback:
      PressFeedback(object);
      return 0;
    case kObjectAttachedMacros:
      return AttachedMacros(object, flags, parameter);
    case kObjectCommandState:
      return CommandState(flags, parameter);
    case kObjectFlagWord:
      object->flagWord = static_cast<WORD>(ChangeBits(object->flagWord, flags, LOWORD(parameter)));
      return object->flagWord;
    case kObjectNonPrinting:
    case kObjectSlidesLeft:
    case kObjectSlidesUp:
    case kObjectGrows:
      return PrintFlag(object, message, flags, parameter);
    case kObjectFonts:
      return Fonts(object, flags, parameter);
    case kObjectGetFlagWord:
      return object->flagWord;
    case kObjectMapFaces:
      if (const auto* faces = reinterpret_cast<const FaceMapping*>(parameter))
        object->attributes.font.face = faces->Map(object->attributes.font.face);
      return 0;
    case kObjectCountFaces:
      CountFaces(object, reinterpret_cast<FaceUsage*>(parameter));
      return 0;
    case kObjectMoveBy:
      MoveBy(object, reinterpret_cast<const POINT*>(parameter));
      return 0;
    case kObjectResolvePlacement:
      if (auto* placement = reinterpret_cast<ObjectPlacement*>(parameter))
        placement->layout = LayoutAt(CurrentViewRecord(), placement->layoutIndex);
      return 0;
    case kObjectNamedStyle:
      return NamedStyle(object, flags, parameter);
    case kObjectColour:
      return Colour(object, flags, parameter);
    case kObjectLine: {
      auto* block = reinterpret_cast<DrawAttributes*>(parameter);
      if (!block) return 0;
      if (flags & kObjectSetFlag) {
        object->attributes.lineWidth = block->lineWidth;
        object->attributes.lineStyle = block->lineStyle;
        return 0;
      }
      block->lineWidth = object->attributes.lineWidth;
      block->lineStyle = object->attributes.lineStyle;
      return parameter;
    }
    case kObjectDoubleFontSize:
      object->attributes.font.size =
          static_cast<DWORD>(HeldToLong(std::int64_t{static_cast<LONG>(object->attributes.font.size)} * 2));
      return 0;
    case kObjectFlagLong:
      object->flagLong = ChangeBits(object->flagLong, flags, static_cast<DWORD>(parameter));
      return object->flagLong;
    default:
      return 0;
  }
}
