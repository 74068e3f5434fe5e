/*
 * Converts between view coordinates, which are long values in the document's layout, and the short
 * ones of the view's device context, and works out page, column and object rectangles on top of
 * that. The conversions take no window but read the current view's scale and scroll origin, so a
 * caller makes the right view current first, as ObjectDcRect does. UpdateViewOrigin derives that
 * origin from the scroll position and the DC offset and has to run after either, or the scale,
 * changes. The column globals and the panel origin source further shift what the rectangle
 * functions answer.
 */
#include "winmgr/views/viewunits.h"

#include "datamgr/documents/viewobjectcalls.h"
#include "gdi.h"
#include "user.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewstatus.h"

// The 1-based column now being drawn, 0 when none is. While set, GetObjectBounds shifts objects to
// that column and ignores SpreadObjectRects.
WORD ColumnBeingDrawn = 0;
// Nonzero makes GetObjectBounds open the gaps between columns in the bounds it returns.
WORD SpreadObjectRects = 0;
// Nonzero does the same for rectangles and points coming from the DC.
WORD SpreadDcRects = 0;

namespace {

// Supplies the origin that stored object rectangles are relative to; null means an origin of 0, 0.
PanelOriginSource g_panelOrigin = nullptr;

// Finds exact entries, else -1. The zoom steps read the table as rising in scale, and a larger
// scale is a smaller picture.
int ZoomIndex(WORD scale) {
  for (int i = 0; i < kZoomSteps; ++i)
    if (ViewZoomTable[i] == scale) return i;
  return -1;
}

// Where the view record keeps its page geometry: the page, body and printable rectangles; the page
// pitch (across, down); the page header, page footer, title-page header and title-page footer.
const LongRect& PageRect(const ViewRecord* view) {
  return view->pageRect;
}
const LongRect& BodyRect(const ViewRecord* view) {
  return view->bodyRect;
}
LONG PageWidth(const ViewRecord* view) {
  return view->pagePitch.cx;
}
LONG PageHeight(const ViewRecord* view) {
  return view->pagePitch.cy;
}
// The values index the record's pageAreas, so they must keep step with the order stored there.
enum PageArea { kPageHeader = 0, kPageFooter = 1, kTitleHeader = 2, kTitleFooter = 3 };
const LongRect& AreaRect(const ViewRecord* view, PageArea area) {
  return view->pageAreas[area];
}

// Sums that wrap as the view's 32-bit arithmetic does instead of overflowing.
LONG WrapAdd(LONG a, LONG b) {
  // Signed overflow is undefined in C++, so the sum is made in unsigned arithmetic and cast back.
  return static_cast<LONG>(static_cast<DWORD>(a) + static_cast<DWORD>(b));
}
LONG WrapMul(LONG a, LONG b) {
  return static_cast<LONG>(static_cast<DWORD>(a) * static_cast<DWORD>(b));
}

// The scroll origin the conversions subtract: none without a current view.
LONG OriginX(const ViewState* state) {
  return state ? state->scrollOriginX : 0;
}
LONG OriginY(const ViewState* state) {
  return state ? state->scrollOriginY : 0;
}

// Browse (or find) mode of a view of one of the kinds outside the paged layout: its page header and
// footer stand fixed in the pane.
bool BrowsesOutsidePages(const ViewState* state) {
  return state && (state->modeWord & kViewModeBrowse) && !(state->modeWord & kViewModeDesign) &&
         !ShowsPagedLayout(state);
}

// The packed column an x falls in: counted from the body's left in body widths, none before it.
LONG PackedColumn(LONG x, LONG bodyLeft, LONG bodyWidth) {
  // The width must be above 0, which the callers check. With a body from 500 and 9000 wide, x 9499
  // is column 0 and 9500 is column 1. The 64-bit difference cannot overflow.
  const std::int64_t c = (std::int64_t{x} - bodyLeft) / bodyWidth;
  return c < 0 ? 0 : static_cast<LONG>(c > INT32_MAX ? INT32_MAX : c);
}

SHORT UnzoomedDc(LONG value, LONG origin) {
  // Fixed at 16 view units to a DC unit, whatever the zoom; the 8 rounds to the nearest. 100 units
  // past the origin give 6, 104 give 7.
  const std::int64_t d = std::int64_t{value} - origin + 8;
  return static_cast<SHORT>(static_cast<WORD>(static_cast<DWORD>(d / 16)));
}

// The way back from the DC: coordinate times scale plus origin, so 10 at scale 16 with origin 500
// is 660. Coordinates are cut to signed 16 bits first.
ViewPoint ScaledPoint(const ViewState* state, POINT point) {
  const LONG scale = ViewStateScale(state);
  return ViewPoint{WrapAdd(static_cast<SHORT>(point.x) * scale, OriginX(state)),
                   WrapAdd(static_cast<SHORT>(point.y) * scale, OriginY(state))};
}

}  // namespace

