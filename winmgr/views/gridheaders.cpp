// Header hit testing. Extents are the items' sizes in logical units turned into pane pixels; the
// pane's thickness across is its own height (a column header) or width (a row header).
#include "winmgr/views/gridheaders.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "classlib/except.h"
#include "datamgr/records/viewstate.h"
#include "kernel/codepage.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/views/fastformat_ids.h"
#include "winmgr/views/gridheaders_ids.h"
#include "winmgr/views/gridpanepress.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/viewswitching.h"

namespace {

WORD SystemCursor(LPCSTR id) {
  return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(id));
}

int Width(const RECT& r) {
  return r.right - r.left;
}
int Height(const RECT& r) {
  return r.bottom - r.top;
}

// Along and across coordinates of a point or rectangle in a pane whose items run across or down.
int Along(const GridPane& pane, POINT p) {
  return pane.across ? p.x : p.y;
}
int Across(const GridPane& pane, POINT p) {
  return pane.across ? p.y : p.x;
}
int Thickness(const GridPane& pane) {
  return pane.across ? Height(pane.rect) : Width(pane.rect);
}

// Whether the view's design may be changed (no view: it may).
bool DesignMayChange() {
  const ViewState* state = GetCurrentViewState();
  return state == nullptr || CheckDesignAccess(state->view, 0) != 0;
}

// Whether a border of the pane only selects its heading: in a view's grid, while the design may not
// change or a drag runs from somewhere (a border press would start a sizing under it).
bool BordersOnlySelect(const GridPane& pane) {
  Grid* grid = pane.OwnerGrid();
  if (grid != nullptr && grid->ControlFlags() != 0) return false;
  const ViewState* state = GetCurrentViewState();
  return !DesignMayChange() || (state != nullptr && state->dragSource != nullptr);
}

bool FastFormatHeld() {
  const ViewState* state = GetCurrentViewState();
  return state != nullptr && state->fastFormatStyle != 0;
}

bool IsRecordAxis(const DocPartBase* axis) {
  return axis != nullptr && axis->Kind() == RowPart::kTag;
}

// The title of the item a selection end stands on; empty without one.
LPCSTR TitleAt(const DocPartBase& axis, const VPos* at, const ValueItem** item) {
  *item = at != nullptr ? axis.ItemAt(*at) : nullptr;
  LPCSTR title = *item != nullptr ? (*item)->Text() : nullptr;
  return title != nullptr ? title : "";
}

// Appends as much of the text as the buffer holds, always ending it.
void AppendBounded(LPSTR text, int capacity, LPCSTR more) {
  const int used = static_cast<int>(std::strlen(text));
  if (used < capacity - 1) lstrcpyn(text + used, more, capacity - used);
}

}  // namespace

WORD HitTestHeaderItem(const GridPane& pane, POINT origin, POINT point, WORD mode, const ValueItem& item) {
  const int start = Along(pane, origin);
  const int end = start + ItemPixels(item);
  const int nearSide = Across(pane, origin);
  const int farSide = nearSide + Thickness(pane);
  const int along = Along(pane, point);
  const int across = Across(pane, point);
  if (along < start - kHeaderEdgeReach || along > end + kHeaderEdgeReach) return 0;
  WORD flags = 0;
  const bool inside = along >= start && along < end && across >= nearSide && across < farSide;
  if (inside) flags = kHeaderHitInside;
  const bool inGrown = along >= start - kHeaderEdgeReach && along < end + kHeaderEdgeReach &&
                       across >= nearSide - kHeaderEdgeReach && across < farSide + kHeaderEdgeReach;
  const bool inShrunk = along >= start + kHeaderEdgeReach && along < end - kHeaderEdgeReach &&
                        across >= nearSide + kHeaderEdgeReach && across < farSide - kHeaderEdgeReach;
  if (inGrown && !inShrunk) {
    if ((mode & kHeaderHitMove) != 0) flags |= kHeaderHitEdge;
    // A plain heading's leading edge is its neighbour's trailing edge, which the walk meets first;
    // every plain heading ends its group.
    if (along >= end - kHeaderEdgeReach) {
      flags = static_cast<WORD>((flags & ~kHeaderHitInside) | kHeaderHitEdge | kHeaderHitTrailing);
    } else if ((flags & kHeaderHitEdge) == 0 && across >= farSide - kHeaderEdgeReach) {
      flags = static_cast<WORD>((flags & ~kHeaderHitInside) | kHeaderHitEdge | kHeaderHitAcross);
    }
  }
  if (flags == 0) return 0;
  if ((mode & kHeaderHitMove) != 0) {
    flags = across < nearSide + Thickness(pane) / 2 ? kHeaderHitDropAbove : kHeaderHitEdge;
  } else if ((flags & (kHeaderHitInside | kHeaderHitTrailing | kHeaderHitLeading)) != 0 &&
             across < nearSide + Thickness(pane) / 3) {
    flags |= kHeaderHitNear;
  }
  return flags;
}

