// The grid's construction, destruction and specification, its selection question and its cell
// moves. Everything a grid owns is deleted in one fixed order, the panes last with the window-object
// tree, so that nothing a pane points at is gone before the pane.
#include "winmgr/grids/grid.h"

#include <cstring>
#include <map>

#include "classlib/except.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/grids/gridrows.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "heap.h"
#include "kernel.h"
#include "utils/message.h"
#include "utils/settings.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/grids/grids_ids.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/viewcontext.h"

namespace {

// Owns one record block per view state until FreeViewGridRecord. An entry can hold null after a
// failed allocation; the next cell move that reaches it tries again.
std::map<const ViewState*, BYTE*> g_gridRecords;

// Null for a missing part and for one that is not an axis part, since the cast of either gives
// null; the caller's slot then stays a hole.
DocPartBase* ClonedPart(const GridPart* part) {
  const auto* axis = dynamic_cast<const DocPartBase*>(part);
  return axis != nullptr ? axis->ClonePart() : nullptr;
}

// The cursor starts at each axis's first position, null for a missing or empty axis. The exception
// is swallowed here, so a failure reaches the caller only as null.
GridDataPart* NewDataPart(const DocPartBase* columns, const DocPartBase* rows) {
  const VPos* firstColumn = columns != nullptr ? columns->WalkFromFirst() : nullptr;
  const VPos* firstRow = rows != nullptr ? rows->WalkFromFirst() : nullptr;
  try {
    return new GridDataPart(firstColumn, firstRow);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

bool HasSelection(const DocPartBase* axis) {
  return axis != nullptr && GetAxisSelection(*axis).first != nullptr;
}

// Two nulls count as the same place and one null as a different one, so SamePlace only runs on two
// real positions.
bool SamePlaceOrBothNull(const VPos* a, const VPos* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->SamePlace(*b) != FALSE;
}

const DocPartBase* CompositeAxis(const Grid* grid) {
  for (const DocPartBase* axis : grid->axisParts) {
    if (axis != nullptr && axis->Kind() == kTagPartLayout) return axis;
  }
  return nullptr;
}

// Whether a part, or a position of the data part, that the grid's layout called for is missing.
bool GridHasHoles(const Grid& grid) {
  if (grid.axisParts[0] == nullptr || grid.axisParts[1] == nullptr || grid.dataPart == nullptr) return true;
  const GridDataPart& data = *grid.dataPart;
  // An empty axis has no first position to offer, so null positions along it are no sign of a
  // failed allocation.
  const bool columns = !grid.axisParts[0]->IsEmpty();
  // A record axis has no first row until the grid reads its records: no row is no hole there.
  const bool rows = !grid.axisParts[1]->IsEmpty() && grid.axisParts[1]->Kind() != RowPart::kTag;
  if (columns &&
      (data.current.first == nullptr || data.anchor[0] == nullptr || data.selection.left == nullptr))
    return true;
  return rows &&
         (data.current.second == nullptr || data.anchor[1] == nullptr || data.selection.top == nullptr);
}

}  // namespace

// Each slot is nulled after its delete, so calling this before the pane's destructor, which calls
// it again, does not delete anything twice.
void DestroyGridHeaderPane(GridPane* pane) {
  if (pane == nullptr) return;
  for (CObject*& object : pane->ownedObjects) {
    delete object;
    object = nullptr;
  }
}

GridPane::~GridPane() {
  DestroyGridHeaderPane(this);
  // A pane gone in the middle of a drag leaves no timer running for it.
  if (dragState != 0 && window != nullptr && IsWindow(window)) KillTimer(window, kGridAutoScrollTimer);
  // Only what the pane owns goes here; its axis and the two header panes are borrowed pointers and
  // stay untouched.
  FreeItemPair(&position);
  delete firstVisible;
  delete lastVisible;
  delete hitItem;
}

Grid* GridPane::OwnerGrid() const {
  const mmBaseWin* top = this;
  while (top->parent != nullptr) top = top->parent;
  return dynamic_cast<Grid*>(const_cast<mmBaseWin*>(top));
}

LONG GridPane::HandleContextClick(WinMessage* message) {
  if (message->message != WM_RBUTTONDOWN) return 0;
  Grid* grid = OwnerGrid();
  // Answering 1 without selecting anything also stops a derived pane, which goes on with its own
  // handling only on 0.
  if ((grid != nullptr && grid->IsGridBusy()) || dragState != 0) return 1;
  PressThenAskForMenu(message, this, grid);
  return 1;
}

void PressThenAskForMenu(WinMessage* message, mmBaseWin* pressed, Grid* grid) {
  // The press runs the object's selection as a left press; the record goes back as it came.
  const UINT right = message->message;
  message->message = WM_LBUTTONDOWN;
  pressed->OnMouseDown(message);
  pressed->OnMouseUp(message);
  message->message = right;
  GridHosts().ContextClick(message, grid);
}

LONG GridPane::HandleMessage(WinMessage* message) {
  switch (message->message) {
    case WM_TIMER: {
      if (message->wParam != kGridAutoScrollTimer || dragState == 0) return 0;
      // The cursor is asked for because a timer message carries no mouse place. It goes from
      // screen to client to pane coordinates: a client point of (120, 80) in a pane whose area
      // starts at (100, 50) becomes (20, 30).
      POINT point{};
      GetCursorPos(&point);
      if (window != nullptr) ScreenToClient(window, &point);
      const RECT area = GetWinRectInWindow(this);
      AutoScrollStep(POINT{point.x - area.left, point.y - area.top});
      return 1;
    }
    case kGridSelectionChanged: {
      const auto* block = reinterpret_cast<const ItemRange*>(message->lParam);
      if (!isHeader) {
        ShowSelectionChange(message->wParam, block);
        return 0;
      }
      // The change code is read as bits here. A header across keeps bit 2 and a header down keeps
      // bit 1, so a code of 3 reaches both kinds, while 0 (cells only) leaves every header pane
      // alone.
      const WPARAM own = message->wParam & (across ? kSelectionChangedColumns : kSelectionChangedRows);
      if (own != 0) ShowSelectionChange(own, block);
      return 0;
    }
    case WM_COMMAND: {
      const WORD command = LOWORD(message->wParam);
      if (command == IDM_SORT_ASCENDING || command == IDM_SORT_DESCENDING || command == IDM_DEFINE_SORT)
        AxisSorted();
      return 0;
    }
    default:
      return 0;
  }
}

GridCornerBox::GridCornerBox(Grid* owner, const RECT& area) : GridPane(owner, area), grid(owner) {}

LONG GridCornerBox::OnMouseDown(WinMessage* message) {
  if (message->message == WM_RBUTTONDOWN)
    GridHosts().ContextClick(message, grid);
  else
    GridHosts().SelectWholeGrid(grid);
  return 1;
}

Grid::Grid(HWND hwnd, GridSpec* spec, bool keep) : RootWin(hwnd) {
  if (ReadIniInt(IDS_KEY_WORKSHEET_DRAG, 1) != 0)
    options = static_cast<WORD>(options | kGridOptionWorksheetDrag);
  if (ReadIniInt(IDS_KEY_CROSSTAB_DRAG, 1) != 0)
    options = static_cast<WORD>(options | kGridOptionCrosstabDrag);
  hScrollHeight = static_cast<WORD>(GetSystemMetrics(SM_CYHSCROLL));
  vScrollWidth = static_cast<WORD>(GetSystemMetrics(SM_CXVSCROLL));
  SetTwipsPerPixelFromScreen();
  // Without a specification, or with one that is only kept, the axis and data parts stay null;
  // PaintWin then paints nothing and CreateGridSpec falls back on the kept specification, if there
  // is one.
  if (spec == nullptr) return;
  if (keep)
    keptSpec = spec;
  else
    AttachGridSpec(this, *spec);
}

Grid::~Grid() {
  ResetCellDrawState(&cellDrawing);
  delete draggedItem;
  // The editor belongs to the grid's object tree, so it goes through DeleteChildObject while the
  // grid is still whole, not through a plain delete.
  if (cellEditor != nullptr) DeleteChildObject(cellEditor, this);
  cellEditor = nullptr;
  delete keptSpec;
  delete undoSpec;
  delete scrollSnapshot;
  for (CObject*& object : ownedObjects) {
    delete object;
    object = nullptr;
  }
  if (printLayout.view != nullptr) GridHosts().FreeGridViewRecord(printLayout.view);
  // The base destructors run after this body, when the parts are already deleted. GridPane's
  // destructor does not follow its axis pointer, and any cleanup added to a pane has to keep to
  // that.
  for (DocPartBase*& part : axisParts) {
    delete part;
    part = nullptr;
  }
  delete dataPart;
  dataPart = nullptr;
  for (RValueListItem*& cell : formatTable) {
    delete cell;
    cell = nullptr;
  }
  MemFreePtr(levelData);
}

BOOL Grid::ScrollFromOwnBar(const WinMessage& message) {
  // For a scroll bar control lParam is the control's window; it is null for a window's own
  // standard bars, which are left to the normal handling.
  auto* from = reinterpret_cast<HWND>(message.lParam);
  if (from == nullptr) return FALSE;
  for (int id = 0; id < 4; ++id) {
    ControlWin* bar = scrollBars[id];
    // Bars 0 and 1 belong to the column headers and bars 2 and 3 to the row headers, so bar 3
    // moves rowHeaders[1].
    if (bar == nullptr || bar->control != from) continue;
    // The bar's id names the header pane it moves; the data panes beside it follow.
    GridPane* header = id < 2 ? columnHeaders[id] : rowHeaders[id - 2];
    if (header != nullptr && ScrollGridPane(LOWORD(message.wParam), HIWORD(message.wParam), header) != 0) {
      for (GridPane* pane : dataPanes) {
        if (pane == nullptr || (pane->headers[0] != header && pane->headers[1] != header)) continue;
        const RECT area = GetWinRectInWindow(pane);
        InvalidateRect(window, &area, FALSE);
      }
      // The thumb is set from where the header pane ended up, not from the position in the
      // message, so the bar shows the scroll that really took place.
      SetScrollPos(from, SB_CTL, PaneScrollPosition(*header), TRUE);
    }
    // The message counts as handled even when the header is missing or did not move, because it
    // came from this grid's bar.
    return TRUE;
  }
  return FALSE;
}

void SaveUpdateRegion(HWND window, ViewState* state) {
  if (window == nullptr || state == nullptr) return;
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  if (update == nullptr) return;
  // GetUpdateRgn fills an existing region, hence the empty one made first. If that cannot be made,
  // the function has already returned with the window still invalid, so no area is lost.
  GetUpdateRgn(window, update, FALSE);
  if (state->pendingUpdate == nullptr) {
    // The first region saved passes to the view state, which keeps the handle; a later one is
    // merged into it and then deleted.
    state->pendingUpdate = update;
  } else {
    auto* pending = static_cast<HRGN>(state->pendingUpdate);
    CombineRgn(pending, pending, update, RGN_OR);
    DeleteObject(update);
  }
  // Without this the window would stay invalid and WM_PAINT would keep coming for as long as
  // painting is suspended.
  ValidateRect(window, nullptr);
}

LONG Grid::WindowMessage(WinMessage* message) {
  if (message->message == WM_PAINT && (flags & kGridPaintingSuspended) != 0) {
    // While the view paints nothing the area waits in the view's region; once the view paints
    // again the grid does too.
    ViewState* state = GetCurrentViewState();
    if (state != nullptr && (state->displayFlags & kViewPaintingSuspended) != 0) {
      SaveUpdateRegion(window, state);
      return 1;
    }
    flags = static_cast<WORD>(flags & ~kGridPaintingSuspended);
  }
  if ((message->message == WM_HSCROLL || message->message == WM_VSCROLL) && ScrollFromOwnBar(*message))
    return 1;
  if (message->message == WM_SIZE) {
    // The tree handles the new size first, so the layout that follows works from the updated
    // rectangle. The base's answer is returned whatever the layout does.
    const LONG answer = RootWin::WindowMessage(message);
    if ((flags & kGridNoRelayoutOnSize) == 0) GridHosts().LayoutGrid(this);
    return answer;
  }
  if (message->message == WM_COMMAND && LOWORD(message->wParam) == kGridModeCommand) {
    GridHosts().SetGridModeState(message->lParam != 0 ? TRUE : FALSE, this);
    return 1;
  }
  return RootWin::WindowMessage(message);
}

LONG Grid::HandleMessage(WinMessage* message) {
  return GridHosts().HandleGridViewMessage(message, this);
}

LONG Grid::PaintWin(HDC dc, const RECT& clip) {
  if (axisParts[0] == nullptr || axisParts[1] == nullptr || dataPart == nullptr) return 0;
  GridHost& host = GridHosts();
  if (host.IsDocumentClosing()) return 0;
  host.ResetDrawingCache();
  // The clip comes in logical units; its two corners are converted so that paintArea holds device
  // units whatever mapping the DC has.
  POINT corners[2] = {{clip.left, clip.top}, {clip.right, clip.bottom}};
  LPtoDP(dc, corners, 2);
  paintArea = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  const bool caret = cellEditor != nullptr && cellEditor->window != nullptr;
  // HideCaret calls add up, so each needs its ShowCaret. A return added between here and the end
  // of the paint would leave the editor's caret hidden.
  if (caret) HideCaret(cellEditor->window);
  // The grid's window is never erased (its views answer WM_ERASEBKGND): the ground its panes leave
  // bare is painted here, in its class's colour, before they paint over it.
  if (window != nullptr && (flags & kGridUsesReferenceDC) == 0) {
    auto ground = reinterpret_cast<HBRUSH>(GetClassLongPtr(window, GCLP_HBRBACKGROUND));
    if (ground != nullptr) FillRect(dc, &clip, ground);
  }
  const LONG answer = RootWin::PaintWin(dc, clip);
  const bool selection = (flags & (kGridUsesReferenceDC | kGridPaintingRows)) == 0 && host.ShowsSelection() &&
                         !host.IsGridPreview();
  if (selection) {
    GridPane* panes[8] = {dataPanes[0],     dataPanes[1],     dataPanes[2],  dataPanes[3],
                          columnHeaders[0], columnHeaders[1], rowHeaders[0], rowHeaders[1]};
    for (GridPane* pane : panes) {
      if (pane != nullptr) pane->DrawSelection(dc);
    }
  }
  if (caret) ShowCaret(cellEditor->window);
  return answer;
}

// A grid with holes is still returned after the message, so a result that is not null does not
// promise complete parts. With keep, or without a specification, missing parts are expected and go
// unreported.
Grid* ConstructGrid(HWND hwnd, GridSpec* spec, bool keep) {
  Grid* grid = nullptr;
  try {
    grid = new Grid(hwnd, spec, keep);
  } catch (CException* e) {
    e->Delete();
  }
  // Whatever failed, the user hears of it once for the grid.
  if (grid == nullptr || (spec != nullptr && !keep && GridHasHoles(*grid)))
    ShowMemoryMessage(kMemoryMessageLow);
  return grid;
}

// The old parts are deleted before the new ones are cloned, so the specification must not lend
// this grid's own parts; the copy CreateGridSpec returns is fit for this. The data part comes last
// because its starting cell is taken from both new axes.
void AttachGridSpec(Grid* grid, const GridSpec& spec) {
  for (DocPartBase*& part : grid->axisParts) {
    delete part;
    part = nullptr;
  }
  delete grid->dataPart;
  grid->dataPart = nullptr;
  grid->axisParts[0] = ClonedPart(spec.parts[0]);
  grid->axisParts[1] = ClonedPart(spec.parts[1]);
  if (grid->axisParts[0] != nullptr && grid->axisParts[1] != nullptr)
    grid->dataPart = NewDataPart(grid->axisParts[0], grid->axisParts[1]);
}

GridSpec* CreateGridSpec(const Grid* grid) {
  if (grid->axisParts[0] == nullptr || grid->axisParts[1] == nullptr || grid->dataPart == nullptr) {
    return grid->keptSpec != nullptr ? CopyGridSpec(*grid->keptSpec) : nullptr;
  }
  // The grid's own parts lent to a specification that only describes them, then copied whole.
  GridSpec lent(grid->axisParts[0], grid->axisParts[1], grid->dataPart, false);
  lent.hasMatrix = CompositeAxis(grid) != nullptr;
  if (lent.hasMatrix) {
    for (int i = 0; i < kGridMatrixCells; ++i) lent.cells[i] = grid->formatTable[i];
  }
  lent.words[0] = grid->layoutWords[0];
  lent.words[1] = grid->layoutWords[1];
  // The title is the one copy made into the lent specification; if it fails, the answer is null
  // rather than a specification without its name.
  try {
    AssignString(lent.name, grid->title);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  return CopyGridSpec(lent);
}

BYTE* GetViewGridRecord(const ViewState* state) {
  // A find rather than an index, so asking about a state that has no record does not add an empty
  // entry to the map.
  const auto found = g_gridRecords.find(state);
  return found != g_gridRecords.end() ? found->second : nullptr;
}

void FreeViewGridRecord(const ViewState* state) {
  const auto found = g_gridRecords.find(state);
  if (found == g_gridRecords.end()) return;
  FreeRecord(found->second);
  g_gridRecords.erase(found);
}

mmBaseWin* GetCellEditor(const Grid* grid) {
  return grid->cellEditor;
}

void SetCellEditor(mmBaseWin* editor, Grid* grid) {
  if (grid == nullptr) return;
  // Setting the same editor again must not delete it; only a different one is replaced.
  if (grid->cellEditor != nullptr && grid->cellEditor != editor) DeleteChildObject(grid->cellEditor, grid);
  grid->cellEditor = editor;
  // The focus goes to the innermost window there is: an editor's control first, then the editor's
  // own window, then the grid's, which is also the case when the editor is taken away.
  HWND focus = editor != nullptr && editor->window != nullptr ? editor->window : grid->window;
  if (auto* control = dynamic_cast<ControlWin*>(editor); control != nullptr && control->control != nullptr)
    focus = control->control;
  if (focus != nullptr) SetFocus(focus);
}

BOOL HasCompositeAxis(const Grid* grid) {
  return CompositeAxis(grid) != nullptr ? TRUE : FALSE;
}

WORD GetGridSelectionKind(const Grid* grid) {
  if (grid->axisParts[0] == nullptr || grid->axisParts[1] == nullptr || grid->dataPart == nullptr) return 0;
  const bool first = HasSelection(grid->axisParts[0]);
  const bool second = HasSelection(grid->axisParts[1]);
  const ItemRange& cells = grid->dataPart->selection;
  const bool noCells = cells.left == nullptr;
  // These answers are whole codes, not bits to test singly: 27 is 1+2+8+16 and 31 is 1+2+4+8+16,
  // so 31 includes the kSelectNoCells bit although cells are selected.
  if (first && second) return noCells ? kSelectBothAxesNoCells : kSelectBothAxes;
  if (first || second) {
    const DocPartBase* axis = first ? grid->axisParts[0] : grid->axisParts[1];
    const ItemPair& selected = GetAxisSelection(*axis);
    // The answer is built up from bits: several items of the first axis, with no cells and no
    // outer level, give 1+8+16 = 25.
    WORD kind = first ? kSelectFirstAxis : kSelectSecondAxis;
    if (noCells) kind = static_cast<WORD>(kind | kSelectNoCells);
    const auto* composite = dynamic_cast<const CompositeAxisPart*>(CompositeAxis(grid));
    if (composite != nullptr && composite->levelCount > 1 && !selected.first->IsLevelItem())
      kind = static_cast<WORD>(kind | kSelectOuterLevel);
    if (!SamePlaceOrBothNull(selected.first, selected.second))
      kind = static_cast<WORD>(kind | kSelectSeveral);
    return kind;
  }
  if (noCells) return 0;
  // Equal left and right and equal top and bottom mean one cell, answered as 4; a larger block
  // gives 4+16 = 20.
  const bool single =
      SamePlaceOrBothNull(cells.left, cells.right) && SamePlaceOrBothNull(cells.top, cells.bottom);
  return single ? kSelectOneCell : static_cast<WORD>(kSelectOneCell | kSelectSeveral);
}

LONG Grid::MoveGridCell(GridPane* pane, const ItemPair& place, BOOL edit) {
  const bool records = GetRowPart(this) != nullptr;
  if (records && activePane != nullptr) {
    // The two refusals come before anything is changed, so on 0 the active pane, the current cell
    // and the selections stand as they were apart from what ending the edit did.
    if (!activePane->EndCellEdit()) return 0;
    const VPos* currentRow = dataPart != nullptr ? dataPart->current.second : nullptr;
    // Only a move to another row commits the record; moving along the same row leaves its changes
    // pending.
    if (place.second != nullptr && !SamePlaceOrBothNull(place.second, currentRow)) {
      if (!GridHosts().CommitGridRecord(0, this)) return 0;
    }
  }
  for (GridPane* data : dataPanes) {
    if (data != nullptr) data->SetActivePane(data == pane ? TRUE : FALSE);
  }
  // Data panes are numbered row by row, so index % 2 names the column header and index / 2 the row
  // header: pane 2 goes with columnHeaders[0] and rowHeaders[1]. When no slot matches the result
  // is -1, and the test for quadrant >= 0 matters because -1 / 2 is 0 and would activate the first
  // row header.
  const int quadrant = [&] {
    for (int i = 0; i < 4; ++i) {
      if (dataPanes[i] == pane) return i;
    }
    return -1;
  }();
  for (int i = 0; i < 2; ++i) {
    if (columnHeaders[i] != nullptr) columnHeaders[i]->SetActivePane(quadrant >= 0 && quadrant % 2 == i);
    if (rowHeaders[i] != nullptr) rowHeaders[i]->SetActivePane(quadrant >= 0 && quadrant / 2 == i);
  }
  // A cell move replaces header selections: both axes are cleared and the block below shrinks to
  // the one new cell.
  for (DocPartBase* axis : axisParts) SetAxisSelection(axis, nullptr, nullptr);
  if (pane != nullptr) AssignItemPair(&pane->position, place.first, place.second);
  if (dataPart != nullptr && place.first != nullptr) {
    AssignItemPair(&dataPart->current, place.first, place.second);
    AssignItemRange(&dataPart->selection, place.first, place.second, place.first, place.second);
  }
  for (GridPane* data : dataPanes) {
    if (data == nullptr) continue;
    InvalidateWin(data);
    if (edit) data->StartCellEdit();
  }
  activePane = pane;
  // A pane that takes edits opens its editor even when edit is false; bit 0 of paneStates follows
  // the argument alone.
  if (pane != nullptr && pane->TakesEdits()) pane->StartCellEdit();
  paneStates = static_cast<WORD>(edit ? (paneStates | 1) : (paneStates & ~1));
  // A derived grid can end the move here, with the cell already moved but the view state's record
  // left as it was.
  if (EndsCellMoveAtOnce()) return 1;
  ViewState* state = GetCurrentViewState();
  if (state == nullptr) return 1;
  if (activePane == nullptr) {
    FreeViewGridRecord(state);
    return 1;
  }
  const VPos* row = activePane->position.second;
  const BYTE* rowRecord = row != nullptr ? RowRecordOf(*row) : nullptr;
  if (activePane->IsRecordPane() && rowRecord != nullptr) {
    // The reference is to the map's own slot, so the block allocated below is stored at once and
    // used again by later moves in the same view state. The row's record is copied, not pointed
    // to, and so outlasts the row.
    BYTE*& kept = g_gridRecords[state];
    if (kept == nullptr) kept = AllocRecord(0);
    if (kept != nullptr) std::memcpy(kept, rowRecord, GetCompositeRecordSize(0));
  }
  return 1;
}

void Grid::ShowGridSelection() {
  // Nothing happens while the selection is already marked as shown, so a repeated call does not
  // draw the headers again.
  if (selectionShown != 0 || axisParts[0] == nullptr || axisParts[1] == nullptr) return;
  if (!HasSelection(axisParts[0]) && !HasSelection(axisParts[1])) return;
  HDC dc = CurrentViewDC;
  GridPane* headers[4] = {columnHeaders[0], columnHeaders[1], rowHeaders[0], rowHeaders[1]};
  for (GridPane* header : headers) {
    if (header != nullptr) header->DrawSelection(dc);
  }
  // The flag changes between two passes over the same headers, so a pane whose drawing depends on
  // it is drawn once in each state; setting it earlier would lose the first.
  selectionShown = 1;
  for (GridPane* header : headers) {
    if (header != nullptr) header->DrawSelection(dc);
  }
}

void Grid::SaveGridScroll() {
  GridScrollSnapshot* made = nullptr;
  try {
    // The new snapshot is made before the old one is deleted, so without memory the earlier one
    // stays and no redraw is asked for.
    made = new GridScrollSnapshot{this, 0, {layoutWords[0], layoutWords[1]}, {}};
  } catch (...) {
    return;
  }
  GridPane* headers[4] = {columnHeaders[0], columnHeaders[1], rowHeaders[0], rowHeaders[1]};
  for (int i = 0; i < 4; ++i) {
    const VPos* first = headers[i] != nullptr ? headers[i]->position.first : nullptr;
    // A missing header pane and one without a position are both stored as 0, the same as a real
    // index of 0.
    made->headerFirst[i] = first != nullptr ? first->Index() : 0;
  }
  delete scrollSnapshot;
  scrollSnapshot = made;
  GridHosts().MarkDocumentForRedraw();
}
