// A grid's record commit goes through the view's one commit gate: in find mode CommitRecord performs
// or abandons the request, otherwise the pending edit is saved here so that the save's state (the
// record left the found set) can lay the view out again. The views' host also keeps the text a grid
// writes instead of drawing its cells.
#include "winmgr/views/gridcommits.h"

#include <cstring>
#include <utility>

#include "datamgr/documents/dataset.h"
#include "datamgr/grids/gridrows.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/views/gridmode.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewrecords.h"

namespace {

struct GridTextOutput {
  bool open = false;
  bool styled = false;
  std::string text;
  RTextStyle style{false};
};
GridTextOutput g_output;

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
    if (g_output.open && text) g_output.text += text;
  }
  void SetGridModeState(BOOL on, Grid* grid) override { ::SetGridModeState(on, grid); }
};

GridViewHost g_host;

// The cell's row becomes a clone of the record position; a cell without a column is left empty.
void MoveCellToRow(const RecordItem& row, ItemPair* cell) {
  if (cell->first == nullptr) return;
  VPos* moved = row.Clone();
  delete cell->second;
  cell->second = moved;
}

}  // namespace

int PositionGridOnRecord(const BYTE* record, Grid* grid) {
  DocPartBase* axis = GetRowPart(grid);
  if (record == nullptr || axis == nullptr) return 0;
  RecordItem* row = ConstructRecordItem(axis);
  if (row == nullptr || row->record == nullptr) {
    delete row;
    return 0;
  }
  std::memcpy(row->record, record, GetCompositeRecordSize(0));
  const ViewState* state = GetCurrentViewState();
  const DWORD shown = state ? state->shownRecordNumber : kUnknownRecordNumber;
  row->value = shown != kUnknownRecordNumber && shown > 0 ? shown - 1 : 0;
  if (grid->dataPart) MoveCellToRow(*row, &grid->dataPart->current);
  GridPane* pane = grid->activePane ? grid->activePane : grid->dataPanes[0];
  if (pane) MoveCellToRow(*row, &pane->position);
  delete row;
  // The view state's copy of the current row's record is made again from the new row.
  if (state) FreeViewGridRecord(state);
  RepaintGridRowPart(grid);
  return 1;
}

int CommitGridRecord(WORD, WORD how, Grid* grid) {
  if (!EndGridCellEdit(nullptr, FALSE, grid)) return 0;
  ViewState* state = GetCurrentViewState();
  if (state == nullptr || state->currentRecord == nullptr) return 1;
  if (IsFindMode(state)) return CommitRecord(1, how);
  // The record as it stood, to tell afterwards whether the save moved it to another row.
  BYTE* before = AllocRecord(0);
  if (before) std::memcpy(before, state->currentRecord, GetCompositeRecordSize(0));
  WORD saved = 0;
  const int result = SaveCurrentRecord(state->currentRecord, &saved);
  if (result && (saved & kCommitReshaped) != 0) {
    RelayoutView();
  } else if (result && before && state->currentRecord &&
             !IsSameRecord(before, state->currentRecord, kPseudoTableId)) {
    PositionGridOnRecord(state->currentRecord, grid);
  }
  FreeRecord(before);
  return result ? 1 : 0;
}

int EndGridFieldEdit(Grid* grid, WORD* outState, BOOL discard) {
  if (outState) *outState = 0;
  return grid ? EndGridCellEdit(outState, discard, grid) : 1;
}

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
  std::string text = std::move(g_output.text);
  g_output = GridTextOutput{};
  return text;
}

const RTextStyle* GridTextOutputStyle() {
  return g_output.styled ? &g_output.style : nullptr;
}

void InstallGridViewHost() {
  SetGridHost(&g_host);
}
