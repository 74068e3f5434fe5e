// Grid selection. Positions are walked on clones of the panes' first visible items, so a hit test or
// a removal never moves what a pane shows until it decides to.
#include "winmgr/views/gridselection.h"

#include "classlib/except.h"
#include "user.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/views/gridheaders.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/gridpanes.h"

namespace {

int PaneWidth(const GridPane& pane) {
  return pane.rect.right - pane.rect.left;
}
int PaneHeight(const GridPane& pane) {
  return pane.rect.bottom - pane.rect.top;
}

// A CException thrown while cloning ends here and becomes null, so callers have a single test for
// "no item" and "no copy". The copy belongs to the caller, who must delete it.
VPos* CloneOf(const VPos* at) {
  if (at == nullptr) return nullptr;
  try {
    return at->Clone();
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

// The walk along one header's items for a coordinate: the item stopped on, or null when the walk ran
// out without a hit (and without clamp).
VPos* WalkToCoordinate(const GridPane& header, int coordinate, BOOL clamp, int farEdge) {
  // The walk is a clone, so stepping it leaves the header's first visible item where it is. The
  // clone that is returned is the caller's to delete.
  VPos* walk = CloneOf(header.firstVisible);
  if (walk == nullptr) return nullptr;
  // A clamped point at or before the leading edge takes the first visible item. Without clamp,
  // coordinate 0 matches nothing, since an item's span excludes its left edge.
  if (clamp && coordinate <= 0) return walk;
  int left = 0;
  while (!walk->IsAtEnd()) {
    const int right = left + PaneItemExtent(header, *walk);
    // The span is open on the left and closed on the right. With extents 50 and 70, coordinate 50
    // stops on the first item and 51 on the second, which covers 51 to 120.
    if (left < coordinate && coordinate <= right) return walk;
    // This item crosses the far edge, so a clamped point beyond it settles here. With a far edge
    // of 100 and items ending at 50 and 120, coordinate 130 gives the second item.
    if (clamp && right > farEdge) return walk;
    // The last item is kept for a clamped walk: stepping a record axis past it would read on.
    if (walk->IsAtLast()) break;
    walk->StepNext();
    left = right;
  }
  // Reached with a usable item only through the break on the last one. A walk already at its end
  // gives null even when clamped.
  if (clamp && !walk->IsAtEnd()) return walk;
  delete walk;
  return nullptr;
}

Grid* GridOf(const GridPane& pane) {
  return pane.OwnerGrid();
}

// The pane is found by identity, not by its content. The answer is the index into dataPanes, from
// which the linked headers are worked out, or -1 for a pane that is none of the four.
int QuadrantOf(const GridPane& pane, const Grid& grid) {
  for (int i = 0; i < 4; ++i) {
    if (grid.dataPanes[i] == &pane) return i;
  }
  return -1;
}

// A missing end counts as not before, so a range with a null end is never swapped.
bool IsBefore(const VPos* a, const VPos* b) {
  return a != nullptr && b != nullptr && a->PositionLess(*b) != FALSE;
}

// Only the pointers change places. Nothing is cloned or freed, so the range still holds the same
// two items.
void Swap(VPos** a, VPos** b) {
  VPos* kept = *a;
  *a = *b;
  *b = kept;
}

// Whether the position lies within first..last (by index).
bool Within(const VPos& at, const VPos& first, const VPos& last) {
  // Both ends count as inside, so a run of one item contains that item.
  return first.PositionLessOrEqual(at) != FALSE && at.PositionLessOrEqual(last) != FALSE;
}

// The pane's first visible item moved back within its axis: onto the axis's first item when the
// axis has no item at its place any more.
void KeepWithinAxis(GridPane* pane) {
  if (pane == nullptr || pane->firstVisible == nullptr || pane->axis == nullptr) return;
  // Removing items earlier in the axis shifts the ones after them, so the index is brought up to
  // date before the position is tested against the axis.
  pane->firstVisible->RecomputeIndex();
  if (!pane->firstVisible->IsAtEnd() && pane->axis->ItemAt(*pane->firstVisible) != nullptr) return;
  delete pane->firstVisible;
  // WalkFromFirst answers the part's own walk position, so the pane gets a clone it can own and
  // delete. An axis without items leaves the pane with no first visible item.
  const PartPosition* first = pane->axis->WalkFromFirst();
  pane->firstVisible = first != nullptr ? first->ClonePosition() : nullptr;
}

}  // namespace

// The two coordinates are resolved separately: x along the column header's items and y along the
// row header's. The pane's position is written only when both walks find an item, so a miss on
// either axis leaves it as it was.
int HitTestCell(POINT point, BOOL clamp, GridPane* pane) {
  if (pane == nullptr || PaneWidth(*pane) <= 0 || PaneHeight(*pane) <= 0) return 0;
  const GridPane* columns = pane->headers[0];
  const GridPane* rows = pane->headers[1];
  if (columns == nullptr || rows == nullptr || columns->firstVisible == nullptr ||
      rows->firstVisible == nullptr)
    return 0;
  VPos* column = WalkToCoordinate(*columns, point.x, clamp, PaneWidth(*pane));
  VPos* row = WalkToCoordinate(*rows, point.y, clamp, PaneHeight(*pane));
  const bool hit = column != nullptr && row != nullptr;
  // The arguments go row first, then column, while an ItemPair keeps the column in first and the
  // row in second.
  if (hit) SetCellItems(row, column, &pane->position);
  // Both walks are clones made for this test and are deleted on a miss too, when one of them may
  // still have found an item.
  delete column;
  delete row;
  return hit ? 1 : 0;
}

// Columns and rows are ordered independently. A block dragged from column 5, row 2 to column 3,
// row 7 becomes left 3, right 5, top 2, bottom 7: the columns are swapped and the rows stay.
void NormalizeItemRange(ItemRange* range) {
  if (range == nullptr) return;
  if (IsBefore(range->right, range->left)) Swap(&range->left, &range->right);
  if (IsBefore(range->bottom, range->top)) Swap(&range->top, &range->bottom);
}

void SelectCell(const ItemPair& cell, GridPane* dataPane) {
  Grid* grid = dataPane != nullptr ? GridOf(*dataPane) : nullptr;
  if (grid == nullptr || grid->dataPart == nullptr) return;
  SetCellItems(cell.second, cell.first, &grid->dataPart->current);
  // The range takes left, top, right, bottom, so giving the same column and row twice makes a
  // block of one cell.
  AssignItemRange(&grid->dataPart->selection, cell.first, cell.second, cell.first, cell.second);
}

void SetMarkedItem(const VPos* item, DocPartBase* axis) {
  if (axis == nullptr) return;
  if (item == nullptr) {
    delete axis->markedItem;
    axis->markedItem = nullptr;
    return;
  }
  // An existing mark is overwritten in place and keeps its object. Only the first mark is cloned,
  // and if that clone fails the axis stays without one.
  if (axis->markedItem != nullptr)
    axis->markedItem->Assign(*item);
  else
    axis->markedItem = CloneOf(item);
}

// The item serves as both ends of the selection, so a longer selection shrinks to it. A null item
// removes the mark and clears the selection.
void SelectHeaderItem(const VPos* item, GridPane* header) {
  if (header == nullptr || header->axis == nullptr) return;
  SetMarkedItem(item, header->axis);
  SetAxisSelection(header->axis, item, item);
}

GridPane* GetLinkedHeaderPane(BOOL across, const GridPane* dataPane) {
  const Grid* grid = dataPane != nullptr ? GridOf(*dataPane) : nullptr;
  const int quadrant = grid != nullptr ? QuadrantOf(*dataPane, *grid) : -1;
  if (quadrant < 0) return nullptr;
  // The data panes are numbered row by row, two to a row. Pane 2 pairs with column header 0 and
  // row header 1, pane 3 with column header 1 and row header 1.
  return across ? grid->columnHeaders[quadrant % 2] : grid->rowHeaders[quadrant / 2];
}

// A press passes through the right button, Ctrl, the hit test, then Shift or a plain move, and
// only a press that gets through all of them starts a drag. The answer 0 means there is no grid or
// data part; a right press answers whatever the context click does.
LONG DataPaneMouseDown(WinMessage* message, GridPane* pane) {
  Grid* grid = pane != nullptr ? GridOf(*pane) : nullptr;
  if (grid == nullptr || grid->dataPart == nullptr) return 0;
  if (grid->ControlFlags() == 0 && grid->window != nullptr) UpdateWindow(grid->window);
  if (message->message == WM_RBUTTONDOWN) return pane->HandleContextClick(message);
  const WPARAM keys = message->wParam;
  // Ctrl without a cell selection is not caught here and goes on as an ordinary press.
  if ((keys & MK_CONTROL) != 0 && grid->dataPart->selection.left != nullptr) {
    grid->ShowGridSelection();
    return 1;
  }
  // The walk starts from the axes' first items, so a miss leaves the pane's cell there.
  const DocPartBase* columns = grid->axisParts[0];
  const DocPartBase* rows = grid->axisParts[1];
  SetCellItems(rows != nullptr ? rows->WalkFromFirst() : nullptr,
               columns != nullptr ? columns->WalkFromFirst() : nullptr, &pane->position);
  if (HitTestCell(GetWinMessagePoint(*message), FALSE, pane) == 0) return 1;
  // This is a reference to the pane's live position, not a copy, so anything that changes the
  // position changes the hit as well.
  const ItemPair& hit = pane->position;
  if ((keys & MK_SHIFT) != 0) {
    const ItemPair& current = grid->dataPart->current;
    ItemRange range;
    // Without a current cell the missing end comes from the hit itself, so a Shift press then
    // selects just the cell under the pointer.
    const VPos* fromColumn = current.first != nullptr ? current.first : hit.first;
    const VPos* fromRow = current.second != nullptr ? current.second : hit.second;
    if (!MakeItemRange(&range, fromColumn, fromRow, hit.first, hit.second)) return 1;
    NormalizeItemRange(&range);
    // The message goes out before the grid's selection is replaced, so its handler can still see
    // the old block beside the new one. The range is a local, freed below, and its pointer must
    // not be kept after the call.
    WinMessage changed{reinterpret_cast<LPARAM>(&range), kSelectionChangedCells, kGridSelectionChanged,
                       grid->window};
    grid->WindowMessage(&changed);
    AssignItemRange(&grid->dataPart->selection, range.left, range.top, range.right, range.bottom);
    FreeItemRange(&range);
  } else {
    // A nested axis rules out editing whatever the button or option. Otherwise a double click
    // edits, and so does a single press while the option is clear.
    const BOOL edit = !HasCompositeAxis(grid) && (message->message == WM_LBUTTONDBLCLK ||
                                                  (grid->options & kGridOptionAlways) == 0)
                          ? TRUE
                          : FALSE;
    // The move may replace the pane's cell: it goes from a copy.
    ItemPair place;
    if (!MakeItemPair(&place, hit.first, hit.second)) return 1;
    const LONG moved = grid->MoveGridCell(pane, place, edit);
    FreeItemPair(&place);
    // A refused move still counts as handled, but no capture, drag state or timer is set up.
    if (moved == 0) return 1;
  }
  SetMouseCapture(pane, grid);
  pane->dragState = kDataDragCells;
  if (grid->window != nullptr) SetTimer(grid->window, kGridAutoScrollTimer, kGridAutoScrollMs, nullptr);
  return 1;
}

// The order matters: note which panes show a removed item, tell the grid, take the items out, then
// clear or replace every position that could still refer to them. Without collect the answer is
// null, the same as with nothing selected.
DocPartBase* RemoveSelectedHeaderItems(BOOL collect, GridPane* header) {
  if (header == nullptr || header->axis == nullptr) return nullptr;
  DocPartBase* axis = header->axis;
  const ItemPair selected = GetAxisSelection(*axis);
  const auto* first = dynamic_cast<const PartPosition*>(selected.first);
  if (first == nullptr) return nullptr;
  const auto* last = dynamic_cast<const PartPosition*>(selected.second != nullptr ? selected.second : first);
  if (last == nullptr) return nullptr;
  DocPartBase* collection = collect ? axis->CreateEmptyPart() : nullptr;
  // Stepping needs a copy, because first and last still point into the axis's selection.
  PartPosition walk(*first);
  PartPosition lastKept(*last);
  // The item before the run, where a first visible item inside it goes.
  VPos* before = nullptr;
  // A run that starts at the axis's first item has nothing before it, so before stays null and the
  // panes fall back to the axis's new first item.
  if (!walk.AtFirst()) {
    before = CloneOf(&walk);
    if (before != nullptr) before->StepPrev();
  }
  Grid* grid = GridOf(*header);
  GridPane* twin = GetSiblingPane(header, header->across, grid);
  bool firstVisibleRemoved[2] = {};
  GridPane* panes[2] = {header, twin};
  // Tested while the run is still in the axis, because the comparison needs positions that are
  // still valid.
  for (int i = 0; i < 2; ++i) {
    const VPos* shown = panes[i] != nullptr ? panes[i]->firstVisible : nullptr;
    firstVisibleRemoved[i] = shown != nullptr && Within(*shown, walk, lastKept);
  }
  // Both ends are included: indexes 4 to 6 give 6 - 4 + 1 = 3 items. The count is fixed now
  // because the removal loop cannot compare with the last position once items are going.
  const DWORD count = lastKept.Index() - walk.Index() + 1;
  if (grid != nullptr) grid->DropItemSpan(header->across, walk.Index(), count);
  for (DWORD n = 0; n < count && !walk.IsAtEnd(); ++n) {
    ValueItem* item = axis->ItemAt(walk);
    if (item == nullptr) break;
    // The walk steps on before the item is removed through the copy. Removing it first would leave
    // the walk standing on a list node that is gone.
    const PartPosition at(walk);
    walk.StepNext();
    // Taking the item out of the list leaves it the caller's.
    axis->RemoveItemAt(at);
    if (collection != nullptr)
      collection->AddTail(item);
    else
      delete item;
  }
  // The selection is cleared before the panes are brought back: it pointed into the removed run.
  SetAxisSelection(axis, nullptr, nullptr);
  SetMarkedItem(nullptr, axis);
  for (int i = 0; i < 2; ++i) {
    GridPane* pane = panes[i];
    if (pane == nullptr) continue;
    if (firstVisibleRemoved[i]) {
      delete pane->firstVisible;
      const PartPosition* axisFirst = axis->WalkFromFirst();
      pane->firstVisible =
          before != nullptr ? CloneOf(before) : (axisFirst != nullptr ? axisFirst->ClonePosition() : nullptr);
    }
    // Also needed for a pane whose first visible item survived, since items removed before it
    // change its index.
    KeepWithinAxis(pane);
  }
  if (grid != nullptr) {
    // Every position kept into the removed run would stand on a freed list node.
    for (GridPane* data : grid->dataPanes) {
      if (data != nullptr) AssignItemPair(&data->position, nullptr, nullptr);
    }
    for (GridPane* each : {header, twin}) {
      if (each == nullptr) continue;
      delete each->hitItem;
      each->hitItem = nullptr;
    }
    for (DocPartBase* each : grid->axisParts) {
      if (each != nullptr) SetAxisSelection(each, nullptr, nullptr);
    }
    if (grid->dataPart != nullptr) {
      AssignItemRange(&grid->dataPart->selection, nullptr, nullptr, nullptr, nullptr);
      AssignItemPair(&grid->dataPart->current, nullptr, nullptr);
    }
    if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, TRUE);
  }
  delete before;
  return collection;
}

// Inverting the same block twice restores the pixels, so one call draws the outline and an
// identical call takes it away. In a pane at window x 100, a block from 10 to 60 is inverted from
// 108 to 161.
void InvertRangeRect(HDC dc, const ItemRange& range, const GridPane& pane) {
  RECT rect{};
  if (dc == nullptr || !GetRangeRect(range, &rect, FALSE, pane)) return;
  const RECT place = GetWinRectInWindow(&pane);
  OffsetRect(&rect, place.left - 2, place.top - 2);
  rect.right += 3;
  rect.bottom += 3;
  InvertRect(dc, &rect);
}

BOOL GetCurrentItemRect(RECT* out, const GridPane& header) {
  *out = RECT{};
  const VPos* marked = header.axis != nullptr ? header.axis->markedItem : nullptr;
  if (marked == nullptr) return FALSE;
  // The mark stands as all four ends, so the same call works for a column or a row header. The
  // range only borrows the item, hence the casts and no FreeItemRange.
  const ItemRange item{const_cast<VPos*>(marked), const_cast<VPos*>(marked), const_cast<VPos*>(marked),
                       const_cast<VPos*>(marked)};
  if (!GetRangeRect(item, out, FALSE, header)) return FALSE;
  const RECT place = GetWinRectInWindow(&header);
  OffsetRect(out, place.left, place.top);
  return TRUE;
}

void PaintHeaderDropMark(HDC dc, const RECT& rect, const GridPane& header) {
  if (dc == nullptr) return;
  if (header.axis != nullptr && header.axis->Kind() == RowPart::kTag) {
    HBRUSH brush = CreateSolidBrush(kRecordDropMarkColour);
    HGDIOBJ kept = SelectObject(dc, brush);
    // PATINVERT combines the brush with the screen by exclusive or, so painting the same mark
    // again removes it.
    PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATINVERT);
    // The old brush goes back into the DC before the new one is deleted, as GDI does not delete an
    // object that is still selected.
    SelectObject(dc, kept);
    DeleteObject(brush);
    return;
  }
  // The bar straddles the leading edge: for a column header with its left edge at 100 it runs from
  // 97 to 104, 3 pixels before the edge and 4 after.
  const RECT bar =
      header.across
          ? RECT{rect.left - kDropMarkLead, rect.top, rect.left - kDropMarkLead + kDropMarkBar, rect.bottom}
          : RECT{rect.left, rect.top - kDropMarkLead, rect.right, rect.top - kDropMarkLead + kDropMarkBar};
  InvertRect(dc, &bar);
}

