// The grid's drag marks and its header corner. The marks invert on the grid window's own DC, so they
// reach over every pane and never need a repaint to go.
#include "winmgr/views/gridfeedback.h"

#include <cstring>

#include "gdi.h"
#include "user.h"
#include "winmgr/grids/gridframe.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/gridheaders.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridselection.h"

namespace {

int Width(const RECT& r) {
  return r.right - r.left;
}
int Height(const RECT& r) {
  return r.bottom - r.top;
}

// The grid window's client area, or the grid's own rectangle without a window.
RECT GridClient(const Grid& grid) {
  // The fallback is moved to the origin to match client coordinates: a grid rectangle of 10, 20,
  // 210, 120 gives 0, 0, 200, 100.
  RECT client{};
  if (grid.window != nullptr && GetClientRect(grid.window, &client)) return client;
  return RECT{0, 0, Width(grid.rect), Height(grid.rect)};
}

// The column header's height (across) or the row header's width.
int HeaderBand(BOOL across, const Grid& grid) {
  // The first split's header stands for both; a grid without that header has a band of 0.
  if (across) return grid.columnHeaders[0] != nullptr ? Height(grid.columnHeaders[0]->rect) : 0;
  return grid.rowHeaders[0] != nullptr ? Width(grid.rowHeaders[0]->rect) : 0;
}

}  // namespace

void DrawRaisedBox(HDC dc, const RECT& rect, LPCSTR text) {
  if (dc == nullptr || Width(rect) <= 0 || Height(rect) <= 0) return;
  FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  HPEN outline = CreatePen(PS_SOLID, 1, kRaisedBoxOutline);
  // If the pen could not be created the stock black one draws the outline; only a created pen is
  // deleted below, after the old pen is back in the DC.
  HGDIOBJ oldPen = SelectObject(dc, outline != nullptr ? outline : GetStockObject(BLACK_PEN));
  // The null brush keeps Rectangle from painting over the grey fill.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  // The light runs just inside the outline. LineTo leaves out its end point, so in a box 20 wide
  // and 10 high it goes from (1, 8) up to (1, 1) and right to x = 18, short of the outline at 19.
  MoveToEx(dc, rect.left + 1, rect.bottom - 2, nullptr);
  LineTo(dc, rect.left + 1, rect.top + 1);
  LineTo(dc, rect.right - 1, rect.top + 1);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  if (outline != nullptr) DeleteObject(outline);
  if (text == nullptr) return;
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  ExtTextOut(dc, rect.left + kRaisedBoxTextLeft, rect.bottom - 1 - metrics.tmHeight, ETO_CLIPPED, &rect, text,
             static_cast<UINT>(std::strlen(text)), nullptr);
  SetBkMode(dc, oldMode);
}

// Without the arrow bitmap or a memory DC the plain raised box remains.
void PaintHeaderCorner(HDC dc, const RECT& rect) {
  DrawRaisedBox(dc, rect, nullptr);
  HBITMAP arrow = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_MNARROW));
  if (arrow == nullptr) return;
  BITMAP size{};
  GetObject(arrow, sizeof size, &size);
  HDC memory = CreateCompatibleDC(dc);
  if (memory != nullptr) {
    HGDIOBJ old = SelectObject(memory, arrow);
    // The arrow's black on white: ANDed, only the black marks the box.
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    // Blitting a monochrome bitmap to a colour DC maps its 0 bits to the text colour and its 1
    // bits to the background colour, so both are set for the AND and put back afterwards.
    const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, rect.left + (Width(rect) - size.bmWidth) / 2, rect.top + (Height(rect) - size.bmHeight) / 2,
           size.bmWidth, size.bmHeight, memory, 0, 0, SRCAND);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    // The bitmap must leave the memory DC before it is deleted, since GDI does not delete a
    // selected bitmap.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  DeleteObject(arrow);
}

void HeaderCornerBox::DrawWin(HDC dc) {
  // The button is drawn only where the plain box would be: never in print or direct painting.
  if (PaintCornerBox(dc, this) != 0 && HasCompositeAxis(grid))
    PaintHeaderCorner(dc, RECT{0, 0, Width(rect), Height(rect)});
}

