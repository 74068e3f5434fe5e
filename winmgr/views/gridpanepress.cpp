// A header pane's mouse: the press chooses a drag from what the hit test finds, the moves carry it
// on and the release ends it, however it ends (outside the window too), so the capture and the
// auto-scroll timer never outlive a drag. Points are the pane's own pixels.
#include "winmgr/views/gridpanepress.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "datamgr/records/viewstate.h"
#include "user.h"
#include "winmgr/grids/gridframe.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/draglabel.h"
#include "winmgr/views/fastformat_ids.h"
#include "winmgr/views/gridcommands.h"
#include "winmgr/views/gridfeedback.h"
#include "winmgr/views/gridheaders.h"
#include "winmgr/views/gridheaders_ids.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridselection.h"

namespace {

int Along(const GridPane& pane, POINT p) {
  return pane.across ? p.x : p.y;
}

int Thickness(const GridPane& pane) {
  return pane.across ? pane.rect.bottom - pane.rect.top : pane.rect.right - pane.rect.left;
}

bool StylePainterArmed() {
  const ViewState* state = GetCurrentViewState();
  return state != nullptr && state->fastFormatStyle != 0;
}

// How far a press on an unselected heading must move, mainly along the axis or mainly across it, more
// than the other way before it extends the selection or takes the heading away.
constexpr int kDragAlongMargin = 8;
constexpr int kDragAcrossMargin = 5;

bool IsSelectionDrag(WORD state) {
  return state == kHeaderDragExtend || state == kHeaderDragMove || state == kHeaderDragExtendMore;
}

// Whether the items of the pane's axis may be dragged away: not the rows of records, and only with
// the grid's option for its kind of grid.
bool ItemsMayBeDragged(const GridPane& pane, const Grid& grid) {
  if (pane.axis == nullptr || pane.axis->Kind() == RowPart::kTag) return false;
  const WORD option = HasCompositeAxis(&grid) ? kGridOptionCrosstabDrag : kGridOptionWorksheetDrag;
  return (grid.options & option) != 0;
}

void ReplaceClone(VPos** held, const VPos* with) {
  delete *held;
  *held = with != nullptr ? with->ClonePosition() : nullptr;
}

// Where the item begins along the pane (pixels from its leading edge); 0 when it lies before the
// first visible item, -1 when it is not reached.
int LeadingEdgeOf(const GridPane& pane, const VPos& item) {
  if (pane.firstVisible == nullptr) return -1;
  if (item.PositionLess(*pane.firstVisible)) return 0;
  VPos* walk = pane.firstVisible->ClonePosition();
  int edge = 0;
  int found = -1;
  const int extent = PaneVisibleExtent(pane);
  while (walk != nullptr && !walk->IsAtEnd() && edge <= extent) {
    if (walk->SamePlace(item)) {
      found = edge;
      break;
    }
    edge += PaneItemExtent(pane, *walk);
    if (walk->IsAtLast()) break;
    walk->StepNext();
  }
  delete walk;
  return found;
}

// The label that follows the pointer while a header pane moves its selected items: one drag holds
// the mouse at a time, so one image serves, with the pane whose drag shows it.
DragImage g_moveImage{};
const HeaderPane* g_moveImageOwner = nullptr;
// Where the label stands from the pointer, so that the drop line under the pointer stays in sight.
constexpr int kMoveImageOffset = 12;
constexpr int kMoveImageShadow = 2;
constexpr int kMoveImageBorder = 3;

POINT MoveImagePoint(const HeaderPane& pane, POINT point) {
  POINT screen = pane.InWindow(point);
  if (const Grid* grid = pane.OwnerGrid(); grid != nullptr && grid->window != nullptr)
    ClientToScreen(grid->window, &screen);
  return POINT{screen.x + kMoveImageOffset, screen.y + kMoveImageOffset};
}

DWORD Packed(POINT point) {
  return MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

// The label of the moved item's heading, shown at the point; nothing for a pane outside a window.
void ShowMoveImage(const HeaderPane& pane, POINT point) {
  const Grid* grid = pane.OwnerGrid();
  if (grid == nullptr || grid->window == nullptr || g_moveImageOwner != nullptr) return;
  const ValueItem* item =
      pane.currentItem != nullptr && pane.axis != nullptr ? pane.axis->ItemAt(*pane.currentItem) : nullptr;
  const LPCSTR text = item != nullptr && item->Text() != nullptr ? item->Text() : "";
  if (CreateDragLabel(MoveImagePoint(pane, point), text, kMoveImageShadow, kMoveImageBorder, &g_moveImage) !=
      nullptr)
    g_moveImageOwner = &pane;
}

// The label off the screen while the drop line is drawn under it (hide), or back at the point.
void HideMoveImage(const HeaderPane& pane) {
  if (g_moveImageOwner == &pane) PaintDragFeedback(0, &g_moveImage);
}
void ShowMoveImageAt(const HeaderPane& pane, POINT point) {
  if (g_moveImageOwner == &pane) ShowDragImage(Packed(MoveImagePoint(pane, point)), &g_moveImage);
}

void EndMoveImage(const HeaderPane& pane) {
  if (g_moveImageOwner != &pane) return;
  DestroyDragLabel(&g_moveImage);
  g_moveImageOwner = nullptr;
}

}  // namespace

BOOL LastItemShows(const GridPane& pane) {
  if (pane.firstVisible == nullptr || pane.axis == nullptr) return TRUE;
  // The far border line takes the last pixel, as it does when the pane scrolls.
  const int visible = PaneVisibleExtent(pane) - 1;
  VPos* walk = pane.firstVisible->ClonePosition();
  if (walk == nullptr) return TRUE;
  int edge = 0;
  BOOL shows = TRUE;
  while (!walk->IsAtEnd()) {
    edge += PaneItemExtent(pane, *walk);
    if (edge > visible) {
      shows = FALSE;
      break;
    }
    if (walk->IsAtLast()) break;
    walk->StepNext();
  }
  delete walk;
  return shows;
}

LONG SendAutoScroll(const GridPane& pane, BOOL across, WORD code) {
  const Grid* grid = pane.OwnerGrid();
  if (grid == nullptr || grid->window == nullptr) return 0;
  const int bar = PaneScrollBar(pane, across);
  HWND barWindow = nullptr;
  if (bar >= 0 && grid->scrollBars[bar] != nullptr) barWindow = grid->scrollBars[bar]->control;
  SendMessage(grid->window, across ? WM_HSCROLL : WM_VSCROLL, code, reinterpret_cast<LPARAM>(barWindow));
  return 1;
}

WORD AutoScrollCode(const GridPane& header, int along) {
  if (header.firstVisible == nullptr) return kNoAutoScroll;
  if (along < kAutoScrollZone) return header.firstVisible->AtFirst() ? kNoAutoScroll : WORD{SB_LINEUP};
  if (along >= PaneVisibleExtent(header) - kAutoScrollZone && !LastItemShows(header)) return SB_LINEDOWN;
  return kNoAutoScroll;
}

LONG SelectHeaderLines(const VPos* from, const VPos* to, GridPane* pane) {
  Grid* grid = pane != nullptr ? pane->OwnerGrid() : nullptr;
  if (grid == nullptr || grid->dataPart == nullptr || pane->axis == nullptr || from == nullptr ||
      to == nullptr)
    return 0;
  if (to->PositionLess(*from)) std::swap(from, to);
  DocPartBase* other = grid->axisParts[pane->across ? 1 : 0];
  // The other axis from end to end: on a record axis its first and last records.
  std::unique_ptr<VPos> otherFirst(GetAxisEnd(other, false));
  std::unique_ptr<VPos> otherLast(GetAxisEnd(other, true));
  ItemRange block{};
  const BOOL made = pane->across ? MakeItemRange(&block, from, otherFirst.get(), to, otherLast.get())
                                 : MakeItemRange(&block, otherFirst.get(), from, otherLast.get(), to);
  if (!made) return 0;
  WinMessage notice{reinterpret_cast<LPARAM>(&block),
                    pane->across ? kSelectionChangedColumns : kSelectionChangedRows, kGridSelectionChanged,
                    grid->window};
  grid->WindowMessage(&notice);
  AssignItemRange(&grid->dataPart->selection, block.left, block.top, block.right, block.bottom);
  SetAxisSelection(pane->axis, from, to);
  FreeItemRange(&block);
  return 1;
}

DWORD DropIndexAt(const GridPane& header, int along, int* leading) {
  if (leading != nullptr) *leading = 0;
  if (header.firstVisible == nullptr || header.axis == nullptr) return 0;
  VPos* walk = header.firstVisible->ClonePosition();
  if (walk == nullptr) return 0;
  DWORD index = walk->Index();
  int edge = 0;
  while (!walk->IsAtEnd()) {
    const int extent = PaneItemExtent(header, *walk);
    if (along < edge + extent / 2) break;
    edge += extent;
    ++index;
    if (walk->IsAtLast()) break;
    walk->StepNext();
  }
  delete walk;
  if (leading != nullptr) *leading = edge;
  return index;
}

BOOL MoveSelectedItems(DocPartBase* axis, DWORD to) {
  if (axis == nullptr) return FALSE;
  const ItemPair& selected = GetAxisSelection(*axis);
  if (selected.first == nullptr) return FALSE;
  DWORD first = selected.first->Index();
  DWORD last = selected.second != nullptr ? selected.second->Index() : first;
  if (first > last) std::swap(first, last);
  const DWORD count = axis->ItemCount();
  if (to > count || (to >= first && to <= last + 1)) return FALSE;
  const DWORD low = std::min(first, to);
  const DWORD high = to > last ? to - 1 : last;
  std::vector<PartPosition> places;
  std::vector<ValueItem*> items;
  for (DWORD i = low; i <= high; ++i) {
    const PartPosition* at = axis->SeekIndex(i);
    ValueItem* item = at != nullptr ? axis->ItemAt(*at) : nullptr;
    if (item == nullptr) return FALSE;
    places.push_back(*at);
    items.push_back(item);
  }
  // Moving back, the run turns to the front of the span; moving on, to its end.
  const DWORD run = last - first + 1;
  const auto pivot = to < first ? items.begin() + (first - low) : items.begin() + run;
  std::rotate(items.begin(), pivot, items.end());
  for (size_t i = 0; i < places.size(); ++i) axis->SetItemAt(places[i], items[i]);
  const DWORD start = to < first ? low : high - run + 1;
  const PartPosition from(*axis->SeekIndex(start));
  const PartPosition through(*axis->SeekIndex(start + run - 1));
  SetAxisSelection(axis, &from, &through);
  return TRUE;
}

WORD FilterHeaderHits(WORD hits, DWORD flags, DWORD itemsBit, DWORD bordersBit, DWORD selectedBit,
                      BOOL inSelection) {
  WORD kept = static_cast<WORD>(hits & ~(kHeaderHitNear | kHeaderHitNestedZone));
  if ((flags & itemsBit) == 0) kept = static_cast<WORD>(kept & ~kHeaderHitInside);
  if ((flags & bordersBit) == 0) kept = static_cast<WORD>(kept & ~kHeaderHitEdge);
  if (kept == kHeaderHitInside && (flags & selectedBit) == 0 && inSelection) kept = 0;
  return kept;
}

WORD FilterRowHeaderHits(WORD hits, WORD controlFlags, BOOL inSelection) {
  return FilterHeaderHits(hits, controlFlags, kControlRowItemsHit, kControlRowBordersHit,
                          kControlRowSelectedHit, inSelection);
}

WORD CrosstabHeaderCursor(WORD hits, BOOL painterArmed, BOOL across, BOOL inSelection) {
  if (painterArmed) return IDCUR_FAST_FORMAT;
  if ((hits & kHeaderHitEdge) != 0) {
    if ((hits & kHeaderHitNear) != 0) return IDCUR_LEVEL_INSERT;
    const bool farEdge = (hits & kHeaderHitAcross) != 0;
    return across != farEdge ? WORD{IDCUR_COLUMN_WIDTH} : WORD{IDCUR_ROW_HEIGHT};
  }
  if ((hits & kHeaderHitInside) != 0 && inSelection) return IDCUR_GRID_MOVE_ITEMS;
  return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(IDC_ARROW));
}