namespace {

// A worksheet's headings (the record axis and the columns beside it) have zones of their own; a
// crosstab's levels, and headings outside a worksheet, have the level zones.
bool HasWorksheetZones(const GridPane& pane) {
  if (IsRecordAxis(pane.axis)) return true;
  const Grid* grid = pane.OwnerGrid();
  return grid != nullptr && (IsRecordAxis(grid->axisParts[0]) || IsRecordAxis(grid->axisParts[1]));
}

// Makes the walked position the pane's hit item.
void KeepHit(GridPane* pane, VPos** walk) {
  (*walk)->ClearMark1();
  delete pane->hitItem;
  pane->hitItem = *walk;
  *walk = nullptr;
}

// The worksheet zones, in pane pixels: a border reaches 5 pixels either side of a heading's end,
// less near the band's far edge, where the last third of a heading (at most 14 pixels) counts as
// its border too; the upper third of the band adds the near mark, and the band's border at the
// pane's start is a zone of its own. Limited (extending a selection), a point past the headings
// still hits the last place; dragging, the answer is the insertion point before the heading whose
// middle lies after the point.
WORD HitTestWorksheetHeader(POINT point, BOOL limited, BOOL dragging, GridPane* pane, VPos* walk) {
  const int along = Along(*pane, point);
  const int across = Across(*pane, point);
  const int depth = Thickness(*pane);
  const int extent = pane->across ? Width(pane->rect) : Height(pane->rect);
  const bool free = !limited && !dragging;
  const int toFarEdge = depth - across + 1;
  const bool nearFarEdge = free && toFarEdge < 10;
  const int narrowed = std::max(0, std::min(kHeaderEdgeReach, toFarEdge - 2));
  if (free && (along < 0 || along > extent)) return 0;
  WORD flags = 0;
  int start = 0;
  VPos* last = nullptr;
  while (!walk->IsAtEnd() && start <= extent) {
    const ValueItem* item = pane->axis->ItemAt(*walk);
    if (item == nullptr) break;
    const int end = start + std::max(0, PaneItemExtent(*pane, *walk));
    if (dragging) {
      if (along - start < (end - start) / 2 || start > along) flags = kHeaderHitEdge;
    } else {
      const bool narrow = nearFarEdge && item->Size() != 0;
      const int reach = narrow ? narrowed : kHeaderEdgeReach;
      const int lastThird = std::min(14, (end - start) / 3);
      if (end - reach < along && along < end + kHeaderEdgeReach) {
        flags = kHeaderHitEdge;
      } else if (narrow && !limited && end - lastThird < along && along < end) {
        flags = kHeaderHitNestedZone;
      } else if ((start < along && along <= end) || (limited && extent < end)) {
        flags = kHeaderHitInside;
      }
    }
    if (flags != 0) {
      KeepHit(pane, &walk);
      break;
    }
    start = end;
    delete last;
    last = walk->ClonePosition();
    walk->StepNext();
    walk->ClearMark1();
  }
  delete walk;
  // Past every heading: the last one, dropping after it.
  if (flags == 0 && (limited || dragging) && last != nullptr) {
    flags = dragging ? WORD{kHeaderHitEdge | kHeaderHitTrailing} : kHeaderHitInside;
    KeepHit(pane, &last);
  }
  delete last;
  if ((flags & kHeaderHitNestedZone) != 0) flags = kHeaderHitEdge;
  if ((flags & (kHeaderHitInside | kHeaderHitEdge)) != 0 && across < depth / 3) {
    flags |= kHeaderHitNear;
    if (along < kHeaderEdgeReach) flags = kHeaderHitEdge | kHeaderHitNear;
  }
  return flags;
}

WORD HitTestHeaderZones(POINT point, BOOL select, BOOL move, GridPane* pane) {
  VPos* walk = pane->firstVisible->ClonePosition();
  if (walk == nullptr) return 0;
  walk->SetMark1();
  if (HasWorksheetZones(*pane)) {
    WORD flags = HitTestWorksheetHeader(point, select, move, pane, walk);
    // Without design rights, or under a drag, a border only selects.
    if ((flags & kHeaderHitEdge) != 0 && BordersOnlySelect(*pane))
      flags = static_cast<WORD>((flags & ~kHeaderHitEdge) | kHeaderHitInside);
    return flags;
  }
  const WORD mode = static_cast<WORD>((move ? kHeaderHitMove : 0) | (select ? kHeaderHitSelect : 0));
  // The pane's own coordinates, its near side across moved in by one pixel.
  POINT origin = pane->across ? POINT{0, 1} : POINT{1, 0};
  const int farEdge = pane->across ? Width(pane->rect) : Height(pane->rect);
  WORD flags = 0;
  while (!walk->IsAtEnd() && Along(*pane, origin) < farEdge) {
    const ValueItem* item = pane->axis->ItemAt(*walk);
    if (item == nullptr) break;
    const int extent = PaneItemExtent(*pane, *walk);
    if (extent > 0) flags = HitTestHeaderItem(*pane, origin, point, mode, *item);
    if (flags != 0) {
      walk->ClearMark1();
      delete pane->hitItem;
      pane->hitItem = walk;
      walk = nullptr;
      break;
    }
    (pane->across ? origin.x : origin.y) += extent;
    walk->StepNext();
    walk->ClearMark1();
  }
  delete walk;
  if ((flags & kHeaderHitEdge) != 0 && BordersOnlySelect(*pane))
    flags = static_cast<WORD>(
        (flags & ~(kHeaderHitEdge | kHeaderHitTrailing | kHeaderHitLeading | kHeaderHitAcross)) |
        kHeaderHitInside);
  return flags;
}

}  // namespace

