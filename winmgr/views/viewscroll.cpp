// The scroll bars of a view pane and the pane's scrolling: ranges and thumbs in 320-unit steps, the
// codes of both bars, bringing a record into sight and zooming around a point.
#include "winmgr/views/viewscroll.h"

#include <algorithm>
#include <cstdlib>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/navigation.h"
#include "resource/framework/progress.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/panelscroll.h"
#include "winmgr/views/recordselection.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"

namespace {

// More pages than any view is wide: the sideways search always ends.
constexpr int kMostSidewaysPages = 256;

// The rulers of a view window: its children 20 (vertical) and 21 (horizontal).
constexpr int kVerticalRulerId = 20;
constexpr int kHorizontalRulerId = 21;
// A line of a scroll is a sixth of the visible extent.
constexpr LONG kLinesPerPage = 6;
// Pages further than this from the first shown one are reached by repainting the pane.
constexpr LONG kNearPages = 2;

// These index the state's scrollRanges, all in view units: two slots hold how far the origin may
// travel (content less visible extent, at least 0) and two hold the visible extent itself.
// ComputeRanges fills the four together.
enum ScrollRangeSlot { kHorizontalRange = 0, kVisibleWidth = 1, kVerticalRange = 2, kVisibleHeight = 3 };

// Decides how a position is read: a form scrolls by y alone over one page, while other kinds use a
// page number plus a y within that page. Without a view the answer is false.
bool IsFormLike(const ViewRecord* view) {
  return view && ViewKindOf(view->kindFlags) == kViewForm;
}

// Browse with neither design nor preview set. ContentSize and ComputeRanges test the browse bit
// alone, so they also take the browse path when another of these bits is set beside it.
bool InBrowse(const ViewState* state) {
  return (state->modeWord & (kViewModeBrowse | kViewModeDesign | kViewModePreview)) == kViewModeBrowse;
}

HWND Pane() {
  return CurrentViewWindow;
}

LONG PageHeightOf(const ViewRecord* view) {
  return view->pagePitch.cy;
}

// The content the bars scroll over, in view units.
SIZE ContentSize(const ViewState* state, const ViewRecord* view) {
  // In browse the height is the page pitch, the same length that positions are carried over by
  // from page to page; otherwise it is the bottom of the page rectangle.
  const LONG height = (state->modeWord & kViewModeBrowse) ? PageHeightOf(view) : view->pageRect.bottom;
  // The paged layout shows a view wider than its paper as its pages' sheets side by side.
  const LONG width = ShowsPagedLayout(state) ? view->pagePitch.cx * (LONG{view->extraPagesAcross} + 1)
                                             : view->pageRect.right;
  return SIZE{width, height};
}

// The range of each bar from the content and the visible area at hand.
void ComputeRanges(ViewState* state, const ViewRecord* view, const LongRect& visible) {
  const SIZE content = ContentSize(state, view);
  const LONG visibleWidth = visible.right - visible.left;
  const LONG visibleHeight = visible.bottom - visible.top;
  LONG vertical = content.cy - visibleHeight;
  // The bar of a multi-page view stands for the whole run of pages scaled down by their count, so
  // the visible height is scaled down too. With a pitch of 253440, 96000 visible and 4 pages the
  // range is 253440 - 24000 = 229440, which is what CompressedY gives for page 4 at y 157440,
  // where the last page's bottom meets the pane's.
  if ((state->modeWord & kViewModeBrowse) && !IsFormLike(view)) {
    const LONG pages = std::max<LONG>(1, state->verticalPageCount);
    vertical = content.cy - visibleHeight / pages;
  }
  state->scrollRanges[kHorizontalRange] = std::max<LONG>(0, content.cx - visibleWidth);
  state->scrollRanges[kVisibleWidth] = visibleWidth;
  state->scrollRanges[kVerticalRange] = std::max<LONG>(0, vertical);
  state->scrollRanges[kVisibleHeight] = visibleHeight;
}

// The vertical thumb's value of a position: every page's share of the bar divided by the count.
LONG CompressedY(const ViewState* state, const ViewRecord* view, WORD page, LONG y) {
  const LONG pages = IsFormLike(view) ? 1 : std::max<LONG>(1, state->verticalPageCount);
  const LONG first = std::max<LONG>(1, page);
  return (PageHeightOf(view) + pages / 2) / pages * (first - 1) + (y + pages / 2) / pages;
}

// The device pixels a DC length covers along y (or x).
int DcToDevice(int length, bool vertical) {
  if (!CurrentViewDC) return length;
  POINT p[2] = {{0, 0}, {vertical ? 0 : length, vertical ? length : 0}};
  LPtoDP(CurrentViewDC, p, 2);
  return vertical ? p[1].y - p[0].y : p[1].x - p[0].x;
}

// Moves the pane's pixels by a device distance and invalidates only what that uncovers.
void ShiftPanePixels(int dx, int dy) {
  HWND pane = Pane();
  if (!pane || (dx == 0 && dy == 0)) return;
  RECT client{};
  GetClientRect(pane, &client);
  ScrollWindowEx(pane, dx, dy, &client, &client, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
}

void InvalidatePane() {
  if (HWND pane = Pane()) InvalidateRect(pane, nullptr, TRUE);
}

// Only the bars are drawn again: the platform's redraw of a bar would repaint the client area too.
void RedrawBars(HWND pane) {
  // The rectangle is empty so that no client pixel is invalidated; the request is for the frame,
  // where the bars lie.
  const RECT none{0, 0, 0, 0};
  RedrawWindow(pane, &none, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

// An unchanged position returns early, which spares the bars a needless redraw. The platform is
// told not to redraw, and RedrawBars does it instead.
void SetThumb(HWND pane, int bar, int position, BOOL redraw) {
  if (GetScrollPos(pane, bar) == position) return;
  SetScrollPos(pane, bar, position, FALSE);
  if (redraw) RedrawBars(pane);
}

bool HasEditedObject(const ViewState* state) {
  return state->currentObject != 0;
}

// The edited object's editor is told the view moves under it (its window message WM_MOVE).
void HideEditorWhileScrolling() {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  // Page and object numbers count from 1, with 0 for no object, so both are checked against their
  // counts before 1 is taken off to index the arrays.
  if (!state || !view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  if (state->currentObject == 0 || state->currentObject > page.count) return;
  SendObjectMessage(&page.entries[state->currentObject - 1], kObjectWindowMessage, WM_MOVE,
                    reinterpret_cast<LPARAM>(state));
}

// The first and last page the pane shows.
void ShownPages(WORD* first, WORD* last) {
  const RECT client = GetViewClientRect();
  *first = DcPointToRecordPoint(POINT{client.left, client.top}).page;
  *last = DcPointToRecordPoint(POINT{client.right, client.bottom}).page;
}

}  // namespace

namespace {

// The page count the vertical bar is compressed by, estimated again; a new count sets its range and
// thumb again (the pane's pixels stay).
void FollowPageCount() {
  const ViewState* state = GetCurrentViewState();
  if (!state) return;
  const WORD before = state->verticalPageCount;
  UpdateViewPageCount(FALSE, FALSE);
  if (state->verticalPageCount == before) return;
  UpdateViewScrollBars(TRUE);
  SetScrollThumbs();
}

}  // namespace

// Recomputes the ranges in the state and gives them to the pane's bars in steps. Returns 1 when
// the step range of either bar differs from what it was on entry, otherwise 0. The thumbs are not
// placed here: a caller that changes the ranges follows with SetScrollThumbs or a forced
// SetViewScrollOrigin.
int UpdateViewScrollBars(BOOL redraw) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  HWND pane = Pane();
  if (!state || !view || !pane) return 0;
  // A grid outside preview does without the pane's bars: both are hidden, and the ranges in the
  // state stay as they were.
  if ((state->modeWord & kViewModeGrid) && !(state->modeWord & kViewModePreview)) {
    ShowScrollBar(pane, SB_BOTH, FALSE);
    return 0;
  }
  int minimum = 0;
  int oldHorizontal = 0;
  int oldVertical = 0;
  GetScrollRange(pane, SB_HORZ, &minimum, &oldHorizontal);
  GetScrollRange(pane, SB_VERT, &minimum, &oldVertical);
  RECT client{};
  GetClientRect(pane, &client);
  // Each bar that appears or goes takes room from the other's extent: a few rounds settle it.
  for (int round = 0; round < 4; ++round) {
    // The visible area is read again in each round, since setting a range can show or hide a bar
    // and so change the client area the next ranges depend on. The loop ends once the client
    // rectangle stops changing, or after four rounds should it keep switching.
    ComputeRanges(state, view, ScaleDcRectToView(GetViewClientRect()));
    SetScrollRange(pane, SB_HORZ, 0, ViewUnitsToSteps(state->scrollRanges[kHorizontalRange]), FALSE);
    SetScrollRange(pane, SB_VERT, 0, ViewUnitsToSteps(state->scrollRanges[kVerticalRange]), FALSE);
    RECT now{};
    GetClientRect(pane, &now);
    if (EqualRect(&now, &client)) break;
    client = now;
  }
  int horizontal = 0;
  int vertical = 0;
  GetScrollRange(pane, SB_HORZ, &minimum, &horizontal);
  GetScrollRange(pane, SB_VERT, &minimum, &vertical);
  if (redraw) RedrawBars(pane);
  return horizontal != oldHorizontal || vertical != oldVertical ? 1 : 0;
}

// Stores a new scroll position and places the thumbs, without moving or invalidating the pane's
// pixels; callers shift or repaint them. A null point means the top left of page 1. Because of
// snapping and clamping the stored position can differ from the one asked for, so callers measure
// the distance moved from the state afterwards.
void SetViewScrollOrigin(const RecordPoint* point, BOOL force, BOOL redraw) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return;
  RecordPoint target = point ? *point : RecordPoint{1, 0, 0, 0};
  const ViewPoint snapped = SnapToDevicePixels(ViewPoint{target.x, target.y});
  target.x = snapped.x;
  target.y = snapped.y;
  if (IsFormLike(view) || ViewKindOf(view->kindFlags) == kViewReport)
    target.x = std::clamp<LONG>(target.x, 0, state->scrollRanges[kHorizontalRange]);
  // Only a form's vertical range is a plain y. For other kinds the range is compressed over all
  // pages and would be the wrong limit for a y within one page.
  if (IsFormLike(view)) target.y = std::clamp<LONG>(target.y, 0, state->scrollRanges[kVerticalRange]);
  const RecordPoint old = state->scrollPosition;
  const bool pageChanged = old.page != target.page;
  if (HWND pane = Pane()) {
    // With force the thumbs are placed even at an unchanged position, as after a zoom, where the
    // same position can fall on another step.
    if (force || pageChanged || old.x != target.x)
      SetThumb(pane, SB_HORZ, ViewUnitsToSteps(target.x), redraw);
    if (force || pageChanged || old.y != target.y)
      SetThumb(pane, SB_VERT, ViewUnitsToSteps(CompressedY(state, view, target.page, target.y)), redraw);
  }
  state->scrollPosition = target;
  UpdateViewOrigin();
}

void SetScrollThumbs() {
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  HWND pane = Pane();
  if (!state || !view || !pane) return;
  SetThumb(pane, SB_HORZ, ViewUnitsToSteps(state->scrollPosition.x), TRUE);
  SetThumb(pane, SB_VERT,
           ViewUnitsToSteps(CompressedY(state, view, state->scrollPosition.page, state->scrollPosition.y)),
           TRUE);
}

// Turns a thumb position in steps back into view units, undoing CompressedY for views with several
// pages. Returns 1 when the thumb is at or past the end of its bar, 0 otherwise or without a view,
// state or pane.
int ThumbToOrigin(LONG* value, RecordPoint* origin, int position, BOOL horizontal) {
  const ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  HWND pane = Pane();
  if (!state || !view || !pane) return 0;
  int minimum = 0;
  int maximum = 0;
  GetScrollRange(pane, horizontal ? SB_HORZ : SB_VERT, &minimum, &maximum);
  // An empty range has a maximum of 0, which would otherwise be divided by below.
  const LONG m = std::max(1, maximum);
  if (horizontal) {
    // The units per step are rounded before multiplying, so the result can pass the range: 10000
    // units over 31 steps give 323 a step and 10013 at the end. HandleViewHScroll clamps it.
    if (value) *value = (state->scrollRanges[kHorizontalRange] + m / 2) / m * position;
    return position >= maximum ? 1 : 0;
  }
  if (value) *value = (position * state->scrollRanges[kVerticalRange] + m / 2) / m;
  // With a pitch of 253440 and 4 pages on a bar of 717 steps, position 400 gives 1600 / 717 + 1 =
  // page 3; a page is 792 steps, so 1600 - 2 * 792 = 16 steps remain, or y 5120.
  if (origin && !IsFormLike(view)) {
    const LONG pages = std::max<LONG>(1, state->verticalPageCount);
    const LONG stepsPerPage = (PageHeightOf(view) + kScrollStep / 2) / kScrollStep;
    const LONG page = std::clamp<LONG>(position * pages / m + 1, 1, pages);
    // The thumb's share of its page, spread back over the whole page.
    const LONG within = std::max<LONG>(0, position * pages - (page - 1) * stepsPerPage) * kScrollStep;
    origin->page = static_cast<WORD>(page);
    // Held below the pitch so that the position stays on the page just chosen.
    origin->y = std::min<LONG>(within, std::max<LONG>(0, PageHeightOf(view) - 1));
  }
  return position >= maximum ? 1 : 0;
}

void HandleViewHScroll(int code, int position) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return;
  RecordPoint target = state->scrollPosition;
  // Line steps follow the visible width, so they cover less of the view when zoomed in.
  const LONG sixth = state->scrollRanges[kVisibleWidth] / kLinesPerPage;
  switch (code) {
    case SB_LINELEFT:
      target.x -= sixth;
      break;
    case SB_LINERIGHT:
      target.x += sixth;
      break;
    case SB_PAGELEFT:
      target.x -= state->scrollRanges[kVisibleWidth];
      break;
    case SB_PAGERIGHT:
      target.x += state->scrollRanges[kVisibleWidth];
      break;
    case SB_THUMBPOSITION:
      ThumbToOrigin(&target.x, nullptr, position, TRUE);
      break;
    case SB_LEFT:
      target.x = 0;
      break;
    case SB_RIGHT:
      target.x = state->scrollRanges[kHorizontalRange];
      break;
    // Codes not handled here, such as thumb tracking and the end of a scroll, leave the view where
    // it is.
    default:
      return;
  }
  target.x = std::clamp<LONG>(target.x, 0, state->scrollRanges[kHorizontalRange]);
  const LONG oldX = state->scrollPosition.x;
  if (HasEditedObject(state)) HideEditorWhileScrolling();
  SetViewScrollOrigin(&target, FALSE, TRUE);
  // Measured from the position as stored, after snapping and clamping, so the pixels move as far
  // as the origin did. Scrolling right makes it negative, which moves the pixels left.
  const int dcDistance = ScaleViewLengthToDc(oldX - state->scrollPosition.x);
  ShiftPanePixels(DcToDevice(dcDistance, false), 0);
  FollowPageCount();
  if (IsFormLike(view)) RefreshPanelScrollBars();
  ScrollRulers(WM_HSCROLL, dcDistance);
  if (HWND pane = Pane()) UpdateWindow(pane);
}

// Scrolls sideways by whole pages until the x lies within the visible width. Returns 1 if it does
// at the end, 0 if the view's edge or the limit on pages stopped the search first.
int EnsurePointVisibleHorizontally(LONG left) {
  ViewState* state = GetCurrentViewState();
  if (!state) return 0;
  const auto within = [state, left] {
    const LONG from = state->scrollPosition.x;
    return left >= from && left <= from + state->scrollRanges[kVisibleWidth];
  };
  // A page at a time, as far as the pages still move the pane.
  for (int pages = 0; !within() && pages < kMostSidewaysPages; ++pages) {
    const LONG was = state->scrollPosition.x;
    HandleViewHScroll(left < was ? SB_PAGELEFT : SB_PAGERIGHT, 0);
    // At either end of the range clamping leaves the position as it was, and further pages would
    // change nothing.
    if (state->scrollPosition.x == was) break;
  }
  return within() ? 1 : 0;
}

// Works out a bar's next position without touching the bar. Known codes are clamped: page up by 5
// from 3 with a low of 0 gives 0. An unhandled code returns the current position, which
// ScrollObjectBar takes as nothing to do.
int NextBarPosition(int code, int now, int position, int page, int low, int high) {
  int next = now;
  switch (code) {
    case SB_LINEUP:
      next = now - 1;
      break;
    case SB_LINEDOWN:
      next = now + 1;
      break;
    case SB_PAGEUP:
      next = now - page;
      break;
    case SB_PAGEDOWN:
      next = now + page;
      break;
    case SB_THUMBPOSITION:
      next = position;
      break;
    case SB_TOP:
      next = low;
      break;
    case SB_BOTTOM:
      next = high;
      break;
    default:
      return now;
  }
  // Clamping needs its upper bound no lower than its lower one, so a high below low is raised to
  // low.
  return std::clamp(next, low, std::max(low, high));
}

int ScrollObjectBar(ViewObjectEntry* object, HWND bar, int code, int position) {
  if (!object || !bar) return 0;
  int low = 0;
  int high = 0;
  GetScrollRange(bar, SB_CTL, &low, &high);
  const FieldObjectBlock* b = FieldBlockOf(object);
  const int now = GetScrollPos(bar, SB_CTL);
  // A page is one line less than the box shows, which keeps one line in sight as a reading aid: 8
  // visible lines move by 7. It is at least 1, also for an object without a field block.
  const int next = NextBarPosition(code, now, position, std::max(1, b ? b->visibleLines - 1 : 1), low, high);
  if (next == now) return 0;
  SetScrollPos(bar, SB_CTL, next, TRUE);
  // The box lies against its panel's origin while it is redrawn.
  SelectObjectPanelOrigin(&object->placement);
  SendObjectMessage(object, kObjectInvalidate, kObjectInvalidateFlag | kObjectRedrawWhole, 0);
  return 1;
}

void HandleViewVScroll(int code, int position, HWND bar) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return;
  if (bar) {
    // A field box's bar scrolls the box's lines, a repeating panel's own bar its lines; another
    // control's bar is its own business.
    if (ViewObjectEntry* object = FindScrollBarObject(bar))
      ScrollObjectBar(object, bar, code, position);
    else if (IsFormLike(view))
      ScrollPanelByBar(bar, code, position);
    // Messages from a control's bar end here, whether or not a box or panel took them, so they do
    // not scroll the pane.
    return;
  }
  RecordPoint target = state->scrollPosition;
  const LONG visible = state->scrollRanges[kVisibleHeight];
  bool atEnd = false;
  switch (code) {
    case SB_LINEUP:
      // The y may go below 0 or past the page here; ScrollToPageOrigin carries it to the
      // neighbouring page or stops it at the ends.
      target.y -= visible / kLinesPerPage;
      break;
    case SB_LINEDOWN:
      target.y += visible / kLinesPerPage;
      break;
    case SB_PAGEUP:
      target.y -= visible;
      break;
    case SB_PAGEDOWN:
      target.y += visible;
      break;
    case SB_THUMBPOSITION:
      ShowHourglass();
      // The same target serves both outputs: a form keeps the plain y written through the first
      // pointer, while for other kinds the page and y written afterwards through the origin
      // replace it.
      atEnd = ThumbToOrigin(&target.y, &target, position, FALSE) != 0;
      HideHourglass();
      break;
    case SB_TOP:
      target.page = 1;
      target.y = 0;
      break;
    case SB_BOTTOM:
      target.y = state->scrollRanges[kVerticalRange];
      atEnd = true;
      break;
    default:
      return;
  }
  const LONG oldY = CompressedY(state, view, state->scrollPosition.page, state->scrollPosition.y);
  // The page count behind the bar is an estimate, so for views with several pages the bar's end is
  // taken as the last record and not as a computed offset. A form uses the target y.
  if (atEnd && !IsFormLike(view)) {
    GoToLastRecord();
  } else {
    ScrollToPageOrigin(target, 0);
  }
  const LONG newY = CompressedY(state, view, state->scrollPosition.page, state->scrollPosition.y);
  ScrollRulers(WM_VSCROLL, ScaleViewLengthToDc(oldY - newY));
}

