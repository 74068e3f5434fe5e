// The worksheet's record commands act on the rows of the grid's record axis through the view's record
// set, as the form's record commands do on the record shown; the rows the panes show and the axis's
// cached count are kept in step by hand, since the panes never read the set again on their own.
#include "winmgr/views/gridcommands.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/finds/applyfind.h"
#include "datamgr/grids/gridrows.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/deleting.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/viewrefresh.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "resource/finds/sortcommand.h"
#include "resource/framework/progress.h"
#include "resource/macros/macrorun.h"
#include "utils/message.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/recordrows.h"
#include "winmgr/objects/heldrows.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/browsecommands.h"
#include "winmgr/views/browsecommands_ids.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/gridfinds.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridmode.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridselection.h"
#include "winmgr/views/gridviewmodes.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordcommits_ids.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"

namespace {

// A composite record of the view, owned.
using Record = std::vector<BYTE>;

// The record copied into one already made (a fresh empty record for none), reusing its memory.
void CopyInto(Record* to, const BYTE* record) {
  const std::size_t size = GetCompositeRecordSize(0);
  to->resize(size);
  if (record != nullptr) {
    std::memcpy(to->data(), record, size);
  } else {
    std::fill(to->begin(), to->end(), BYTE{0});
    InitCompositeRecord(to->data(), 0);
  }
}

Record CopyOf(const BYTE* record) {
  Record copy;
  CopyInto(&copy, record);
  return copy;
}

// Whether the view refuses the record commands: no view, the paged layout outside find mode, or a
// crosstab.
bool RefusesRecordCommands(const ViewState* state, const Grid* grid) {
  if (state == nullptr || grid == nullptr) return true;
  if ((state->displayFlags & kViewFixedCopy) != 0 && !IsFindMode(state)) return true;
  return HasCompositeAxis(grid) != FALSE;
}

RowPart* RecordAxisOf(Grid* grid) {
  return dynamic_cast<RowPart*>(GetRowPart(grid));
}

int RowPixels(const RowPart& axis) {
  const int twips = GetTwipsPerPixel() > 0 ? GetTwipsPerPixel() : 1;
  return std::max(1, static_cast<int>(axis.PartValue()) / twips);
}

// How many rows the pane has room for along its axis.
int VisibleRows(const GridPane& pane, const RowPart& axis) {
  const int extent = pane.across ? pane.rect.right - pane.rect.left : pane.rect.bottom - pane.rect.top;
  return std::max(0, extent) / RowPixels(axis);
}

// The item's index set as the n-th row (from 0), at-first only on the first.
void Number(RecordItem* item, DWORD index) {
  item->value = index;
  item->mainIndex = index;
  item->flags = index == 0 ? VPos::kWalkStarted : WORD{0};
}

// A record item on the view's first or last record; null when there is none.
RecordItem* ItemAtEnd(RowPart* axis, WORD direction, WORD root) {
  RecordItem* item = ConstructRecordItem(axis);
  if (item == nullptr) return nullptr;
  ResetRecordItem(item);
  if (direction == kStepLast && (item->flags & VPos::kPastEnd) == 0) {
    LONG count = 0;
    if (StepMainRecord(item->record, root, kStepLast) == 1 && GetViewRecordCount(&count, TRUE) && count > 0)
      Number(item, static_cast<DWORD>(count - 1));
  }
  return item;
}

void SetFirstVisible(GridPane* pane, VPos* item) {
  delete pane->firstVisible;
  pane->firstVisible = item;
}

void Redraw(Grid* grid) {
  if (grid->window == nullptr) return;
  InvalidateRect(grid->window, nullptr, TRUE);
  UpdateWindow(grid->window);
}

// The column axis's first item beside the row, made the current cell of the pane (the first data pane
// when none is active).
void PutCursorOn(const VPos& row, Grid* grid) {
  const PartPosition* first = grid->axisParts[0] != nullptr ? grid->axisParts[0]->WalkFromFirst() : nullptr;
  VPos* column = first != nullptr ? first->ClonePosition() : nullptr;
  GridPane* pane = grid->activePane != nullptr ? grid->activePane : grid->dataPanes[0];
  if (grid->dataPart != nullptr) SetCellItems(&row, column, &grid->dataPart->current);
  if (pane != nullptr) SetCellItems(&row, column, &pane->position);
  delete column;
}

// The main table's slice of the record is there (not a row without a record).
bool HasMainRecord(BYTE* record, WORD root) {
  const BYTE* slice = record != nullptr ? GetCurrentRecordSlice(record, root) : nullptr;
  return slice != nullptr && slice[0] != kSliceNoRecord;
}

// The fields of the columns selected on the column axis, left to right (none for a crosstab).
std::vector<DWORD> SelectedColumnFields(const Grid* grid) {
  std::vector<DWORD> fields;
  const auto* columns = dynamic_cast<const RTablePart*>(grid->axisParts[0]);
  if (columns == nullptr) return fields;
  const ItemPair& selected = GetAxisSelection(*columns);
  const auto* first = dynamic_cast<const PartPosition*>(selected.first);
  const auto* last =
      dynamic_cast<const PartPosition*>(selected.second != nullptr ? selected.second : selected.first);
  if (first == nullptr || last == nullptr) return fields;
  for (POSITION at = first->node; at != nullptr;) {
    const POSITION here = at;
    const auto* column = static_cast<const ValueItem*>(columns->items.GetNext(at));
    if (column != nullptr && column->Field(0) != kNoFieldId) fields.push_back(column->Field(0));
    if (here == last->node) break;
  }
  return fields;
}

// The view sorted by the fields (find kept): whether the sort was applied.
bool SortViewByFields(const std::vector<DWORD>& fields, WORD ascending) {
  ExprList* keys = nullptr;
  if (fields.empty() || EXPRCREATES(&keys) != 0) return false;
  bool made = true;
  for (std::size_t i = 0; i < fields.size() && made; ++i)
    made = AppendFieldKey(GetCurrentDocumentData(), &keys, fields[i], kDocumentReferences, ascending) == 0;
  const bool sorted =
      made && ApplyFindAndSort(FindSortRequest{kRequestCurrentFind, keys, kRequestKeepRows, nullptr}) == 0;
  EXPRDELS(keys);
  return sorted;
}

// The first header pane of the axis (the columns' across, the rows' down); null none.
GridPane* FirstHeaderPane(const DocPartBase* axis, Grid* grid) {
  for (GridPane* pane : {grid->columnHeaders[0], grid->rowHeaders[0]})
    if (pane != nullptr && pane->axis == axis) return pane;
  return nullptr;
}

// Every item of the axis lies in its selection: a record axis's from the first record to the last.
bool WholeAxisSelected(const DocPartBase& axis) {
  const ItemPair& selected = GetAxisSelection(axis);
  if (selected.first == nullptr) return false;
  const auto* records = dynamic_cast<const RowPart*>(&axis);
  if (records == nullptr) return axis.IsInSelection(nullptr) != FALSE;
  LONG count = records->recordCount;
  if (count < 0 && !GetViewRecordCount(&count, FALSE)) return false;
  const VPos* last = selected.second != nullptr ? selected.second : selected.first;
  return selected.first->Index() == 0 && static_cast<LONG>(last->Index()) + 1 >= count;
}

// After the selection changed: the frame shows the new one's properties and the menus follow.
void TellSelectionChanged(Grid* grid) {
  if (grid->ControlFlags() != 0) return;
  if (MainFrameWindow != nullptr) PostMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
  const ViewState* state = GetCurrentViewState();
  RequestMenuUpdate(0, state != nullptr ? state->view : nullptr);
}

// The row number (from 1) of the grid's current cell, else the view's shown record number; 0 none.
DWORD CurrentRowNumber(const Grid* grid, const ViewState* state) {
  const VPos* row = grid->dataPart != nullptr ? grid->dataPart->current.second : nullptr;
  if (dynamic_cast<const RecordItem*>(row) != nullptr) return row->Index() + 1;
  return state->shownRecordNumber != kUnknownRecordNumber ? state->shownRecordNumber : 0;
}

}  // namespace

