// Summary headings. Lengths along the axis are kept as a start and an end so that one routine serves
// an axis across (x) and one down (y).
#include "winmgr/grids/summaryheadings.h"

#include <algorithm>

#include "datamgr/grids/gridservices.h"
#include "gdi.h"
#include "user.h"
#include "winmgr/grids/axisiterator.h"
#include "winmgr/grids/griditems.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/grids/windowobjects.h"
#include "winmgr/objects/drawcache.h"

namespace {

// Returns a reference into the rectangle, so callers can assign or add to the edge along the axis
// without asking which way it runs.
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
  // The condition reads as (totals not shown, or alone) ? 2 : 1. DrawSummaryHeading compares the
  // result with the item's own line count to decide whether the text is held to the visible part.
  return !IsTotalsItemShown(*nested) || alone ? WORD{2} : WORD{1};
}

// Draws along the cell's leading edge: the left one when the axis runs across, the top one when it
// runs down. The pen is a stock object, so it is only deselected.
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

const CompositeAxisPosition* AsPlace(const VPos* at) {
  return dynamic_cast<const CompositeAxisPosition*>(at);
}

// The summary item the place stands under: its innermost item when that is one.
const ValueItem* SummaryOf(const VPos& place) {
  // Level 0 is the innermost level. A place past the end has no item to ask for, so it yields
  // null, which also ends the loops that compare summaries.
  const ValueItem* item = place.IsAtEnd() ? nullptr : PlaceItemAt(place, 0);
  return item != nullptr && (item->flags & kItemSummary) != 0 ? item : nullptr;
}

// Walks the places under one summary item for DrawSummaryHeading. It owns the start position it is
// given and steps it, but only refers to the pane and the summary item, which must outlive it.
class PlaceWalk : public SubHeadingWalk {
 public:
  PlaceWalk(const GridPane& pane, const ValueItem& summary, VPos* start, LONG offset)
      : pane_(pane), summary_(summary), at_(start), offset_(offset) {}
  const ValueItem* Current() const override {
    // The run ends when the innermost item is no longer this same summary object, compared by
    // address. The sub-heading itself is the item one level out.
    return SummaryOf(*at_) == &summary_ ? PlaceItemAt(*at_, 1) : nullptr;
  }
  LONG Extent() const override { return PlaceExtent(*at_) * GetTwipsPerPixel(); }
  BOOL AtLastLine() const override { return at_->IsAtLast(); }
  BOOL PastLastVisible() const override {
    // PaintSummaryHeadings moves the pane's last visible place on before it draws a run, so the
    // comparison uses the current paint's value.
    return pane_.lastVisible != nullptr && at_->PositionGreater(*pane_.lastVisible) ? TRUE : FALSE;
  }
  void Step() override { at_->StepNext(); }
  LONG Offset() const override { return offset_; }

 private:
  const GridPane& pane_;
  const ValueItem& summary_;
  std::unique_ptr<VPos> at_;
  LONG offset_;
};

// How much of the summary cell of the place lies before it: the extents of the places before it
// under the same summary item.
LONG RunBefore(const VPos& place) {
  // Steps a copy back until the summary changes or the axis begins. If a run has three places of
  // 40 pixels and the pane starts on the third, the result is 80.
  const ValueItem* summary = SummaryOf(place);
  const std::unique_ptr<VPos> back(place.ClonePosition());
  LONG before = 0;
  while (back != nullptr && summary != nullptr && !back->AtFirst()) {
    back->StepPrev();
    if (SummaryOf(*back) != summary) break;
    before += PlaceExtent(*back);
  }
  return before;
}

void KeepLastVisible(GridPane* pane, const VPos& place) {
  // Cloned first, so a failed clone keeps the previous last visible place. The pane owns the copy.
  VPos* kept = place.ClonePosition();
  if (kept == nullptr) return;
  delete pane->lastVisible;
  pane->lastVisible = kept;
}

}  // namespace