// Carries a y outside its page over to the page it falls on. With a pitch of 253440, page 2 at y
// 300000 becomes page 3 at 46560, and page 2 at -1000 becomes page 1 at 252440. Anything above the
// first page ends at its top.
void NormalizePagePosition(RecordPoint* point) {
  const ViewRecord* view = CurrentViewRecord();
  if (!point || !view) return;
  const LONG height = PageHeightOf(view);
  if (point->page <= 1 && point->y < 0) point->y = 0;
  // Without a positive pitch the loop below would never bring y under the height.
  if (height <= 0) return;
  LONG page = point->page;
  while (point->y >= height) {
    ++page;
    point->y -= height;
  }
  while (point->y < 0 && page > 1) {
    --page;
    point->y += height;
  }
  if (page <= 0 || point->y < 0) {
    page = 1;
    point->y = 0;
  }
  point->page = static_cast<WORD>(std::min<LONG>(page, 0xFFFF));
}

// Brings the given point to the top of the pane as far as the content allows, then leaves the move
// to ScrollViewTo. Returns what that call returns, 1 when it went through with the scroll.
int ScrollToPageOrigin(RecordPoint point, int mode) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return 0;
  const LONG visible = state->scrollRanges[kVisibleHeight];
  const LONG height = PageHeightOf(view);
  if (IsFormLike(view)) {
    if (point.page != 1) NormalizePagePosition(&point);
    point.y = std::min(point.y, std::max<LONG>(0, height - visible));
    if (InBrowse(state)) point.y = std::min(point.y, state->scrollRanges[kVerticalRange]);
    point.y = std::max<LONG>(0, point.y);
  } else {
    // The pane's bottom is tested instead of its top, so the visible height is added first and
    // taken off again below.
    point.y += visible;
    NormalizePagePosition(&point);
    // A last page of 0 sets no limit. With last page 4, a pitch of 253440 and 96000 visible, page
    // 4 at y 200000 puts the bottom on page 5, so the point becomes page 4 at 157440.
    const WORD last = state->pageTable.lastPage;
    if (last && point.page >= last) {
      // The last page's bottom stops the pane.
      if (point.y > height || point.page > last)
        point.y = height - visible;
      else
        point.y -= visible;
      point.page = last;
    } else {
      point.y -= visible;
    }
    // Taking the visible height off can leave y negative when the pane spans two pages; this moves
    // the point back to the page where the pane's top lies.
    NormalizePagePosition(&point);
  }
  // The point is the top of the pane: ScrollViewTo keeps its margin above a target, so it is given
  // the margin back.
  RecordPoint top = point;
  // At the very top no margin is added. Elsewhere ScrollViewTo takes the same amount off again,
  // and a y of 0 on a later page also comes back as 0.
  if (top.y > 0 || top.page > 1) top.y += kScrollTopMargin;
  const int moved = ScrollViewTo(top, nullptr, mode, TRUE);
  if (mode >= 0)
    if (HWND pane = Pane()) UpdateWindow(pane);
  return moved;
}