WORD HitTestHeader(POINT point, BOOL select, BOOL move, GridPane* pane) {
  if (pane == nullptr || pane->axis == nullptr || pane->firstVisible == nullptr) return 0;
  const WORD flags = HitTestHeaderZones(point, select, move, pane);
  const auto* own = dynamic_cast<const GridWin*>(pane->OwnerGrid());
  if (own == nullptr || !pane->across) return flags;
  const BOOL inSelection =
      pane->hitItem != nullptr && pane->axis->IsInSelection(pane->hitItem) ? TRUE : FALSE;
  return FilterHeaderHits(flags, own->OptionWord(), kGridWinHeadingSelection, kGridWinHeadingSizing,
                          kGridWinKeepsSelection, inSelection);
}

void QueryDragAction(WORD hitFlags, WORD* cursorId, WORD* helpId, const GridPane& pane) {
  *cursorId = 0;
  *helpId = 0;
  if (!DesignMayChange()) return;
  if (FastFormatHeld()) {
    *cursorId = IDCUR_FAST_FORMAT;
    return;
  }
  const bool recordAxis = IsRecordAxis(pane.axis);
  if ((hitFlags & kHeaderHitEdge) != 0) {
    if (pane.across)
      *cursorId = (hitFlags & kHeaderHitNear) != 0 ? WORD{IDCUR_LEVEL_INSERT} : WORD{IDCUR_COLUMN_WIDTH};
    else
      *cursorId = IDCUR_ROW_HEIGHT;
    return;
  }
  if ((hitFlags & kHeaderHitInside) == 0) return;
  if (pane.axis != nullptr && pane.hitItem != nullptr && pane.axis->IsInSelection(pane.hitItem)) {
    *cursorId = recordAxis ? SystemCursor(IDC_ARROW) : WORD{IDCUR_GRID_MOVE_ITEMS};
    return;
  }
  *cursorId = !pane.across && recordAxis ? WORD{IDCUR_RECORD_SELECTOR} : SystemCursor(IDC_ARROW);
}

