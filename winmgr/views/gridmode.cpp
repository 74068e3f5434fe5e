// The grid is offered each message before the view window's own handling; its answer is both the
// "handled" flag and the window result, so a message it answers 0 reaches the view window. A view
// without a grid leaves every message to the window.
#include "winmgr/views/gridmode.h"

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "user/scroll.h"
#include "winmgr/grids/grid.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/gridprintsetup.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/modehandlers.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/viewstates.h"

namespace {

// The mode bits that tell plain browse from find, design and preview.
constexpr WORD kPlainBrowseMask = kViewModeDesign | kViewModeBrowse | kViewModePreview;

}  // namespace

BOOL HandleGridMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const ViewRecord* view = CurrentViewRecord();
  Grid* grid = view ? view->gridObject : nullptr;
  if (!grid) return FALSE;
  if (HasOwnGridWindow(grid)) {
    // The grid's own window paints, sizes and takes the mouse for itself; the pane's size is its.
    if (message == WM_SIZE) FitGridWindowToPane(grid, pane);
    if (message == WM_PAINT || message == WM_ERASEBKGND || message == WM_SIZE ||
        (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK))
      return FALSE;
  }
  WinMessage record{lParam, wParam, message, pane};
  const LONG answer = grid->WindowMessage(&record);
  *result = answer;
  if (answer == 0 && message == WM_COMMAND && LOWORD(wParam) == IDM_COPY && grid->cellEditor == nullptr) {
    // Edit Copy outside a cell edit copies the grid's cells; they are made when the clipboard asks.
    *result = OfferViewClipboardFormats();
    return TRUE;
  }
  if (answer == 0 && message == WM_COMMAND && LOWORD(wParam) == IDM_PRINT_SETUP) {
    // The grid view's printer settings go through the grid, which lays its panes out on the new page.
    GridPrinterSetup(FALSE, nullptr, grid);
    *result = 1;
    return TRUE;
  }
  return answer != 0 ? TRUE : FALSE;
}

int ReloadGridRecord(Grid* grid) {
  ViewState* state = GetCurrentViewState();
  if (!state || !grid || !grid->axisParts[0] || !grid->axisParts[1] || !grid->dataPart) return 0;
  state->displayFlags |= kViewLaidOut;
  return 1;
}

void SetGridModeState(BOOL on, Grid* grid) {
  ViewState* state = GetCurrentViewState();
  if (!state) return;
  if (!on) {
    state->currentObject = 0;
    HideGridWindow(grid);
    return;
  }
  if (state->modeWord & kViewModePreview) return;
  state->scaleWord = kViewScaleFull;
  ReloadGridRecord(grid);
  if (HWND pane = state->window ? GetViewPane(state->window) : nullptr) {
    // The grid draws its own bars: the pane's are hidden without the grid laying itself out again.
    const WORD flags = grid ? grid->flags : WORD{0};
    if (grid) grid->flags |= kGridNoRelayoutOnSize;
    ShowScrollBar(pane, SB_BOTH, FALSE);
    if (grid) grid->flags = flags;
    FitGridWindowToPane(grid, pane);
  }
  if ((state->modeWord & kPlainBrowseMask) == kViewModeBrowse) {
    state->currentObject = 1;
    if (const ViewRecord* view = CurrentViewRecord()) state->currentLayout = view->mainLayout;
  }
}