VPos* GetAxisEnd(DocPartBase* axis, bool last) {
  if (axis == nullptr) return nullptr;
  if (auto* records = dynamic_cast<RowPart*>(axis)) {
    const ViewState* state = GetCurrentViewState();
    return ItemAtEnd(records, last ? kStepLast : kStepFirst, state != nullptr ? GetViewRootTable(state) : 0);
  }
  const PartPosition* end = last ? axis->WalkFromLast() : axis->WalkFromFirst();
  return end != nullptr ? end->ClonePosition() : nullptr;
}

int AbandonGridRecord(Grid* grid) {
  if (grid != nullptr && grid->cellEditor != nullptr && grid->activePane != nullptr)
    grid->activePane->EndCellEdit();
  ViewState* state = GetCurrentViewState();
  if (state == nullptr || grid == nullptr || grid->ControlFlags() != 0) return 1;
  if (IsFindMode(state)) {
    DiscardRecordChanges(nullptr, nullptr);
    ReloadGridRecord(grid);
    // The icon bars and the view's find bar follow the mode left.
    SwitchModeBars(state);
    AttachKeptGridSpec(grid);
    // A macro waiting on the request hears that it was cancelled.
    RunMacrosDialog(nullptr, kMacroFindCancelled);
    return 1;
  }
  DiscardRecordChanges(state->currentRecord, nullptr);
  Redraw(grid);
  return 1;
}