const ValueItem* PlaceItemAt(const VPos& place, WORD level) {
  const CompositeAxisPosition* at = AsPlace(&place);
  const CompositeAxisPart* axis = at != nullptr ? at->Axis() : nullptr;
  // Both limits matter: the axis may have fewer levels than the layout has slots, and the arrays
  // must not be read beyond their slots.
  if (axis == nullptr || level >= axis->levelCount || level >= RPartLayout::kSlots) return nullptr;
  const RTablePart* part = axis->layout.entries[level].part;
  const PartPosition* entry = at->entries[level].position;
  if (part == nullptr || entry == nullptr || entry->node == nullptr) return nullptr;
  return part->ItemAt(*entry);
}

LONG PlaceExtent(const VPos& place) {
  const ValueItem* item = PlaceItemAt(place, 0);
  return item != nullptr ? ItemPixels(*item) : 0;
}

// Keeps references to the pane, the summary item and the start position, so the object must not
// outlive them. The painting loop builds one for each run from locals of the same pass.
CrosstabSummaryHeading::CrosstabSummaryHeading(const GridPane& pane, const ValueItem& summary,
                                               const VPos& start, LONG offset, LONG line)
    : pane_(pane), summary_(summary), start_(start), offset_(offset), line_(line) {}

WORD CrosstabSummaryHeading::LineCount() const {
  const CompositeAxisPosition* at = AsPlace(&start_);
  return at != nullptr && at->Axis() != nullptr && at->Axis()->levelCount > 1 ? WORD{2} : WORD{1};
}

WORD CrosstabSummaryHeading::HeadingFlags() const {
  return summary_.flags & kSummaryHeadingToLastLine;
}

// The position passed in is not used: the walk begins at the start of the run. Cloning leaves that
// start unmoved; without memory the result is null and only the first line is drawn.
std::unique_ptr<SubHeadingWalk> CrosstabSummaryHeading::WalkFrom(const VPos*) {
  VPos* start = start_.ClonePosition();
  if (start == nullptr) return nullptr;
  return std::make_unique<PlaceWalk>(pane_, summary_, start, offset_);
}

