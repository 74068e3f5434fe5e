// The grid is offered each message before the view window's own handling; its answer is both the
// "handled" flag and the window result, so a message it answers 0 reaches the view window. A view
// without a grid leaves every message to the window.
#include "winmgr/views/gridmode.h"

#include "classlib/except.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "user/scroll.h"
#include "winmgr/grids/axisiterator.h"
#include "winmgr/grids/grid.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridprintlayout.h"
#include "winmgr/views/gridspecs.h"
#include "winmgr/views/gridviewmessages.h"
#include "winmgr/views/gridviewmodes.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/modehandlers.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/viewdatamode.h"
#include "winmgr/views/viewstates.h"

namespace {

// The mode bits that tell plain browse from find, design and preview.
constexpr WORD kPlainBrowseMask = kViewModeDesign | kViewModeBrowse | kViewModePreview;

// Appends clones of the level's items to the columns: FALSE without memory.
BOOL AddLevelColumns(const DocPartBase* level, RTablePart* columns) {
  const auto* items = dynamic_cast<const RTablePart*>(level);
  if (items == nullptr) return TRUE;
  for (POSITION at = items->items.GetHeadPosition(); at != nullptr;) {
    const auto* item = static_cast<const ValueItem*>(items->items.GetNext(at));
    ValueItem* copy = item->Clone();
    if (copy == nullptr || columns->AddTail(copy) == nullptr) {
      delete copy;
      return FALSE;
    }
  }
  return TRUE;
}

// The crosstab axes' headings as list columns, in the order the list shows them.
BOOL CollectCrosstabColumns(const Grid& grid, RTablePart* columns) {
  const DocPartBase* left = grid.axisParts[GetGridOptionBit(grid) != 0 ? 0 : 1];
  for (const DocPartBase* axis : {grid.axisParts[1], grid.axisParts[0]}) {
    auto* levels = const_cast<DocPartBase*>(axis);
    for (WORD level = axis == left ? 1 : 0; level < levels->LevelCount(); ++level)
      if (!AddLevelColumns(levels->LevelPart(level), columns)) return FALSE;
  }
  if (HasTotalsItem(*left)) return AddLevelColumns(const_cast<DocPartBase*>(left)->LevelPart(0), columns);
  return TRUE;
}

}  // namespace

void RebindGridPanes(Grid* grid) {
  for (int across = 0; across < 2; ++across) {
    GridPane* const* pair = across != 0 ? grid->columnHeaders : grid->rowHeaders;
    for (int i = 0; i < 2; ++i) {
      GridPane* pane = pair[i];
      if (pane == nullptr) continue;
      pane->axis = grid->axisParts[across != 0 ? 0 : 1];
      delete pane->hitItem;
      pane->hitItem = nullptr;
      if (auto* header = dynamic_cast<HeaderPane*>(pane)) {
        for (VPos** held : {&header->currentItem, &header->anchorItem}) {
          delete *held;
          *held = nullptr;
        }
      }
      PutPaneOnFirstItem(pane);
    }
  }
  for (GridPane* pane : grid->dataPanes) {
    if (pane == nullptr) continue;
    if (pane->axis != nullptr) pane->axis = grid->axisParts[1];
    AssignItemPair(&pane->position, nullptr, nullptr);
  }
}

BOOL HandleGridMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const ViewRecord* view = CurrentViewRecord();
  Grid* grid = view ? view->gridObject : nullptr;
  if (!grid) return FALSE;
  const ViewState* state = GetCurrentViewState();
  if (state != nullptr && (state->modeWord & kViewModePreview) != 0 &&
      (state->modeWord & kViewModeFind) == 0 && grid->printLayout.view != nullptr)
    return HandleGridPreviewMessage(grid, result, lParam, wParam, message, pane);
  if (HasOwnGridWindow(grid)) {
    // The grid's own window paints, sizes and takes the mouse for itself; the pane's size is its.
    if (message == WM_SIZE) FitGridWindowToPane(grid, pane);
    if (message == WM_PAINT || message == WM_ERASEBKGND || message == WM_SIZE ||
        (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK))
      return FALSE;
  }
  WinMessage record{lParam, wParam, message, pane};
  const LONG answer = grid->WindowMessage(&record);
  *result = GridWindowAnswer(message, answer);
  if (answer == 0 && message == WM_COMMAND && LOWORD(wParam) == IDM_COPY && grid->cellEditor == nullptr) {
    // Edit Copy outside a cell edit copies the grid's cells; they are made when the clipboard asks.
    *result = OfferViewClipboardFormats();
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
  if (on && grid != nullptr && grid->keptSpec != nullptr &&
      (grid->axisParts[0] == nullptr || grid->axisParts[1] == nullptr || grid->dataPart == nullptr)) {
    // A grid shown for the first time takes the definition it kept; a crosstab's sums are made over a
    // fixed copy of the data from the start.
    if (SpecHasCompositeAxis(grid->keptSpec) != FALSE) SetViewDataMode(DocumentDataMode(state->document));
    AttachGridSpec(grid, *grid->keptSpec);
    DestroyGridSpec(grid->keptSpec);
    grid->keptSpec = nullptr;
  }
  if (!on) {
    state->currentObject = 0;
    HideGridWindow(grid);
    return;
  }
  if (state->modeWord & kViewModePreview) {
    SetGridViewMode(kViewModePreview, FALSE, grid);
    return;
  }
  state->scaleWord = kViewScaleFull;
  // A crosstab sums up the records as they stood when it was shown (unless its data is hidden).
  if (grid != nullptr && HasCompositeAxis(grid) &&
      (state->displayFlags & (kViewFixedCopy | kViewNoDataInDesign)) == 0)
    SetViewDataMode(DocumentDataMode(state->document));
  ReloadGridRecord(grid);
  if (HWND pane = state->window ? GetViewPane(state->window) : nullptr) {
    // The grid draws its own bars: the pane's are hidden without the grid laying itself out again.
    const WORD flags = grid ? grid->flags : WORD{0};
    if (grid) grid->flags |= kGridNoRelayoutOnSize;
    ShowScrollBar(pane, SB_BOTH, FALSE);
    if (grid) grid->flags = flags;
    FitGridWindowToPane(grid, pane);
  }
  // A window shown again at its old size hears no WM_SIZE: its panes, and the bars a view mode took,
  // are laid out here.
  LayoutGridPanes(grid);
  UpdateGridScrollBars(FALSE, FALSE, grid);
  if ((state->modeWord & kPlainBrowseMask) == kViewModeBrowse) {
    state->currentObject = 1;
    if (const ViewRecord* view = CurrentViewRecord()) state->currentLayout = view->mainLayout;
  }
}

