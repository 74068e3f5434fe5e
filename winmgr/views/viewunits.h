// View units: positions on a view are held in 1/16 twip (23040 to the inch), and the view state's
// scale word gives the view units per twip of the view DC (16 is 100 %). The view DC is mapped to
// twips whatever the zoom. The scroll position names the page shown at the top of the pane and the
// offsets within it; the scroll origin, which every view-to-DC conversion subtracts, is that
// position moved by the DC offset. Every conversion works on the current view and answers by value,
// so that nested conversions never overwrite one another's results.
#pragma once

#include <cstdint>

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/program/viewcontext.h"
#include "wintypes.h"

// View units to the inch.
inline constexpr LONG kViewUnitsPerInch = 23040;
inline constexpr int kZoomSteps = 5;
// 200 %, 100 %, 75 %, 50 %, 25 %.
inline constexpr WORD ViewZoomTable[kZoomSteps] = {8, 16, 21, 32, 64};

// The neighbouring entry of the table towards a larger (ZoomInStep) or smaller picture; the scale
// itself at either end.
WORD ZoomInStep(WORD scale);
WORD ZoomOutStep(WORD scale);
// The percentage a scale shows as (21 shows as 75).
WORD ZoomPercent(WORD scale);
// The scale word of the table's entry (0 to 4); 100 % for any other index.
WORD GetScaleTableEntry(int index);

// A point in view units.
struct ViewPoint {
  LONG x;
  LONG y;
};

// The most a view-DC coordinate reaches either way: results beyond it stop there, never wrap.
inline constexpr LONG kDcCoordinateLimit = 32767;

// The view-DC coordinate of a view value against an origin at a scale (never 0): the distance plus
// half the scale, divided toward zero, so positive distances round half up and negative ones
// toward zero; held within ±32767. Inline, as painting converts every rectangle it draws.
inline SHORT ViewToDcAtScale(LONG value, LONG origin, WORD scale) {
  // The distance in 64 bits: a damaged view's values may lie anywhere in their range. One that
  // leaves 32 bits is far beyond the limit whatever the scale.
  std::int64_t d = std::int64_t{value} - origin + (scale >> 1);
  d = d < INT32_MIN ? INT32_MIN : (d > INT32_MAX ? INT32_MAX : d);
  LONG q = static_cast<LONG>(d) / LONG{scale};
  q = q < -kDcCoordinateLimit ? -kDcCoordinateLimit : (q > kDcCoordinateLimit ? kDcCoordinateLimit : q);
  return static_cast<SHORT>(q);
}

// A view shown as printed pages (the paged layout of the preview), outside find mode.
inline bool ShowsPagedLayout(const ViewState* state) {
  return state && (state->displayFlags & kViewFixedCopy) && !IsFindMode(state);
}

// A view value as a view-DC coordinate against the origin, at the current scale.
SHORT ScaleViewToDc(LONG value, LONG origin);
// A view length in view-DC units.
SHORT ScaleViewLengthToDc(LONG length);
// A view-DC length in view units.
LONG ScaleDcToView(SHORT length);
// A view rectangle in view-DC units: x against the scroll origin's x, y against its y.
RECT ScaleViewRectToDc(const LongRect& rect);
// The same at 100 % whatever the current scale, each value (v - origin + 8) / 16 in its low 16 bits.
RECT ScaleViewRectToDcUnzoomed(const LongRect& rect);
// A view-DC rectangle in view units, spread to the columns while SpreadDcRects is set.
LongRect ScaleDcRectToView(const RECT& rect);
// A view-DC point in view units, spread to the columns while SpreadDcRects is set.
ViewPoint ScaleDcPointToView(POINT point);
// A view-DC point as a place on the page it falls on: counted from the first page shown, a point
// more than a page height below a page's top lies on the next (one exactly a page height below
// stays on the earlier page).
RecordPoint DcPointToRecordPoint(POINT point);
// A place on a page as a view point: pages after the first shown one lie a page height apart.
ViewPoint RecordPointToView(const RecordPoint& point);
// A view point as a view-DC point against the scroll origin.
POINT ViewToWindowPoint(ViewPoint point);
POINT RecordPointToWindow(const RecordPoint& point);
// The x and y of a view point as view-DC lengths.
POINT ViewPointToDcLengths(ViewPoint point);
// A view point rounded to whole device pixels of the view DC, so that scrolling moves whole pixels.
ViewPoint SnapToDevicePixels(ViewPoint point);

// Stores the current view's DC offset (view-DC units) and recomputes its scroll origin.
void SetViewDcOffset(SHORT x, SHORT y);
// Recomputes the current view's scroll origin from its scroll position, DC offset and scale.
void UpdateViewOrigin();

// The pane's client area in view-DC units. A report in browse mode outside the paged layout (or in
// find mode) draws its page header and footer fixed in the pane: they are taken off the area.
RECT GetViewClientRect();
// The content area of a page of the view: between the page header and footer, or the title page's
// on a view's title page; the whole page strip of a report or chart in browse mode outside the
// paged layout (or in find mode). Page 0 is the page the design shows.
LongRect GetViewRecordContentRect(const ViewRecord* view, WORD page);
// The same of the current view record (an empty rectangle without one).
LongRect GetViewContentRect(WORD page);

// Multi-column layouts. While the painter draws records across, the column it draws (1-based; 0
// otherwise). In design mode the columns are shown packed side by side: while SpreadObjectRects is
// set object rectangles, and while SpreadDcRects is set DC-to-view conversions, are spread out to
// the columns they fall in.
extern WORD ColumnBeingDrawn;
extern WORD SpreadObjectRects;
extern WORD SpreadDcRects;
// Each edge of a rectangle moved out by the gaps between the page columns before the packed
// column it falls in.
LongRect SpreadRectToColumns(const LongRect& rect);
// A point of the packed columns spread out the same way; a point left of the body counts as on its
// left edge.
ViewPoint SpreadPointToColumns(ViewPoint point);
// A rectangle moved into ColumnBeingDrawn: by whole page pitches when it moves with its column, by
// the gaps when the column is one the rectangle spans, else left out of sight.
LongRect ShiftRectToColumn(const LongRect& rect, bool movesWithColumn);

// Where the panels keep the origin of the panel being drawn or hit-tested, against which object
// rectangles are stored. The panels install it; until then objects lie against the page's corner.
using PanelOriginSource = ViewPoint (*)();
// Installs the source (null: none); answers the previous one.
PanelOriginSource SetPanelOriginSource(PanelOriginSource source);
// An object's rectangle in view units: its stored rectangle moved by the panel origin and,
// while drawing columns, into the column (or spread to the columns while SpreadObjectRects is set).
LongRect GetObjectBounds(ViewObjectEntry* object);
// Stores an absolute rectangle as the object's, against the panel origin.
void SetObjectBounds(ViewObjectEntry* object, const LongRect& rect);
// The DC rectangle of an object of a view window (1-based index in the view's design page), for an
// embedded object's site: the window's view current for it with the object's panel origin, the
// view current before put back. An empty rectangle when the window has no view or no such object.
RECT ObjectDcRect(HWND viewWindow, WORD objectIndex);

// Recomputes the current view's scroll origin from its scroll position and DC offset, keeps the
// position inside the view and repaints the pane.
void ApplyScrollPosition();
