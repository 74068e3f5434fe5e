/*
 * Holds the installed grid services and the default answers used when there are none. Grids()
 * reaches them through one shared holder, which starts on a plain GridServices object, so callers
 * need no null check.
 */
#include "datamgr/grids/gridservices.h"

#include "utils/installed.h"

namespace {

GridServices g_noGrid;
Installed<GridServices> g_grids(&g_noGrid);

}  // namespace

// Each output pointer may be null when the caller has no use for it.
BOOL GridServices::GetGridCurrentCell(DWORD* value, ValueItem** row, ValueItem** column, GridBase*) {
  if (value) *value = 0;
  if (row) *row = nullptr;
  if (column) *column = nullptr;
  return FALSE;
}

void GridServices::RefreshGrid(WORD, WORD, GridBase*) {}

void GridServices::RepaintGrid(GridBase*) {}

BOOL GridServices::HasCompositeAxis(const GridBase*) {
  return FALSE;
}

BOOL GridServices::IsSummaryColumn(const ValueItem*) {
  return FALSE;
}

BOOL GridServices::AcceptsField(const ValueItem*) {
  return FALSE;
}

GridServices* SetGridServices(GridServices* services) {
  return g_grids.Set(services);
}

GridServices& Grids() {
  return *g_grids;
}

void GridServices::UpdateGridRecordItems(GridBase*, const BYTE*, const BYTE*) {}

RECT GridServices::GridAreaInView(const GridBase* grid) {
  // A null grid gives an all-zero rectangle.
  return grid != nullptr ? grid->rect : RECT{};
}

void GridBase::Paint(const RECT&) {}
