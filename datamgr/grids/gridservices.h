// What the worksheet and crosstab windows answer about their grids to the data side: the current
// cell's items, whether a grid has a composite axis, what an item shows and accepts, and the reload
// and repaint of a grid. The grid windows install theirs at start-up; until they do there is no
// grid: every question answers no and nothing is reloaded.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

// A worksheet or crosstab grid, known to the data side only by its address.
struct Grid;

class GridServices {
 public:
  virtual ~GridServices() = default;
  // The current cell's value and its row and column items (null where the cell has none); FALSE,
  // with everything null, when there is no grid or no current cell.
  virtual BOOL GetGridCurrentCell(DWORD* value, ValueItem** row, ValueItem** column, Grid* grid);
  // Reloads the grid from its record set (records) and lays it out again (layout).
  virtual void RefreshGrid(WORD records, WORD layout, Grid* grid);
  virtual void RepaintGrid(Grid* grid);
  virtual BOOL HasCompositeAxis(const Grid* grid);
  // Whether the item is a column or row that shows a summary.
  virtual BOOL IsSummaryColumn(const ValueItem* item);
  // Whether an item without a field takes a calculated field of its own.
  virtual BOOL AcceptsField(const ValueItem* item);
};

// Installs the grid windows' answers (null: none again); answers the previous ones, null for none.
GridServices* SetGridServices(GridServices* services);
GridServices& Grids();