void ResetGridState(WORD full, Grid* grid) {
  if (grid == nullptr) return;
  if (full) {
    grid->MoveGridCell(nullptr, ItemPair{}, FALSE);
  } else {
    if (grid->axisParts[0] != nullptr && grid->axisParts[1] != nullptr)
      for (DocPartBase* axis : grid->axisParts) SetAxisSelection(axis, nullptr, nullptr);
    if (grid->activePane != nullptr) grid->activePane->SetActivePane(FALSE);
  }
  grid->activePane = nullptr;
  if (grid->dataPart != nullptr) {
    AssignItemRange(&grid->dataPart->selection, nullptr, nullptr, nullptr, nullptr);
    SetCellItems(nullptr, nullptr, &grid->dataPart->current);
  }
}

int AddGridRecords(WORD duplicate, Grid* grid) {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (RefusesRecordCommands(state, grid) || view == nullptr || view->mainLayout == nullptr) return 0;
  RowPart* axis = RecordAxisOf(grid);
  GridPane* pane = GetGridRecordPane(grid);
  if (axis == nullptr || pane == nullptr) return 0;
  if (!CommitGridRecord(1, kCommitAbandonFind, grid)) return 0;
  const WORD root = GetViewRootTable(state);
  Record from;
  Record last;
  // The selected rows are walked by a position of their own: a large table's row cache keeps only
  // the rows near those in use, so each step is taken from a row held in it.
  std::unique_ptr<VPos> source;
  DWORD rows = 1;
  if (duplicate) {
    ItemPair range;
    if (!GetGridRecordRange(&range, TRUE, grid)) {
      ClearItemPair(&range);
      return 0;
    }
    source.reset(range.first->Clone());
    const VPos* end = range.second != nullptr ? range.second : range.first;
    rows = end->Index() >= range.first->Index() ? end->Index() - range.first->Index() + 1 : 1;
    BringRowIntoCache(source.get());
    from = CopyOf(RowRecordOf(*source));
    last = CopyOf(RowRecordOf(*(range.second != nullptr ? range.second : range.first)));
    ClearItemPair(&range);
  } else {
    RecordItem* first = GetAxisRecordItem(axis);
    if (first == nullptr) return 0;
    if (!HasMainRecord(first->record, root)) ResetRecordItem(first);
    last = CopyOf(first->record);
    from = last;
  }
  LONG before = axis->recordCount;
  if (before < 0 && !GetViewRecordCount(&before, FALSE)) before = 0;
  // Of many copies the top row shown afterwards is the set's last record before them: read now, it
  // spares stepping back over every copy, and its rows are held so that the saves keep them cached.
  std::unique_ptr<RecordItem> lastBefore;
  std::optional<HeldRecordRows> lastHeld;
  if (rows > 1) {
    lastBefore.reset(ItemAtEnd(axis, kStepLast, root));
    if (lastBefore != nullptr) lastHeld.emplace(lastBefore->record, 0);
  }
  // Each row is made from a copy of its source; all but the last are saved as they are made, and the
  // last too when there are several.
  int made = 0;
  Record made_row;
  bool lastSaved = false;
  // The count pane shows the last save's count: one refresh when the copies are made.
  const StatusPanesHeld panesHeld;
  // The source's rows stay in use over its copy's save, which enters a new row and may drop old ones:
  // the step on is then taken from them, not from a walk down from the first row.
  std::optional<HeldRecordRows> sourceHeld;
  Record copy;
  // Each copy is written and counted in the file as it is saved, so that other programs see it at
  // once; only its sync waits for the last, one a file for the whole command.
  BeginFileCommitGroup();
  bool failed = false;
  for (;;) {
    const bool end = !duplicate || static_cast<DWORD>(made) + 1 >= rows ||
                     IsSameRecord(from.data(), last.data(), root) != 0;
    copy = from;
    WORD flags = 0;
    if (duplicate) sourceHeld.emplace(from.data(), 0);
    if (!BeginNewRecordInTable(copy.data(), view->mainLayout, duplicate ? TRUE : FALSE, &flags)) break;
    ++made;
    made_row = copy;
    lastSaved = false;
    if (end) break;
    WORD saved = 0;
    if (!SaveCurrentRecord(copy.data(), &saved)) {
      failed = true;
      break;
    }
    lastSaved = true;
    BringRowIntoCache(source.get());
    if (!StepRowInUse(source.get()) || source->IsAtEnd()) break;
    sourceHeld.reset();
    CopyInto(&from, RowRecordOf(*source));
  }
  sourceHeld.reset();
  lastHeld.reset();
  const bool saveLast = made > 1 && !lastSaved;
  if (saveLast && !failed) {
    WORD saved = 0;
    if (!SaveCurrentRecord(made_row.data(), &saved)) failed = true;
  }
  if (EndFileCommitGroup() != 0) failed = true;
  if (made == 0) return 0;
  if (!saveLast) {
    // The pending row is the view's current record until it is committed.
    if (state->currentRecord == nullptr) state->currentRecord = AllocRecord(0);
    if (state->currentRecord != nullptr) std::memcpy(state->currentRecord, made_row.data(), made_row.size());
  }
  if (axis->recordCount >= 0) axis->recordCount += made;
  const LONG total = before + made;
  // The new rows come into sight at the end of the set.
  const int visible = VisibleRows(*pane, *axis) - 1;
  const LONG firstShown = pane->firstVisible != nullptr ? static_cast<LONG>(pane->firstVisible->Index()) : 0;
  if (firstShown + visible - (total - 1) < made) {
    // A pending row stands after the set's last record.
    const int back = std::max(visible, made) - (made == 1 ? 1 : 0);
    RecordItem* top = nullptr;
    if (made > 1 && back == made && lastBefore != nullptr) {
      top = lastBefore.release();
    } else {
      top = ItemAtEnd(axis, kStepLast, root);
      for (int i = 0; top != nullptr && i < back && !top->AtFirst(); ++i) top->StepPrev();
    }
    if (top != nullptr) SetFirstVisible(pane, top);
  }
  UpdateGridScrollBars(FALSE, TRUE, grid);
  if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, TRUE);
  PrefetchPaneRows(FALSE, pane);
  if (made == 1) {
    RecordItem* row = ConstructRecordItem(axis);
    if (row != nullptr) {
      row->record = AllocRecord(0);
      if (row->record != nullptr) std::memcpy(row->record, made_row.data(), made_row.size());
      Number(row, static_cast<DWORD>(std::max<LONG>(total - 1, 0)));
      PutCursorOn(*row, grid);
      delete row;
    }
  }
  UpdateStatusPane(kPaneRecordCount);
  return failed ? 0 : 1;
}

