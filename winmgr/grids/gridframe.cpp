// The grid's frame drawing and the checkerboard feedback. Feedback goes through device pixels so
// that a line is one pixel wide whatever the DC's mapping, and the same pixels are hit when it is
// drawn again to take it off.
#include "winmgr/grids/gridframe.h"

#include <utility>

#include "gdi.h"
#include "user.h"

namespace {

// The difference isn't clamped, so an empty or unordered rectangle gives zero or less;
// DrawColumnHeaderBand and DrawGridFrame rely on that when they test for <= 0.
int Width(const RECT& r) {
  return r.right - r.left;
}
int Height(const RECT& r) {
  return r.bottom - r.top;
}

// The device rectangle inverted with the checkerboard (its logical units taken back from device).
void InvertChecker(HDC dc, const RECT& device) {
  // Emptiness is tested while the corners are still device pixels, since after DPtoLP an axis may
  // run the other way and right > left proves nothing.
  if (device.right <= device.left || device.bottom <= device.top) return;
  POINT corners[2] = {{device.left, device.top}, {device.right, device.bottom}};
  DPtoLP(dc, corners, 2);
  HBRUSH brush = CreateCheckerBrush();
  if (brush == nullptr) return;
  HGDIOBJ previous = SelectObject(dc, brush);
  // A monochrome pattern brush takes its colours from the DC: 0 bits the text colour, 1 bits the
  // background colour. With black and white set, the XOR leaves the pixels under black alone and
  // flips those under white; other colours would change only some of the bits.
  const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
  // The extents keep the sign the mapping gives them, so the height is negative where the y axis
  // runs up. PATINVERT XORs brush and screen, which is why the same rectangle drawn twice restores
  // the pixels.
  PatBlt(dc, corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[1].y - corners[0].y, PATINVERT);
  SetBkColor(dc, back);
  SetTextColor(dc, text);
  // The old brush goes back in first, because a brush still selected into a DC must not be
  // deleted.
  SelectObject(dc, previous);
  DeleteObject(brush);
}

RECT ToDevice(HDC dc, const RECT& logical) {
  POINT corners[2] = {{logical.left, logical.top}, {logical.right, logical.bottom}};
  LPtoDP(dc, corners, 2);
  RECT device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  // A mapping with a reversed axis turns the corners round. Ordering them lets PaintResizeLine
  // take right - 1 and bottom - 1 as the last pixels, and keeps InvertChecker from dropping the
  // rectangle as empty.
  if (device.left > device.right) std::swap(device.left, device.right);
  if (device.top > device.bottom) std::swap(device.top, device.bottom);
  return device;
}

// The room the scroll bars leave: the grid's client area less the vertical bar's width and the
// horizontal bar's height.
int UsableWidth(const Grid& grid) {
  return Width(grid.rect) - grid.vScrollWidth;
}
int UsableHeight(const Grid& grid) {
  return Height(grid.rect) - grid.hScrollHeight;
}

// A split exactly at the limit still shows, and 0 stands for no split. The comparison is made in
// int, so in a grid narrower than its scroll bar, where the room is negative, no split shows.
bool SplitShows(WORD split, int usable) {
  return split != 0 && split <= usable;
}

void FillWith(HDC dc, const RECT& r, HBRUSH brush) {
  if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, brush);
}

// LineTo leaves out its end pixel, so callers pass an end one past the last pixel they want. The
// line takes whatever pen is selected.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

}  // namespace

HBRUSH CreateCheckerBrush() {
  WORD rows[8];
  // Neighbouring pixels differ both across and down. A row is a WORD because CreateBitmap wants
  // its scan lines word aligned; the eight pixels come from the low byte.
  for (int i = 0; i < 8; ++i) rows[i] = (i % 2) != 0 ? kCheckerRowB : kCheckerRowA;
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
  if (pattern == nullptr) return nullptr;
  HBRUSH brush = CreatePatternBrush(pattern);
  // The brush keeps its own copy of the pattern.
  DeleteObject(pattern);
  return brush;
}

void PaintResizeLine(HDC dc, const RECT& rect, BOOL vertical) {
  const RECT device = ToDevice(dc, rect);
  // Right and bottom are exclusive, so a rectangle from 10 to 50 gets its vertical line in pixel
  // column 49.
  const RECT line = vertical ? RECT{device.right - 1, device.top, device.right, device.bottom}
                             : RECT{device.left, device.bottom - 1, device.right, device.bottom};
  InvertChecker(dc, line);
}