// Moves one entry towards the smaller scale and stays put at the first entry.
WORD ZoomInStep(WORD scale) {
  const int i = ZoomIndex(scale);
  if (i > 0) return ViewZoomTable[i - 1];
  if (i == 0) return scale;
  // A scale between entries goes to the next larger picture.
  for (int k = kZoomSteps - 1; k >= 0; --k)
    if (ViewZoomTable[k] < scale) return ViewZoomTable[k];
  return ViewZoomTable[0];
}

WORD ZoomOutStep(WORD scale) {
  const int i = ZoomIndex(scale);
  if (i >= 0 && i < kZoomSteps - 1) return ViewZoomTable[i + 1];
  if (i == kZoomSteps - 1) return scale;
  // A scale between entries takes the next larger one, the next smaller picture; one beyond the
  // table takes the last.
  for (WORD entry : ViewZoomTable)
    if (entry > scale) return entry;
  return ViewZoomTable[kZoomSteps - 1];
}

WORD ZoomPercent(WORD scale) {
  // The division would give 76 here, so 75 is set by hand. Otherwise 16 gives 100, 32 gives 50 and
  // 8 gives 200; a scale of 0 counts as 100 and is kept out of the division.
  if (scale == 21) return 75;
  return scale ? static_cast<WORD>(1600 / scale) : WORD{100};
}

WORD GetScaleTableEntry(int index) {
  return index >= 0 && index < kZoomSteps ? ViewZoomTable[index] : kViewScaleFull;
}

SHORT ScaleViewToDc(LONG value, LONG origin) {
  return ViewToDcAtScale(value, origin, CurrentViewScale());
}

SHORT ScaleViewLengthToDc(LONG length) {
  // A length has no position, so the scroll origin is left out.
  return ViewToDcAtScale(length, 0, CurrentViewScale());
}

LONG ScaleDcToView(SHORT length) {
  return LONG{length} * LONG{CurrentViewScale()};
}

RECT ScaleViewRectToDc(const LongRect& rect) {
  const ViewState* state = GetCurrentViewState();
  const WORD scale = ViewStateScale(state);
  const LONG x = OriginX(state);
  const LONG y = OriginY(state);
  // Each edge is converted by itself, so two rectangles that share an edge in the view share it in
  // the DC too, without a gap from rounding widths.
  return RECT{ViewToDcAtScale(rect.left, x, scale), ViewToDcAtScale(rect.top, y, scale),
              ViewToDcAtScale(rect.right, x, scale), ViewToDcAtScale(rect.bottom, y, scale)};
}

RECT ScaleViewRectToDcUnzoomed(const LongRect& rect) {
  const ViewState* state = GetCurrentViewState();
  const LONG x = OriginX(state);
  const LONG y = OriginY(state);
  return RECT{UnzoomedDc(rect.left, x), UnzoomedDc(rect.top, y), UnzoomedDc(rect.right, x),
              UnzoomedDc(rect.bottom, y)};
}