int DeleteGridRecords(WORD hide, Grid* grid) {
  ViewState* state = GetCurrentViewState();
  if (RefusesRecordCommands(state, grid)) return 0;
  if (IsFindMode(state)) return AbandonGridRecord(grid);
  RowPart* axis = RecordAxisOf(grid);
  if (axis == nullptr) return 0;
  const WORD root = GetViewRootTable(state);
  ItemPair range;
  if (!GetGridRecordRange(&range, FALSE, grid)) {
    ClearItemPair(&range);
    return 0;
  }
  const VPos* lastItem = range.second != nullptr ? range.second : range.first;
  Record first = CopyOf(RowRecordOf(*range.first));
  Record last = CopyOf(RowRecordOf(*lastItem));
  const DWORD firstIndex = range.first->Index();
  const DWORD lastIndex = lastItem->Index();
  ClearItemPair(&range);
  const bool same = IsSameRecord(first.data(), last.data(), root) != 0;
  // A lone row not added yet is only given up, as Esc gives it up.
  if (same && !hide && GetPendingNewSlice(root) != nullptr) return AbandonGridRecord(grid);
  if (same && !HasMainRecord(first.data(), root)) return 0;
  if (!hide && ShowMessage(IDS_DELETE_RECORDS_QUESTION,
                           kMessageYesNo | kMessageIconQuestion | kMessageDefaultSecond) == kAnswerNo)
    return 0;
  if (!CommitGridRecord(1, 0, grid)) return 0;
  ResetGridState(1, grid);
  const LONG count = static_cast<LONG>(lastIndex - firstIndex) + 1;
  // The row that follows the block: the one after it, else the one before it (the block ended the
  // set), else none (the set is emptied).
  Record following = last;
  DWORD followingIndex = firstIndex;
  bool hasFollowing = StepMainRecord(following.data(), root, kStepNext) == 1;
  if (!hasFollowing) {
    following = first;
    hasFollowing = StepMainRecord(following.data(), root, kStepPrevious) == 1;
    if (firstIndex > 0) followingIndex = firstIndex - 1;
  }
  bool inBlock[2] = {};
  for (int i = 0; i < 2; ++i) {
    const GridPane* pane = grid->rowHeaders[i] != nullptr && grid->rowHeaders[i]->axis == axis
                               ? grid->rowHeaders[i]
                               : grid->columnHeaders[i];
    const VPos* top = pane != nullptr && pane->axis == axis ? pane->firstVisible : nullptr;
    inBlock[i] = top != nullptr && top->Index() >= firstIndex && top->Index() <= lastIndex;
  }
  if (count > 1) ShowHourglass();
  Record at = first;
  for (;;) {
    Record next = at;
    const bool more = StepMainRecord(next.data(), root, kStepNext) == 1;
    const bool end = IsSameRecord(at.data(), last.data(), root) != 0;
    if (hide)
      HideRecord(at.data(), root);
    else
      DeleteRecordCascade(at.data(), root);
    if (end || !more) break;
    at = next;
  }
  if (count > 1) HideHourglass();
  RecordItem* item = ConstructRecordItem(axis);
  if (item != nullptr) {
    if (hasFollowing) {
      item->record = AllocRecord(0);
      if (item->record != nullptr) std::memcpy(item->record, following.data(), following.size());
      Number(item, followingIndex);
    } else {
      ResetRecordItem(item);
    }
    for (int i = 0; i < 2; ++i) {
      GridPane* pane = grid->rowHeaders[i] != nullptr && grid->rowHeaders[i]->axis == axis
                           ? grid->rowHeaders[i]
                           : grid->columnHeaders[i];
      if (pane != nullptr && pane->axis == axis && inBlock[i]) SetFirstVisible(pane, item->Clone());
    }
  }
  for (GridPane* pane :
       {grid->rowHeaders[0], grid->rowHeaders[1], grid->columnHeaders[0], grid->columnHeaders[1]})
    if (pane != nullptr && pane->axis == axis) PrefetchPaneRows(TRUE, pane);
  if (item != nullptr && hasFollowing) PositionGridOnRecord(item->record, grid);
  delete item;
  if (axis->recordCount >= 0) axis->recordCount = std::max<LONG>(0, axis->recordCount - count);
  UpdateGridScrollBars(FALSE, TRUE, grid);
  UpdateStatusPane(kPaneRecordCount);
  return 1;
}

