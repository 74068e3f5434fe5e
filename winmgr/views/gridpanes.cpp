// Painting the panes' contents. The items keep their sizes in twips while the panes draw in pixels:
// a cell is drawn with its column's and row's sizes held at their pixel extents for the call.
#include "winmgr/views/gridpanes.h"

#include <climits>

#include "winmgr/grids/gridhost.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/objects/heldrows.h"
#include "winmgr/views/gridclipboard.h"
#include "winmgr/views/gridpanepaint.h"

namespace {

// The item standing for the row: a record axis has one row item for all its rows.
ValueItem* RowItemAt(DocPartBase* rows, const VPos& at) {
  if (rows->Kind() == RowPart::kTag) return &static_cast<RowPart*>(rows)->rowItem;
  return rows->ItemAt(at);
}

// Whether the walk has passed the end item (none: never).
bool Past(const VPos& walk, const VPos* end) {
  return end != nullptr && walk.SignedIndex() > end->SignedIndex();
}

// An item's size held at another value while a cell is drawn, and put back.
class HeldSize {
 public:
  HeldSize(ValueItem* item, int size) : item_(item), kept_(item->size) {
    item_->size = static_cast<WORD>(size);
  }
  ~HeldSize() { item_->size = kept_; }
  HeldSize(const HeldSize&) = delete;
  HeldSize& operator=(const HeldSize&) = delete;

 private:
  ValueItem* item_;
  WORD kept_;
};

}  // namespace

HeaderPane::HeaderPane(mmBaseWin* parentObject, const RECT& area, DocPartBase* shown, BOOL runsAcross)
    : GridPane(parentObject, area) {
  axis = shown;
  across = runsAcross;
  isHeader = TRUE;
}

void HeaderPane::DrawWin(HDC dc) {
  PaintHeaderPane(dc, this);
}

DataPane::DataPane(mmBaseWin* parentObject, const RECT& area, GridPane* columnHeader, GridPane* rowHeader)
    : GridPane(parentObject, area) {
  headers[0] = columnHeader;
  headers[1] = rowHeader;
}

void DataPane::DrawWin(HDC dc) {
  PaintDataPaneCells(dc, this, cells);
}

LONG PaintDataPaneCells(HDC dc, GridPane* pane, const WorksheetCell& cells) {
  auto* grid = pane != nullptr ? dynamic_cast<Grid*>(pane->parent) : nullptr;
  if (grid == nullptr || dc == nullptr || grid->dataPart == nullptr) return 0;
  GridPane* columns = pane->headers[0];
  GridPane* rows = pane->headers[1];
  if (columns == nullptr || rows == nullptr || columns->axis == nullptr || rows->axis == nullptr ||
      columns->firstVisible == nullptr || rows->firstVisible == nullptr)
    return 0;
  const bool writing = (grid->flags & kGridWritesCellText) != 0;
  const bool whole = writing || (grid->flags & kGridUsesReferenceDC) != 0;
  const ItemRange& block = grid->dataPart->selection;
  const VPos* lastColumn = whole && block.left != nullptr ? block.right : nullptr;
  const VPos* lastRow = whole && block.left != nullptr ? block.bottom : nullptr;
  const int width = whole ? INT_MAX : pane->rect.right - pane->rect.left;
  const int height = whole ? INT_MAX : pane->rect.bottom - pane->rect.top;
  VPos* row = rows->firstVisible->ClonePosition();
  if (row == nullptr && writing) NoteGridTextIncomplete();
  for (int y = 0; row != nullptr && !row->IsAtEnd() && y < height && !Past(*row, lastRow);) {
    ValueItem* rowItem = RowItemAt(rows->axis, *row);
    const int rowExtent = PaneItemExtent(*rows, *row);
    if (rowItem == nullptr) break;
    if (rowExtent > 0) {
      // A row's values are read only while its rows are in use in the row cache.
      const HeldRecordRows held(RowRecordOf(*row), 0);
      VPos* column = columns->firstVisible->ClonePosition();
      if (column == nullptr && writing) NoteGridTextIncomplete();
      for (int x = 0; column != nullptr && !column->IsAtEnd() && x < width && !Past(*column, lastColumn);) {
        ValueItem* columnItem = columns->axis->ItemAt(*column);
        if (columnItem == nullptr) break;
        const int extent = PaneItemExtent(*columns, *column);
        if (extent > 0) {
          if (writing) {
            PaintCellText(dc, grid, cells, y, x, rowItem, RowRecordOf(*row), columnItem);
            GridHosts().WriteCellText("\t");
          } else {
            const HeldSize across(columnItem, extent);
            const HeldSize down(rowItem, rowExtent);
            PaintCellText(dc, grid, cells, y, x, rowItem, RowRecordOf(*row), columnItem);
          }
          x += extent;
        }
        if (column->IsAtLast()) break;
        column->StepNext();
      }
      delete column;
      if (writing) GridHosts().WriteCellText("\r\n");
      y += rowExtent;
    }
    row->StepNext();
  }
  delete row;
  return 0;
}
