// Scrolling a view pane: the two window scroll bars count steps of 320 view units (one point). A
// form scrolls over its page; a report or a label sheet scrolls over a column of pages of which only
// some are laid out, so its vertical position is a page and a y on it, and its vertical bar covers
// every page at once, compressed by the page count (which keeps the thumb inside 16 bits). A near
// scroll moves the pane's pixels and paints only the strip it uncovers; a far one repaints the pane.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "wintypes.h"

// One scroll step in view units; view units become steps as (units + 160) / 320.
inline constexpr LONG kScrollStep = 320;
// A record brought into sight keeps this much of the view above it (three points).
inline constexpr LONG kScrollTopMargin = 960;
// ScrollViewTo's mode: 0 moves the pixels when near, kScrollRepaint repaints the whole pane and
// kScrollRepaintLater also leaves out the immediate update.
inline constexpr int kScrollRepaint = 1;
inline constexpr int kScrollRepaintLater = -1;

// View units as scroll steps, to the nearest step.
inline int ViewUnitsToSteps(LONG units) {
  return static_cast<int>((units + kScrollStep / 2) / kScrollStep);
}

// Sets both ranges from the content and the visible area, again while a bar appearing or going
// changes the client area; stores the ranges and visible sizes. 1 when a bar's maximum changed.
int UpdateViewScrollBars(BOOL redraw);
// Makes the point (null: the top of page 1) the scroll position, snapped to device pixels, and sets
// the thumbs; with force they are set even where the coordinate did not change.
void SetViewScrollOrigin(const RecordPoint* point, BOOL force, BOOL redraw);
// The thumbs set from the scroll position as it stands.
void SetScrollThumbs();
// A thumb position as a scroll coordinate (into value) and, for the vertical bar of a view with
// pages, as a page and a y on it (into origin). 1 when the thumb stands at the end of its range.
int ThumbToOrigin(LONG* value, RecordPoint* origin, int position, BOOL horizontal);

// WM_HSCROLL and WM_VSCROLL of the pane (bar: the control that sent it, null for the pane's own).
void HandleViewHScroll(int code, int position);
void HandleViewVScroll(int code, int position, HWND bar);
// Pages the pane sideways until the view x (view units, as the scroll position counts them) lies
// within its width, as long as a page still moves it: 1 when it does.
int EnsurePointVisibleHorizontally(LONG left);
// Where a bar's thumb goes for a scroll code from now (lines of 1, pages of page, the thumb's
// position, the ends low and high), held within them; now for the codes that do not move it.
int NextBarPosition(int code, int now, int position, int page, int low, int high);
// A field box's own bar (WM_VSCROLL from it): lines, pages of the box's visible lines less one, the
// thumb, the top and the end move the lines the box shows, and the box is redrawn. 1 when it moved.
int ScrollObjectBar(ViewObjectEntry* object, HWND bar, int code, int position);

// Brings the top point into sight with kScrollTopMargin above it (the top of its page when it lies
// within the margin of it); with a bottom point that too. 1 when it scrolled (or force), 0 when the
// point was in sight already.
int ScrollViewTo(const RecordPoint& top, const RecordPoint* bottom, int mode, BOOL force);
// The pane moved to a position of a page, held within the page and the last page when known.
int ScrollToPageOrigin(RecordPoint point, int mode);
// A position whose y left its page moved onto the page it lies on; before page 1 is its top.
void NormalizePagePosition(RecordPoint* point);

// Sets the scale, keeping the view point under the DC point in the middle of the pane unless the
// scroll limits hold it back; the rulers follow.
void ZoomAroundPoint(WORD scale, POINT dcPoint);
// The rulers scrolled along with the pane (message WM_HSCROLL or WM_VSCROLL, amount in DC units).
void ScrollRulers(UINT message, int amount);
