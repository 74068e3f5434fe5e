// Grid pane painting and selection feedback. Every inversion is its own undoing, which is what lets
// a selection change invert just the difference of the old and the new highlight.
#include "winmgr/views/gridpanepaint.h"

#include <climits>
#include <cstring>

#include "gdi.h"
#include "user.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/grids/summaryheadings.h"

namespace {

// Gives null when the pane has no parent or its parent is not a Grid, so each caller tests the
// result before it reads the grid.
Grid* GridOf(const GridPane& pane) {
  return dynamic_cast<Grid*>(pane.parent);
}

int PaneWidth(const GridPane& pane) {
  return pane.rect.right - pane.rect.left;
}
int PaneHeight(const GridPane& pane) {
  return pane.rect.bottom - pane.rect.top;
}

// A zero or negative size in either direction counts as no area; painting and rectangle queries
// stop early on this.
bool HasArea(const GridPane& pane) {
  return PaneWidth(pane) > 0 && PaneHeight(pane) > 0;
}

// A null axis answers false here, the same as an ordinary axis, so a caller that goes on to use
// the axis needs its own null test.
bool IsRecordAxis(const DocPartBase* axis) {
  return axis != nullptr && axis->Kind() == RowPart::kTag;
}

// Where the items from..to lie along the header pane (pixels from its leading edge): false when
// neither is in sight. Whole: the walk is not stopped at the pane's far edge.
bool SpanAlong(const GridPane& header, const VPos* from, const VPos* to, BOOL whole, int* start, int* end) {
  if (header.firstVisible == nullptr || from == nullptr) return false;
  if (to == nullptr) to = from;
  // The two ends may come in either order, as when a selection is extended backwards; from here on
  // only the lower and higher index count.
  const LONG low = from->SignedIndex() < to->SignedIndex() ? from->SignedIndex() : to->SignedIndex();
  const LONG high = from->SignedIndex() < to->SignedIndex() ? to->SignedIndex() : from->SignedIndex();
  // The walk is a clone owned by this function, so the pane's own first visible position never
  // moves. Paths after this point must reach the delete at the end.
  VPos* walk = header.firstVisible->ClonePosition();
  if (walk == nullptr) return false;
  const int limit = whole ? INT_MAX : PaneVisibleExtent(header);
  int at = 0;
  bool found = false;
  *start = 0;
  *end = 0;
  // Extents add up from the first visible item. With items 20, 30 and 25 pixels long and a range
  // of the second and third, start becomes 20 and end goes to 50, then 75. The far edge is tested
  // before an item is added, so an item cut by the edge still counts with its full extent.
  while (!walk->IsAtEnd() && at < limit && walk->SignedIndex() <= high) {
    const int extent = PaneItemExtent(header, *walk);
    if (walk->SignedIndex() >= low) {
      if (!found) *start = at;
      found = true;
      *end = at + extent;
    }
    at += extent;
    if (walk->IsAtLast()) break;
    walk->StepNext();
  }
  // A selection that starts above the first visible item reaches the pane's leading edge.
  if (!found && header.firstVisible->SignedIndex() > low && header.firstVisible->SignedIndex() <= high)
    found = true;
  if (found && header.firstVisible->SignedIndex() > low) *start = 0;
  delete walk;
  // A range made up only of items without extent is met by the walk but has end equal to start,
  // and so counts as not in sight.
  return found && *end > *start;
}

// Inverts the first rectangle less the excluded one, within the pane. The saved DC state brings
// the caller's clip region back, so two calls in a row do not narrow each other's clipping.
void InvertClipped(HDC dc, const GridPane& pane, const RECT& inverted, const RECT* excluded) {
  SaveDC(dc);
  IntersectClipRect(dc, 0, 0, PaneWidth(pane), PaneHeight(pane));
  if (excluded != nullptr && !IsRectEmpty(excluded))
    ExcludeClipRect(dc, excluded->left, excluded->top, excluded->right, excluded->bottom);
  InvertRect(dc, &inverted);
  RestoreDC(dc, -1);
}

// The band of a header selection with its border around it.
RECT Band(RECT rect) {
  // An empty rectangle must stay empty: widened like the others it would gain a size and mark a
  // selection that is not in sight. Otherwise 10, 0, 50, 20 becomes 8, -2, 51, 21, and the part
  // outside the pane is left to the caller's clipping.
  if (IsRectEmpty(&rect)) return rect;
  OffsetRect(&rect, -2, -2);
  rect.right += 3;
  rect.bottom += 3;
  return rect;
}

// LineTo leaves out the end point, so a line from 0 to the pane's thickness ends on its last
// pixel.
void DrawLine(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// The current cell alone is outlined three pixels wide, not-xor, so that drawing it again takes it off
// (the panes draw in pixels, not in the view's units).
void DrawCellOutline(HDC dc, const RECT& rect) {
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  HGDIOBJ previousPen = SelectObject(dc, pen);
  // The null brush keeps Rectangle from filling the cell, so only the border is combined with the
  // screen.
  HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int mode = SetROP2(dc, R2_NOTXORPEN);
  Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  SetROP2(dc, mode);
  SelectObject(dc, previousBrush);
  // The pen has to be out of the DC before it is deleted, so the earlier objects are selected back
  // first.
  SelectObject(dc, previousPen);
  DeleteObject(pen);
}

// The current cell's rectangle in the pane, empty when it is not in sight.
RECT CurrentCellRect(const GridPane& pane) {
  const Grid* grid = GridOf(pane);
  if (grid == nullptr || grid->dataPart == nullptr) return RECT{};
  // The pair holds the column first and the row second; giving each as both ends makes a range of
  // one cell.
  const ItemPair& cell = grid->dataPart->current;
  return GetRangeRect(pane, cell.first, cell.second, cell.first, cell.second);
}

}  // namespace

LONG PaintHeaderPane(HDC dc, GridPane* pane) {
  Grid* grid = pane != nullptr ? GridOf(*pane) : nullptr;
  if (grid == nullptr || pane->axis == nullptr || dc == nullptr) return 0;
  const bool writing = (grid->flags & kGridWritesCellText) != 0;
  if (writing && (pane->axis->selection.first == nullptr || (!pane->across && !HasCompositeAxis(grid))))
    return 0;
  if ((grid->flags & kGridPaintingRows) != 0) return 0;
  if (IsRecordAxis(pane->axis) || pane->firstVisible == nullptr) return 0;
  GridHosts().SelectCellAttributes(dc, grid->headingStyle.attributes);
  // A true answer means the headings are already painted. The text mode passes this by, because
  // its titles have to go through the item walk below.
  if (!writing && PaintSummaryHeadings(dc, pane)) return 0;
  VPos* walk = pane->firstVisible->ClonePosition();
  if (walk == nullptr) return 0;
  // A text or reference run has no useful clip box, so its limits are opened to -32767 and 32767
  // and the walk ends at the selection's end or the last item instead.
  const bool reference = writing || (grid->flags & kGridUsesReferenceDC) != 0;
  RECT clip{};
  GetClipBox(dc, &clip);
  const int paneEnd = PaneVisibleExtent(*pane);
  const int start = reference ? -32767 : (pane->across ? clip.left : clip.top);
  const int clipEnd = pane->across ? clip.right : clip.bottom;
  const int limit = reference ? 32767 : (clipEnd < paneEnd ? clipEnd : paneEnd);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  const int thickness = pane->across ? PaneHeight(*pane) : PaneWidth(*pane);
  int position = 0;
  bool hidden = false;
  while (!walk->IsAtEnd() && position < limit) {
    const ValueItem* item = pane->axis->ItemAt(*walk);
    if (item == nullptr) break;
    const int extent = PaneItemExtent(*pane, *walk);
    const int leading = position;
    if (extent > 0) position += extent;
    // Items lying wholly before the clip box are still walked, since their extents give the later
    // items their place; only their drawing is skipped.
    if (position > start) {
      // A hidden item adds nothing to the position and is only remembered. With widths 40, 0 and
      // 30, the third item starts at 40, and its painting adds the line there. Several hidden
      // items in a row share one line.
      if (extent < 1) {
        hidden = true;
      } else {
        // The near side across stays the pane's border line.
        const RECT cell =
            pane->across ? RECT{leading, 1, position, thickness} : RECT{1, leading, thickness, position};
        if (writing) {
          GridHosts().WriteCellText(item->Text() != nullptr ? item->Text() : "");
          GridHosts().WriteCellText("\t");
        } else {
          // An item of its own style leaves its colours in the DC: a plain one after it starts again
          // from the pane's.
          SetBkColor(dc, RGB(255, 255, 255));
          SetTextColor(dc, RGB(0, 0, 0));
          item->Paint(dc, cell, grid, 0);
        }
        // The line comes after the item's own painting, which would otherwise cover it.
        if (hidden && !writing) {
          if (pane->across)
            DrawLine(dc, leading, 0, leading, thickness);
          else
            DrawLine(dc, 0, leading, thickness, leading);
        }
        hidden = false;
      }
    }
    if (reference && pane->axis->selection.second != nullptr &&
        walk->PositionEquals(*pane->axis->selection.second))
      break;
    if (walk->IsAtLast()) break;
    walk->StepNext();
    // Once the limit is reached the walk has already moved on, so it goes back one item to rest on
    // the last one painted, which may be stored below as the pane's last visible.
    if (position >= limit) walk->StepPrev();
  }
  if (writing) GridHosts().WriteCellText("\r\n");
  // Only a paint that reached the pane's far edge knows the pane's last item.
  if (!reference && clipEnd >= paneEnd) {
    // The pane takes over the walk here and frees the position it held; in the other case the walk
    // is freed at once.
    delete pane->lastVisible;
    pane->lastVisible = walk;
  } else {
    delete walk;
  }
  return 0;
}

RECT GetRangeRect(const GridPane& pane, const VPos* left, const VPos* top, const VPos* right,
                  const VPos* bottom) {
  RECT rect{};
  const ItemRange range{const_cast<VPos*>(left), const_cast<VPos*>(top), const_cast<VPos*>(right),
                        const_cast<VPos*>(bottom)};
  GetRangeRect(range, &rect, FALSE, pane);
  return rect;
}

BOOL GetRangeRect(const ItemRange& range, RECT* out, BOOL whole, const GridPane& pane) {
  *out = RECT{};
  if (!HasArea(pane) || range.left == nullptr) return FALSE;
  // A header pane uses only left and right, also when its items run downwards; top and bottom are
  // ignored. Its rectangle is not cut at the far edge, so the drawing code clips it.
  if (pane.isHeader) {
    int start = 0;
    int end = 0;
    if (!SpanAlong(pane, range.left, range.right != nullptr ? range.right : range.left, whole, &start, &end))
      return FALSE;
    *out = pane.across ? RECT{start, 0, end, PaneHeight(pane)} : RECT{0, start, PaneWidth(pane), end};
    return TRUE;
  }
  // A data pane has no measure of its own: the first header gives the columns and the second the
  // rows, so both must be in place and at the right scroll position before this is called.
  const GridPane* columns = pane.headers[0];
  const GridPane* rows = pane.headers[1];
  if (columns == nullptr || rows == nullptr) return FALSE;
  int x1 = 0;
  int x2 = 0;
  int y1 = 0;
  int y2 = 0;
  if (!SpanAlong(*columns, range.left, range.right, whole, &x1, &x2) ||
      !SpanAlong(*rows, range.top, range.bottom, whole, &y1, &y2))
    return FALSE;
  // In a pane 100 pixels wide, a column from 80 to 120 gives 80 to 100.
  if (!whole) {
    x2 = x2 < PaneWidth(pane) ? x2 : PaneWidth(pane);
    y2 = y2 < PaneHeight(pane) ? y2 : PaneHeight(pane);
  }
  *out = RECT{x1, y1, x2, y2};
  return x2 > x1 && y2 > y1 ? TRUE : FALSE;
}

// This does not tell whether the cell is scrolled into view; ToggleCurrentCellMark tests the
// rectangle for that.
BOOL PaneShowsCurrentCell(const GridPane& pane) {
  const Grid* grid = GridOf(pane);
  return pane.showsCurrent && grid != nullptr && grid->dataPart != nullptr &&
                 grid->dataPart->current.first != nullptr && HasArea(pane)
             ? TRUE
             : FALSE;
}

void InvertCellInset(HDC dc, const RECT& rect) {
  // A cell of 10, 10, 50, 30 gives 11, 11, 48, 28. A cell three pixels wide or high, or less, has
  // no inside and is left alone.
  const RECT inset{rect.left + 1, rect.top + 1, rect.right - 2, rect.bottom - 2};
  if (!IsRectEmpty(&inset)) InvertRect(dc, &inset);
}

BOOL SameRangeEnd(const VPos* a, const VPos* b) {
  // Missing ends are settled first because PositionEquals needs a real position to compare with.
  if (a == nullptr || b == nullptr) return a == b ? TRUE : FALSE;
  return a->PositionEquals(*b);
}

BOOL IsJustTheCell(const ItemRange& block, const ItemPair& cell) {
  return SameRangeEnd(block.left, cell.first) && SameRangeEnd(block.right, cell.first) &&
                 SameRangeEnd(block.top, cell.second) && SameRangeEnd(block.bottom, cell.second)
             ? TRUE
             : FALSE;
}

LONG PaintDataPaneSelection(HDC dc, GridPane* pane) {
  const Grid* grid = pane != nullptr ? GridOf(*pane) : nullptr;
  if (grid == nullptr || grid->dataPart == nullptr || grid->dataPart->selection.left == nullptr) return 1;
  if (!HasArea(*pane)) return 0;
  const ItemRange& block = grid->dataPart->selection;
  const ItemPair& cell = grid->dataPart->current;
  SaveDC(dc);
  IntersectClipRect(dc, 0, 0, PaneWidth(*pane), PaneHeight(*pane));
  RECT current{};
  bool justTheCell = false;
  if (pane->showsCurrent && cell.first != nullptr) {
    current = CurrentCellRect(*pane);
    justTheCell = IsJustTheCell(block, cell) != FALSE;
  }
  if (justTheCell) {
    if (!IsRectEmpty(&current)) DrawCellOutline(dc, current);
  } else {
    // The current cell's inside is inverted twice when it lies in the block, so it looks normal
    // within an inverted rim. Outside the block it is inverted once and stands out alone.
    const RECT inverted = GetRangeRect(*pane, block.left, block.top, block.right, block.bottom);
    if (!IsRectEmpty(&inverted)) InvertRect(dc, &inverted);
    if (!IsRectEmpty(&current)) InvertCellInset(dc, current);
  }
  RestoreDC(dc, -1);
  return 0;
}

void ToggleCurrentCellMark(HDC dc, GridPane* pane) {
  if (pane == nullptr || !PaneShowsCurrentCell(*pane)) return;
  const RECT current = CurrentCellRect(*pane);
  if (IsRectEmpty(&current)) return;
  SaveDC(dc);
  IntersectClipRect(dc, 0, 0, PaneWidth(*pane), PaneHeight(*pane));
  InvertCellInset(dc, current);
  RestoreDC(dc, -1);
}

void ShowHeaderSelectionFeedback(HDC dc, const VPos* first, const VPos* last, BOOL redraw, GridPane* pane) {
  if (pane == nullptr || pane->axis == nullptr || !HasArea(*pane)) return;
  // This refers to the axis's stored selection, which must still be the one on screen; storing the
  // new one before the call would leave nothing to compare.
  const ItemPair& old = GetAxisSelection(*pane->axis);
  if (!redraw && old.first == nullptr) return;
  RECT fresh{};
  if (redraw) {
    // A missing last end counts as the first, so a selection of one item given with or without its
    // end is the same and nothing is inverted.
    if (SameRangeEnd(first, old.first) &&
        SameRangeEnd(last != nullptr ? last : first, old.second != nullptr ? old.second : old.first))
      return;
    fresh = Band(GetRangeRect(*pane, first, first, last, last));
    if (IsRectEmpty(&fresh)) return;
  }
  const RECT before = Band(GetRangeRect(*pane, old.first, old.first, old.second, old.second));
  // When a band grows from -2..41 to -2..61, the first call finds nothing outside the new band and
  // the second inverts only 41..61.
  if (!IsRectEmpty(&before)) InvertClipped(dc, *pane, before, redraw ? &fresh : nullptr);
  if (redraw) InvertClipped(dc, *pane, fresh, &before);
}

void UpdateRangeHighlight(HDC dc, GridPane* pane, const ItemRange& fresh) {
  const Grid* grid = pane != nullptr ? GridOf(*pane) : nullptr;
  if (grid == nullptr || grid->dataPart == nullptr || !HasArea(*pane)) return;
  const ItemRange& old = grid->dataPart->selection;
  const auto rectOf = [pane](const ItemRange& block) {
    return block.left != nullptr ? GetRangeRect(*pane, block.left, block.top, block.right, block.bottom)
                                 : RECT{};
  };
  const RECT before = rectOf(old);
  const RECT after = rectOf(fresh);
  // With a shared start, a block growing from 80 to 120 pixels wide inverts only the new 40. With
  // different starts, cells in both blocks are inverted twice and so stay highlighted.
  const bool sameAnchor = SameRangeEnd(old.left, fresh.left) && SameRangeEnd(old.top, fresh.top);
  if (!IsRectEmpty(&before)) InvertClipped(dc, *pane, before, sameAnchor ? &after : nullptr);
  if (!IsRectEmpty(&after)) InvertClipped(dc, *pane, after, sameAnchor ? &before : nullptr);
}

void DrawCellEditFrame(HDC dc, const RECT& rect) {
  SaveDC(dc);
  // Cutting the inside out of the clip region leaves only the frame to the fill below: a 100 by 30
  // rectangle keeps a 92 by 22 hole, and the cell's text is untouched.
  ExcludeClipRect(dc, rect.left + kCellEditFrame, rect.top + kCellEditFrame, rect.right - kCellEditFrame,
                  rect.bottom - kCellEditFrame);
  HBRUSH brush = CreateSolidBrush(kCellEditFrameColour);
  SelectObject(dc, brush);
  // PATINVERT combines the brush with the screen by exclusive or, so a second call with the same
  // rectangle takes the frame off. RestoreDC then releases the brush, which must happen before it
  // is deleted.
  PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATINVERT);
  RestoreDC(dc, -1);
  DeleteObject(brush);
}