// Unlike the removal, this leaves the axis and its selection untouched. It is all or nothing: one
// failed copy drops the whole collection and answers null.
DocPartBase* CollectSelectedHeaderItems(const GridPane* header) {
  if (header == nullptr || header->axis == nullptr) return nullptr;
  const DocPartBase* axis = header->axis;
  const auto* first = dynamic_cast<const PartPosition*>(GetAxisSelection(*axis).first);
  if (first == nullptr) return nullptr;
  const VPos* last = GetAxisSelection(*axis).second != nullptr ? GetAxisSelection(*axis).second : first;
  DocPartBase* collection = axis->CreateEmptyPart();
  if (collection == nullptr) return nullptr;
  PartPosition walk(*first);
  for (const ValueItem* item = axis->ItemAt(walk); item != nullptr && walk.PositionLessOrEqual(*last);
       item = axis->ItemAt(walk)) {
    ValueItem* copy = nullptr;
    try {
      copy = item->Clone();
    } catch (CException* e) {
      e->Delete();
    }
    // A copy that could not be added is not in the collection, so it is deleted separately.
    if (copy == nullptr || collection->AddTail(copy) == nullptr) {
      delete copy;
      delete collection;
      return nullptr;
    }
    // The check comes after the copy, so the axis's last item is included but the walk does not
    // step past it.
    if (walk.IsAtLast()) break;
    walk.StepNext();
  }
  return collection;
}