int DeleteGridFoundSet(Grid* grid) {
  ViewState* state = GetCurrentViewState();
  if (RefusesRecordCommands(state, grid)) return 0;
  if (ShowMessage(IDS_DELETE_FOUND_SET_QUESTION,
                  kMessageYesNo | kMessageIconExclamation | kMessageDefaultSecond) != kAnswerYes)
    return 0;
  if (IsFindMode(state) || GetPendingNewSlice(GetViewRootTable(state)) != nullptr) AbandonGridRecord(grid);
  DeleteFoundSet();
  CommitGridRecord(1, kCommitAbandonFind, grid);
  if (RowPart* axis = RecordAxisOf(grid)) ResetRecordAxis(axis);
  ReloadGridRecord(grid);
  Redraw(grid);
  return 1;
}

int StepGridRecord(WORD command, Grid* grid) {
  ViewState* state = GetCurrentViewState();
  if (RefusesRecordCommands(state, grid) || grid->activePane == nullptr) return 0;
  GridPane* active = grid->activePane;
  if (command == IDM_NEXT_RECORD || command == IDM_PREVIOUS_RECORD) {
    const ItemPair& cell = active->position;
    if (cell.second == nullptr) return 1;
    VPos* row = cell.second->Clone();
    if (command == IDM_NEXT_RECORD)
      row->StepNext();
    else
      row->StepPrev();
    if (!row->IsAtEnd()) grid->MoveGridCell(active, ItemPair{cell.first, row}, FALSE);
    delete row;
    return 1;
  }
  if (command != IDM_FIRST_RECORD && command != IDM_LAST_RECORD) return 0;
  RowPart* axis = RecordAxisOf(grid);
  GridPane* pane = GetGridRecordPane(grid);
  if (axis == nullptr || pane == nullptr) return 0;
  const WORD root = GetViewRootTable(state);
  // The cell keeps its column; without one it stands on the first column.
  VPos* column = nullptr;
  if (grid->dataPart != nullptr && grid->dataPart->current.first != nullptr)
    column = grid->dataPart->current.first->Clone();
  else if (const PartPosition* first =
               grid->axisParts[0] != nullptr ? grid->axisParts[0]->WalkFromFirst() : nullptr)
    column = first->ClonePosition();
  ResetGridState(1, grid);
  RecordItem* row = ItemAtEnd(axis, command == IDM_LAST_RECORD ? kStepLast : kStepFirst, root);
  if (row == nullptr) {
    delete column;
    return 0;
  }
  VPos* top = row->Clone();
  if (command == IDM_LAST_RECORD) {
    // The last record three quarters down the pane.
    const auto back = static_cast<unsigned>(3 * static_cast<unsigned>(VisibleRows(*pane, *axis)) / 4);
    for (unsigned i = 0; i < back && !top->AtFirst(); ++i) top->StepPrev();
  }
  SetFirstVisible(pane, top);
  PrefetchPaneRows(TRUE, pane);
  UpdateGridScrollBars(FALSE, TRUE, grid);
  if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, TRUE);
  grid->MoveGridCell(active, ItemPair{column, row}, FALSE);
  delete row;
  delete column;
  return 1;
}

