// Record panes. Indexes count rows from the set's first record; the pane's first visible item is a
// record item whose record is the top row's.
#include "winmgr/grids/recordrows.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "winmgr/grids/panescrolling.h"

namespace {

Grid* GridOf(const GridPane& pane) {
  return dynamic_cast<Grid*>(pane.parent);
}

// Tells a record pane from the others by the kind of its axis part. RowPixels reads the axis
// without a null check, so it must run only after this test or an equivalent one.
bool ShowsRecordAxis(const GridPane& pane) {
  return pane.axis != nullptr && pane.axis->Kind() == RowPart::kTag;
}

// The row height is kept in twips: 300 twips at 15 twips per pixel give 20 pixels. The division
// rounds down, so a height below one pixel gives 0 and callers must guard before dividing by it.
int RowPixels(const GridPane& pane) {
  const int pixel = GetTwipsPerPixel() > 0 ? GetTwipsPerPixel() : 1;
  return static_cast<int>(pane.axis->PartValue()) / pixel;
}

bool IsPrimary(const GridPane& pane, const Grid* grid) {
  return grid != nullptr && (&pane == grid->columnHeaders[0] || &pane == grid->rowHeaders[0]);
}

// Finds the other pane of a header pair by address. A pane in neither pair, such as a data pane,
// gets null.
GridPane* Sibling(const GridPane& pane, const Grid* grid) {
  if (grid == nullptr) return nullptr;
  for (GridPane* const* pair : {grid->columnHeaders, grid->rowHeaders}) {
    if (&pane == pair[0]) return pair[1];
    if (&pane == pair[1]) return pair[0];
  }
  return nullptr;
}

// Copies the composite record of table 0 into a newly allocated one, which the caller gives back
// with FreeRecord. Null in, or a failed allocation, gives null.
BYTE* CopyOfRecord(const BYTE* record) {
  BYTE* copy = record != nullptr ? AllocRecord(0) : nullptr;
  if (copy != nullptr) std::memcpy(copy, record, GetCompositeRecordSize(0));
  return copy;
}

// The grid's current cell and the pane's go to the row, keeping their column.
void PutCellOnRow(const RecordItem& row, Grid* grid) {
  if (grid->dataPart == nullptr) return;
  const VPos* column = grid->dataPart->current.first;
  if (column == nullptr) return;
  // The column is copied first because it belongs to the very pair that the next SetCellItems call
  // overwrites.
  VPos* kept = column->ClonePosition();
  if (kept == nullptr) kept = column->Clone();
  SetCellItems(&row, kept, &grid->dataPart->current);
  GridPane* pane = grid->activePane != nullptr ? grid->activePane : grid->dataPanes[0];
  if (pane != nullptr) SetCellItems(&row, kept, &pane->position);
  delete kept;
}

}  // namespace

int ScrollPaneToItem(const RecordItem& item, WORD, GridPane* pane) {
  if (pane == nullptr || pane->axis == nullptr || pane->axis->PartValue() <= 0) return 0;
  const int row = RowPixels(*pane);
  // Counts whole rows only: 200 pixels of 20-pixel rows make 10. With a row height of 0 pixels the
  // count is 0, so the item counts as out of sight and becomes the top row itself.
  const DWORD visible = row > 0 ? static_cast<DWORD>(PaneVisibleExtent(*pane) / row) : 0;
  const DWORD first = pane->firstVisible != nullptr ? pane->firstVisible->Index() : 0;
  if (pane->firstVisible == nullptr || item.Index() < first || item.Index() >= first + visible) {
    VPos* top = item.ClonePosition();
    // Cloned before the old position is deleted, so a failed clone leaves the pane as it was.
    if (top == nullptr) return 0;
    delete pane->firstVisible;
    pane->firstVisible = top;
    // Here top is the pane's own first visible position, so stepping it moves the pane. With 10
    // rows in sight, record 50 ends up 5 rows below a top row of 45.
    for (DWORD back = 0; back < visible / 2 && !top->AtFirst(); ++back) top->StepPrev();
  }
  PrefetchPaneRows(TRUE, pane);
  Grid* grid = GridOf(*pane);
  if (grid == nullptr) return 1;
  if (grid->window != nullptr) {
    InvalidateRect(grid->window, nullptr, FALSE);
    SendMessage(grid->window, WM_SETREDRAW, FALSE, 0);
  }
  PutCellOnRow(item, grid);
  if (grid->window != nullptr) SendMessage(grid->window, WM_SETREDRAW, TRUE, 0);
  return 1;
}

