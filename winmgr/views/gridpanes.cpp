// Painting the panes' contents. The items keep their sizes in twips while the panes draw in pixels:
// a cell is drawn with its column's and row's sizes held at their pixel extents for the call.
#include "winmgr/views/gridpanes.h"

#include <climits>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/objects/heldrows.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/gridclipboard.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/gridpanepress.h"
#include "winmgr/views/gridselection.h"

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
  DrawHeaderHighlight(dc, *this);
}

DataPane::DataPane(mmBaseWin* parentObject, const RECT& area, GridPane* columnHeader, GridPane* rowHeader)
    : GridPane(parentObject, area) {
  headers[0] = columnHeader;
  headers[1] = rowHeader;
}

void DataPane::DrawWin(HDC dc) {
  PaintDataPaneCells(dc, this, cells);
  // The cells may have moved under the editor since it was placed (a scroll).
  const Grid* grid = OwnerGrid();
  if (grid != nullptr && (grid->flags & (kGridUsesReferenceDC | kGridWritesCellText | kGridPrintMode)) == 0)
    FollowGridCellEditor(grid);
}

BOOL DataPane::EndCellEdit() {
  return EndGridCellEditor(OwnerGrid());
}

LONG DataPane::OnMouseDown(WinMessage* message) {
  return DataPaneMouseDown(message, this);
}

LONG DataPane::OnMouseUp(WinMessage* message) {
  if (message->message == WM_RBUTTONUP) return 1;
  const bool dragged = dragState == kDataDragCells;
  if (dragged) {
    if (GetMouseCaptureObject() == this) ReleaseMouseCapture();
    dragState = 0;
  }
  Grid* grid = OwnerGrid();
  if (grid == nullptr) return dragged ? 1 : 0;
  if (grid->window != nullptr) KillTimer(grid->window, kGridAutoScrollTimer);
  // A dialog's grid control has control flags; a view's grid tells its frame and its view.
  if (grid->ControlFlags() == 0) {
    if (MainFrameWindow != nullptr) PostMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
    GridHosts().SelectionNoticed(grid);
  }
  return dragged ? 1 : 0;
}

LONG DataPane::AutoScrollStep(POINT point) {
  LONG asked = 0;
  for (const BOOL sideways : {TRUE, FALSE}) {
    const GridPane* header = headers[sideways ? 0 : 1];
    if (header == nullptr) continue;
    const WORD code = AutoScrollCode(*header, sideways ? point.x : point.y);
    if (code != kNoAutoScroll) asked |= SendAutoScroll(*this, sideways, code);
  }
  return asked;
}

void DataPane::DrawSelection(HDC dc) {
  POINT origin{};
  GetWindowOrgEx(dc, &origin);
  SetWindowOrgEx(dc, origin.x - rect.left, origin.y - rect.top, nullptr);
  PaintDataPaneSelection(dc, this);
  SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
}

LONG DataPane::StartCellEdit() {
  Grid* grid = OwnerGrid();
  if (grid == nullptr || grid->dataPart == nullptr || (flags & kWinVisible) == 0) return 0;
  if (rect.right <= rect.left || rect.bottom <= rect.top) return 0;
  const ItemPair& current = grid->dataPart->current;
  if (current.first == nullptr || current.second == nullptr) return 0;
  for (const DocPartBase* part : grid->axisParts) {
    if (part == nullptr || part->IsEmpty()) return 0;
  }
  WorksheetCell& cell = CurrentCellObject();
  if (!cell.AcceptsCell()) return 0;
  mmBaseWin* editor = cell.CreateCellEditor(this);
  if (editor == nullptr) return 0;
  editor->flags = static_cast<WORD>(editor->flags | kWinVisible);
  InvalidateWin(editor);
  SetCellEditor(editor, grid);
  return 1;
}

void DataPane::MoveCurrentCell(const ItemPair& cell) {
  Grid* grid = OwnerGrid();
  if (grid == nullptr || grid->dataPart == nullptr || cell.first == nullptr || cell.second == nullptr) return;
  if (window != nullptr) UpdateWindow(window);
  HDC dc = GetWinObjectDC(this);
  if (dc != nullptr) ToggleCurrentCellMark(dc, this);
  const VPos* ends[2] = {cell.first, cell.second};
  for (int i = 0; i < 2; ++i) {
    auto* header = dynamic_cast<HeaderPane*>(headers[i]);
    if (header == nullptr) continue;
    delete header->currentItem;
    header->currentItem = ends[i]->ClonePosition();
  }
  AssignItemPair(&grid->dataPart->current, cell.first, cell.second);
  AssignItemPair(&position, cell.first, cell.second);
  if (dc != nullptr) {
    ToggleCurrentCellMark(dc, this);
    ReleaseWinObjectDC(this, dc);
  }
  const bool oneClick = (grid->options & kGridOptionAlways) == 0;
  if (oneClick || CurrentCellObject().AcceptsCell()) StartCellEdit();
}

