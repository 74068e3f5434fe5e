// The specifications a worksheet's grid is built from when the view has none of its own: a column a
// field (its name's width and a little room), rows of the default style's text height; the sizes of a
// grid's headers; and the value of a list cell whose column offers a combo box.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

struct Grid;

// A worksheet's spec over the fields (count ids, stopping at the first one no field answers to), or,
// with no list, over every field of the current document in the document's order. Null without
// memory.
GridSpec* BuildFieldListSpec(const DWORD* fields, WORD count);
// The grid of a worksheet view that keeps no grid of its own, in a grid window filling the pane:
// built from the grid definition of the fields (every field without a list), with its own scroll
// bars, the first record in sight and the cell cursor on its first column. Null without memory.
Grid* ConstructWorksheetGrid(HWND pane, const DWORD* fields, WORD count);
// Whether either axis of the grid definition is a crosstab's nested axis (both must be there).
BOOL SpecHasCompositeAxis(const GridSpec* spec);
// The header sizes the panes are laid out with, in twips: the column header is its axis's thickness
// and 3 pixels (a crosstab's 1), the row header its axis's thickness; 22 pixels without the axis.
LONG GetColumnHeaderHeight(const Grid* grid);
LONG GetRowHeaderWidth(const Grid* grid);
// A list cell's value: where its column's combo box (control kind 1) offers the text, that entry's
// item data (-1 when the text is not in the list), else the cell's own stored value.
LONG GetListCellValue(HWND combo, WORD controlKind, LPCSTR text, LONG stored);
// What a grid looked like, to be put back later: a definition of its state now (the snapshot's, freed with
// DestroyGridSpec; null without memory), the indexes of the first items in sight of its two column
// header panes and two row header panes (0 for a pane it lacks), and its two layout words.
struct GridSnapshot {
  Grid* grid = nullptr;
  GridSpec* spec = nullptr;
  WORD headerFirst[4] = {};
  WORD layoutWords[2] = {};
};
GridSnapshot* SnapshotGrid(Grid* grid, GridSnapshot* snapshot);
// The grid's view shown again as a grid: its rows and panes read again from the record set and the
// view window's part of grid mode set up once more.
void ReenterGridView(Grid* grid);
// The kind of column control whose combo box list cells look their text up in.
inline constexpr WORD kListColumnCombo = 1;
