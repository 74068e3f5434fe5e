// A grid's record commit goes through the view's one commit gate: in find mode CommitRecord performs
// or abandons the request, otherwise the pending edit is saved here so that the save's state (the
// record left the found set) can lay the view out again. The views' host also keeps the text a grid
// writes instead of drawing its cells.
#include "winmgr/views/gridcommits.h"

#include <cstring>
#include <utility>

#include "datamgr/documents/dataset.h"
#include "datamgr/grids/gridrows.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/viewstate.h"
#include "resource/framework/progress.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/grids/recordrows.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/gridclipboard.h"
#include "winmgr/views/gridcommands.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridmode.h"
#include "winmgr/views/gridviewmessages.h"
#include "winmgr/views/gridviewmodes.h"
#include "winmgr/views/gridviewservices.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstatus.h"

namespace {

// Text is gathered only while open is set. styled tells whether a cell style has come in since
// opening, since style itself always holds some value.
struct GridTextOutput {
  bool open = false;
  bool styled = false;
  std::string text;
  RTextStyle style{false};
};
GridTextOutput g_output;
void (*g_showContextMenu)() = nullptr;

// Hands the grid's callbacks on to the view's free functions. The leading :: matters: inside the
// class the plain name finds the method, so an unqualified SetGridModeState or SelectWholeGrid
// would call itself without end.
class GridViewHost : public GridHost {
 public:
  int CommitGridRecord(WORD how, Grid* grid) override { return ::CommitGridRecord(0, how, grid); }
  void FreeGridViewRecord(HANDLE view) override { FreeViewRecord(view); }
  void RecordCellStyle(const RTextStyle& style) override {
    if (!g_output.open) return;
    g_output.style = style;
    g_output.styled = true;
  }
  void WriteCellText(LPCSTR text) override {
    // AppendGridText is offered the text first, and when it answers nonzero the text does not
    // reach g_output too. Otherwise the text is kept only while the output is open, and a null
    // text adds nothing.
    if (AppendGridText(text)) return;
    if (g_output.open && text) g_output.text += text;
  }
  void SetGridModeState(BOOL on, Grid* grid) override { ::SetGridModeState(on, grid); }
  void LayoutGrid(Grid* grid) override { LayoutGridPanes(grid); }
  LONG CountGridRecords() override {
    LONG count = 0;
    // A failed count becomes -1, so that it can be told from a found set of 0 records.
    return GetViewRecordCount(&count, FALSE) != 0 ? count : -1;
  }
  void RefreshGrid(WORD level, WORD reset, Grid* grid) override { ::RefreshGrid(level, reset, grid); }
  LONG HandleGridViewMessage(WinMessage* message, Grid* grid) override {
    return ::HandleGridViewMessage(message, grid);
  }
  LONG PaintStyleOnLine(BOOL cellsToo, GridPane* header) override {
    return PaintStyleOnGridLine(cellsToo, header);
  }
  void SelectionNoticed(Grid* grid) override { NoticeGridSelection(grid); }
  LONG SelectWholeGrid(Grid* grid) override { return ::SelectWholeGrid(grid); }
  void ContextClick(WinMessage*, Grid*) override {
    if (g_showContextMenu != nullptr) g_showContextMenu();
  }
};

GridViewHost g_host;

// The cell's row becomes a clone of the record position; a cell without a column is left empty.
void MoveCellToRow(const RecordItem& row, ItemPair* cell) {
  if (cell->first == nullptr) return;
  // The clone is made before the old row is deleted, so the call also works when row is the very
  // item the cell holds. The cell owns its clone; the caller keeps row.
  VPos* moved = row.Clone();
  delete cell->second;
  cell->second = moved;
}

}  // namespace

// The active pane wins when its axis is a record axis; otherwise the first data pane, row header
// and column header are tried in that order. Null when none of them lies on a RowPart.
GridPane* GetGridRecordPane(Grid* grid) {
  for (GridPane* pane : {grid->activePane, grid->dataPanes[0], grid->rowHeaders[0], grid->columnHeaders[0]}) {
    if (pane != nullptr && pane->axis != nullptr && pane->axis->Kind() == RowPart::kTag) return pane;
  }
  return nullptr;
}

void SetGridContextMenu(void (*show)()) {
  g_showContextMenu = show;
}

