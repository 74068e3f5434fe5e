// The geometry works in the window's pixels; the header sizes come in twips and are divided by the
// length of one pixel.
#include "winmgr/views/gridlayout.h"

#include "classlib/except.h"
#include "user.h"
#include "user/scroll.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/gridfeedback.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridspecs.h"

namespace {

// What the scroll-bar objects are made with before they hold a window.
constexpr DWORD kHorizontalBarStyle = WS_CHILD | 4;
constexpr DWORD kVerticalBarStyle = WS_CHILD | 5;
// A bar without a width or height is created this many pixels in that direction.
constexpr int kLeastBarCreation = 50;
// Where print mode paints: everything.
constexpr RECT kWholePrintArea{-32767, -32767, 32767, 32767};

struct Span {
  int from;
  int to;
};

int Pixels(LONG twips) {
  const int pixel = GetTwipsPerPixel() > 0 ? GetTwipsPerPixel() : 1;
  return static_cast<int>(twips / pixel);
}

// The two spans an axis of the window is cut into: the first from the header's edge to the split
// (or to the usable end when there is no split or it lies beyond), the second after the split box.
void SplitSpans(int header, int usable, WORD split, int box, Span spans[2]) {
  if (split == 0 || split > usable) {
    spans[0] = Span{header, usable};
    spans[1] = Span{usable, usable};
    return;
  }
  spans[0] = Span{header, split};
  spans[1] = Span{split + box, usable};
}

// The first bar's span along the band: from 0 with a split set, else after the split box at its
// start; with the split set but hidden it stops short of the box at the band's end.
Span FirstBarSpan(const Span& first, WORD split, int usable, int box) {
  Span bar{split != 0 ? 0 : box, first.to};
  if (split != 0 && split > usable) bar.to = first.to - (box - 1);
  return bar;
}

void Place(GridPane* pane, const RECT& area) {
  if (pane != nullptr) pane->SetWinRect(area);
}

// Hides and deletes the bar's old object and makes the new one with its window.
void RebuildBar(Grid* grid, int id, const RECT& area) {
  ControlWin*& bar = grid->scrollBars[id];
  if (bar != nullptr) {
    if (bar->control != nullptr)
      SetWindowPos(bar->control, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    DeleteChildObject(bar, grid);
    bar = nullptr;
  }
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const DWORD style = WS_CHILD | (id >= 2 ? SBS_VERT : SBS_HORZ) | (width > 0 && height > 0 ? WS_VISIBLE : 0);
  try {
    bar = new ControlWin(grid, area.left, area.top, width > 0 ? width : kLeastBarCreation,
                         height > 0 ? height : kLeastBarCreation, style, "SCROLLBAR", nullptr, nullptr, id,
                         ProgramInstance, nullptr);
  } catch (CException* e) {
    e->Delete();
    bar = nullptr;
    return;
  }
  // The object keeps the bar's real place: an empty one takes no mouse.
  bar->rect = area;
}

HeaderPane* NewHeaderPane(Grid* grid, const RECT& area, DocPartBase* axis, BOOL across) {
  auto* pane = new HeaderPane(grid, area, axis, across);
  pane->firstVisible = FirstAxisPosition(axis);
  return pane;
}

}  // namespace

VPos* FirstAxisPosition(const DocPartBase* axis) {
  if (axis == nullptr) return nullptr;
  if (axis->Kind() == RowPart::kTag) {
    RecordItem* first = ConstructRecordItem(axis);
    if (first != nullptr) ResetRecordItem(first);
    return first;
  }
  const PartPosition* first = axis->WalkFromFirst();
  return first != nullptr ? first->ClonePosition() : nullptr;
}

void PutPaneOnFirstItem(GridPane* pane) {
  if (pane == nullptr || pane->axis == nullptr) return;
  VPos* first = FirstAxisPosition(pane->axis);
  if (first == nullptr) return;
  delete pane->firstVisible;
  pane->firstVisible = first;
}

void InitWorksheetGrid(Grid* grid) {
  if (grid == nullptr) return;
  grid->ownScrollBars = 1;
  grid->splitBoxSize = kGridSplitBoxSize;
  grid->columnSplit = 0;
  grid->rowSplit = 0;
  for (int id = 0; id < 4; ++id)
    grid->scrollBars[id] = new ControlWin(grid, 0, 0, 0, 0, id < 2 ? kHorizontalBarStyle : kVerticalBarStyle,
                                          nullptr, nullptr, nullptr, id, ProgramInstance, nullptr);
  const RECT whole = grid->rect;
  const int top = Pixels(GetColumnHeaderHeight(grid));
  const int left = Pixels(GetRowHeaderWidth(grid));
  grid->columnHeaders[0] = NewHeaderPane(grid, RECT{left, 0, whole.right, top}, grid->axisParts[0], TRUE);
  grid->columnHeaders[1] = NewHeaderPane(grid, RECT{}, grid->axisParts[0], TRUE);
  grid->rowHeaders[0] = NewHeaderPane(grid, RECT{0, top, left, whole.bottom}, grid->axisParts[1], FALSE);
  grid->rowHeaders[1] = NewHeaderPane(grid, RECT{}, grid->axisParts[1], FALSE);
  grid->corner = new HeaderCornerBox(grid, RECT{0, 0, left, top});
  GridPane* const* columns = grid->columnHeaders;
  GridPane* const* rows = grid->rowHeaders;
  grid->dataPanes[0] = new DataPane(grid, RECT{left, top, whole.right, whole.bottom}, columns[0], rows[0]);
  grid->dataPanes[1] = new DataPane(grid, RECT{}, columns[1], rows[0]);
  grid->dataPanes[2] = new DataPane(grid, RECT{}, columns[0], rows[1]);
  grid->dataPanes[3] = new DataPane(grid, RECT{}, columns[1], rows[1]);
  grid->activePane = grid->dataPanes[0];
  grid->activePane->SetActivePane(TRUE);
}

void LayoutGridPanes(Grid* grid) {
  if (grid == nullptr || grid->axisParts[0] == nullptr || grid->axisParts[1] == nullptr ||
      grid->dataPart == nullptr || grid->corner == nullptr)
    return;
  RECT client{};
  if (grid->window != nullptr) GetClientRect(grid->window, &client);
  grid->rect = client;
  const int top = Pixels(GetColumnHeaderHeight(grid));
  const int left = Pixels(GetRowHeaderWidth(grid));
  const bool bars = grid->ownScrollBars != 0;
  const int barHeight = bars ? grid->hScrollHeight : 0;
  const int barWidth = bars ? grid->vScrollWidth : 0;
  const int box = bars ? grid->splitBoxSize : 0;
  grid->corner->SetWinRect(RECT{0, 0, left, top});
  const int usableWidth = client.right - barWidth;
  const int usableHeight = client.bottom - barHeight;
  Span columns[2];
  Span rows[2];
  SplitSpans(left, usableWidth, grid->columnSplit, box, columns);
  SplitSpans(top, usableHeight, grid->rowSplit, box, rows);
  for (int k = 0; k < 2; ++k) {
    Place(grid->columnHeaders[k], RECT{columns[k].from, 0, columns[k].to, top});
    Place(grid->rowHeaders[k], RECT{0, rows[k].from, left, rows[k].to});
    // Each header pane takes in what its new size shows: a pane grown past its axis's end goes
    // back to show the last page whole.
    FitPaneToAxisEnd(grid->columnHeaders[k]);
    FitPaneToAxisEnd(grid->rowHeaders[k]);
  }
  for (int q = 0; q < 4; ++q) {
    const Span& across = columns[q % 2];
    const Span& down = rows[q / 2];
    Place(grid->dataPanes[q], RECT{across.from, down.from, across.to, down.to});
  }
  RECT barAreas[4];
  const Span firstAcross = bars ? FirstBarSpan(columns[0], grid->columnSplit, usableWidth, box) : Span{0, 0};
  const Span firstDown = bars ? FirstBarSpan(rows[0], grid->rowSplit, usableHeight, box) : Span{0, 0};
  const Span secondAcross = bars ? columns[1] : Span{0, 0};
  const Span secondDown = bars ? rows[1] : Span{0, 0};
  barAreas[0] = RECT{firstAcross.from, client.bottom - barHeight, firstAcross.to, client.bottom};
  barAreas[1] = RECT{secondAcross.from, client.bottom - barHeight, secondAcross.to, client.bottom};
  barAreas[2] = RECT{client.right - barWidth, firstDown.from, client.right, firstDown.to};
  barAreas[3] = RECT{client.right - barWidth, secondDown.from, client.right, secondDown.to};
  for (int id = 0; id < 4; ++id) RebuildBar(grid, id, barAreas[id]);
  UpdateGridScrollBars(TRUE, FALSE, grid);
}

void UpdateGridScrollBars(BOOL setRanges, BOOL redraw, Grid* grid) {
  if (grid == nullptr) return;
  if (setRanges) {
    for (ControlWin* bar : grid->scrollBars) {
      if (bar != nullptr && bar->control != nullptr)
        SetScrollRange(bar->control, SB_CTL, 0, kPaneScrollRange, FALSE);
    }
  }
  // Each bar follows the header pane it scrolls; the second of an axis only while the axis is split.
  const GridPane* followed[4] = {grid->columnHeaders[0],
                                 grid->columnSplit != 0 ? grid->columnHeaders[1] : nullptr,
                                 grid->rowHeaders[0], grid->rowSplit != 0 ? grid->rowHeaders[1] : nullptr};
  for (int id = 0; id < 4; ++id) {
    const ControlWin* bar = grid->scrollBars[id];
    if (bar == nullptr || bar->control == nullptr || followed[id] == nullptr || followed[id]->axis == nullptr)
      continue;
    SetScrollPos(bar->control, SB_CTL, PaneScrollPosition(*followed[id]), redraw);
  }
}

void SetGridPrintMode(BOOL on, Grid* grid) {
  if (grid == nullptr) return;
  grid->flags = static_cast<WORD>(on ? grid->flags | kGridPrintMode : grid->flags & ~kGridPrintMode);
}

void PrintGrid(HDC dc, Grid* grid) {
  if (grid == nullptr || dc == nullptr) return;
  SetGridPrintMode(TRUE, grid);
  grid->PaintWin(dc, kWholePrintArea);
  SetGridPrintMode(FALSE, grid);
}
