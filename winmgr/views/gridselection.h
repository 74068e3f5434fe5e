// Selecting in a grid: the cell under a point of a data pane, a block of cells put in order, the
// current cell and a selected header item, the press of a data pane (the cell cursor, Shift blocks,
// editing), the header items removed from their axis, the selection painted along a nested axis and
// a style painted on one header line. Points are the pane's own pixels.
#pragma once

#include "winmgr/grids/grid.h"

// The cell under the point: the walk runs from the pane's first visible column and row, and a point
// on the border between two columns (or rows) belongs to the one before it. With clamp, a point at or
// before the leading edge keeps the first visible item and a walk past the last item (or past the
// pane's far edge) stops on it: always a hit. Without clamp, a hit only inside an item. The cell
// found (the items the walks stopped on) becomes the pane's position; 1 on a hit, 0 for a pane
// without items.
int HitTestCell(POINT point, BOOL clamp, GridPane* pane);
// The control's cell pair (the pane's current cell) takes the two items, as AssignItemPair does:
// each member assigned, or a clone when it held none; a null first empties the pair.
void AssignCellPair(const VPos* first, const VPos* second, GridPane* control);
// Left before right and top before bottom, by the items' order.
void NormalizeItemRange(ItemRange* range);
// The cell (column, row) becomes the grid's current cell and the cell selection that one cell.
void SelectCell(const ItemPair& cell, GridPane* dataPane);
// With an item: the axis part's marked item takes its place (a copy the first time); null deletes it.
void SetMarkedItem(const VPos* item, DocPartBase* axis);
// The item marked on the header pane's axis and selected there alone.
void SelectHeaderItem(const VPos* item, GridPane* header);
// Data pane i (0 to 3) scrolls with column header i mod 2 and row header i div 2: the column header
// with across, else the row header; null for a pane that is no data pane of its grid.
GridPane* GetLinkedHeaderPane(BOOL across, const GridPane* dataPane);
// A data pane's button press (a left press, a double click or a right press; the point the pane's):
// a right press is the context click; Ctrl with a cell selection only shows the selection; a hit with
// Shift selects the block from the current cell to the hit cell (the grid told through
// kGridSelectionChanged); a hit without it moves the current cell there, editing at once without a
// nested axis on a double click, or on any press when the grid's option kGridOptionAlways is clear.
// After a hit the pane holds the mouse (kDataDragCells, kGridAutoScrollTimer). 1: the press was the pane's.
LONG DataPaneMouseDown(WinMessage* message, GridPane* pane);
// Removes the selected items of the header pane's axis (null when none is selected): with collect,
// each removed item goes into a new part of the axis's kind, which is answered (the caller's); else
// they are deleted and null answered. A first visible item inside the removed run becomes the item
// before the run (the axis's first when it began there), for this pane and its twin; the axis and
// cell selections and the current cell are cleared and the grid window redrawn.
DocPartBase* RemoveSelectedHeaderItems(BOOL collect, GridPane* header);
// Inverts the block's rectangle in the pane (GetRangeRect), placed at the pane's place in the window
// less 2 pixels each way and 3 pixels wider and taller: the block's outline as feedback.
void InvertRangeRect(HDC dc, const ItemRange& range, const GridPane& pane);
// The rectangle of the item marked on the header pane's axis, in the grid window's pixels: FALSE
// (empty) when no item is marked or it is not in sight.
BOOL GetCurrentItemRect(RECT* out, const GridPane& header);
// The brush a record-row header's drop mark inverts its rectangle with.
inline constexpr COLORREF kRecordDropMarkColour = 0x0080FFFF;
// The bar another header's drop mark inverts across it: its width, and how far it starts before
// the rectangle's leading edge (the left for a column header, the top for a row header).
inline constexpr int kDropMarkBar = 7;
inline constexpr int kDropMarkLead = 3;
// Marks the item rectangle (the DC's units) under a drag in the header pane.
void PaintHeaderDropMark(HDC dc, const RECT& rect, const GridPane& header);
// A new part of the axis's kind holding a copy of every item selected on the header pane's axis, from
// the first selected to the last (the caller's); null when nothing is selected or without memory.
DocPartBase* CollectSelectedHeaderItems(const GridPane* header);
// Whether a block's span along the header pane's axis is not what the axis has selected: 0 for a pane
// without items; without takeSpan, 1 when the axis has a selection at all. With takeSpan the pair
// takes the block's span (left and right for a column header, top and bottom for a row header) and
// the answer is 0 only when the axis selection is exactly that span.
int SpanDiffersFromSelection(const ItemRange& range, BOOL takeSpan, ItemPair* span, const GridPane* header);
// What ApplyToSelectedHeaderItems gives each selected item's object.
using HeaderItemSetter = void (*)(DWORD value, ValueItem* item);
// The value given through the setter to the object of every selected item of the header pane's
// axis, from the first selected to the last (the axis's end stops it early): how many took it.
int ApplyToSelectedHeaderItems(DWORD value, HeaderItemSetter set, GridPane* header);
// A summary function (0 average to 7 net present value) for a crosstab's selected items on both
// axes, the grid refreshed after. The crosstab's summary items are not built, so nothing takes one:
// 0, nothing changed.
int ApplyGridValueCommand(WORD value, Grid* grid);
// The selection's band painter a header pane calls for each repetition (the band's first and last
// items, pane pixels).
using AxisSelectionPainter = void (*)(HDC dc, const VPos* first, const VPos* last, GridPane* header);
// The header pane's selected items painted through the painter: nothing while the pane's press is under
// way (dragState) or with nothing selected; a selection at an inner level of a nested axis is painted
// once for every repetition of that level in sight. The number of bands painted.
int PaintAxisSelection(HDC dc, AxisSelectionPainter paint, GridPane* header);
// The style painter applied to one header line: the pane's hit item alone selected on its axis, and
// without ctrl the line of cells under it as the cell selection (with ctrl none, so only the heading
// takes the style); apply runs then, and both axis selections and the cell selection are put back as
// they were. apply's answer (0 without a hit item or a grid).
using StyleLineApplier = int (*)(DWORD style, Grid* grid);
int StyleHeaderLine(DWORD style, BOOL ctrl, StyleLineApplier apply, GridPane* header);
