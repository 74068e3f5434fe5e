// A panel given a new size or place: a page area, the page margins, a record line, a whole
// repeating panel or a summary band, by a design drag or by the code that sets up a view's page
// (printer changes, assistants). The page header and footer stay attached to the body, a layout
// follows its record line, objects left outside their panels come back in, and the view is laid out
// again.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// The panel placed at the rectangle (view units) in the current view:
// - the page areas take it, and the main layout is refitted to the content;
// - the body takes it with the page header areas at its top and the footer areas at its bottom
//   (each keeping its height), the columns recomputed and the main layout refitted;
// - a whole repeating panel keeps its size, its top-left placed at the rectangle's (while a panel
//   edge is dragged it is sized like its record line instead);
// - a record line moves its layout's edges by its own change (a fixed-lines panel counts every
//   line);
// - a band across the record line takes the height (the layout's bottom follows when the band's
//   top stays), a side band the width.
// Then the panel table is rebuilt, objects are pulled into their panels and the pane repainted.
// 0 without a rectangle or a view, for a whole repeating panel, outside design and while printing;
// else the view is laid out again keeping its scroll position, and 1.
int SetPanelRect(const PanelPlacement& placement, const LongRect* rect);

// Every object of the current design page lying beyond its panel's width (or height) is moved back
// so that its right (bottom) edge meets the panel's; one as wide (high) as the panel or more goes to
// its left (top) edge. 1 when an object moved.
int PullObjectsIntoPanels();

// The main layout takes the content area's left, top and right and keeps its height, cut at the
// content's bottom; a layout that reached the old content's bottom reaches the new one's. Its
// repeating panels move with its top-left.
void FitMainLayoutToContent(const LongRect& oldContent);

// The summary band dropped at the rectangle moves, among the bands of its side, to the place of the
// first band sharing an edge with it across the record line (top or bottom for bands above or
// below, left or right for bands at the sides), else of the last band holding its top-left corner,
// else of the first; the panel table is rebuilt and the highlight drawn again. False when the
// placement names no band of its layout.
bool ReorderSummaryPanel(const PanelPlacement& placement, const LongRect& dropped);