int RebuildCrosstabAsList(Grid* grid) {
  if (grid == nullptr || !HasCompositeAxis(grid) || grid->axisParts[0] == nullptr ||
      grid->axisParts[1] == nullptr)
    return 0;
  const LONG u = GetTwipsPerPixel() > 0 ? GetTwipsPerPixel() : 1;
  const LONG height = static_cast<LONG>(TextStyleHeight(grid->axisParts[1]->styles[1]));
  const LONG rowHeight = ((height - 1) / u + 2) * u;
  RTablePart* columns = nullptr;
  RowPart* rows = nullptr;
  try {
    columns = new RTablePart;
    rows = new RowPart(static_cast<WORD>(rowHeight > 0xFFFF ? 0xFFFF : rowHeight));
  } catch (CException* e) {
    e->Delete();
    delete columns;
    return 0;
  }
  if (!CollectCrosstabColumns(*grid, columns)) {
    columns->DeleteAllItems();
    delete columns;
    delete rows;
    return 0;
  }
  GridSpec list(columns, rows, nullptr, true);
  AttachGridSpec(grid, list);
  RebindGridPanes(grid);
  LayoutGridPanes(grid);
  return grid->dataPart != nullptr ? 1 : 0;
}

void ApplyGridUndo(const GridUndoRecord& undo) {
  Grid* grid = undo.grid;
  if (grid == nullptr || undo.spec == nullptr) return;
  if (grid->cellEditor != nullptr && grid->activePane != nullptr) grid->activePane->EndCellEdit();
  ViewState* state = GetCurrentViewState();
  const bool wasCrosstab = HasCompositeAxis(grid) != FALSE;
  const bool becomesCrosstab = SpecHasCompositeAxis(undo.spec) != FALSE;
  if (state != nullptr && wasCrosstab && !becomesCrosstab) {
    if ((state->displayFlags & kViewFixedCopy) != 0) LeaveViewDataMode();
    if ((state->displayFlags & kViewNoDataInDesign) != 0)
      state->displayFlags = static_cast<WORD>(state->displayFlags & ~kViewLaidOut);
  }
  AttachGridSpec(grid, *undo.spec);
  RebindGridPanes(grid);
  if (state != nullptr && wasCrosstab != becomesCrosstab) {
    if (becomesCrosstab && (state->displayFlags & kViewFixedCopy) == 0)
      SetViewDataMode(DocumentDataMode(state->document));
    else if (!becomesCrosstab && (state->displayFlags & kViewLaidOut) == 0)
      ReloadGridRecord(grid);
  }
  grid->layoutWords[0] = undo.layoutWords[0];
  grid->layoutWords[1] = undo.layoutWords[1];
  SetGridModeState(TRUE, grid);
  LayoutGridPanes(grid);
  if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, TRUE);
}

int KeepGridUndo(Grid* grid) {
  if (grid == nullptr) return 0;
  GridSpec* spec = CreateGridSpec(grid);
  if (spec == nullptr) return 0;
  DestroyGridSpec(grid->undoSpec);
  grid->undoSpec = spec;
  grid->undoLayoutWords[0] = grid->layoutWords[0];
  grid->undoLayoutWords[1] = grid->layoutWords[1];
  return 1;
}

int UndoGridAction(Grid* grid) {
  if (grid == nullptr || grid->undoSpec == nullptr) return 0;
  // Taken off the grid first: putting it back must not find it still held.
  GridSpec* spec = grid->undoSpec;
  grid->undoSpec = nullptr;
  ApplyGridUndo(GridUndoRecord{grid, spec, {grid->undoLayoutWords[0], grid->undoLayoutWords[1]}});
  DestroyGridSpec(spec);
  return 1;
}
