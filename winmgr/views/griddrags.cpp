// Header item drags. The feedback is the panes' own; this decides which pane shows it and when.
#include "winmgr/views/griddrags.h"

#include "classlib/except.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/grids/windowobjects.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/gridheaders.h"
#include "winmgr/views/gridheaders_ids.h"
#include "winmgr/views/gridselection.h"

namespace {

// The id is recorded on the grid even when the cursor fails to load; the mouse then keeps the
// shape it had.
void ShowCursorId(WORD id, Grid* grid) {
  grid->dragCursor = id;
  if (HCURSOR cursor = LoadCursor(ProgramInstance, MAKEINTRESOURCE(id))) SetCursor(cursor);
}

// The right and bottom edges count as outside, so a point on the edge two neighbouring panes share
// belongs to one of them.
bool Contains(const RECT& area, POINT point) {
  return point.x >= area.left && point.x < area.right && point.y >= area.top && point.y < area.bottom;
}

// Each coordinate is cut to its low 16 bits, x in the low word. A negative one survives if its
// word is read back as signed: (-3, 20) packs to 0x0014FFFD.
DWORD PackPoint(POINT point) {
  return MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

ValueItem* CopyOfColumn(const ValueItem* item) {
  return item != nullptr ? item->Clone() : nullptr;
}

// The axis's selection moves onto the item just inserted at the part's own position.
void SelectInserted(DocPartBase* axis, const PartPosition* at) {
  if (at != nullptr) SetAxisSelection(axis, at, at);
}

}  // namespace

// Adds up item extents from the first visible item and keeps the edge closest to x. Items 60 and
// 80 wide give the edges 0, 60 and 140: x = 70 answers 60, and so does x = 100, equally far from
// 60 and 140, because only a strictly closer edge replaces the best. With no visible item the
// answer is 0.
int ColumnHeaderPane::DropEdge(POINT point) const {
  const RECT area = GetWinRectInWindow(this);
  const int x = point.x - area.left;
  int edge = 0;
  int best = edge;
  VPos* walk = firstVisible != nullptr ? firstVisible->ClonePosition() : nullptr;
  while (walk != nullptr && !walk->IsAtEnd()) {
    const int next = edge + PaneItemExtent(*this, *walk);
    if ((x - next < 0 ? next - x : x - next) < (x - best < 0 ? best - x : x - best)) best = next;
    edge = next;
    // Checked after the last item's far edge has been compared, so a drop behind the last column
    // can be found.
    if (walk->IsAtLast()) break;
    walk->StepNext();
  }
  delete walk;
  return best;
}

// The point matters only when showing; taking the line off relies on dropLine, so the mouse may
// have moved since. One line is remembered at a time, so it has to be taken off before another is
// shown.
void ColumnHeaderPane::ShowDropFeedback(POINT point, const VPos*, BOOL show, BOOL) {
  // Showing draws the line where the drop would land; taking it off inverts the same line again.
  if (show) dropLine = DropEdge(point);
  if (dropLine < 0) return;
  HDC dc = GetWinObjectDC(this);
  if (dc == nullptr) return;
  // The half width rounds down to 1, which centres the line: an edge at 60 inverts columns 59 to
  // 61.
  const RECT line{dropLine - kDropLineWidth / 2, 0, dropLine - kDropLineWidth / 2 + kDropLineWidth,
                  rect.bottom - rect.top};
  InvertRect(dc, &line);
  ReleaseWinObjectDC(this, dc);
  if (!show) dropLine = -1;
}

void BeginItemDrag(DragImage* image, const VPos* item, GridPane* target, POINT point, BOOL outside,
                   Grid* grid) {
  if (grid == nullptr) return;
  grid->dropState = outside ? WORD{kGridDragItem | kGridDragOutside} : kGridDragItem;
  grid->dragImage = image;
  // The grid owns its copy and frees the previous one here, before cloning, so the item passed in
  // must not be the grid's own draggedItem.
  delete grid->draggedItem;
  grid->draggedItem = item != nullptr ? item->ClonePosition() : nullptr;
  grid->dropTarget = target;
  grid->dragSource = outside ? nullptr : target;
  grid->dropPoint = point;
  if (!outside) {
    ShowCursorId(IDCUR_GRID_DRAGGING, grid);
    SetMouseCapture(grid, grid);
  }
  if (target != nullptr) target->ShowDropFeedback(point, grid->draggedItem, TRUE, outside);
}

// Headers are tried before data panes, so a widened header area wins over the cells it covers.
GridPane* FindDropPane(POINT point, BOOL widen, const Grid* grid) {
  if (grid == nullptr) return nullptr;
  for (int split = 0; split < 2; ++split) {
    if (GridPane* columns = grid->columnHeaders[split]) {
      RECT area = GetWinRectInWindow(columns);
      area.top -= kHeaderDropMargin;
      // The margin already added to the top is left out of the height: a pane from 20 to 40 now
      // starts at 15, its height still counts as 20, and its bottom moves to 80.
      if (widen) area.bottom += 2 * (area.bottom - area.top - kHeaderDropMargin);
      if (Contains(area, point)) return columns;
    }
    if (GridPane* rows = grid->rowHeaders[split]) {
      RECT area = GetWinRectInWindow(rows);
      if (widen) area.right += 2 * (area.right - area.left);
      if (Contains(area, point)) return rows;
    }
  }
  // Fields dropped on a worksheet's cells go to the column header above them.
  const bool itself = grid->controlFlags != 0 || HasCompositeAxis(grid);
  const DocPartBase* rows = grid->axisParts[1];
  const BOOL recordRows = rows != nullptr && rows->Kind() == RowPart::kTag ? TRUE : FALSE;
  for (GridPane* pane : grid->dataPanes) {
    if (pane == nullptr || !Contains(GetWinRectInWindow(pane), point)) continue;
    return itself ? pane : GetLinkedHeaderPane(recordRows, pane);
  }
  return nullptr;
}

// The feedback changes hands only when the target pane changes. The old pane is cleared with the
// point stored by the previous call, so dropPoint and dropTarget are updated last.
LONG GridItemDragMove(POINT point, Grid* grid) {
  if (grid == nullptr || (grid->dropState & kGridDragItem) != kGridDragItem) return 0;
  const BOOL outside = (grid->dropState & kGridDragOutside) != 0 ? TRUE : FALSE;
  const bool cancelled = (grid->dropState & kGridDragCancelled) != 0;
  GridPane* found = FindDropPane(point, FALSE, grid);
  // A pane that refuses the item counts as no pane at all, for the feedback as well as the cursor.
  GridPane* target = found != nullptr && found->AcceptsDrop(grid->draggedItem) ? found : nullptr;
  GridPane* current = grid->dropTarget;
  const bool changed = target != current;
  if (current != nullptr && (changed || cancelled))
    current->ShowDropFeedback(grid->dropPoint, grid->draggedItem, FALSE, outside);
  if (target != nullptr && changed && !cancelled)
    target->ShowDropFeedback(point, grid->draggedItem, TRUE, outside);
  if (!outside && changed) {
    if (target == nullptr)
      ShowCursorId(IDCUR_GRID_NO_TARGET, grid);
    else if (current == nullptr)
      ShowCursorId(IDCUR_GRID_DRAGGING, grid);
  }
  if (cancelled) {
    grid->dropPoint = POINT{};
    grid->dropTarget = nullptr;
    // The grid only lets go of the image here; it does not free it.
    grid->dragImage = nullptr;
    return 1;
  }
  grid->dropPoint = point;
  grid->dropTarget = target;
  if (grid->dragImage != nullptr) {
    POINT screen = point;
    if (grid->window != nullptr) ClientToScreen(grid->window, &screen);
    MoveDragImage(PackPoint(screen), static_cast<DragImage*>(grid->dragImage));
  }
  return 1;
}

// Columns go in one at a time, each copy owned by the axis once inserted. Before a hit item H, the
// columns A and B end up as A B H, since each goes directly before H; without a hit item each
// follows the one inserted before it.
int InsertColumns(const DocPartBase* part, GridPane* pane) {
  if (pane == nullptr || pane->axis == nullptr) return 0;
  if (part == nullptr) return InsertBlankColumn(pane->hitItem, pane);
  DocPartBase* axis = pane->axis;
  int inserted = 0;
  VPos* last = nullptr;
  PartPosition* walk = part->WalkFromFirst();
  PartPosition from = walk != nullptr ? *walk : PartPosition(part);
  while (const ValueItem* source = part->NextItem(from)) {
    ValueItem* column = CopyOfColumn(source);
    if (column == nullptr) continue;
    const PartPosition* at = nullptr;
    if (axis->IsEmpty()) {
      at = axis->AddTail(column);
      if (at != nullptr) {
        // An empty axis gave the pane no item to start from, so its first visible position is
        // replaced by the new column's.
        delete pane->firstVisible;
        pane->firstVisible = at->ClonePosition();
      }
    } else if (const auto* drop = dynamic_cast<const PartPosition*>(pane->hitItem)) {
      at = axis->InsertItemBefore(*drop, column);
    } else if (const auto* after =
                   dynamic_cast<const PartPosition*>(last != nullptr ? last : pane->firstVisible)) {
      at = axis->InsertItemAfter(*after, column);
    }
    if (at == nullptr) {
      // The axis did not take the copy, so it is still owned here; the remaining columns are tried
      // all the same.
      delete column;
      continue;
    }
    SelectInserted(axis, at);
    ++inserted;
    // The next column goes after this one, keeping the part's order.
    delete last;
    last = at->ClonePosition();
  }
  delete last;
  auto* grid = dynamic_cast<Grid*>(pane->parent);
  for (GridPane* each : {pane, GetSiblingPane(pane, pane->across, grid)}) {
    // Inserting shifts the numbers of the items behind it, so the cached index of the first
    // visible item is worked out again, in the sibling pane across the split too.
    if (each != nullptr && each->firstVisible != nullptr) each->firstVisible->RecomputeIndex();
  }
  if (grid != nullptr && grid->window != nullptr) InvalidateRect(grid->window, nullptr, TRUE);
  return inserted > 0 ? 1 : 0;
}

LONG MoveDropFeedback(POINT screenPoint, DragImage* image, BOOL finish, BOOL moving, HeaderPane* pane) {
  Grid* grid = pane != nullptr ? pane->OwnerGrid() : nullptr;
  if (grid == nullptr || grid->window == nullptr) return 0;
  POINT inWindow = screenPoint;
  ScreenToClient(grid->window, &inWindow);
  const RECT area = GetWinRectInWindow(pane);
  const POINT inPane{inWindow.x - area.left, inWindow.y - area.top};
  if (moving) {
    const bool shown = (pane->paneFlags & kPaneNoFeedbackYet) == 0;
    const auto* column = dynamic_cast<const ColumnHeaderPane*>(pane);
    // Only a column header can tell that its mark is already in place; any other header is redrawn
    // on each move. Skipping the redraw avoids flicker while the mouse stays nearest the same
    // edge.
    const bool there = shown && column != nullptr && column->dropLine == column->DropEdge(inWindow);
    if (!there) {
      if (image != nullptr) PaintDragFeedback(0, image);
      // The old mark comes off at the point it was drawn for, before the new one goes on. That is
      // why lastPoint is stored only when a mark is drawn, in pane pixels.
      if (shown) pane->ShowDropFeedback(pane->InWindow(pane->lastPoint), pane->currentItem, FALSE, FALSE);
      pane->ShowDropFeedback(inWindow, pane->currentItem, TRUE, FALSE);
      pane->paneFlags = static_cast<BYTE>(pane->paneFlags & ~kPaneNoFeedbackYet);
      pane->lastPoint = inPane;
      if (image != nullptr) ShowDragImage(MAKELONG(screenPoint.x, screenPoint.y), image);
    }
  }
  if (finish) {
    // The state is set before the release is delivered, so that OnMouseUp ends a move. The message
    // carries the point in pane pixels.
    pane->dragState = kHeaderDragMove;
    WinMessage released{MAKELPARAM(inPane.x, inPane.y), 0, WM_LBUTTONUP, grid->window};
    pane->OnMouseUp(&released);
  }
  return 1;
}