BOOL PaintSummaryHeadings(HDC dc, GridPane* pane) {
  Grid* grid = pane != nullptr ? pane->OwnerGrid() : nullptr;
  const auto* axis = pane != nullptr ? dynamic_cast<const CompositeAxisPart*>(pane->axis) : nullptr;
  // FALSE means nothing was drawn: the pane has no nested axis, or its first visible place does
  // not stand under a summary item.
  if (grid == nullptr || axis == nullptr || dc == nullptr || AsPlace(pane->firstVisible) == nullptr ||
      SummaryOf(*pane->firstVisible) == nullptr)
    return FALSE;
  const BOOL across = pane->across;
  const LONG extent = across ? pane->rect.right - pane->rect.left : pane->rect.bottom - pane->rect.top;
  const LONG thickness = across ? pane->rect.bottom - pane->rect.top : pane->rect.right - pane->rect.left;
  const std::unique_ptr<VPos> walk(pane->firstVisible->ClonePosition());
  if (walk == nullptr) return TRUE;
  // Styles give their fonts in twips: the pane is drawn on a DC mapped to them.
  const int twips = GetTwipsPerPixel() > 0 ? GetTwipsPerPixel() : 1;
  const int saved = SaveDC(dc);
  // The mode has to be set before the extents, which have no effect in a fixed mapping mode. One
  // pixel then spans `twips` logical units, so pixel rectangles multiplied by twips land on the
  // same pixels.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, twips, twips, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
  const GridTextDrawing drawing{dc, nullptr, twips};
  const auto inTwips = [twips](RECT rect) {
    return RECT{rect.left * twips, rect.top * twips, rect.right * twips, rect.bottom * twips};
  };
  // leading is where the summary cell really begins, negative when the pane's edge cuts it; at is
  // where its visible part begins. They differ only for the first run.
  LONG leading = -RunBefore(*walk);
  LONG at = 0;
  while (!walk->IsAtEnd() && at < extent) {
    const ValueItem* summary = SummaryOf(*walk);
    if (summary == nullptr) break;
    const std::unique_ptr<VPos> runStart(walk->ClonePosition());
    if (runStart == nullptr) break;
    LONG end = at;
    // Takes the run's places until it changes or the pane is full. A place cut by the far edge
    // still counts as the last visible one, which is noted before the walk steps off it.
    while (!walk->IsAtEnd() && SummaryOf(*walk) == summary && end < extent) {
      end += PlaceExtent(*walk);
      KeepLastVisible(pane, *walk);
      walk->StepNext();
    }
    // The cell reaches as far as its run does, whether or not the pane shows it all.
    for (std::unique_ptr<VPos> on(walk->ClonePosition()); on != nullptr && SummaryOf(*on) == summary;
         on->StepNext())
      end += PlaceExtent(*on);
    // With 80 pixels of the run before the pane and 40 in it, the cell runs from -80 to 40, and
    // the offset of 80 puts the first sub-heading back at 0.
    const RECT cell = inTwips(across ? RECT{leading, 0, end, thickness} : RECT{0, leading, thickness, end});
    // Halved in pixels before scaling, so the line ends on a whole pixel: a thickness of 41 gives
    // 20 pixels, or 300 twips at 15 per pixel.
    CrosstabSummaryHeading item(*pane, *summary, *runStart, (at - leading) * twips, thickness / 2 * twips);
    // Measured with a pixel of 1 because the pane's rectangle is in pixels; the areas are shifted
    // and turned into twips below.
    SummaryHeadingArea area = MeasureSummaryHeadingArea(*grid, *pane, summary->flags, 1);
    // The pane paints from its own corner.
    OffsetRect(&area.visible, -pane->rect.left, -pane->rect.top);
    OffsetRect(&area.clip, -pane->rect.left, -pane->rect.top);
    area.visible = inTwips(area.visible);
    area.clip = inTwips(area.clip);
    DrawSummaryHeading(drawing, cell, area, item, *summary, grid->headingStyle);
    leading = end;
    at = end;
  }
  // The pane's DC is gone after this paint: the cache must not take what it selected for still there.
  ClearDrawCache(dc, nullptr, nullptr);
  // Brings back the caller's mapping and selected objects after the last run.
  RestoreDC(dc, saved);
  return TRUE;
}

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
  // Without the flag, sub-headings are also held to the grid's rectangle. When the two areas do
  // not meet, the clip becomes empty.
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
  // first keeps the cell's full length because the sub-headings are placed from it; only this copy
  // is narrowed. A cell from -80 to 120 in a visible area of 0 to 100 has its text laid out in 0
  // to 100, so it stays in sight while the cell is scrolled.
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
  // Skips the part of the cell that lies before the walk's first place.
  StartOf(running, across) += walk->Offset();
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
    // On screen the walk stops at the nearer of the cell's end and the clip's end; in print mode
    // it runs until the walk has no more sub-headings.
    if (!area.printing && StartOf(running, across) >= end) break;
    if (!area.printing && area.scrollBars && walk->PastLastVisible()) break;
    EndOf(running, across) = StartOf(running, across) + std::max<LONG>(0, walk->Extent());
    // The axis's last line is drawn whatever its extent or the clip, and the loop ends there
    // instead of stepping past the end.
    if (toLastLine && walk->AtLastLine()) {
      DrawHeadingText(drawing, running, *sub, fallback);
      break;
    }
    if (EndOf(running, across) - StartOf(running, across) < 1) {
      // A sub-heading without extent is not drawn but remembered. With extents of 40, 0 and 40,
      // the third gets a separator at its leading edge.
      separatorDue = true;
    } else if (area.printing || EndOf(running, across) > clipStart) {
      // A sub-heading that ends at or before the clip's start is skipped, yet the position below
      // still advances, and a separator that is due waits for the next one drawn.
      DrawHeadingText(drawing, running, *sub, fallback);
      // Clearing the flag records on the walk that at least one sub-heading was drawn here.
      walk->flags = static_cast<WORD>(walk->flags & ~kSubHeadingNotDrawn);
      if (separatorDue) DrawSeparator(drawing.dc, running, across);
      separatorDue = false;
    }
    // The next sub-heading starts where this one ended, drawn or not, which keeps the later ones
    // in line with their places.
    StartOf(running, across) = EndOf(running, across);
    walk->Step();
  }
}
