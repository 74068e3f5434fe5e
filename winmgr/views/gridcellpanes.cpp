// The cell panes' mouse selection, the repaint of a changed selection and the current cell's steps
// by Tab and Enter. A block is shown inverted
// over the painted cells, so going from one block to another inverts the two rectangles: what lies
// in both is inverted twice and stays as it was.
#include <memory>

#include "classlib/except.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/grids/windowobjects.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/gridpanepress.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridselection.h"

namespace {

bool SameRange(const ItemRange& a, const ItemRange& b) {
  return SameRangeEnd(a.left, b.left) && SameRangeEnd(a.top, b.top) && SameRangeEnd(a.right, b.right) &&
         SameRangeEnd(a.bottom, b.bottom);
}

}  // namespace

LONG DataPane::OnMouseMove(WinMessage* message) {
  if (dragState != kDataDragCells) return 0;
  Grid* grid = OwnerGrid();
  if (grid == nullptr || grid->dataPart == nullptr) return 1;
  const ItemPair& current = grid->dataPart->current;
  if (current.first == nullptr || current.second == nullptr) return 1;
  if (HitTestCell(GetWinMessagePoint(*message), TRUE, this) == 0) return 1;
  ItemRange range;
  if (!MakeItemRange(&range, current.first, current.second, position.first, position.second)) return 1;
  NormalizeItemRange(&range);
  if (!SameRange(range, grid->dataPart->selection)) {
    WinMessage changed{reinterpret_cast<LPARAM>(&range), kSelectionChangedCells, kGridSelectionChanged,
                       grid->window};
    grid->WindowMessage(&changed);
    AssignItemRange(&grid->dataPart->selection, range.left, range.top, range.right, range.bottom);
  }
  FreeItemRange(&range);
  return 1;
}

