// The panes of the real-screen tests' CUSTOMER grid (gridscreen::ConstructCustomerGrid): a column
// header across the top that drags and drops, a row header down the left and one data pane.
#pragma once

#include "winmgr/views/griddrags.h"
#include "winmgr/views/gridpanes.h"

namespace gridscreen {

// The grid's panes in a window area `width` by `height`: headers `header` high and `rowHeader` wide.
inline void LayCustomerPanes(Grid* grid, int width, int height, int header, int rowHeader) {
  grid->rect = RECT{0, 0, width, height};
  auto* columnHeader = new ColumnHeaderPane(grid, RECT{rowHeader, 0, width, header});
  columnHeader->axis = grid->axisParts[0];
  columnHeader->firstVisible = new PartPosition(*columnHeader->axis->WalkFromFirst());
  auto* rowHeaderPane = new HeaderPane(grid, RECT{0, header, rowHeader, height}, grid->axisParts[1], FALSE);
  rowHeaderPane->firstVisible = new PartPosition(*rowHeaderPane->axis->WalkFromFirst());
  grid->dataPanes[0] =
      new DataPane(grid, RECT{rowHeader, header, width, height}, columnHeader, rowHeaderPane);
  grid->columnHeaders[0] = columnHeader;
  grid->rowHeaders[0] = rowHeaderPane;
}

}  // namespace gridscreen