HeaderPane::~HeaderPane() {
  EndMoveImage(*this);
  delete currentItem;
  delete anchorItem;
}

void HeaderPane::ToggleResizeLine() const {
  // A column's or row's line runs over the whole grid, so the cells it will size show under it.
  const Grid* grid = OwnerGrid();
  if (dragState == kHeaderDragSizeItem && grid != nullptr && grid->window != nullptr) {
    HDC windowDc = GetDC(grid->window);
    if (windowDc == nullptr) return;
    const int edge = across ? feedback.right : feedback.bottom;
    const int size = across ? feedback.right - feedback.left : feedback.bottom - feedback.top;
    PaintResizeLine(windowDc, GridResizeLineRect(across, edge, size, *this), across);
    ReleaseDC(grid->window, windowDc);
    return;
  }
  HDC dc = GetWinObjectDC(this);
  if (dc == nullptr) return;
  // An item's line runs across the axis, the band's along it.
  const BOOL vertical = dragState == kHeaderDragSizeItem ? across : !across;
  PaintResizeLine(dc, feedback, vertical);
  ReleaseWinObjectDC(this, dc);
}

void HeaderPane::MoveFeedbackEdge(POINT point) {
  // The far edge follows the pointer, never before the near one.
  if (dragState == kHeaderDragSizeItem) {
    LONG& edge = across ? feedback.right : feedback.bottom;
    edge = std::max<LONG>(Along(*this, point), across ? feedback.left : feedback.top);
  } else {
    LONG& edge = across ? feedback.bottom : feedback.right;
    edge = std::max<LONG>(across ? point.y : point.x, across ? feedback.top : feedback.left);
  }
}