LongRect ScaleDcRectToView(const RECT& rect) {
  const ViewState* state = GetCurrentViewState();
  const ViewPoint topLeft = ScaledPoint(state, POINT{rect.left, rect.top});
  const ViewPoint bottomRight = ScaledPoint(state, POINT{rect.right, rect.bottom});
  const LongRect view{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  return SpreadDcRects ? SpreadRectToColumns(view) : view;
}

ViewPoint ScaleDcPointToView(POINT point) {
  const ViewPoint view = ScaledPoint(GetCurrentViewState(), point);
  if (!SpreadDcRects) return view;
  // Goes through the rectangle version as an empty rectangle, so a point moves exactly as a
  // rectangle's corner there would. SpreadPointToColumns differs: it first pulls x up to the
  // body's left.
  const LongRect spread = SpreadRectToColumns(LongRect{view.x, view.y, view.x, view.y});
  return ViewPoint{spread.left, spread.top};
}

RecordPoint DcPointToRecordPoint(POINT point) {
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  const ViewPoint at = ScaleDcPointToView(point);
  RecordPoint result{state ? state->scrollPosition.page : WORD{1}, 0, at.x, at.y};
  const LONG height = view ? PageHeight(view) : 0;
  if (height > 0 && result.y > height) {
    // As many whole pages as leave y at most one page height.
    const LONG pages = (result.y - 1) / height;
    result.y -= pages * height;
    result.page = static_cast<WORD>(result.page + static_cast<DWORD>(pages));
  }
  return result;
}

ViewPoint RecordPointToView(const RecordPoint& point) {
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  const WORD first = state ? state->scrollPosition.page : WORD{1};
  // The signed 16-bit difference lets a page before the first one shown give a negative offset:
  // page 2 with first page 5 is three page heights up.
  const auto pages = static_cast<SHORT>(static_cast<WORD>(point.page - first));
  return ViewPoint{point.x, WrapAdd(point.y, WrapMul(pages, view ? PageHeight(view) : 0))};
}

POINT ViewToWindowPoint(ViewPoint point) {
  const ViewState* state = GetCurrentViewState();
  const WORD scale = ViewStateScale(state);
  return POINT{ViewToDcAtScale(point.x, OriginX(state), scale),
               ViewToDcAtScale(point.y, OriginY(state), scale)};
}

POINT RecordPointToWindow(const RecordPoint& point) {
  return ViewToWindowPoint(RecordPointToView(point));
}

POINT ViewPointToDcLengths(ViewPoint point) {
  const WORD scale = CurrentViewScale();
  return POINT{ViewToDcAtScale(point.x, 0, scale), ViewToDcAtScale(point.y, 0, scale)};
}

ViewPoint SnapToDevicePixels(ViewPoint point) {
  // One device pixel of the view DC in its twips, measured as the distance between two pixels so
  // that the DC's origins do not count.
  POINT pixel[2] = {{0, 0}, {1, 1}};
  LONG pixelX = TwipsPerPixel;
  LONG pixelY = TwipsPerPixel;
  // Without a DC, or if the conversion fails, TwipsPerPixel stands in for the measured size.
  if (CurrentViewDC && DPtoLP(CurrentViewDC, pixel, 2)) {
    pixelX = pixel[1].x - pixel[0].x;
    pixelY = pixel[1].y - pixel[0].y;
  }
  const LONG scale = CurrentViewScale();
  // A size of 0 or below is taken as 1, which keeps the divisions below from dividing by zero.
  const LONG sx = scale * (pixelX > 0 ? pixelX : 1);
  const LONG sy = scale * (pixelY > 0 ? pixelY : 1);
  // Adds half a step, then cuts to a multiple. With scale 16 and 15 twips to the pixel the step is
  // 240, so 500 becomes 480.
  return ViewPoint{static_cast<LONG>((std::int64_t{sx / 2} + point.x) / sx * sx),
                   static_cast<LONG>((std::int64_t{sy / 2} + point.y) / sy * sy)};
}

// The offset is in DC units and is scaled up before it is added: scroll 1000, scale 16 and offset
// -10 give an origin of 840.
void UpdateViewOrigin() {
  ViewState* state = GetCurrentViewState();
  if (!state) return;
  const LONG scale = ViewStateScale(state);
  state->scrollOriginX = WrapAdd(state->scrollPosition.x, scale * state->dcOffsetX);
  state->scrollOriginY = WrapAdd(state->scrollPosition.y, scale * state->dcOffsetY);
}

void SetViewDcOffset(SHORT x, SHORT y) {
  ViewState* state = GetCurrentViewState();
  if (!state) return;
  state->dcOffsetX = x;
  state->dcOffsetY = y;
  UpdateViewOrigin();
}

RECT GetViewClientRect() {
  RECT client{};
  if (!CurrentViewWindow) return client;
  GetClientRect(CurrentViewWindow, &client);
  // A RECT is laid out as two points, top left and bottom right, so DPtoLP converts it in one
  // call.
  if (CurrentViewDC) DPtoLP(CurrentViewDC, reinterpret_cast<POINT*>(&client), 2);
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  // The header and footer of such a report stand still in the pane, so their heights are taken off
  // what is left to scroll.
  if (view && ViewKindOf(view->kindFlags) == kViewReport && BrowsesOutsidePages(state)) {
    const LongRect& header = AreaRect(view, kPageHeader);
    const LongRect& footer = AreaRect(view, kPageFooter);
    client.top += ScaleViewLengthToDc(header.bottom - header.top);
    client.bottom -= ScaleViewLengthToDc(footer.bottom - footer.top);
  }
  return client;
}

LongRect GetViewRecordContentRect(const ViewRecord* view, WORD page) {
  if (!view) return LongRect{};
  const WORD kind = ViewKindOf(view->kindFlags);
  // The mode comes from the current view's state even if another record is passed in. In this case
  // the page areas do not matter and the rectangle is built from the page pitch.
  if ((kind == kViewReport || kind == kViewChart) && BrowsesOutsidePages(GetCurrentViewState()))
    return LongRect{PageRect(view).left, 0, PageWidth(view), PageHeight(view)};
  // Page 1 uses the title areas if the view has a title page; page 0 uses them if the design flag
  // asks for it.
  const bool titlePage = (page == 1 && (view->kindFlags & kViewHasTitlePage)) ||
                         (page == 0 && (view->kindFlags & kViewDesignShowsTitlePage));
  const LongRect& body = BodyRect(view);
  return LongRect{body.left, AreaRect(view, titlePage ? kTitleHeader : kPageHeader).bottom, body.right,
                  AreaRect(view, titlePage ? kTitleFooter : kPageFooter).top};
}

LongRect GetViewContentRect(WORD page) {
  return GetViewRecordContentRect(CurrentViewRecord(), page);
}

// Maps packed columns, laid body against body, to their places on pages a full pitch apart, by
// adding one gap for each column passed. With a body from 500, 9000 wide, and a pitch of 10000,
// the gap is 1000: x 9600 lies in column 1 and becomes 10600. The edges move separately, so a
// rectangle across two columns widens by the gap.
LongRect SpreadRectToColumns(const LongRect& rect) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view) return rect;
  const LONG left = BodyRect(view).left;
  const LONG width = BodyRect(view).right - left;
  // A body without width has no columns to spread to.
  if (width <= 0) return rect;
  const LONG gap = PageWidth(view) - width;
  LongRect spread = rect;
  spread.left = WrapAdd(spread.left, WrapMul(PackedColumn(rect.left, left, width), gap));
  spread.right = WrapAdd(spread.right, WrapMul(PackedColumn(rect.right, left, width), gap));
  return spread;
}

