// The print layout of a worksheet or crosstab: previewed and printed, a grid view is shown through a
// view record of the grid's own, a detached copy of the view laid out as a report. A record grid's
// columns become header texts in the page header and field objects in the record line, each marked
// as made from the grid so that a rebuild takes exactly those away again. While the layout stands
// in for the view, every message of the view's pane is handled with it current and the state's mode
// showing browse and preview; the view's own record and mode are back afterwards.
#pragma once

#include "user.h"
#include "wintypes.h"

struct Grid;
struct ViewRecord;
class DocPartBase;

// The object's mark: made from a grid's column for its print layout.
inline constexpr WORD kGridColumnMark = 1;

// The print layout of a record grid, built into the given one (its grid-made objects taken away
// first) or, with none, into a new detached blank copy of the current view: a report drawn by its
// grid, over the view's main table, with the grid's columns (AddGridColumnsToLayout) under a page
// header as high as the grid's column headings, its record line one row high. The layout's handle,
// or 0 when no copy could be made; a crosstab gets none (the layout given answered).
HANDLE BuildGridPrintLayout(HANDLE layout, Grid* grid);
// The columns of a record grid as objects of the layout: for each column in order a header text
// (its title) in the page header and a field object (its field) in the record line, both at x = the
// widths of the columns before it (view units, 16 to the twip) and as wide as the column; a header
// past the body's right edge widens the layout by a page across. Nothing for another kind of grid.
void AddGridColumnsToLayout(HANDLE layout, Grid* grid);
// How wide the column axis prints in pages of the width (twips): whole pages for all but the last,
// which counts only as far as its last column reaches. The axis is left where it was.
LONG MeasureGridPagesAcross(LONG pageWidth, const DocPartBase* axis);
// Takes every grid-made object off the layout's page, the document's changed mark left as it was.
void ClearGridPrintLayout(Grid* grid);
// A message of the view's pane while the grid is previewed: the print commands print the layout,
// Print Setup is the grid's, the mode commands take the grid out of preview, the rest is handled
// with the layout current. TRUE when handled (the window result in *result); FALSE leaves the
// message to the view window.
BOOL HandleGridPreviewMessage(Grid* grid, LRESULT* result, LPARAM lParam, WPARAM wParam, UINT message,
                              HWND window);
// The grid of a worksheet or crosstab view that stands in the preview for it through its print
// layout; null for any other view, or one whose grid has no print layout.
Grid* GridShownThroughPrintLayout(const ViewRecord* view);
// Makes the grid's print layout current for a while and puts the view's own back (nesting).
void EnterGridPrintLayout(Grid* grid);
void LeaveGridPrintLayout(Grid* grid);