void HeaderPane::ShowDropFeedback(POINT point, const VPos*, BOOL show, BOOL) {
  // The mark is inverted: drawn again at the same place it goes.
  if (show) {
    const RECT area = GetWinRectInWindow(this);
    DropIndexAt(*this, across ? point.x - area.left : point.y - area.top, &dropEdge);
  } else if (dropEdge < 0) {
    return;
  }
  HDC dc = GetWinObjectDC(this);
  if (dc != nullptr) {
    const RECT place = across ? RECT{dropEdge, 0, dropEdge, rect.bottom - rect.top}
                              : RECT{0, dropEdge, rect.right - rect.left, dropEdge};
    PaintHeaderDropMark(dc, place, *this);
    ReleaseWinObjectDC(this, dc);
  }
  if (!show) dropEdge = -1;
}

POINT HeaderPane::InWindow(POINT point) const {
  const RECT area = GetWinRectInWindow(this);
  return POINT{point.x + area.left, point.y + area.top};
}

void HeaderPane::ExtendSelectionTo(POINT point) {
  if ((HitTestHeader(point, TRUE, FALSE, this) & kHeaderHitInside) == 0 || hitItem == nullptr) return;
  const ItemPair& selected = GetAxisSelection(*axis);
  const VPos* from = anchorItem != nullptr ? anchorItem : hitItem;
  // The same lines again: nothing to redraw.
  if (selected.first != nullptr && selected.second != nullptr) {
    const VPos* low = hitItem->PositionLess(*from) ? hitItem : from;
    const VPos* high = low == hitItem ? from : hitItem;
    if (selected.first->PositionEquals(*low) && selected.second->PositionEquals(*high)) return;
  }
  SelectHeaderLines(from, hitItem, this);
}