// Works only while the number is unknown, so code that changes currentRecord must set
// kUnknownRecordNumber first or the old number stays. The records are walked from the first,
// counting from 1: a match on the third step gives 3. The cost grows with the record's position.
void ComputeRecordNumber() {
  ViewState* state = GetCurrentViewState();
  if (state == nullptr || state->shownRecordNumber != kUnknownRecordNumber || state->currentRecord == nullptr)
    return;
  // The walk reads into its own buffer, leaving currentRecord intact for the comparison.
  BYTE* scratch = AllocRecord(0);
  if (scratch == nullptr) return;
  const WORD table = GetViewRootTable(state);
  ShowHourglass();
  DWORD number = kUnknownRecordNumber;
  int more = StepMainRecord(scratch, table, kStepFirst);
  for (DWORD counted = 1; more == 1; ++counted) {
    if (IsSameRecord(scratch, state->currentRecord, table)) {
      number = counted;
      break;
    }
    more = StepMainRecord(scratch, table, kStepNext);
  }
  // Without a match this is still kUnknownRecordNumber, so the next call walks the set again.
  state->shownRecordNumber = number;
  HideHourglass();
  UpdateStatusPane(kPaneRecordNumber);
  FreeRecord(scratch);
}

LONG ResetRecordAxis(RowPart* axis) {
  if (RecordItem* first = GetAxisRecordItem(axis)) ResetRecordItem(first);
  if (axis->recordItems[1] != nullptr) ResetRecordItem(axis->recordItems[1]);
  if (GetAxisSelection(*axis).first != nullptr) SetAxisSelection(axis, nullptr, nullptr);
  LONG count = 0;
  axis->recordCount = GetViewRecordCount(&count, FALSE) != 0 ? count : -1;
  return axis->recordCount;
}

// Lends the view state the asked record just long enough to work out its number, builds a row item
// from it, then moves the grid there. Returns 0, with the grid unmoved, when the record, the axis
// or the row item is lacking.
int PositionGridOnRecord(const BYTE* record, Grid* grid) {
  DocPartBase* axis = GetRowPart(grid);
  if (record == nullptr || axis == nullptr) return 0;
  RecordItem* row = ConstructRecordItem(axis);
  if (row == nullptr) return 0;
  ViewState* state = GetCurrentViewState();
  BYTE* savedRecord = nullptr;
  DWORD savedNumber = kUnknownRecordNumber;
  BYTE* asked = nullptr;
  if (state != nullptr) {
    savedRecord = state->currentRecord;
    savedNumber = state->shownRecordNumber;
    asked = AllocRecord(0);
    // A copy is lent because record may be the state's own currentRecord, as it is when
    // CommitGridRecord calls. If the allocation fails, currentRecord is null meanwhile,
    // ComputeRecordNumber returns at once and the middle number below is used.
    if (asked != nullptr) std::memcpy(asked, record, GetCompositeRecordSize(0));
    state->currentRecord = asked;
    state->shownRecordNumber = kUnknownRecordNumber;
    ComputeRecordNumber();
    // A record outside the found set stands where the set's middle record would.
    if (state->shownRecordNumber == kUnknownRecordNumber) {
      LONG count = 0;
      GetViewRecordCount(&count, FALSE);
      // With 9 records this gives 4; with 1 or none the halving gives 0, which is raised to 1
      // because numbers start at 1.
      state->shownRecordNumber = count / 2 > 0 ? static_cast<DWORD>(count / 2) : 1;
    }
  }
  // Called before the state is put back, so the asked record and its number are the ones in force
  // while the item is filled.
  const int made = SetRecordItemRecord(record, row);
  if (state != nullptr) {
    state->currentRecord = savedRecord;
    state->shownRecordNumber = savedNumber;
  }
  FreeRecord(asked);
  if (!made) {
    delete row;
    return 0;
  }
  GridPane* pane = GetGridRecordPane(grid);
  // When there is no record pane or it does not scroll, the data part's current cell and the
  // pane's position are set directly. Each gets its own clone, so row is deleted here in either
  // case.
  if (pane == nullptr || ScrollPaneToItem(*row, 3, pane) == 0) {
    if (grid->dataPart) MoveCellToRow(*row, &grid->dataPart->current);
    GridPane* active = grid->activePane ? grid->activePane : grid->dataPanes[0];
    if (active) MoveCellToRow(*row, &active->position);
  }
  delete row;
  // The view state's copy of the current row's record is made again from the new row.
  if (state) FreeViewGridRecord(state);
  RepaintGridRowPart(grid);
  return 1;
}