// Scrolls vertically so that the target, less the top margin, becomes the pane's top, either by
// shifting pixels or by repainting the whole pane. Without force or a mode asking for a repaint, a
// target already in sight, together with its bottom if given, leaves the view alone and returns 0.
int ScrollViewTo(const RecordPoint& top, const RecordPoint* bottom, int mode, BOOL force) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return 0;
  RecordPoint target = top;
  target.y = target.y <= kScrollTopMargin ? 0 : target.y - kScrollTopMargin;
  const LONG height = PageHeightOf(view);
  // How far the bottom lies below the pane's present top, counted across pages; it must fit in the
  // visible height for the target to count as in sight.
  const LONG bottomDistance =
      bottom ? bottom->y - state->scrollPosition.y +
                   (static_cast<LONG>(bottom->page) - static_cast<LONG>(state->scrollPosition.page)) * height
             : 0;
  WORD firstShown = 1;
  WORD lastShown = 1;
  ShownPages(&firstShown, &lastShown);
  const LONG visible = state->scrollRanges[kVisibleHeight];
  const ViewPoint snapped = SnapToDevicePixels(ViewPoint{target.x, target.y});
  target.y = snapped.y;
  if (IsFormLike(view)) target.y = std::clamp<LONG>(target.y, 0, state->scrollRanges[kVerticalRange]);
  const LONG pageDistance = static_cast<LONG>(target.page) - static_cast<LONG>(firstShown);
  bool whole = mode != 0 || std::labs(pageDistance) > kNearPages;
  LONG dy = state->scrollPosition.y - target.y;
  // Adds the pages between the two positions. From page 2 at y 240000 to page 3 at y 10000 with a
  // pitch of 253440, dy is 230000 - 253440 = -23440: the content moves up by that much.
  if (!whole) dy += (static_cast<LONG>(state->scrollPosition.page) - static_cast<LONG>(target.page)) * height;
  if (!force && !whole && dy <= 0 && -dy <= visible && (!bottom || bottomDistance <= visible)) return 0;
  if (dy == 0 && !whole && target.page == state->scrollPosition.page && !force) return 0;
  // Beyond one visible height none of the pixels on screen could be reused, so the pane is
  // repainted.
  whole = whole || std::labs(dy) > visible;
  bool frameErased = false;
  if (whole) {
    InvalidatePane();
  } else if (dy != 0) {
    DrawRecordFrame(nullptr, nullptr, nullptr);
    frameErased = true;
    if (HasEditedObject(state)) HideEditorWhileScrolling();
    ShiftPanePixels(0, DcToDevice(ScaleViewLengthToDc(dy), true));
  }
  target.x = state->scrollPosition.x;
  if (!IsFormLike(view)) {
    if (target.page < firstShown || target.page > lastShown) HoldPageRows(0, 0, FALSE);
    ShowHourglass();
    // The rows are built before the position is stored, because a target page that cannot be built
    // is replaced by the top of the last page when that is known.
    if (!BuildPageRows(target.page, FALSE, FALSE) && state->pageTable.lastPage) {
      target.page = state->pageTable.lastPage;
      target.y = 0;
    }
    HideHourglass();
  }
  SetViewScrollOrigin(&target, FALSE, TRUE);
  FollowPageCount();
  if (IsFormLike(view)) RefreshPanelScrollBars();
  if (frameErased) DrawRecordFrame(nullptr, nullptr, nullptr);
  if (mode != kScrollRepaintLater)
    if (HWND pane = Pane()) UpdateWindow(pane);
  UpdateStatusPane(kPaneRecordNumber);
  return 1;
}