void HeaderPane::MoveMovedSelection(POINT point) {
  Grid* grid = OwnerGrid();
  if (grid == nullptr || grid->dataPart == nullptr ||
      !MoveSelectedItems(axis, DropIndexAt(*this, Along(*this, point))))
    return;
  // The cells follow the moved lines.
  const ItemPair& moved = GetAxisSelection(*axis);
  ItemRange& block = grid->dataPart->selection;
  if (block.left != nullptr) {
    if (across)
      AssignItemRange(&block, moved.first, block.top, moved.second, block.bottom);
    else
      AssignItemRange(&block, block.left, moved.first, block.right, moved.second);
  }
  grid->LinesMoved();
  if (window != nullptr) InvalidateRect(window, nullptr, TRUE);
}

LONG HeaderPane::OnMouseDown(WinMessage* message) {
  if (const LONG answer = HandleContextClick(message)) return answer;
  if (message->message != WM_LBUTTONDOWN && message->message != WM_LBUTTONDBLCLK) return 0;
  Grid* grid = OwnerGrid();
  if (grid == nullptr || grid->dataPart == nullptr || axis == nullptr || firstVisible == nullptr) return 0;
  if (grid->ControlFlags() == 0 && window != nullptr) UpdateWindow(window);
  if (axis->Kind() == RowPart::kTag && (grid->axisParts[0] == nullptr || grid->axisParts[0]->IsEmpty()))
    return 0;
  pressTime = GetTickCount();
  const POINT point = GetWinMessagePoint(*message);
  const WORD hits = HitTestHeader(point, FALSE, FALSE, this);
  if (StylePainterArmed()) {
    if ((hits & kHeaderHitInside) != 0 && hitItem != nullptr) {
      ReplaceClone(&currentItem, hitItem);
      GridHosts().PaintStyleOnLine((message->wParam & MK_CONTROL) == 0 ? TRUE : FALSE, this);
    }
    return 1;
  }
  paneFlags = 0;
  pressCursor = 0;
  pressPoint = point;
  lastPoint = point;
  const int along = Along(*this, point);
  if ((hits & kHeaderHitEdge) != 0) {
    if ((hits & kHeaderHitNear) != 0) {
      dragState = kHeaderDragBorder;
      pressCursor = kBorderPressCursor;
      if (HCURSOR shown = LoadCursor(ProgramInstance, MAKEINTRESOURCE(kBorderPressCursor))) SetCursor(shown);
    } else if ((hits & kHeaderHitAcross) != 0) {
      dragState = kHeaderDragSizeBand;
      const int band = Thickness(*this);
      const int at = across ? point.y : point.x;
      const RECT own{0, 0, rect.right - rect.left, rect.bottom - rect.top};
      feedback = across ? RECT{own.left, at - band, own.right, at} : RECT{at - band, own.top, at, own.bottom};
      ToggleResizeLine();
    } else {
      dragState = kHeaderDragSizeItem;
      const int size = hitItem != nullptr ? PaneItemExtent(*this, *hitItem) : 0;
      const int thickness = Thickness(*this);
      feedback = across ? RECT{along - size, 0, along, thickness} : RECT{0, along - size, thickness, along};
      ToggleResizeLine();
    }
  } else if ((hits & kHeaderHitInside) != 0 && hitItem != nullptr) {
    ReplaceClone(&currentItem, hitItem);
    dragState = kHeaderDragMove;
    if (axis->IsInSelection(hitItem)) {
      paneFlags = kPaneNoFeedbackYet | kPaneDragsOut;
      grid->dropTarget = this;
      const int dx = 2 * GetSystemMetrics(SM_CXFRAME);
      const int dy = 2 * GetSystemMetrics(SM_CYFRAME);
      feedback = RECT{point.x - dx, point.y - dy, point.x + dx, point.y + dy};
      // The box reaches back over the selected items before the one pressed.
      const VPos* first = GetAxisSelection(*axis).first;
      const int start = first != nullptr ? LeadingEdgeOf(*this, *first) : -1;
      if (start >= 0)
        (across ? feedback.left : feedback.top) =
            std::min<LONG>(across ? feedback.left : feedback.top, start);
    } else {
      paneFlags = kPaneNoFeedbackYet | kPaneDragsOut | kPanePressedUnselected;
      if (message->message == WM_LBUTTONDBLCLK) paneFlags |= kPaneDoubleClick;
      const DocPartBase* other = grid->axisParts[across ? 1 : 0];
      const ItemPair& own = GetAxisSelection(*axis);
      const bool grows = (message->wParam & MK_SHIFT) != 0 && own.first != nullptr &&
                         (other == nullptr || GetAxisSelection(*other).first == nullptr) &&
                         grid->dataPart->selection.left != nullptr;
      if (!grows) {
        ReplaceClone(&anchorItem, hitItem);
        // The current cell moves onto the pressed line, staying on the other axis's current item.
        const ItemPair& current = grid->dataPart->current;
        if (across)
          AssignItemPair(&grid->dataPart->current, hitItem, current.second);
        else
          AssignItemPair(&grid->dataPart->current, current.first, hitItem);
      }
      const VPos* from = grows ? (anchorItem != nullptr ? anchorItem : own.first) : hitItem;
      SelectHeaderLines(from, hitItem, this);
      if (!ItemsMayBeDragged(*this, *grid)) {
        dragState = kHeaderDragExtend;
      } else {
        grid->dropTarget = this;
        const int dx = 2 * GetSystemMetrics(SM_CXFRAME);
        const int dy = 2 * GetSystemMetrics(SM_CYFRAME);
        feedback = RECT{point.x - dx, point.y - dy, point.x + dx, point.y + dy};
      }
    }
  }
  if (dragState == kHeaderDragIdle) return hits != 0 ? 1 : 0;
  SetMouseCapture(this, grid);
  if (IsSelectionDrag(dragState) && grid->window != nullptr)
    SetTimer(grid->window, kGridAutoScrollTimer, kGridAutoScrollMs, nullptr);
  return 1;
}