int GoToGridRecord(DWORD number, Grid* grid) {
  ViewState* state = GetCurrentViewState();
  RowPart* axis = grid != nullptr ? RecordAxisOf(grid) : nullptr;
  GridPane* pane = axis != nullptr ? GetGridRecordPane(grid) : nullptr;
  if (state == nullptr || pane == nullptr) return 0;
  const auto* top = dynamic_cast<const RecordItem*>(pane->firstVisible);
  const DWORD current = top != nullptr ? top->Index() + 1 : 1;
  if (number == current) return 0;
  LONG count = 0;
  if (!GetViewRecordCount(&count, TRUE) || number == 0 || static_cast<LONG>(number) > count) return 0;
  EndGridCellEdit(nullptr, FALSE, grid);
  RecordItem* item = ConstructRecordItem(axis);
  if (item == nullptr) return 0;
  if (top != nullptr && top->record != nullptr) {
    item->record = AllocRecord(0);
    if (item->record != nullptr) std::memcpy(item->record, top->record, GetCompositeRecordSize(0));
  } else {
    ResetRecordItem(item);
  }
  const LONG stepped = item->record != nullptr
                           ? MoveByRecords(item->record, GetViewRootTable(state),
                                           static_cast<LONG>(number) - static_cast<LONG>(current))
                           : 0;
  state->shownRecordNumber = static_cast<DWORD>(static_cast<LONG>(current) + stepped);
  Number(item, state->shownRecordNumber - 1);
  ScrollPaneToItem(*item, 3, pane);
  delete item;
  return 1;
}

int SortGridView(WORD command, Grid* grid) {
  if (grid == nullptr || !CommitGridRecord(1, kCommitPerformFind, grid)) return 0;
  bool sorted = false;
  bool columnsSelected = false;
  if (command == IDM_DEFINE_SORT) {
    sorted = RunViewSortDialog() != 0;
  } else if (command == IDM_SORT_ASCENDING || command == IDM_SORT_DESCENDING) {
    const std::vector<DWORD> fields =
        HasCompositeAxis(grid) ? std::vector<DWORD>{} : SelectedColumnFields(grid);
    columnsSelected = !fields.empty();
    sorted = SortViewByFields(fields, command == IDM_SORT_ASCENDING ? 1 : 0);
  }
  if (!sorted) return 0;
  RowPart* axis = RecordAxisOf(grid);
  ItemPair rows;
  const bool rowsSelected = GetGridRecordRange(&rows, FALSE, grid) != FALSE;
  ClearItemPair(&rows);
  if (rowsSelected || !columnsSelected) ResetGridState(1, grid);
  // The rows are read again from the sorted set's first record.
  if (axis != nullptr) {
    ResetRecordAxis(axis);
    RecordItem* first = ItemAtEnd(axis, kStepFirst, GetViewRootTable(GetCurrentViewState()));
    for (GridPane* pane :
         {grid->rowHeaders[0], grid->rowHeaders[1], grid->columnHeaders[0], grid->columnHeaders[1]})
      if (pane != nullptr && pane->axis == axis && first != nullptr) SetFirstVisible(pane, first->Clone());
    if (first != nullptr) PutCursorOn(*first, grid);
    delete first;
  }
  ReloadGridRecord(grid);
  WinMessage told{0, command, WM_COMMAND, grid->window};
  grid->BroadcastMessage(&told);
  if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, TRUE);
  return 1;
}

