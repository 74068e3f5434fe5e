#include "winmgr/views/gridviewmodes.h"

#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/grids/axislevels.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "user/scroll.h"
#include "utils/errreport.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridmode.h"
#include "winmgr/views/gridprintlayout.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewdatamode.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"

namespace {

// The scale a grid view mode shows at: the scale table's second entry.
constexpr int kGridModeScaleEntry = 1;

SHORT ReadMainRecordAgain(BYTE* record) {
  return ReloadMainSlice(record) != 0 ? kEngineOk : kEngineFileError;
}

GridRecordReader g_reader = &ReadMainRecordAgain;
GridRecordSetRefresher g_refresher = &ResetRecordSet;

HWND ViewPaneOf(const ViewState* state) {
  return state != nullptr && state->window != nullptr ? GetViewPane(state->window) : nullptr;
}

void ShowViewScrollBars(const ViewState* state, BOOL show) {
  if (HWND pane = ViewPaneOf(state)) ShowScrollBar(pane, SB_BOTH, show);
}

// The record the grid's current cell stands on; null when the row is no record row.
BYTE* CurrentRowRecord(const Grid& grid) {
  if (grid.dataPart == nullptr) return nullptr;
  const auto* row = dynamic_cast<const RecordItem*>(grid.dataPart->current.second);
  return row != nullptr ? row->record : nullptr;
}

// Reads the current row's record again: TRUE when read. A busy record is asked about until the
// user cancels; any other failure is told once.
BOOL ReadCurrentRecordAgain(Grid* grid) {
  BYTE* record = CurrentRowRecord(*grid);
  if (record == nullptr) return TRUE;
  for (;;) {
    const SHORT status = g_reader(record);
    if (status == kEngineOk) return TRUE;
    if (status == kEngineBusy) {
      if (AskRetryBusy(nullptr)) continue;
      return FALSE;
    }
    ErrorInfo info{};
    info.code = status;
    ReportError(&info);
    return FALSE;
  }
}

void RefreshRecordSetAsFixedCopy(ViewState* state) {
  const FixedCopyWhile fixed(state);
  g_refresher();
}

void ClearCurrentCell(Grid* grid) {
  if (grid->dataPart == nullptr) return;
  AssignItemPair(&grid->dataPart->current, nullptr, nullptr);
  FreeItemRange(&grid->dataPart->selection);
  ClearItemRange(&grid->dataPart->selection);
}

}  // namespace

int SetGridViewMode(WORD mode, BOOL enter, Grid* grid) {
  if (grid == nullptr || grid->viewMode == mode) return 0;
  if (grid->viewMode != 0) ExitGridViewMode(FALSE, grid);
  if ((grid->paneStates & 1) != 0 && grid->activePane != nullptr) grid->activePane->EndCellEdit();
  for (ControlWin* bar : grid->scrollBars) {
    if (bar == nullptr || bar->control == nullptr) continue;
    DestroyWindow(bar->control);
    bar->control = nullptr;
  }
  grid->viewMode = mode;
  ViewState* state = GetCurrentViewState();
  if (state == nullptr) return 1;
  if ((mode & kViewModePreview) != 0) {
    // The preview shows the grid's print layout in the pane, where the grid's own window stood.
    HideGridWindow(grid);
    BuildGridPrintLayout(grid->printLayout.view, grid);
  }
  if ((state->modeWord & kViewModeBrowse) != 0) RelayoutView();
  ShowViewScrollBars(state, TRUE);
  if (enter) {
    state->modeWord = static_cast<WORD>(state->modeWord | mode);
    state->scaleWord = GetScaleTableEntry(kGridModeScaleEntry);
    RequestMenuUpdate(0, state->view);
  }
  state->scrollOriginX = 0;
  state->scrollOriginY = 0;
  return 1;
}

void ExitGridViewMode(BOOL restore, Grid* grid) {
  if (grid == nullptr) return;
  ViewState* state = GetCurrentViewState();
  if (restore && state != nullptr) {
    state->modeWord =
        static_cast<WORD>((state->modeWord & ~(kViewModePreview | kViewModeDesign)) | kViewModeBrowse);
    state->scaleWord = kViewScaleFull;
    RelayoutView();
    ReloadGridRecord(grid);
    state->scaleWord = kViewScaleFull;
    ShowViewScrollBars(state, FALSE);
    // The grid's window, hidden while its print layout stood in the pane, fills the pane again.
    if (HWND pane = ViewPaneOf(state)) FitGridWindowToPane(grid, pane);
    LayoutGridPanes(grid);
    UpdateGridScrollBars(FALSE, FALSE, grid);
    if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, TRUE);
    RequestMenuUpdate(0, state->view);
    if (MainFrameWindow != nullptr) PostMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
  }
  if (state != nullptr) {
    state->scrollOriginX = 0;
    state->scrollOriginY = 0;
  }
  grid->viewMode = 0;
}

GridRecordReader SetGridRecordReader(GridRecordReader reader) {
  const GridRecordReader previous = g_reader;
  g_reader = reader != nullptr ? reader : &ReadMainRecordAgain;
  return previous;
}

GridRecordSetRefresher SetGridRecordSetRefresher(GridRecordSetRefresher refresher) {
  const GridRecordSetRefresher previous = g_refresher;
  g_refresher = refresher != nullptr ? refresher : &ResetRecordSet;
  return previous;
}

int RefreshGrid(WORD level, WORD reset, Grid* grid) {
  if (grid == nullptr) return 0;
  ViewState* state = GetCurrentViewState();
  if (state != nullptr) RefreshRecordSetAsFixedCopy(state);
  // A view told to show no data (Show Data off) reads no record for its grid.
  const bool dataHidden = state != nullptr && (state->displayFlags & kViewNoDataInDesign) != 0;
  const BOOL read = dataHidden ? TRUE : ReadCurrentRecordAgain(grid);
  // A record that could not be read is shown nowhere: the grid keeps no current cell.
  MeasureAxisLevels(grid->formatTable, level, 1, grid->axisParts[0]);
  MeasureAxisLevels(grid->formatTable, level, 0, grid->axisParts[1]);
  if (reset || !read) ClearCurrentCell(grid);
  for (GridPane* pane : grid->columnHeaders) PutPaneOnFirstItem(pane);
  for (GridPane* pane : grid->rowHeaders) PutPaneOnFirstItem(pane);
  if (state == nullptr || (state->modeWord & kViewModePreview) == 0) LayoutGridPanes(grid);
  if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, FALSE);
  // What is selected may have changed with the rows: the view hears of it.
  GridHosts().SelectionNoticed(grid);
  return read;
}