// Taking the bar off means calling again with the same rectangle and origin. A left edge of 50
// moved by an origin of 10 inverts columns 58 to 60.
void InvertInsertionMark(BOOL vertical, const RECT& rect, HDC dc, POINT origin) {
  if (dc == nullptr) return;
  RECT moved = rect;
  OffsetRect(&moved, origin.x, origin.y);
  if (vertical)
    PatBlt(dc, moved.left - kInsertionBarLead, moved.top, kInsertionBarWidth, Height(moved), DSTINVERT);
  else
    PatBlt(dc, moved.left, moved.top - kInsertionBarLead, Width(moved), kInsertionBarWidth, DSTINVERT);
}

// The edge is turned into window coordinates and the item's size is laid back from it: a pane at
// 30, an edge of 120 and a size of 80 give a rectangle from 70 to 150.
RECT GridResizeLineRect(BOOL across, int edge, int size, const GridPane& header) {
  const Grid* grid = header.OwnerGrid();
  if (grid == nullptr) return RECT{};
  const RECT client = GridClient(*grid);
  const RECT pane = GetWinRectInWindow(&header);
  const int band = HeaderBand(across, *grid);
  if (across) {
    const int at = pane.left + edge;
    return RECT{at - size, client.top, at, client.bottom - band};
  }
  const int at = pane.top + edge;
  return RECT{client.left, at - size, client.right - band, at};
}

void GetResizeFeedbackRect(RECT* out, POINT point, GridPane* header) {
  *out = RECT{};
  if (header == nullptr || header->OwnerGrid() == nullptr) return;
  const RECT pane = GetWinRectInWindow(header);
  if (header->IsRecordPane() || (header->axis != nullptr && header->axis->Kind() == RowPart::kTag)) {
    *out = RECT{pane.left + 1, pane.top + 1, pane.right - 1, pane.bottom - 1};
    return;
  }
  const POINT inPane{point.x - pane.left, point.y - pane.top};
  // The hit test has to come first: the item whose extent is measured below is read from the
  // header's hitItem.
  const WORD hits = HitTestHeader(inPane, TRUE, FALSE, header);
  if (auto* own = dynamic_cast<HeaderPane*>(header))
    own->paneFlags = static_cast<BYTE>((own->paneFlags & ~kHeaderHitNear) | (hits & kHeaderHitNear));
  // With no item hit the size is 0 and the rectangle shrinks to no width (or height) at the point.
  const int size = header->hitItem != nullptr ? PaneItemExtent(*header, *header->hitItem) : 0;
  *out = GridResizeLineRect(header->across, header->across ? inPane.x : inPane.y, size, *header);
}

// The cell is found again from the point on each call, so hiding needs a point in the cell that
// was marked.
void ShowDropMarker(BOOL reset, BOOL show, POINT point, GridPane* dataPane) {
  if (dataPane == nullptr) return;
  if (reset) {
    // Clears the whole state word, not just the marker's bit, and draws nothing.
    dataPane->dragState = 0;
    return;
  }
  const bool shown = (dataPane->dragState & kDropMarkerShown) != 0;
  // Inverting twice would undo the mark, so a request for the state already held stops here.
  if (shown == (show != FALSE)) return;
  Grid* grid = dataPane->OwnerGrid();
  if (grid != nullptr && grid->window != nullptr) {
    const RECT pane = GetWinRectInWindow(dataPane);
    const POINT inPane{point.x - pane.left, point.y - pane.top};
    ItemRange cell{};
    RECT mark{};
    HDC dc = GetDC(grid->window);
    // The order of these tests matters: the hit test comes before the pane's position is read for
    // the one-cell range, and the range before its rectangle.
    if (dc != nullptr && HitTestCell(inPane, TRUE, dataPane) != 0 &&
        MakeItemRange(&cell, dataPane->position.first, dataPane->position.second, dataPane->position.first,
                      dataPane->position.second) &&
        GetRangeRect(cell, &mark, FALSE, *dataPane) != 0) {
      auto* image = static_cast<DragImage*>(grid->dragImage);
      if (image != nullptr) PaintDragFeedback(0, image);
      // The rectangle is in pane pixels while the DC is the grid window's, so it is shifted by the
      // pane's place.
      OffsetRect(&mark, pane.left, pane.top);
      InvertRect(dc, &mark);
      if (image != nullptr) ShowDragImage(MAKELONG(image->showPoint.x, image->showPoint.y), image);
    }
    // Runs however far the tests got; the range starts zeroed for that reason.
    FreeItemRange(&cell);
    if (dc != nullptr) ReleaseDC(grid->window, dc);
  }
  // Shown and asked differ at this point, so toggling the bit gives the state asked for and leaves
  // the other bits alone.
  dataPane->dragState = static_cast<WORD>(dataPane->dragState ^ kDropMarkerShown);
}
