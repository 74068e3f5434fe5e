// Summary headings. Lengths along the axis are kept as a start and an end so that one routine serves
// an axis across (x) and one down (y).
#include "winmgr/grids/summaryheadings.h"

#include <algorithm>

#include "datamgr/grids/gridservices.h"
#include "gdi.h"
#include "user.h"
#include "winmgr/grids/axisiterator.h"
#include "winmgr/grids/griditems.h"

namespace {

LONG& StartOf(RECT& rect, BOOL across) {
  return across ? rect.left : rect.top;
}

LONG& EndOf(RECT& rect, BOOL across) {
  return across ? rect.right : rect.bottom;
}

LONG StartOf(const RECT& rect, BOOL across) {
  return across ? rect.left : rect.top;
}

LONG EndOf(const RECT& rect, BOOL across) {
  return across ? rect.right : rect.bottom;
}

// An axis whose first level holds only its totals item shows it as a line of its own.
WORD HeadingLinesOf(const DocPartBase* axis) {
  const auto* nested = dynamic_cast<const CompositeAxisPart*>(axis);
  if (nested == nullptr || !HasTotalsItem(*nested)) return 1;
  const RTablePart* first = nested->levelCount > 0 ? nested->layout.entries[0].part : nullptr;
  const bool alone = first != nullptr && first->ItemCount() == 1;
  return !IsTotalsItemShown(*nested) || alone ? WORD{2} : WORD{1};
}

void DrawSeparator(HDC dc, const RECT& cell, BOOL across) {
  const HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  if (across) {
    MoveToEx(dc, cell.left, cell.top, nullptr);
    LineTo(dc, cell.left, cell.bottom);
  } else {
    MoveToEx(dc, cell.left, cell.top, nullptr);
    LineTo(dc, cell.right, cell.top);
  }
  SelectObject(dc, pen);
}

}  // namespace

SummaryHeadingArea MeasureSummaryHeadingArea(const Grid& grid, const GridPane& pane, WORD itemFlags,
                                             int pixel) {
  SummaryHeadingArea area;
  area.across = pane.axis != nullptr && pane.axis == grid.axisParts[0] ? TRUE : FALSE;
  area.printing = (grid.flags & kGridPrintMode) != 0 ? TRUE : FALSE;
  area.scrollBars = grid.ownScrollBars != 0 ? TRUE : FALSE;
  area.visible = pane.rect;
  if (area.scrollBars) {
    if (area.across)
      area.visible.right -= static_cast<LONG>(grid.vScrollWidth) * pixel;
    else
      area.visible.bottom -= static_cast<LONG>(grid.hScrollHeight) * pixel;
  }
  area.clip = area.visible;
  if ((itemFlags & kSummaryHeadingToLastLine) == 0) {
    const RECT client = grid.rect;
    if (IntersectRect(&area.clip, &area.visible, &client) == 0) area.clip = RECT{};
  }
  area.headingLines = HeadingLinesOf(pane.axis);
  area.firstVisible = pane.firstVisible;
  return area;
}

void DrawSummaryHeading(const GridTextDrawing& drawing, const RECT& cell, const SummaryHeadingArea& area,
                        SummaryHeadingItem& item, const ValueItem& heading, const RTextStyle& fallback) {
  const BOOL across = area.across;
  RECT first = cell;
  if (across)
    first.bottom = first.top + item.LineSize(0);
  else
    first.right = first.left + item.LineSize(0) - drawing.pixel;
  const WORD lines = item.LineCount();
  RECT drawn = first;
  if (area.headingLines < lines) {
    StartOf(drawn, across) = std::max(StartOf(drawn, across), StartOf(area.visible, across));
    EndOf(drawn, across) = std::min(EndOf(drawn, across), EndOf(area.visible, across));
  }
  DrawHeadingText(drawing, drawn, heading, fallback);
  if (lines < 2) return;
  const BOOL toLastLine = (item.HeadingFlags() & kSummaryHeadingToLastLine) != 0 ? TRUE : FALSE;
  const std::unique_ptr<SubHeadingWalk> walk = item.WalkFrom(area.firstVisible);
  if (walk == nullptr) return;
  RECT running = first;
  if (across) {
    running.top = first.bottom;
    running.bottom = running.top + item.LineSize(1);
  } else {
    running.left = first.right;
    running.right = running.left + item.LineSize(1);
  }
  const LONG end = std::min(EndOf(first, across), EndOf(area.clip, across));
  const LONG clipStart = StartOf(area.clip, across);
  bool separatorDue = false;
  while (const ValueItem* sub = walk->Current()) {
    if (!area.printing && StartOf(running, across) >= end) break;
    if (!area.printing && area.scrollBars && walk->PastLastVisible()) break;
    EndOf(running, across) = StartOf(running, across) + std::max<LONG>(0, walk->Extent());
    if (toLastLine && walk->AtLastLine()) {
      DrawHeadingText(drawing, running, *sub, fallback);
      break;
    }
    if (EndOf(running, across) - StartOf(running, across) < 1) {
      separatorDue = true;
    } else if (area.printing || EndOf(running, across) > clipStart) {
      DrawHeadingText(drawing, running, *sub, fallback);
      walk->flags = static_cast<WORD>(walk->flags & ~kSubHeadingNotDrawn);
      if (separatorDue) DrawSeparator(drawing.dc, running, across);
      separatorDue = false;
    }
    StartOf(running, across) = EndOf(running, across);
    walk->Step();
  }
}