RECT GetSplitBarRect(BOOL vertical, int which, const Grid& grid) {
  const int box = grid.splitBoxSize;
  const int usable = vertical ? UsableWidth(grid) : UsableHeight(grid);
  const WORD split = vertical ? grid.columnSplit : grid.rowSplit;
  const bool shows = SplitShows(split, usable);
  // Only the bar across the panes vanishes with a hidden split. The box is still returned, so
  // GetSplitBarHits can find it and a drag can begin in a grid without a split.
  if (which != 0 && !shows) return RECT{};
  // With a room of 300 and a box of 6, a split of 0 starts at 0, one of 120 at 120, and one of
  // 400, which doesn't show, at 294.
  int start = split;
  if (split == 0)
    start = 0;
  else if (!shows)
    start = usable - box;
  // The box lies in the scroll-bar band across the split, the bar over the panes.
  const int bandStart = vertical ? UsableHeight(grid) : UsableWidth(grid);
  const int bandEnd = vertical ? Height(grid.rect) : Width(grid.rect);
  // In a grid 200 high with a 16-pixel horizontal scroll bar, the box of the column split runs
  // from y 184 to 200 and its bar from 0 to 184.
  const int from = which == 0 ? bandStart : 0;
  const int to = which == 0 ? bandEnd : bandStart;
  return vertical ? RECT{start, from, start + box, to} : RECT{from, start, to, start + box};
}

// Both flags come back where the two bars cross, and a drag begun there moves both splits.
// PtInRect finds nothing in the empty rectangle of a hidden bar.
WORD GetSplitBarHits(const Grid& grid, POINT point) {
  WORD hits = 0;
  for (int which = 0; which < 2; ++which) {
    RECT vertical = GetSplitBarRect(TRUE, which, grid);
    RECT horizontal = GetSplitBarRect(FALSE, which, grid);
    if (PtInRect(&vertical, point)) hits |= kSplitHitVertical;
    if (PtInRect(&horizontal, point)) hits |= kSplitHitHorizontal;
  }
  return hits;
}

// To take feedback off, the call must repeat the point, flags and grid sizes it was drawn with.
// With both flags set, the square where the bars cross is inverted twice and so looks untouched.
void PaintGridPatternFeedback(HDC dc, POINT point, WORD flags, const Grid& grid) {
  const int box = grid.splitBoxSize;
  if ((flags & kSplitHitVertical) != 0)
    InvertChecker(dc, ToDevice(dc, RECT{point.x, 0, point.x + box, UsableHeight(grid)}));
  if ((flags & kSplitHitHorizontal) != 0)
    InvertChecker(dc, ToDevice(dc, RECT{0, point.y, UsableWidth(grid), point.y + box}));
}

void DrawGridFrame(HDC dc, Grid* grid) {
  if (grid == nullptr || dc == nullptr || grid->ownScrollBars == 0 || (grid->flags & kGridPaintingRows) != 0)
    return;
  // UpdateWindow makes each visible bar handle its pending paint now, before the frame is drawn
  // beside it.
  for (const ControlWin* bar : grid->scrollBars) {
    if (bar != nullptr && bar->control != nullptr && IsWindowVisible(bar->control))
      UpdateWindow(bar->control);
  }
  const RECT corner{UsableWidth(*grid), UsableHeight(*grid), Width(grid->rect), Height(grid->rect)};
  HBRUSH scrollColour = CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR));
  if (scrollColour != nullptr) {
    FillWith(dc, corner, scrollColour);
    DeleteObject(scrollColour);
  }
  auto* black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  auto* grey = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  for (BOOL vertical : {TRUE, FALSE}) {
    RECT box = GetSplitBarRect(vertical, 0, *grid);
    if (Width(box) <= 0) continue;
    // The black box is one pixel wider and higher than the rectangle GetSplitBarRect gives for hit
    // testing.
    ++box.right;
    ++box.bottom;
    FillWith(dc, box, black);
  }
  // A split that doesn't show gives an empty rectangle here, which both the outline loop and
  // IntersectRect pass over.
  const RECT bars[2] = {GetSplitBarRect(TRUE, 1, *grid), GetSplitBarRect(FALSE, 1, *grid)};
  HGDIOBJ oldBrush = SelectObject(dc, grey);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  for (const RECT& bar : bars) {
    if (Width(bar) > 0 && Height(bar) > 0) Rectangle(dc, bar.left, bar.top, bar.right, bar.bottom);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  RECT crossing{};
  // Each Rectangle call drew its black outline through the other bar; the grey fill clears those
  // lines from the crossing, so it has to come last.
  if (IntersectRect(&crossing, &bars[0], &bars[1])) FillWith(dc, crossing, grey);
}