void DataPane::ShowSelectionChange(WPARAM, const ItemRange* block) {
  Grid* grid = OwnerGrid();
  if (block == nullptr || grid == nullptr || grid->dataPart == nullptr) return;
  const ItemRange& old = grid->dataPart->selection;
  if (old.left == nullptr || SameRange(old, *block)) return;
  if (rect.right <= rect.left || rect.bottom <= rect.top || (flags & kWinVisible) == 0) return;
  const ItemPair& cell = grid->dataPart->current;
  if (showsCurrent && cell.first != nullptr && (IsJustTheCell(old, cell) || IsJustTheCell(*block, cell))) {
    InvalidateWin(this);
    return;
  }
  HDC dc = GetWinObjectDC(this);
  if (dc == nullptr) {
    InvalidateWin(this);
    return;
  }
  SaveDC(dc);
  IntersectClipRect(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
  for (const ItemRange* each : {&old, block}) {
    const RECT inverted = GetRangeRect(*this, each->left, each->top, each->right, each->bottom);
    if (!IsRectEmpty(&inverted)) InvertRect(dc, &inverted);
  }
  RestoreDC(dc, -1);
  ReleaseWinObjectDC(this, dc);
}

namespace {

// One end of a step's walk: a copy of the position, moved one item on (forward) or back.
bool StepOn(VPos* at, bool forward) {
  if (forward) {
    if (at->IsAtLast()) return false;
    at->StepNext();
  } else {
    if (at->AtFirst()) return false;
    at->StepPrev();
  }
  return true;
}

bool IsAt(const VPos& at, const VPos* end) {
  return end != nullptr && at.PositionEquals(*end);
}

}  // namespace

LONG DataPane::StepCurrentCell(BOOL sideways, BOOL forward, BOOL within) {
  Grid* grid = OwnerGrid();
  if (grid == nullptr || grid->dataPart == nullptr || grid->axisParts[0] == nullptr ||
      grid->axisParts[1] == nullptr)
    return 0;
  const ItemRange& block = grid->dataPart->selection;
  const ItemPair& cell = grid->dataPart->current;
  if (block.left == nullptr || cell.first == nullptr || cell.second == nullptr || !showsCurrent) return 0;
  if (rect.right <= rect.left || rect.bottom <= rect.top) return 0;
  const bool single = IsJustTheCell(block, cell) != FALSE;
  const bool editing = (grid->options & kGridOptionEditStarted) != 0;
  // The range the step walks: first and last column, first and last row.
  std::unique_ptr<VPos> ends[4];
  if (single) {
    if (within && !sideways) return 1;
    // A part's walks share its one position: each end is copied before the next walk moves it.
    auto copyOf = [](const PartPosition* at) { return at != nullptr ? at->ClonePosition() : nullptr; };
    ends[0].reset(copyOf(grid->axisParts[0]->WalkFromFirst()));
    ends[2].reset(copyOf(grid->axisParts[0]->WalkFromLast()));
    // A record axis holds no items to walk: its first row is a record position of its own.
    ends[1].reset(grid->axisParts[1]->Kind() == RowPart::kTag ? FirstAxisPosition(grid->axisParts[1])
                                                              : copyOf(grid->axisParts[1]->WalkFromFirst()));
    if (!sideways && !forward) {
      ends[3].reset(copyOf(grid->axisParts[1]->WalkFromLast()));
    } else {
      // Never more than one row ahead.
      ends[3].reset(cell.second->ClonePosition());
      if (ends[3] != nullptr) StepOn(ends[3].get(), true);
    }
  } else {
    if (within && !editing) {
      grid->options = static_cast<WORD>(grid->options | kGridOptionEditStarted);
      StartCellEdit();
      return 1;
    }
    ends[0].reset(block.left->ClonePosition());
    ends[1].reset(block.top->ClonePosition());
    ends[2].reset(block.right->ClonePosition());
    ends[3].reset(block.bottom->ClonePosition());
  }
  for (const std::unique_ptr<VPos>& end : ends)
    if (end == nullptr) return 0;
  // Along the step and sideways it, each from where the walk starts to where it ends.
  const int along = sideways ? 0 : 1;
  const VPos* alongStart = ends[forward ? along : along + 2].get();
  const VPos* alongEnd = ends[forward ? along + 2 : along].get();
  const VPos* acrossEnd = ends[forward ? 3 - along : 1 - along].get();
  GridPane* alongHeader = headers[along];
  GridPane* acrossHeader = headers[1 - along];
  if (alongHeader == nullptr || acrossHeader == nullptr) return 0;
  std::unique_ptr<VPos> step(sideways ? cell.first->ClonePosition() : cell.second->ClonePosition());
  std::unique_ptr<VPos> other(sideways ? cell.second->ClonePosition() : cell.first->ClonePosition());
  if (step == nullptr || other == nullptr) return 0;
  bool movedAcross = false;
  do {
    if (IsAt(*step, alongEnd)) {
      // The next line of the range, past any hidden one.
      bool moved = false;
      while (!IsAt(*other, acrossEnd) && StepOn(other.get(), forward)) {
        if (PaneItemExtent(*acrossHeader, *other) > 0) {
          moved = true;
          break;
        }
      }
      if (!moved) {
        if (single && forward && sideways && within) grid->StepPastLastRow();
        return 1;
      }
      movedAcross = true;
      std::unique_ptr<VPos> restart(alongStart->ClonePosition());
      if (restart == nullptr) return 0;
      step = std::move(restart);
    } else if (!StepOn(step.get(), forward)) {
      return 1;
    }
  } while (PaneItemExtent(*alongHeader, *step) <= 0);
  if (movedAcross && sideways && grid->axisParts[1]->Kind() == RowPart::kTag &&
      GridHosts().CommitGridRecord(0, grid) == 0)
    return 0;
  const VPos* column = sideways ? step.get() : other.get();
  const VPos* row = sideways ? other.get() : step.get();
  if (single) {
    ItemPair place;
    if (!MakeItemPair(&place, column, row)) return 0;
    const BOOL edit = (grid->options & kGridOptionAlways) == 0 || editing ? TRUE : FALSE;
    grid->MoveGridCell(this, place, edit);
    FreeItemPair(&place);
  } else {
    ItemPair place;
    if (!MakeItemPair(&place, column, row)) return 0;
    MoveCurrentCell(place);
    FreeItemPair(&place);
  }
  ScrollCurrentCellIntoSight();
  if (grid->ControlFlags() == 0 && MainFrameWindow != nullptr)
    PostMessage(MainFrameWindow, WM_COMMAND, IDM_STYLE_PROPERTIES, 1);
  return 1;
}

namespace {

// The line scroll that brings the item nearer to the header pane's sight, kNoAutoScroll once it
// shows whole, or starts at the leading edge of a pane too short for it.
WORD LineTowards(const GridPane& header, const VPos& item, int extent) {
  if (header.firstVisible == nullptr) return kNoAutoScroll;
  if (item.SignedIndex() < header.firstVisible->SignedIndex()) return SB_LINEUP;
  const ItemRange one{const_cast<VPos*>(&item), nullptr, const_cast<VPos*>(&item), nullptr};
  RECT span{};
  if (!GetRangeRect(one, &span, TRUE, header)) return kNoAutoScroll;
  const int start = header.across ? span.left : span.top;
  const int end = header.across ? span.right : span.bottom;
  return end > extent && start > 0 ? WORD{SB_LINEDOWN} : kNoAutoScroll;
}

}  // namespace

void DataPane::ScrollCurrentCellIntoSight() {
  const Grid* grid = OwnerGrid();
  if (grid == nullptr || grid->window == nullptr || grid->dataPart == nullptr) return;
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const int extents[2] = {rect.right - rect.left, rect.bottom - rect.top};
  for (int i = 0; i < 2; ++i) {
    const GridPane* header = headers[i];
    if (header == nullptr) continue;
    for (;;) {
      // Each scroll may replace the current cell's positions: they are read again every line.
      const VPos* item = i == 0 ? grid->dataPart->current.first : grid->dataPart->current.second;
      if (item == nullptr || header->firstVisible == nullptr) break;
      const WORD code = LineTowards(*header, *item, extents[i]);
      if (code == kNoAutoScroll) break;
      const LONG before = header->firstVisible->SignedIndex();
      UpdateWindow(grid->window);
      SendAutoScroll(*this, i == 0 ? TRUE : FALSE, code);
      if (header->firstVisible == nullptr || header->firstVisible->SignedIndex() == before) break;
    }
  }
}