// Returns 1 also when there is no current record to save, and 0 when the cell edit cannot end or
// the save fails.
int CommitGridRecord(WORD, WORD how, Grid* grid) {
  // The open cell edit has to end first; if it refuses, neither the find nor the save is started.
  if (!EndGridCellEdit(nullptr, FALSE, grid)) return 0;
  UpdateStatusPane(kPaneEntryState);
  ViewState* state = GetCurrentViewState();
  if (state == nullptr || state->currentRecord == nullptr) return 1;
  if (how == kCommitPerformFind && (state->modeWord & kViewModeMacro) == 0 && state->window != nullptr)
    UpdateWindow(state->window);
  if (IsFindMode(state)) {
    const int done = CommitRecord(1, how);
    if (how == kCommitPerformFind) {
      UpdateStatusPane(kPaneEntryState);
      UpdateStatusPane(kPaneRecordCount);
    }
    return done;
  }
  // The record as it stood, to tell afterwards whether the save moved it to another row.
  BYTE* before = AllocRecord(0);
  if (before) std::memcpy(before, state->currentRecord, GetCompositeRecordSize(0));
  WORD saved = 0;
  const int result = SaveCurrentRecord(state->currentRecord, &saved);
  // A reshaped view is laid out again as a whole, so the row is looked up only in the other case.
  // Without the earlier copy the move cannot be detected, and the save still counts as done.
  if (result && (saved & kCommitReshaped) != 0) {
    RelayoutView();
  } else if (result && before && state->currentRecord &&
             !IsSameRecord(before, state->currentRecord, kPseudoTableId)) {
    PositionGridOnRecord(state->currentRecord, grid);
  }
  FreeRecord(before);
  return result ? 1 : 0;
}

// Commits, then opens a blank row if the grid stood on no record or on a pending new one. Both
// conditions are read beforehand, because the commit can change them. The answer is the commit's
// alone, whether or not the row could be added.
int CommitEmbeddedGridRecord(Grid* grid) {
  const ViewState* state = GetCurrentViewState();
  const WORD root = state != nullptr ? GetViewRootTable(state) : WORD{0};
  const BYTE* main = state != nullptr && state->currentRecord != nullptr
                         ? GetCurrentRecordSlice(state->currentRecord, root)
                         : nullptr;
  const bool absent = main == nullptr || main[0] == kSliceNoRecord;
  const bool pendingNew = root != 0 && GetPendingNewSlice(root) != nullptr;
  const int committed = CommitGridRecord(0, 0, grid);
  if (committed && (absent || pendingNew)) AddGridRecords(0, grid);
  return committed;
}

void ShowGridSaveOnForm(const BYTE* saved, WORD table) {
  ViewState* state = GetCurrentViewState();
  const ViewRecord* view = CurrentViewRecord();
  if (saved == nullptr || state == nullptr || view == nullptr || state->currentRecord == nullptr) return;
  const WORD kind = ViewKindOf(view->kindFlags);
  if (kind == kViewWorksheet || kind == kViewCrosstab) return;
  const WORD root = GetViewRootTable(state);
  // Only a save of the same root record made through another buffer leads to a refresh; a save of
  // the form's own currentRecord is passed over.
  if (table != root || saved == state->currentRecord || !IsSameRecord(saved, state->currentRecord, root))
    return;
  RefreshChangedObjects(state);
}

int EndGridFieldEdit(Grid* grid, WORD* outState, BOOL discard) {
  if (outState) *outState = 0;
  return grid ? EndGridCellEdit(outState, discard, grid) : 1;
}

// No grid, no open editor or no active pane means there is nothing to end, which counts as
// success. Zero comes only from a pane that could not end its edit.
int EndGridCellEdit(WORD* outState, BOOL, Grid* grid) {
  if (outState) *outState = 0;
  if (grid == nullptr || grid->cellEditor == nullptr || grid->activePane == nullptr) return 1;
  return grid->activePane->EndCellEdit() ? 1 : 0;
}

void OpenGridTextOutput() {
  g_output = GridTextOutput{};
  g_output.open = true;
}

std::string CloseGridTextOutput() {
  // The text is moved out before the reset, which would otherwise discard it; the recorded style
  // goes with the reset.
  std::string text = std::move(g_output.text);
  g_output = GridTextOutput{};
  return text;
}

// Points into the shared output, so it must be read before CloseGridTextOutput or the next opening
// resets it. Null until a cell style has been recorded.
const RTextStyle* GridTextOutputStyle() {
  return g_output.styled ? &g_output.style : nullptr;
}

void InstallGridViewHost() {
  SetGridHost(&g_host);
}