int RefreshGridView(Grid* grid) {
  ViewState* state = GetCurrentViewState();
  if (state == nullptr || grid == nullptr) return 0;
  const DWORD number = CurrentRowNumber(grid, state);
  if (!EndDataEntry()) return 0;
  // What another program wrote to the tables since they were read shows from here on; a server
  // table's query runs again.
  RefreshViewTables(TRUE);
  if (RowPart* axis = RecordAxisOf(grid)) ResetRecordAxis(axis);
  RefreshGrid(1, 1, grid);
  ReloadGridRecord(grid);
  UpdateStatusPane(kPaneRecordCount);
  if (state->window != nullptr) InvalidateRect(state->window, nullptr, TRUE);
  if (number != 0) GoToGridRecord(number, grid);
  return 1;
}

int ClearGridSelection(Grid* grid) {
  if (grid == nullptr || grid->axisParts[0] == nullptr || grid->axisParts[1] == nullptr ||
      grid->dataPart == nullptr)
    return 0;
  const bool crosstab = HasCompositeAxis(grid) != FALSE;
  if (crosstab || grid->ControlFlags() != 0) {
    for (DocPartBase* axis : grid->axisParts)
      if (GridPane* header = FirstHeaderPane(axis, grid)) RemoveSelectedHeaderItems(FALSE, header);
    if (!crosstab) return 1;
    // The panes start again at the axes' first items and the crosstab is read again from its set.
    for (GridPane* pane : grid->columnHeaders) PutPaneOnFirstItem(pane);
    for (GridPane* pane : grid->rowHeaders) PutPaneOnFirstItem(pane);
    RefreshGrid(1, 1, grid);
    return 1;
  }
  ItemPair rows;
  const bool rowsSelected = GetGridRecordRange(&rows, FALSE, grid) != FALSE;
  ClearItemPair(&rows);
  if (rowsSelected && DeleteGridRecords(0, grid) == 0) return 0;
  // The selected columns go too.
  for (DocPartBase* axis : grid->axisParts) {
    if (axis->Kind() == RowPart::kTag || GetAxisSelection(*axis).first == nullptr) continue;
    if (GridPane* header = FirstHeaderPane(axis, grid)) RemoveSelectedHeaderItems(FALSE, header);
  }
  return 1;
}

LONG SelectWholeGrid(Grid* grid) {
  if (grid == nullptr || grid->axisParts[0] == nullptr || grid->axisParts[1] == nullptr) return 0;
  if (RowPart* records = RecordAxisOf(grid)) {
    // A worksheet without columns has no cells to select.
    const DocPartBase* other = grid->axisParts[0] == records ? grid->axisParts[1] : grid->axisParts[0];
    if (other->IsEmpty()) return 1;
  }
  GridDataPart* data = grid->dataPart;
  if (data == nullptr) return 0;
  // Select All on a wholly selected grid takes the selection off.
  if (WholeAxisSelected(*grid->axisParts[0]) && WholeAxisSelected(*grid->axisParts[1]) &&
      data->selection.left != nullptr) {
    for (GridPane* pane : grid->dataPanes)
      if (pane != nullptr) pane->ShowSelectionChange(kSelectionChangedCells, nullptr);
    FreeItemRange(&data->selection);
    ClearItemRange(&data->selection);
    for (DocPartBase* axis : grid->axisParts) SetAxisSelection(axis, nullptr, nullptr);
    if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, FALSE);
    TellSelectionChanged(grid);
    return 1;
  }
  VPos* first[2] = {GetAxisEnd(grid->axisParts[0], false), GetAxisEnd(grid->axisParts[1], false)};
  VPos* last[2] = {GetAxisEnd(grid->axisParts[0], true), GetAxisEnd(grid->axisParts[1], true)};
  LONG done = 0;
  ItemRange range{};
  if (first[0] != nullptr && first[1] != nullptr && last[0] != nullptr && last[1] != nullptr &&
      MakeItemRange(&range, first[0], first[1], last[0], last[1])) {
    if (grid->dataPanes[0] != nullptr)
      grid->MoveGridCell(grid->dataPanes[0], ItemPair{first[0], first[1]}, FALSE);
    WinMessage notice{reinterpret_cast<LPARAM>(&range), kSelectionChangedRows | kSelectionChangedColumns,
                      kGridSelectionChanged, grid->window};
    grid->WindowMessage(&notice);
    AssignItemRange(&data->selection, range.left, range.top, range.right, range.bottom);
    for (int i = 0; i < 2; ++i) SetAxisSelection(grid->axisParts[i], first[i], last[i]);
    FreeItemRange(&range);
    if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, FALSE);
    TellSelectionChanged(grid);
    done = 1;
  }
  for (int i = 0; i < 2; ++i) {
    delete first[i];
    delete last[i];
  }
  return done;
}