int SpanDiffersFromSelection(const ItemRange& range, BOOL takeSpan, ItemPair* span, const GridPane* header) {
  if (header == nullptr || header->axis == nullptr || header->axis->IsEmpty()) return 0;
  const ItemPair& selected = GetAxisSelection(*header->axis);
  // Without takeSpan the range is not looked at and the caller's pair is left unchanged.
  if (!takeSpan) return selected.first != nullptr ? 1 : 0;
  const VPos* from = header->across ? range.left : range.top;
  const VPos* to = header->across ? range.right : range.bottom;
  AssignItemPair(span, from, to);
  // A missing selection or an empty span counts as different, even when both are missing.
  if (selected.first == nullptr || span->first == nullptr) return 1;
  // A null second end stands for a single item, so a selection of A with no end equals a span from
  // A to A.
  const VPos* selectedLast = selected.second != nullptr ? selected.second : selected.first;
  const VPos* spanLast = span->second != nullptr ? span->second : span->first;
  const bool same = selected.first->PositionEquals(*span->first) != FALSE &&
                    selectedLast->PositionEquals(*spanLast) != FALSE;
  return same ? 0 : 1;
}

int PaintAxisSelection(HDC dc, AxisSelectionPainter paint, GridPane* header) {
  if (header == nullptr || header->axis == nullptr || paint == nullptr || header->dragState != 0) return 0;
  if (PaneWidth(*header) <= 0 || PaneHeight(*header) <= 0) return 0;
  const ItemPair& selected = GetAxisSelection(*header->axis);
  if (selected.first == nullptr) return 0;
  const WORD level = selected.first->GetPositionLevel();
  const WORD levels = header->axis->LevelCount();
  const VPos* last = selected.second != nullptr ? selected.second : selected.first;
  // One band is enough at the outermost and the innermost level. With three levels, only level 1
  // takes the repeating path below.
  if (levels <= 1 || level == 0 || level + 1 >= levels) {
    paint(dc, selected.first, last, header);
    return 1;
  }
  // An inner level repeats under every item of the levels outside it: each repetition in sight is
  // painted, its items found by stepping the selection's ends by the level's run of items.
  VPos* from = CloneOf(selected.first);
  VPos* to = CloneOf(last);
  if (from == nullptr || to == nullptr) {
    delete from;
    delete to;
    return 0;
  }
  const DWORD run = header->axis->LevelSize(level);
  const int extent = header->across ? PaneWidth(*header) : PaneHeight(*header);
  int painted = 0;
  // Each band counts against the pane's extent in pixels, which caps the number of bands painted
  // however long the axis is.
  while (!from->IsAtEnd() && painted < extent) {
    paint(dc, from, to, header);
    ++painted;
    // Both ends move together, so every band keeps the selection's length. With a run of 12, items
    // 2 to 4 are followed by 14 to 16 and then 26 to 28.
    for (DWORD n = 0; n < run && !to->IsAtEnd(); ++n) {
      from->StepNext();
      to->StepNext();
    }
    // A run of 0 would paint the same band over and over. Once the far end reaches the axis's end
    // there is no whole repetition left to paint.
    if (run == 0 || to->IsAtEnd()) break;
  }
  delete from;
  delete to;
  return painted;
}