// Changes the scale and moves the origin so that the given point comes to the middle of the client
// area, or as near as the ranges allow. A scale of 0 or the present one does nothing.
void ZoomAroundPoint(WORD scale, POINT dcPoint) {
  ViewState* state = GetCurrentViewState();
  if (!state || scale == 0 || scale == state->scaleWord) return;
  // Converted before the scale changes, since the DC point was taken at the old one.
  const ViewPoint at = ScaleDcPointToView(dcPoint);
  state->scaleWord = scale;
  // The position whose origin puts the point under the middle of the client area at the new scale
  // (the DC offset counts at that scale too).
  const RECT client = GetViewClientRect();
  const LONG middleX = (client.left + client.right) / 2;
  const LONG middleY = (client.top + client.bottom) / 2;
  // The scale counts view units per DC unit. With the point at 60000, the middle at 400, no offset
  // and a scale of 100, the origin is 60000 - 40000 = 20000.
  LONG x = at.x - (middleX + state->dcOffsetX) * static_cast<LONG>(scale);
  LONG y = at.y - (middleY + state->dcOffsetY) * static_cast<LONG>(scale);
  // The ranges must be those of the new scale before the origin is clamped to them.
  UpdateViewScrollBars(FALSE);
  x = std::clamp<LONG>(x, 0, state->scrollRanges[kHorizontalRange]);
  y = std::clamp<LONG>(y, 0, state->scrollRanges[kVerticalRange]);
  const RecordPoint target{state->scrollPosition.page, state->scrollPosition.instance, x, y};
  SetViewScrollOrigin(&target, TRUE, TRUE);
  InvalidatePane();
  if (state->window) {
    for (int id : {kVerticalRulerId, kHorizontalRulerId})
      if (HWND ruler = GetDlgItem(state->window, id)) InvalidateRect(ruler, nullptr, TRUE);
  }
  UpdateStatusPane(kPaneZoom);
}

// Shifts a ruler's pixels along with the pane, so that only the strip uncovered needs painting.
// The amount is in DC units, positive to the right or down, and is converted to device pixels
// here. Nothing happens while the rulers are not shown.
void ScrollRulers(UINT message, int amount) {
  const ViewState* state = GetCurrentViewState();
  if (!state || !(state->displayFlags & kViewShowRulers) || amount == 0 || !state->window) return;
  const bool vertical = message == WM_VSCROLL;
  HWND ruler = GetDlgItem(state->window, vertical ? kVerticalRulerId : kHorizontalRulerId);
  if (!ruler) return;
  RECT client{};
  GetClientRect(ruler, &client);
  const int device = DcToDevice(amount, vertical);
  ScrollWindowEx(ruler, vertical ? 0 : device, vertical ? device : 0, &client, &client, nullptr, nullptr,
                 SW_INVALIDATE | SW_ERASE);
  UpdateWindow(ruler);
}
