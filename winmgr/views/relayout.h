// Laying a view out again: whenever a view is shown, its mode changes, its design changes or its data
// is replaced, the current view's geometry is rebuilt in one pass (RelayoutView): the pitch of its
// stacked pages or records, the records a page, the DC offset, the current record and page, the scroll
// position, the first page's rows and the record count shown. The paged layout, in which a view is
// shown as printed pages (the preview), is entered and left here, and the vertical scroll bar's page
// count is kept.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/views/viewunits.h"
#include "wintypes.h"

// Below a page's bottom the next page (or a form's next record) starts this far on.
inline constexpr LONG kPageGap = 4800;
// The most records a page counts.
inline constexpr LONG kMostRecordsPerPage = 65535;
// SetPagedLayout's how: entering keeps 100 %.
inline constexpr int kPagedKeepFullScale = 0x2000;
// The zoom step the paged layout opens at (75 %).
inline constexpr int kPagedZoomStep = 2;

// Rebuilds the current view's layout.
void RelayoutView();
// The view's window current, laid out, the window current before made current again.
void RelayoutViewWindow(HWND window);

// Takes the current view into the paged layout when it is not in it, else out of it: 0 when the
// pending data entry could not be ended (nothing changes), else 1. A negative how does not remember
// the current record; kPagedKeepFullScale keeps 100 % on entering. Leaving is refused for a view whose
// record line is empty ("Must Preview Summary Reports.").
int SetPagedLayout(HWND window, int how);

// Whether the record line of the view's main layout (all its bands) has no height or no width: a
// summary-only report. Never for a form.
BOOL LayoutIsEmpty(const ViewRecord* view);

// The rectangle of the main layout's record line with all its bands, where the layout lies.
LongRect MainRecordLine(const ViewRecord* view);

// Recomputes the page count of the vertical scroll bar: a form's 1, the last page once it is known,
// else an estimate from the record count, or the pages built so far. With redraw the pane is asked to
// repaint when the count changed.
void UpdateViewPageCount(BOOL redraw, BOOL extra);

// Makes the point the scroll position after a relayout or a zoom and repaints: browse mode keeps the
// page, other modes hold the point within the scroll ranges and start a page that fits at its edge.
void ApplyScrollPosition(ViewPoint point);

// When the view's objects are prepared, each object of each page is released (object message 32 with
// the release flag) in drawing order; with reselect the state's design page is selected again.
void ReleaseViewObjects(BOOL reselect);

// Binds the view's record set to the main layout's table: a set over another table goes, the set is
// made when the view has none, and a view that shows several records has its summaries set up.
void RebindViewRecordSet(BOOL summaryOnly);

// Worksheet and crosstab views lay themselves out through their grid; a view without one does nothing.
void RefreshGridLayout(void* grid);

// Installs what the data side asks of the view windows' layout: whether the layout has parts below its
// root table, and the view's part of Last Record.
void InstallRelayout();