ViewPoint SpreadPointToColumns(ViewPoint point) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view) return point;
  const LONG left = BodyRect(view).left;
  const LONG width = BodyRect(view).right - left;
  if (width <= 0) return point;
  // Done before the column is worked out, so the result is never left of the body, barring wrap.
  point.x = std::max(point.x, left);
  const LONG gap = PageWidth(view) - width;
  point.x = WrapAdd(point.x, WrapMul(PackedColumn(point.x, left, width), gap));
  return point;
}

// Moves a rectangle to where the column being drawn needs it; top and bottom stay. An object that
// repeats moves by whole page pitches, any other by the gaps passed, provided it reaches into that
// column.
LongRect ShiftRectToColumn(const LongRect& rect, bool movesWithColumn) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view || ColumnBeingDrawn == 0) return rect;
  const LONG column = ColumnBeingDrawn - 1;
  const LONG left = BodyRect(view).left;
  const LONG width = BodyRect(view).right - left;
  LONG shift = 0;
  if (movesWithColumn) {
    shift = WrapMul(column, PageWidth(view));
  } else if (width > 0) {
    const LONG first = PackedColumn(rect.left, left, width);
    const LONG last = PackedColumn(rect.right, left, width);
    if (column < first || column > last) {
      const ViewState* state = GetCurrentViewState();
      // The object does not touch this column: its right edge is sent to minus the scroll
      // position, so it lies wholly left of the page.
      shift = WrapMul(-1, WrapAdd(rect.right, state ? state->scrollPosition.x : 0));
    } else {
      shift = WrapMul(column, PageWidth(view) - width);
    }
  }
  return LongRect{WrapAdd(rect.left, shift), rect.top, WrapAdd(rect.right, shift), rect.bottom};
}