void PrefetchPaneRows(BOOL force, GridPane* pane) {
  if (pane == nullptr || !ShowsRecordAxis(*pane)) return;
  const ViewState* state = GetCurrentViewState();
  if (state == nullptr || state->document == nullptr ||
      (state->document->displayWord & kDocLayoutDeferred) != 0)
    return;
  Grid* grid = GridOf(*pane);
  const bool primary = IsPrimary(*pane, grid);
  const bool hasArea = pane->rect.right > pane->rect.left && pane->rect.bottom > pane->rect.top;
  // The primary pane goes on even without an area, because releasing the rows outside the window
  // is its task.
  if (!primary && !hasArea) return;
  const auto* top = dynamic_cast<const RecordItem*>(pane->firstVisible);
  if (top == nullptr || top->record == nullptr) return;
  const int row = RowPixels(*pane) > 0 ? RowPixels(*pane) : 1;
  // The extra row covers one partly in sight. With 200 pixels of 20-pixel rows, shown is 11,
  // window 22 and spareBefore 3, so a top row of 50 gives a start of 47.
  const DWORD shown = static_cast<DWORD>((pane->rect.bottom - pane->rect.top) / row) + 1;
  const DWORD window = 2 * shown > kLeastPrefetchRows ? 2 * shown : kLeastPrefetchRows;
  const DWORD first = top->Index();
  const DWORD spareBefore = (window - shown) / 3;
  const DWORD start = first > spareBefore ? first - spareBefore : 0;
  // Continuing that example, rows 47 to 68 are cached, and top rows 47 to 58 return here without
  // touching the cursor.
  if (!force && pane->firstCached <= first && pane->firstCached + pane->cachedRows >= first + shown) return;
  GridPane* sibling = Sibling(*pane, grid);
  // The primary's pass releases rows, so it must run before this pane marks its own. Both sibling
  // calls are forced, and a forced pass calls no sibling, so the two cannot recurse into each
  // other.
  if (!force && !primary && sibling != nullptr) PrefetchPaneRows(TRUE, sibling);
  const WORD table = state->mainTable;
  // A top row the cursor does not hold (a record outside the set) has no rows around it to keep.
  BYTE* a = CountRowsBetween(top->record, top->record, table) >= 0 ? CopyOfRecord(top->record) : nullptr;
  BYTE* b = nullptr;
  if (a != nullptr) {
    // Walks back from the top row to the start of the window, stopping early when no previous
    // record can be reached.
    for (DWORD at = first; at > start && StepMainRecord(a, table, kStepPrevious) == 1;) --at;
    b = CopyOfRecord(a);
  }
  if (b != nullptr) {
    for (DWORD n = 0; n < window; ++n) {
      MarkCursorRows(b, b, table, 0);
      if (StepMainRecord(b, table, kStepNext) != 1) {
        FreeRecord(b);
        b = nullptr;
        break;
      }
    }
  }
  if (a != nullptr) MarkCursorRows(a, b, table, primary ? kMarkRowsRelease : 0);
  FreeRecord(a);
  FreeRecord(b);
  // The full window is noted even when the set ended sooner, so a pane resting on the last rows is
  // not marked again on each unforced call.
  pane->firstCached = start;
  pane->cachedRows = static_cast<WORD>(window);
  if (!force && primary && sibling != nullptr) PrefetchPaneRows(TRUE, sibling);
}

BOOL GetGridRecordRange(ItemPair* pair, BOOL useCellSelection, const Grid* grid) {
  FreeItemPair(pair);
  ClearItemPair(pair);
  if (grid == nullptr) return FALSE;
  const bool second = grid->axisParts[1] != nullptr && grid->axisParts[1]->Kind() == RowPart::kTag;
  const DocPartBase* axis = second ? grid->axisParts[1] : grid->axisParts[0];
  if (axis == nullptr) return FALSE;
  const ItemPair& selected = GetAxisSelection(*axis);
  if (selected.first != nullptr) {
    MakeItemPair(pair, selected.first, selected.second);
  } else if (useCellSelection && grid->dataPart != nullptr && grid->dataPart->selection.left != nullptr) {
    const ItemRange& cells = grid->dataPart->selection;
    // On the second axis part the rows are the top and bottom of the cell selection, on the first
    // its left and right.
    MakeItemPair(pair, second ? cells.top : cells.left, second ? cells.bottom : cells.right);
  }
  return pair->first != nullptr ? TRUE : FALSE;
}