WORD HeaderPane::DecideHeadingDrag(POINT point) {
  Grid* grid = OwnerGrid();
  if (grid == nullptr || !ItemsMayBeDragged(*this, *grid)) {
    dragState = kHeaderDragExtend;
    return dragState;
  }
  // Nothing starts inside the press box; then a move mainly along the axis by 8 pixels more than
  // across extends the selection, one mainly across by 5 pixels more takes the pressed line away.
  if (PtInRect(&feedback, point)) return kHeaderDragIdle;
  const int along = std::abs(Along(*this, point) - Along(*this, pressPoint));
  const int sideways = std::abs((across ? point.y - pressPoint.y : point.x - pressPoint.x));
  if (along > sideways) {
    if (along - sideways < kDragAlongMargin) return kHeaderDragIdle;
    dragState = kHeaderDragExtend;
    paneFlags = static_cast<BYTE>(paneFlags & ~(kPaneNoFeedbackYet | kPaneDragsOut | kPanePressedUnselected));
    return dragState;
  }
  if (sideways - along < kDragAcrossMargin) return kHeaderDragIdle;
  paneFlags = static_cast<BYTE>(paneFlags & ~kPanePressedUnselected);
  return kHeaderDragMove;
}

LONG HeaderPane::OnMouseMove(WinMessage* message) {
  const POINT point = GetWinMessagePoint(*message);
  switch (dragState) {
    case kHeaderDragSizeItem:
    case kHeaderDragSizeBand:
      ToggleResizeLine();
      MoveFeedbackEdge(point);
      ToggleResizeLine();
      break;
    case kHeaderDragMove:
      // A press on an unselected item drags a selection out from it; only a selection already there
      // is moved.
      if ((paneFlags & kPanePressedUnselected) != 0) {
        const WORD decided = DecideHeadingDrag(point);
        if (decided == kHeaderDragExtend) ExtendSelectionTo(point);
        if (decided != kHeaderDragMove) break;
      }
      // Nothing shows until the pointer leaves the press box; then the moved heading's label
      // follows the pointer, off the screen while the line under it is drawn.
      if ((paneFlags & kPaneNoFeedbackYet) != 0) {
        if (PtInRect(&feedback, point)) return 1;
        paneFlags = static_cast<BYTE>(paneFlags & ~kPaneNoFeedbackYet);
        ShowDropFeedback(InWindow(point), currentItem, TRUE, FALSE);
        ShowMoveImage(*this, point);
        break;
      }
      HideMoveImage(*this);
      ShowDropFeedback(InWindow(lastPoint), currentItem, FALSE, FALSE);
      ShowDropFeedback(InWindow(point), currentItem, TRUE, FALSE);
      ShowMoveImageAt(*this, point);
      break;
    case kHeaderDragExtend:
    case kHeaderDragExtendMore:
      ExtendSelectionTo(point);
      break;
    case kHeaderDragBorder:
      if (Along(*this, point) == Along(*this, pressPoint)) {
        if (HCURSOR shown = LoadCursor(ProgramInstance, MAKEINTRESOURCE(kBorderPressCursor)))
          SetCursor(shown);
      }
      break;
    default:
      return 0;
  }
  lastPoint = point;
  return 1;
}

