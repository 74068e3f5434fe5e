// How a grid's panes, corner box and scroll bars share its window: a grid is made with two column
// header panes, two row header panes, four data panes, the corner and four scroll-bar objects, and
// every layout places them in the window's client area (pixels) from the header sizes and the two
// split positions. A split at 0 or beyond the usable width (height) is hidden. The scroll bars are
// real "SCROLLBAR" children with ids 0 to 3 (two horizontal under the column panes, two vertical
// beside the row panes), made again at every layout and shown only with a width and a height.
#pragma once

#include "winmgr/grids/grid.h"

// What a grid built for a window gets: the option word's drags, its own scroll bars, the scroll-bar
// objects (no window yet), the header panes on their axes' first items, the corner and the data
// panes, data pane 0 active.
void InitWorksheetGrid(Grid* grid);
// Places everything in the window's client area; nothing while an axis or the data part is missing
// or before InitWorksheetGrid. Ends with UpdateGridScrollBars (1, 0).
void LayoutGridPanes(Grid* grid);
// With setRanges every bar runs 0 to 100 (not redrawn); the positions follow the header panes' first
// visible items (bar 1 and bar 3 only while their axis is split).
void UpdateGridScrollBars(BOOL setRanges, BOOL redraw, Grid* grid);
// Paints the whole grid on the DC in print mode.
void PrintGrid(HDC dc, Grid* grid);
void SetGridPrintMode(BOOL on, Grid* grid);
// A new position on the axis's first item: a record axis's first record, a part's first item; null
// for an empty axis or without memory.
VPos* FirstAxisPosition(const DocPartBase* axis);
// The header pane's first visible item becomes its axis's first item.
void PutPaneOnFirstItem(GridPane* pane);
