// The specifications a worksheet's grid is built from when the view has none of its own: a column a
// field (its name's width and a little room), rows of the default style's text height; the sizes of a
// grid's headers; and the value of a list cell whose column offers a combo box.
#pragma once

#include <vector>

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

// The kind of column control whose combo box list cells look their text up in.
inline constexpr WORD kListColumnCombo = 1;

// A column of a dialog grid whose cells hold values of a list: no width and no owner of its own, the
// item's value given, and room for count values and their item data (zeros). A combo box shown for its
// cells (control kind kListColumnCombo) turns a cell's text into the entry's item data.
class ListColumn : public TableColumn {
 public:
  ListColumn(LONG columnValue, WORD count);
  ValueItem* Clone() const override;
  void SetComboWindow(HWND window) { combo = window; }
  void SetColumnValue(LONG newValue) { value = static_cast<DWORD>(newValue); }
  void SetValueSet(BOOL set) { valueSet = set; }
  HWND combo = nullptr;
  WORD controlKind = 0;
  BOOL valueSet = FALSE;
  std::vector<DWORD> values;
  std::vector<DWORD> itemData;
};

// The value of a cell with the text and stored value at the column item of the axis: where the
// item is a list column with a combo box of kind kListColumnCombo, the item data of the combo's
// entry of exactly that text (-1 when the text is not in the list), else the stored value.
LONG GetListCellValue(const DocPartBase* columns, const VPos& column, LPCSTR text, LONG stored);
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
