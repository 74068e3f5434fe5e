// The data side asks about a grid through its GridBase; each answer here takes the Grid it is.
#include "winmgr/grids/gridanswers.h"

#include "datamgr/grids/gridservices.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridhost.h"

namespace {

// A null grid and a GridBase that is not a Grid both give null here, so each answer needs only one
// test.
const Grid* AsGrid(const GridBase* grid) {
  return dynamic_cast<const Grid*>(grid);
}

// The item the position stands on, null for none.
ValueItem* ItemAtPosition(const DocPartBase* axis, const VPos* position) {
  if (axis == nullptr || position == nullptr) return nullptr;
  // Only a PartPosition can be recognised as standing on no node; a position of another kind goes
  // straight to the axis.
  const auto* at = dynamic_cast<const PartPosition*>(position);
  if (at != nullptr && at->node == nullptr) return nullptr;
  return axis->ItemAt(*position);
}

class GridAnswers : public GridServices {
 public:
  BOOL GetGridCurrentCell(DWORD* value, ValueItem** row, ValueItem** column, GridBase* grid) override {
    // The base answer runs first, so on a FALSE return the outputs hold whatever it left in them.
    GridServices::GetGridCurrentCell(value, row, column, grid);
    const Grid* own = AsGrid(grid);
    if (own == nullptr || own->dataPart == nullptr || own->dataPart->current.first == nullptr) return FALSE;
    // Axis 0 pairs with the first position and gives the column, axis 1 with the second and gives
    // the row. Only the first is required: a null second still answers TRUE, with a null row.
    ValueItem* columnItem = ItemAtPosition(own->axisParts[0], own->dataPart->current.first);
    ValueItem* rowItem = ItemAtPosition(own->axisParts[1], own->dataPart->current.second);
    if (column) *column = columnItem;
    if (row) *row = rowItem;
    if (value) *value = columnItem != nullptr ? columnItem->value : 0;
    return TRUE;
  }
  void RefreshGrid(WORD level, WORD reset, GridBase* grid) override {
    if (const Grid* own = AsGrid(grid)) GridHosts().RefreshGrid(level, reset, const_cast<Grid*>(own));
  }
  void RepaintGrid(GridBase* grid) override {
    if (const Grid* own = AsGrid(grid)) const_cast<Grid*>(own)->RedrawWin();
  }
  BOOL HasCompositeAxis(const GridBase* grid) override {
    const Grid* own = AsGrid(grid);
    return own != nullptr ? ::HasCompositeAxis(own) : FALSE;
  }
};

// It has static storage, so the pointer handed to SetGridServices stays valid after
// InstallGridAnswers returns.
GridAnswers g_answers;

}  // namespace

void InstallGridAnswers() {
  SetGridServices(&g_answers);
}