// The painter is given only the grid, so the line is handed to it by replacing the grid's
// selections for the length of the call.
int StyleHeaderLine(DWORD style, BOOL ctrl, StyleLineApplier apply, GridPane* header) {
  Grid* grid = header != nullptr ? GridOf(*header) : nullptr;
  if (grid == nullptr || header->axis == nullptr || header->hitItem == nullptr || apply == nullptr ||
      grid->dataPart == nullptr || grid->axisParts[0] == nullptr || grid->axisParts[1] == nullptr)
    return 0;
  // These copies are taken before anything is cleared, since the axis and cell selections are
  // about to be overwritten.
  ItemPair kept[2];
  ItemRange keptCells;
  for (int i = 0; i < 2; ++i) {
    const ItemPair& axisSelection = GetAxisSelection(*grid->axisParts[i]);
    MakeItemPair(&kept[i], axisSelection.first, axisSelection.second);
  }
  const ItemRange& cells = grid->dataPart->selection;
  MakeItemRange(&keptCells, cells.left, cells.top, cells.right, cells.bottom);
  for (DocPartBase* axis : grid->axisParts) SetAxisSelection(axis, nullptr, nullptr);
  SetAxisSelection(header->axis, header->hitItem, header->hitItem);
  if (ctrl) {
    AssignItemRange(&grid->dataPart->selection, nullptr, nullptr, nullptr, nullptr);
  } else {
    // The whole line: the hit item along this axis, every item of the other.
    DocPartBase* other = header->axis == grid->axisParts[0] ? grid->axisParts[1] : grid->axisParts[0];
    // Both walks are the part's one walk position: the first is copied before the last is had.
    const PartPosition* firstWalk = other->WalkFromFirst();
    VPos* otherFirst = firstWalk != nullptr ? CloneOf(firstWalk) : nullptr;
    const PartPosition* otherLast = other->WalkFromLast();
    if (otherFirst != nullptr && otherLast != nullptr) {
      // The hit item fills both column ends for a column header and both row ends for a row
      // header, while the other axis supplies its first and last items.
      if (header->across)
        AssignItemRange(&grid->dataPart->selection, header->hitItem, otherFirst, header->hitItem, otherLast);
      else
        AssignItemRange(&grid->dataPart->selection, otherFirst, header->hitItem, otherLast, header->hitItem);
    }
    delete otherFirst;
  }
  const int answer = apply(style, grid);
  // The selections go back whatever the painter answers, and the copies are freed after they have
  // been assigned.
  for (int i = 0; i < 2; ++i) {
    SetAxisSelection(grid->axisParts[i], kept[i].first, kept[i].second);
    FreeItemPair(&kept[i]);
  }
  AssignItemRange(&grid->dataPart->selection, keptCells.left, keptCells.top, keptCells.right,
                  keptCells.bottom);
  FreeItemRange(&keptCells);
  return answer;
}

