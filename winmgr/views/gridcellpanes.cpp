// The cell panes' mouse selection and the repaint of a changed selection. A block is shown inverted
// over the painted cells, so going from one block to another inverts the two rectangles: what lies
// in both is inverted twice and stays as it was.
#include "classlib/except.h"
#include "winmgr/grids/windowobjects.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridselection.h"

namespace {

bool SameRange(const ItemRange& a, const ItemRange& b) {
  return SameRangeEnd(a.left, b.left) && SameRangeEnd(a.top, b.top) && SameRangeEnd(a.right, b.right) &&
         SameRangeEnd(a.bottom, b.bottom);
}

}  // namespace

LONG DataPane::OnMouseMove(WinMessage* message) {
  if (dragState != kDataDragCells) return 0;
  Grid* grid = OwnerGrid();
  if (grid == nullptr || grid->dataPart == nullptr) return 1;
  const ItemPair& current = grid->dataPart->current;
  if (current.first == nullptr || current.second == nullptr) return 1;
  if (HitTestCell(GetWinMessagePoint(*message), TRUE, this) == 0) return 1;
  ItemRange range;
  if (!MakeItemRange(&range, current.first, current.second, position.first, position.second)) return 1;
  NormalizeItemRange(&range);
  if (!SameRange(range, grid->dataPart->selection)) {
    WinMessage changed{reinterpret_cast<LPARAM>(&range), kSelectionChangedCells, kGridSelectionChanged,
                       grid->window};
    grid->WindowMessage(&changed);
    AssignItemRange(&grid->dataPart->selection, range.left, range.top, range.right, range.bottom);
  }
  FreeItemRange(&range);
  return 1;
}

void DataPane::ShowSelectionChange(WPARAM, const ItemRange* block) {
  Grid* grid = OwnerGrid();
  if (block == nullptr || grid == nullptr || grid->dataPart == nullptr) return;
  const ItemRange& old = grid->dataPart->selection;
  if (old.left == nullptr || SameRange(old, *block)) return;
  if (rect.right <= rect.left || rect.bottom <= rect.top || (flags & kWinVisible) == 0) return;
  const ItemPair& cell = grid->dataPart->current;
  if (showsCurrent && cell.first != nullptr && (IsJustTheCell(old, cell) || IsJustTheCell(*block, cell))) {
    InvalidateWin(this);
    return;
  }
  HDC dc = GetWinObjectDC(this);
  if (dc == nullptr) {
    InvalidateWin(this);
    return;
  }
  SaveDC(dc);
  IntersectClipRect(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
  for (const ItemRange* each : {&old, block}) {
    const RECT inverted = GetRangeRect(*this, each->left, each->top, each->right, each->bottom);
    if (!IsRectEmpty(&inverted)) InvertRect(dc, &inverted);
  }
  RestoreDC(dc, -1);
  ReleaseWinObjectDC(this, dc);
}