void DrawHeaderHighlight(HDC dc, const GridPane& pane) {
  const Grid* grid = GridOf(pane);
  if (grid == nullptr || dc == nullptr || pane.axis == nullptr || !HasArea(pane)) return;
  // A print, a picture or the text of the grid shows no selection.
  if ((grid->flags & (kGridPrintMode | kGridUsesReferenceDC | kGridWritesCellText | kGridPaintingRows)) != 0)
    return;
  const ItemPair& selected = GetAxisSelection(*pane.axis);
  if (selected.first == nullptr) return;
  const RECT band =
      Band(GetRangeRect(pane, selected.first, selected.first, selected.second, selected.second));
  if (IsRectEmpty(&band)) return;
  // Only a grid without a crosstab axis gets the plain inversion that ShowHeaderSelectionFeedback
  // also uses.
  if (!HasCompositeAxis(grid)) {
    InvertClipped(dc, pane, band, nullptr);
    return;
  }
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, kCrosstabHatchColour);
  if (hatch == nullptr) return;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, 0, 0, PaneWidth(pane), PaneHeight(pane));
  SelectObject(dc, hatch);
  // The background colour fills the gaps between the hatch lines, and white there inverts fully.
  // On a true-colour DC white paper turns to 0 in the gaps and to 63 on the lines (255 xor 192).
  SetBkColor(dc, RGB(255, 255, 255));
  PatBlt(dc, band.left, band.top, band.right - band.left, band.bottom - band.top, PATINVERT);
  RestoreDC(dc, saved);
  DeleteObject(hatch);
}