// Returns the former source so that a caller can put it back.
PanelOriginSource SetPanelOriginSource(PanelOriginSource source) {
  const PanelOriginSource previous = g_panelOrigin;
  g_panelOrigin = source;
  return previous;
}

LongRect GetObjectBounds(ViewObjectEntry* object) {
  // The stored rectangle itself: the objects' bounds message answers from here.
  LongRect bounds = object ? object->rect : LongRect{};
  const ViewPoint origin = g_panelOrigin ? g_panelOrigin() : ViewPoint{};
  // The panel origin is added before the column steps, which need the rectangle in view
  // coordinates to tell its column.
  bounds = LongRect{WrapAdd(bounds.left, origin.x), WrapAdd(bounds.top, origin.y),
                    WrapAdd(bounds.right, origin.x), WrapAdd(bounds.bottom, origin.y)};
  if (ColumnBeingDrawn)
    return ShiftRectToColumn(bounds,
                             SendObjectMessage(object, kObjectColumnRepeat, kObjectQueryFlag, 0) != 0);
  return SpreadObjectRects ? SpreadRectToColumns(bounds) : bounds;
}

// Undoes the panel origin alone. Bounds read while a column shift or spreading was on must not be
// stored back, or the shift would become part of the object's place.
void SetObjectBounds(ViewObjectEntry* object, const LongRect& rect) {
  if (!object) return;
  const ViewPoint origin = g_panelOrigin ? g_panelOrigin() : ViewPoint{};
  object->rect = LongRect{WrapAdd(rect.left, -origin.x), WrapAdd(rect.top, -origin.y),
                          WrapAdd(rect.right, -origin.x), WrapAdd(rect.bottom, -origin.y)};
}

// Makes the given window current for the call and restores the former one at the single exit. Page
// and object numbers count from 1; one out of range gives an empty rectangle.
RECT ObjectDcRect(HWND viewWindow, WORD objectIndex) {
  HWND saved = CurrentViewWindow;
  SetCurrentView(viewWindow);
  RECT result{};
  ViewRecord* view = CurrentViewRecord();
  if (view && view->pages && view->currentPage >= 1 && view->currentPage <= view->pageCount) {
    ViewObjectTable& page = view->pages[view->currentPage - 1];
    if (objectIndex >= 1 && objectIndex <= page.count) {
      ViewObjectEntry* object = &page.entries[objectIndex - 1];
      // Comes before GetObjectBounds, which adds the panel origin in force.
      SelectObjectPanelOrigin(&object->placement);
      result = ScaleViewRectToDc(GetObjectBounds(object));
    }
  }
  SetCurrentView(saved);
  return result;
}

void ApplyScrollPosition() {
  ViewState* state = GetCurrentViewState();
  if (!state) return;
  // Clamped before UpdateViewOrigin, which would otherwise carry a negative scroll position into
  // each conversion. The whole window is then repainted.
  if (state->scrollPosition.x < 0) state->scrollPosition.x = 0;
  if (state->scrollPosition.y < 0) state->scrollPosition.y = 0;
  UpdateViewOrigin();
  if (CurrentViewWindow) InvalidateRect(CurrentViewWindow, nullptr, TRUE);
  UpdateStatusPane(kPaneZoom);
}