LONG HeaderPane::OnMouseUp(WinMessage* message) {
  const WORD state = dragState;
  const POINT point = GetWinMessagePoint(*message);
  Grid* grid = OwnerGrid();
  switch (state) {
    case kHeaderDragSizeItem: {
      ToggleResizeLine();
      MoveFeedbackEdge(point);
      auto* at = dynamic_cast<PartPosition*>(hitItem);
      const LONG pixels = across ? feedback.right - feedback.left : feedback.bottom - feedback.top;
      if (at != nullptr && axis != nullptr) axis->SetItemSize(*at, pixels * GetTwipsPerPixel());
      if (grid != nullptr) grid->HeaderSized();
      if (window != nullptr) InvalidateRect(window, nullptr, TRUE);
      break;
    }
    case kHeaderDragSizeBand: {
      ToggleResizeLine();
      MoveFeedbackEdge(point);
      // Never thinner than one pixel.
      const LONG pixels =
          std::max<LONG>(1, across ? feedback.bottom - feedback.top : feedback.right - feedback.left);
      if (grid != nullptr) {
        grid->bandSize[across ? 0 : 1] = static_cast<WORD>(pixels * GetTwipsPerPixel());
        grid->HeaderSized();
      }
      if (window != nullptr) {
        RECT client{};
        GetClientRect(window, &client);
        SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        InvalidateRect(window, nullptr, TRUE);
      }
      break;
    }
    case kHeaderDragMove:
      // The label gives back the screen it kept (with the line under it) before the line goes.
      EndMoveImage(*this);
      if ((paneFlags & (kPaneNoFeedbackYet | kPanePressedUnselected)) == 0) {
        ShowDropFeedback(InWindow(lastPoint), currentItem, FALSE, FALSE);
        MoveMovedSelection(point);
      }
      if (grid != nullptr && grid->dropTarget == this) grid->dropTarget = nullptr;
      break;
    case kHeaderDragBorder:
      if (Along(*this, point) == Along(*this, pressPoint)) BorderPressed();
      break;
    default:
      break;
  }
  if (GetMouseCaptureObject() == this) ReleaseMouseCapture();
  if (grid != nullptr && grid->window != nullptr) KillTimer(grid->window, kGridAutoScrollTimer);
  dragState = kHeaderDragIdle;
  paneFlags = 0;
  pressCursor = 0;
  return state != kHeaderDragIdle ? 1 : 0;
}

LONG HeaderPane::AutoScrollStep(POINT point) {
  const WORD code = AutoScrollCode(*this, Along(*this, point));
  if (code == kNoAutoScroll) return 0;
  const bool moving = dragState == kHeaderDragMove && (paneFlags & kPaneNoFeedbackYet) == 0;
  if (moving) {
    HideMoveImage(*this);
    ShowDropFeedback(InWindow(lastPoint), currentItem, FALSE, FALSE);
  }
  SendAutoScroll(*this, across, code);
  if (moving) {
    ShowDropFeedback(InWindow(point), currentItem, TRUE, FALSE);
    ShowMoveImageAt(*this, point);
    lastPoint = point;
  }
  return 1;
}

void HeaderPane::ShowSelectionChange(WPARAM, const ItemRange* block) {
  if (block == nullptr || axis == nullptr) return;
  HDC dc = GetWinObjectDC(this);
  if (dc == nullptr) return;
  ShowHeaderSelectionFeedback(dc, across ? block->left : block->top, across ? block->right : block->bottom,
                              TRUE, this);
  ReleaseWinObjectDC(this, dc);
}

void HeaderPane::AxisSorted() {
  if (axis != nullptr) SetPaneItem(axis->WalkFromFirst(), this);
}