void DrawColumnHeaderBand(HDC dc, const GridPane& pane) {
  const int width = Width(pane.rect);
  const int height = Height(pane.rect);
  if (dc == nullptr || width <= 0 || height <= 0) return;
  // SaveDC is paired with RestoreDC at the end, which also lifts the clip region set next. The
  // early return comes before it, so no saved state is left behind.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, 0, 0, width, height);
  const RECT band{0, 0, width, height};
  FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  HPEN shadow = CreatePen(PS_SOLID, 1, kFrameShadow);
  HGDIOBJ oldPen = SelectObject(dc, shadow != nullptr ? shadow : GetStockObject(BLACK_PEN));
  Line(dc, 0, height - 1, width, height - 1);
  if (height >= kRaisedBoxMinBand) {
    // At the least height of 7 the box spans rows 3 to 4, exclusive, a single row.
    const RECT box{kRaisedBoxInset, kRaisedBoxInset, width - kRaisedBoxInset, height - kRaisedBoxInset};
    SelectObject(dc, GetStockObject(WHITE_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    SelectObject(dc, oldBrush);
    // The left and top edges drawn over in the shadow: the box stands out of the band.
    SelectObject(dc, shadow != nullptr ? shadow : GetStockObject(BLACK_PEN));
    // This line stops short of the top left corner, and the next one starts there and fills it.
    Line(dc, box.left, box.bottom - 1, box.left, box.top);
    Line(dc, box.left, box.top, box.right, box.top);
  }
  // Deselects the shadow pen so that it can be deleted.
  SelectObject(dc, oldPen);
  if (shadow != nullptr) DeleteObject(shadow);
  RestoreDC(dc, saved);
}

LONG PaintCornerBox(HDC dc, GridPane* box) {
  // A null box, or a parent that isn't a Grid, ends in a null grid and the answer 0.
  const Grid* grid = box != nullptr ? dynamic_cast<const Grid*>(box->parent) : nullptr;
  if (grid == nullptr || dc == nullptr) return 0;
  if ((grid->flags & (kGridPaintingRows | kGridPrintMode)) != 0) return 0;
  // A grid that uses a reference DC gets its corner box only when it has a composite axis.
  if ((grid->flags & kGridUsesReferenceDC) != 0 && !HasCompositeAxis(grid)) return 0;
  const RECT area{0, 0, Width(box->rect), Height(box->rect)};
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  // Light above and to the left, shadow below and to the right, one pixel in.
  const int right = area.right - 2;
  const int bottom = area.bottom - 2;
  SelectObject(dc, GetStockObject(WHITE_PEN));
  Line(dc, 1, bottom, 1, 1);
  Line(dc, 1, 1, right, 1);
  HPEN shadow = CreatePen(PS_SOLID, 1, kFrameShadow);
  HGDIOBJ old = SelectObject(dc, shadow);
  Line(dc, right, 1, right, bottom);
  // For a box 20 by 16, right is 18 and bottom 14. This line covers x 18 down to 1 in row 14, so
  // the shadow takes over the bottom left pixel that the light line had drawn.
  Line(dc, right, bottom, 0, bottom);
  SelectObject(dc, old);
  DeleteObject(shadow);
  return 1;
}

void Grid::DrawWin(HDC dc) {
  DrawGridFrame(dc, this);
}

void GridCornerBox::DrawWin(HDC dc) {
  PaintCornerBox(dc, this);
}

LONG Grid::OnMouseDown(WinMessage* message) {
  if (message->message == WM_RBUTTONDOWN) {
    // During a split drag a right press is swallowed without a menu, and the drag state stays as
    // it is.
    if ((dropState & kGridDragSplit) == 0) PressThenAskForMenu(message, this, this);
    return 1;
  }
  if (message->message != WM_LBUTTONDOWN && message->message != WM_LBUTTONDBLCLK) return 0;
  const POINT point = GetWinMessagePoint(*message);
  const WORD hits = GetSplitBarHits(*this, point);
  if (hits == 0) return 0;
  // dropState, splitHits and dropPoint carry the drag from press to release. dropPoint is where
  // the feedback was last drawn, and the move and release handlers use it to take that feedback
  // off.
  dropState = static_cast<WORD>(dropState | kGridDragSplit);
  splitHits = hits;
  dropPoint = point;
  if (HDC dc = GetWinObjectDC(this)) {
    PaintGridPatternFeedback(dc, point, hits, *this);
    ReleaseWinObjectDC(this, dc);
  }
  SetMouseCapture(this, this);
  return hits;
}

LONG Grid::OnMouseMove(WinMessage* message) {
  if ((dropState & kGridDragSplit) == 0) return 0;
  const POINT point = GetWinMessagePoint(*message);
  if (HDC dc = GetWinObjectDC(this)) {
    // Erases at the old point, then draws at the new one; dropPoint may be updated only after
    // this.
    PaintGridPatternFeedback(dc, dropPoint, splitHits, *this);
    PaintGridPatternFeedback(dc, point, splitHits, *this);
    ReleaseWinObjectDC(this, dc);
  }
  dropPoint = point;
  return 1;
}

LONG Grid::OnMouseUp(WinMessage* message) {
  // A right release at the grid itself does nothing.
  if (message->message == WM_RBUTTONUP) return 1;
  if ((dropState & kGridDragSplit) == 0) return 0;
  const POINT point = GetWinMessagePoint(*message);
  if (HDC dc = GetWinObjectDC(this)) {
    // The last feedback comes off before the splits change and the window is laid out again, as
    // either could move the pixels it covers.
    PaintGridPatternFeedback(dc, dropPoint, splitHits, *this);
    ReleaseWinObjectDC(this, dc);
  }
  dropState = static_cast<WORD>(dropState & ~kGridDragSplit);
  ReleaseMouseCapture();
  // A split released within 2 pixels of the headings' edge, or of the scroll bar (less the split
  // bar of a grid with bars of its own), is no split.
  const int bar = ownScrollBars != 0 ? splitBoxSize : 0;
  auto splitAt = [](int at, int nearEdge, int farEdge) {
    // With headings ending at 40 and a far edge of 277, 42 gives 0, 43 stays 43, 275 stays 275 and
    // 276 gives 0. The test for at <= 0 keeps a negative position from wrapping round in the WORD.
    return static_cast<WORD>(at <= nearEdge + 2 || at > farEdge - 2 || at <= 0 ? 0 : at);
  };
  auto barEdge = [this](int id, bool left) {
    const ControlWin* control = scrollBars[id];
    // A missing or empty scroll bar has no edge to measure from, so the grid's own right or bottom
    // edge serves instead.
    if (control != nullptr && control->rect.right > control->rect.left &&
        control->rect.bottom > control->rect.top)
      return static_cast<int>(left ? control->rect.left : control->rect.top);
    return static_cast<int>(left ? rect.right - rect.left : rect.bottom - rect.top);
  };
  if ((splitHits & kSplitHitVertical) != 0) {
    const int headings = rowHeaders[0] != nullptr ? static_cast<int>(rowHeaders[0]->rect.right) : 0;
    columnSplit = splitAt(point.x, headings, barEdge(2, true) - bar - 1);
  }
  if ((splitHits & kSplitHitHorizontal) != 0) {
    const int headings = columnHeaders[0] != nullptr ? static_cast<int>(columnHeaders[0]->rect.bottom) : 0;
    rowSplit = splitAt(point.y, headings, barEdge(0, false) - bar);
  }
  splitHits = 0;
  // The panes are laid out again as for a size change of the window.
  if (window != nullptr) {
    RECT client{};
    GetClientRect(window, &client);
    // SendMessage returns only after WM_SIZE has been handled, so the new splits must be stored by
    // now, and the invalidation follows the layout.
    SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    InvalidateRect(window, nullptr, TRUE);
  }
  return 1;
}