int DataPane::GetCellAlignment() const {
  const Grid* grid = OwnerGrid();
  const ItemPair* current = grid != nullptr && grid->dataPart != nullptr ? &grid->dataPart->current : nullptr;
  const ValueItem* column = nullptr;
  const ValueItem* row = nullptr;
  if (current != nullptr && current->first != nullptr && grid->axisParts[0] != nullptr)
    column = grid->axisParts[0]->ItemAt(*current->first);
  if (current != nullptr && current->second != nullptr && grid->axisParts[1] != nullptr)
    row = RowItemAt(grid->axisParts[1], *current->second);
  RTextStyle scratch;
  const RTextStyle* found = grid != nullptr ? FindCellTextStyle(grid, cells, row, column, &scratch) : nullptr;
  const WORD alignment =
      found != nullptr ? static_cast<WORD>(found->attributes.font.flags & kCellAcrossBits) : 0;
  if (alignment == kCellAcrossLeft) return 0;
  if (alignment == kCellAcrossCentre) return 1;
  return 2;
}

void SetPaneItem(const VPos* item, GridPane* pane) {
  if (pane == nullptr || item == nullptr || pane->axis == nullptr) return;
  VPos* moved = CreatePositionForPart(pane->axis, item);
  if (moved == nullptr) return;
  moved->flags = static_cast<WORD>(moved->flags & ~(VPos::kPosMark1 | VPos::kPosMark2));
  delete pane->firstVisible;
  pane->firstVisible = moved;
  if (auto* header = dynamic_cast<HeaderPane*>(pane)) {
    delete header->currentItem;
    header->currentItem = moved->ClonePosition();
    delete header->anchorItem;
    header->anchorItem = moved->ClonePosition();
  }
}

int PaneScrollBar(const GridPane& pane, BOOL across) {
  const Grid* grid = pane.OwnerGrid();
  if (grid == nullptr) return -1;
  for (int i = 0; i < 2; ++i) {
    if (grid->columnHeaders[i] == &pane) return i;
    if (grid->rowHeaders[i] == &pane) return 2 + i;
  }
  for (int q = 0; q < 4; ++q) {
    if (grid->dataPanes[q] == &pane) return across ? q % 2 : 2 + q / 2;
  }
  return -1;
}

void BringRowIntoCache(VPos* row) {
  auto* item = dynamic_cast<RecordItem*>(row);
  const ViewState* state = GetCurrentViewState();
  if (item == nullptr || item->record == nullptr || state == nullptr || state->directRead) return;
  if (AdjustRowUseCount(item->record, state->mainTable, 1) != 0) {
    AdjustRowUseCount(item->record, state->mainTable, -1);
    return;
  }
  // Read again from the first row, each step taken from a row in use.
  const DWORD index = item->value;
  ResetRecordItem(item);
  for (DWORD i = 0; i < index && !item->IsAtEnd(); ++i)
    if (!StepRowInUse(item)) return;
}

BOOL StepRowInUse(VPos* row) {
  BYTE* record = RowRecordOf(*row);
  if (record == nullptr) {
    row->StepNext();
    return TRUE;
  }
  // The use is given back through a copy: the step reads the next row into the same record.
  BYTE* kept = AllocRecord(0);
  if (kept == nullptr) return FALSE;
  std::memcpy(kept, record, GetCompositeRecordSize(0));
  {
    const HeldRecordRows held(kept, 0);
    row->StepNext();
  }
  FreeRecord(kept);
  return TRUE;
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
  // The last row in sight is mostly only partly so: what lies past the pane's edge is the scroll
  // bar's or the next pane's, and is not drawn over.
  const int saved = whole ? 0 : SaveDC(dc);
  if (!whole) IntersectClipRect(dc, 0, 0, width, height);
  // The cells' attributes held selected belong to the DC of an earlier paint (the screen's while a
  // page prints), or were replaced by the headings' since: the first cell selects them again.
  ClearGridAttrsSelected(grid);
  VPos* row = rows->firstVisible->ClonePosition();
  if (row == nullptr && writing) NoteGridTextIncomplete();
  if (row != nullptr) BringRowIntoCache(row);
  for (int y = 0; row != nullptr && !row->IsAtEnd() && y < height && !Past(*row, lastRow);) {
    ValueItem* rowItem = RowItemAt(rows->axis, *row);
    const int rowExtent = PaneItemExtent(*rows, *row);
    if (rowItem == nullptr) break;
    BYTE* record = RowRecordOf(*row);
    if (rowExtent > 0) {
      // A record row's values are read only while its rows are in use in the row cache.
      const HeldRecordRows held(record, 0);
      VPos* column = columns->firstVisible->ClonePosition();
      if (column == nullptr) {
        if (writing) NoteGridTextIncomplete();
        break;
      }
      for (int x = 0; column != nullptr && !column->IsAtEnd() && x < width && !Past(*column, lastColumn);) {
        ValueItem* columnItem = columns->axis->ItemAt(*column);
        if (columnItem == nullptr) break;
        const int extent = PaneItemExtent(*columns, *column);
        if (extent > 0) {
          if (writing) {
            PaintCellText(dc, grid, cells, y, x, rowItem, record, columnItem);
            GridHosts().WriteCellText("\t");
          } else {
            const HeldSize across(columnItem, extent);
            const HeldSize down(rowItem, rowExtent);
            PaintCellText(dc, grid, cells, y, x, rowItem, record, columnItem);
          }
          x += extent;
        }
        // Stepping past the last column ends the loop at its end test: no probe of the next one.
        column->StepNext();
      }
      delete column;
      if (writing) GridHosts().WriteCellText("\r\n");
      y += rowExtent;
    }
    // Without memory to step the rest is not painted.
    if (!StepRowInUse(row)) {
      if (writing) NoteGridTextIncomplete();
      break;
    }
  }
  delete row;
  if (!whole) RestoreDC(dc, saved);
  return 0;
}
