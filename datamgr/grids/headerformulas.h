// A formula typed into the header of a worksheet or crosstab column or row: the item it changes,
// the calculated field it becomes or replaces, or the title it stays when it does not compile.
#pragma once

#include "datamgr/grids/gridservices.h"
#include "wintypes.h"

// The header edit being committed: the grid whose current cell's header was edited.
struct HeaderEdit {
  GridBase* grid;
};

// The item a header formula changes. In a grid with a composite axis the column when it shows a
// summary, else the row when it does; otherwise the column when it has a field, else the row when
// it has one. Null for none.
ValueItem* PickHeaderItem(ValueItem* row, ValueItem* column, const GridBase* grid);

// Commits the typed text to the current cell's header item of the current document's grid. Text
// that compiles (over table 1, document references) replaces the formula of the item's calculated
// field (kept when it is the same) or, for an item without one that accepts a field, becomes a new
// private "_AutoCalc" field the item shows; the item's title is then cleared. Text that does not
// compile becomes the item's title. A grid with a composite axis is reloaded after a change, and
// the grid repainted. 1.
int CommitHeaderFormula(LPCSTR text, const HeaderEdit* edit);