LPSTR RangeName(LPSTR text, int capacity, const DocPartBase& axis) {
  if (capacity <= 0) return text;
  text[0] = '\0';
  const ItemPair& selection = GetAxisSelection(axis);
  if (selection.first == nullptr) return text;
  const ValueItem* first = nullptr;
  AppendBounded(text, capacity, TitleAt(axis, selection.first, &first));
  const ValueItem* last = nullptr;
  LPCSTR lastTitle = TitleAt(axis, selection.second, &last);
  if (selection.second == nullptr || selection.second->SamePlace(*selection.first) || last == first)
    return text;
  AppendBounded(text, capacity, "..");
  AppendBounded(text, capacity, lastTitle);
  return text;
}

GridPane* GetSiblingPane(const GridPane* pane, BOOL across, const Grid* grid) {
  if (grid == nullptr) return nullptr;
  GridPane* const* pair = across ? grid->columnHeaders : grid->rowHeaders;
  return pane == pair[0] ? pair[1] : pair[0];
}

int InsertBlankColumn(const VPos* position, GridPane* pane) {
  if (pane == nullptr || pane->axis == nullptr) return 0;
  TableColumn* column = nullptr;
  try {
    column = new TableColumn(kNoFieldId, "", kBlankColumnWidth);
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  PartPosition* first = pane->axis->WalkFromFirst();
  const auto* at = dynamic_cast<const PartPosition*>(position);
  const PartPosition place = at != nullptr ? *at : (first != nullptr ? *first : PartPosition(pane->axis));
  if (pane->axis->InsertItemBefore(place, column) == nullptr) {
    delete column;
    return 0;
  }
  auto* grid = dynamic_cast<Grid*>(pane->parent);
  GridPane* sibling = GetSiblingPane(pane, pane->across, grid);
  for (GridPane* each : {pane, sibling}) {
    if (each != nullptr && each->firstVisible != nullptr) each->firstVisible->RecomputeIndex();
  }
  if (grid != nullptr && grid->window != nullptr) InvalidateRect(grid->window, nullptr, TRUE);
  return 1;
}

int AddGridColumn(Grid* grid) {
  if (grid == nullptr || grid->columnHeaders[0] == nullptr || grid->dataPart == nullptr) return 0;
  ItemPair& cell = grid->dataPart->current;
  if (cell.first == nullptr && grid->axisParts[0] != nullptr && grid->axisParts[1] != nullptr) {
    const PartPosition* column = grid->axisParts[0]->WalkFromFirst();
    VPos* firstColumn = column != nullptr ? column->ClonePosition() : nullptr;
    const PartPosition* row = grid->axisParts[1]->WalkFromFirst();
    SetCellItems(row, firstColumn, &cell);
    delete firstColumn;
  }
  return InsertBlankColumn(cell.first, grid->columnHeaders[0]);
}
