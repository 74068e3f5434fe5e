/*
 * Finds the row part of a grid, carries a pending record edit into its row items and repaints it.
 * Grids() supplies the item update and the area to paint.
 */
#include "datamgr/grids/gridrows.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/viewstate.h"

namespace {

bool IsRowPart(const DocPartBase* part) {
  return part != nullptr && part->Kind() == RowPart::kTag;
}

}  // namespace

DocPartBase* GetRowPart(const GridBase* grid) {
  if (grid == nullptr) return nullptr;
  // The second axis is asked first, so it wins if both are row parts.
  if (IsRowPart(grid->axisParts[1])) return grid->axisParts[1];
  if (IsRowPart(grid->axisParts[0])) return grid->axisParts[0];
  return nullptr;
}

void RefreshGridRowPart(GridBase* grid) {
  if (GetRowPart(grid) == nullptr) return;
  ViewState* state = GetCurrentViewState();
  if (GetRecordChangeMark() != 0 && state != nullptr && state->currentRecord != nullptr) {
    if (BYTE* scratch = AllocRecord(0)) {
      CopyPendingEditRecord(scratch);
      // The row items are found by the old record, so this must come before the current record is
      // overwritten.
      Grids().UpdateGridRecordItems(grid, scratch, state->currentRecord);
      CopyPendingEditRecord(state->currentRecord);
      FreeRecord(scratch);
    }
  }
  RepaintGridRowPart(grid);
}

void RepaintGridRowPart(GridBase* grid) {
  if (GetRowPart(grid) == nullptr) return;
  // The flag is raised only around Paint.
  grid->flags = static_cast<WORD>(grid->flags | kGridPaintingRows);
  grid->Paint(Grids().GridAreaInView(grid));
  grid->flags = static_cast<WORD>(grid->flags & ~kGridPaintingRows);
}