void AssignCellPair(const VPos* first, const VPos* second, GridPane* control) {
  if (control != nullptr) AssignItemPair(&control->position, first, second);
}

int ApplyToSelectedHeaderItems(DWORD value, HeaderItemSetter set, GridPane* header) {
  if (header == nullptr || header->axis == nullptr || set == nullptr) return 0;
  const ItemPair& selected = GetAxisSelection(*header->axis);
  if (selected.first == nullptr) return 0;
  const VPos* last = selected.second != nullptr ? selected.second : selected.first;
  // A clone is walked so that the selection's own first end does not move.
  VPos* walk = CloneOf(selected.first);
  if (walk == nullptr) return 0;
  int given = 0;
  while (!walk->IsAtEnd()) {
    // A position without an object is passed over and not counted, so the answer can be smaller
    // than the number of positions selected.
    if (ValueItem* item = header->axis->ItemAt(*walk)) {
      set(value, item);
      ++given;
    }
    // Tested after the setter has run, so the last selected item takes the value too: a selection
    // from 3 to 5 with an object at each place answers 3.
    if (walk->SamePlace(*last) || walk->IsAtLast()) break;
    walk->StepNext();
  }
  delete walk;
  return given;
}

int ApplyGridValueCommand(WORD, Grid*) {
  return 0;
}
