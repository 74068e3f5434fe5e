// Painting a grid's header panes and corner box, and the feedback that marks the current cell, the
// selected cells and the selected rows or columns by inverting screen areas, so that a change of
// selection redraws only what changed. Coordinates are the pane's own pixels (its corner at 0,0 on
// the DC it is given); a data pane's columns and rows are those of its two header panes.
#pragma once

#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridframe.h"

// The inverted frame of a cell being edited, in pixels, and its colour.
inline constexpr int kCellEditFrame = 4;
inline constexpr COLORREF kCellEditFrameColour = RGB(255, 255, 128);

// The header pane's cells from its first visible item to the clip box: a hidden item (no extent) as
// a one-pixel black line at the next item's leading edge; a record axis's header stays blank. While
// the grid writes cell text, each title is followed by a tab and the line ends with CR LF (a
// worksheet's row header and a header without a selection write nothing). 0.
LONG PaintHeaderPane(HDC dc, GridPane* pane);
// The rectangle of a block of items in a data pane (left to right across, top to bottom down), or
// along a header pane (first to last, across the whole pane); empty when it is not in sight.
RECT GetRangeRect(const GridPane& pane, const VPos* left, const VPos* top, const VPos* right,
                  const VPos* bottom);
// The same for a block as a range, into out (pane pixels): a block starting before the pane's first
// visible item starts at the pane's edge; whole: not cut at the pane's far edges. TRUE only when the
// rectangle has a width and a height; FALSE (out empty) for a pane without an area or an empty range.
BOOL GetRangeRect(const ItemRange& range, RECT* out, BOOL whole, const GridPane& pane);
// Whether the pane marks the current cell: its show flag, a current cell and an area.
BOOL PaneShowsCurrentCell(const GridPane& pane);
// The data pane's cell selection: an outline when it is just the current cell, else the block
// inverted with the current cell's inset put back. 1 when there is no cell selection, else 0.
LONG PaintDataPaneSelection(HDC dc, GridPane* pane);
// Two ends of a range on the same item (two missing ends count as the same).
BOOL SameRangeEnd(const VPos* a, const VPos* b);
// Whether the block is the one cell (column, row).
BOOL IsJustTheCell(const ItemRange& block, const ItemPair& cell);
// Inverts the inside of the current cell where it shows in the pane.
void ToggleCurrentCellMark(HDC dc, GridPane* pane);
// Inverts the rectangle less one pixel at the top and left and two at the right and bottom.
void InvertCellInset(HDC dc, const RECT& rect);
// The band of the selected rows or columns of a header pane moved from the axis's selection to
// first..last (with redraw) by inverting only the difference; without redraw the old band is taken
// off. The caller stores the new selection.
void ShowHeaderSelectionFeedback(HDC dc, const VPos* first, const VPos* last, BOOL redraw, GridPane* pane);
// The data pane's inverted block moved from the data part's selection to the new block by inverting
// only the cells that changed: the old block less the new, the new less the old. When the two
// blocks start at different cells the old block is taken off whole and the new one drawn whole. The
// caller stores the new selection.
void UpdateRangeHighlight(HDC dc, GridPane* pane, const ItemRange& fresh);
// A kCellEditFrame-pixel frame inside the rectangle inverted against kCellEditFrameColour.
void DrawCellEditFrame(HDC dc, const RECT& rect);
// The highlight over a header pane's selected items, reaching 2 pixels out at the leading sides and
// 1 beyond the far ones, clipped to the pane: a crosstab's crossed with a grey diagonal hatch, any
// other grid's inverted. Nothing for a pane without a size or a selection, or while the grid prints.
inline constexpr COLORREF kCrosstabHatchColour = RGB(192, 192, 192);
void DrawHeaderHighlight(HDC dc, const GridPane& pane);