int SelectGridHeader(Grid* grid) {
  if (grid == nullptr || grid->axisParts[0] == nullptr || grid->axisParts[1] == nullptr ||
      grid->dataPart == nullptr)
    return 0;
  bool selected[2] = {};
  for (int i = 0; i < 2; ++i)
    selected[i] =
        grid->axisParts[i]->Kind() != RowPart::kTag && GetAxisSelection(*grid->axisParts[i]).first != nullptr;
  if (selected[0] && selected[1])
    return grid->dataPart->selection.left != nullptr ? static_cast<int>(SelectWholeGrid(grid)) : 0;
  if (!selected[0] && !selected[1]) return 0;
  DocPartBase* axis = grid->axisParts[selected[0] ? 0 : 1];
  GridPane* header = FirstHeaderPane(axis, grid);
  if (header == nullptr) return 0;
  // The headings stay selected, the cells under them no longer.
  const ItemPair& heading = GetAxisSelection(*axis);
  SetMarkedItem(header->hitItem != nullptr ? header->hitItem : heading.first, axis);
  for (GridPane* pane : grid->dataPanes)
    if (pane != nullptr) pane->ShowSelectionChange(kSelectionChangedCells, nullptr);
  FreeItemRange(&grid->dataPart->selection);
  ClearItemRange(&grid->dataPart->selection);
  if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, FALSE);
  TellSelectionChanged(grid);
  return 1;
}

int GoToGridRecordIfGrid(Grid* grid, DWORD number) {
  return grid != nullptr ? GoToGridRecord(number, grid) : 0;
}

int HandleGridKeyDown(WORD key, Grid* grid) {
  if (grid == nullptr) return 0;
  if (key >= VK_LEFT && key <= VK_DOWN) {
    GridPane* pane = grid->activePane;
    if (pane == nullptr) return 1;
    if (grid->cellEditor != nullptr && !pane->EndCellEdit()) return 0;
    const ItemPair& cell = pane->position;
    const bool across = key == VK_LEFT || key == VK_RIGHT;
    const bool forward = key == VK_RIGHT || key == VK_DOWN;
    VPos* moved = across ? cell.first : cell.second;
    if (moved == nullptr) return 1;
    VPos* step = moved->Clone();
    if (forward)
      step->StepNext();
    else
      step->StepPrev();
    const bool moves = !step->IsAtEnd();
    if (moves)
      grid->MoveGridCell(pane, across ? ItemPair{step, cell.second} : ItemPair{cell.first, step}, FALSE);
    delete step;
    if (auto* cells = dynamic_cast<DataPane*>(grid->activePane); moves && cells != nullptr)
      cells->ScrollCurrentCellIntoSight();
    return 1;
  }
  if (key != VK_DELETE) return 0;
  // Clear on a worksheet deletes the rows selected on its record axis; with none it has nothing to do.
  ItemPair rows;
  const bool selected = GetGridRecordRange(&rows, FALSE, grid) != FALSE;
  ClearItemPair(&rows);
  return selected ? DeleteGridRecords(0, grid) : 0;
}

LONG RunGridCommand(WORD command, Grid* grid) {
  switch (command) {
    case IDM_NEW_RECORD:
    case kNewRecordAlt:
      return AddGridRecords(0, grid);
    case IDM_DUPLICATE_RECORD:
      return AddGridRecords(1, grid);
    case IDM_DELETE_RECORD:
    case kDeleteRecordAlt:
      return DeleteGridRecords(0, grid);
    case IDM_HIDE_RECORD:
      return DeleteGridRecords(1, grid);
    case IDM_DELETE_FOUND_SET:
      return DeleteGridFoundSet(grid);
    case IDM_REFRESH:
      return RefreshGridView(grid);
    case IDM_SELECT_HEADER:
      return SelectGridHeader(grid);
    case IDM_SORT_ASCENDING:
    case IDM_SORT_DESCENDING:
    case IDM_DEFINE_SORT:
      return SortGridView(command, grid);
    case IDM_NEXT_RECORD:
    case IDM_PREVIOUS_RECORD:
    case IDM_FIRST_RECORD:
    case IDM_LAST_RECORD:
      return StepGridRecord(command, grid);
    default:
      return -1;
  }
}
