// A summary item's heading in a crosstab's header pane: its own line over the whole cell, then the
// line of the sub-headings it stands over, each as long as its extent along the axis. The crosstab's
// summary items tell how many lines they have and walk their sub-headings; this file draws them.
#pragma once

#include <memory>

#include "datamgr/grids/gridparts.h"
#include "winmgr/grids/celltext.h"
#include "winmgr/grids/grid.h"
#include "wintypes.h"

// A summary item's flag: its heading is bounded only by its pane (not by the grid's client area),
// and of its sub-headings only its last line's is drawn.
inline constexpr WORD kSummaryHeadingToLastLine = 0x0800;
// The walk's flag word: set while the sub-heading the walk stands on has not been drawn.
inline constexpr WORD kSubHeadingNotDrawn = 0x1000;

// A walk over a summary item's sub-headings, from the pane's first visible position.
class SubHeadingWalk {
 public:
  SubHeadingWalk() = default;
  SubHeadingWalk(const SubHeadingWalk&) = delete;
  SubHeadingWalk& operator=(const SubHeadingWalk&) = delete;
  virtual ~SubHeadingWalk() = default;
  // The sub-heading the walk stands on; null past the last.
  virtual const ValueItem* Current() const = 0;
  // Its extent along the axis in logical units (a negative one counts as none).
  virtual LONG Extent() const = 0;
  // Whether the summary item's last line is where the walk stands.
  virtual BOOL AtLastLine() const = 0;
  // Whether the walk has passed the pane's last visible position.
  virtual BOOL PastLastVisible() const = 0;
  virtual void Step() = 0;
  // How far the walk's first sub-heading lies from the start of the summary cell (logical units):
  // the part of a cell begun before the pane that the walk does not pass over.
  virtual LONG Offset() const { return 0; }
  WORD flags = kSubHeadingNotDrawn;
};

// What a summary item tells its heading drawing.
class SummaryHeadingItem {
 public:
  SummaryHeadingItem() = default;
  SummaryHeadingItem(const SummaryHeadingItem&) = delete;
  SummaryHeadingItem& operator=(const SummaryHeadingItem&) = delete;
  virtual ~SummaryHeadingItem() = default;
  virtual WORD LineCount() const = 0;
  virtual WORD HeadingFlags() const = 0;
  // A line's size across the axis (logical units): line 0 the item's own, 1 its sub-headings'.
  virtual LONG LineSize(WORD line) const = 0;
  // A walk from the position (set to the item's last line first with kSummaryHeadingToLastLine);
  // null when none can be made.
  virtual std::unique_ptr<SubHeadingWalk> WalkFrom(const VPos* firstVisible) = 0;
};

// Where a summary heading may be drawn, in the DC's logical units: the pane's visible area (less its
// scroll bar), the area drawing is clipped to, and how many heading lines the axis shows.
struct SummaryHeadingArea {
  BOOL across = FALSE;    // the grid's first axis: its headings run across
  BOOL printing = FALSE;  // no bound along the axis
  BOOL scrollBars = FALSE;
  RECT visible{};
  RECT clip{};
  WORD headingLines = 1;
  const VPos* firstVisible = nullptr;
};

// The area of the pane's summary headings (pixel: logical units a device pixel is).
SummaryHeadingArea MeasureSummaryHeadingArea(const Grid& grid, const GridPane& pane, WORD itemFlags,
                                             int pixel);
// The summary item's heading in the cell: `heading`'s text on its own line, then its sub-headings.
void DrawSummaryHeading(const GridTextDrawing& drawing, const RECT& cell, const SummaryHeadingArea& area,
                        SummaryHeadingItem& item, const ValueItem& heading, const RTextStyle& fallback);

// The summary item of a crosstab's nested axis over the run of places it heads in a heading pane: its
// own line, then, one level out, the item of each place of the run, as long as the place.
class CrosstabSummaryHeading : public SummaryHeadingItem {
 public:
  // From the run's first place in sight; `offset` the part of the run before it (pane pixels), `line`
  // the size of one heading line.
  CrosstabSummaryHeading(const GridPane& pane, const ValueItem& summary, const VPos& start, LONG offset,
                         LONG line);
  WORD LineCount() const override;
  WORD HeadingFlags() const override;
  LONG LineSize(WORD) const override { return line_; }
  std::unique_ptr<SubHeadingWalk> WalkFrom(const VPos* firstVisible) override;

 private:
  const GridPane& pane_;
  const ValueItem& summary_;
  const VPos& start_;
  LONG offset_;
  LONG line_;
};

// The item of the place at a level of a nested axis; null when the place holds none there.
const ValueItem* PlaceItemAt(const VPos& place, WORD level);
// A place's extent in a heading pane (pixels): its innermost item's size.
LONG PlaceExtent(const VPos& place);
// A heading pane over a nested axis holding summary items: each run of places under one summary item
// drawn as that item's summary heading. FALSE, with nothing drawn, for any other pane.
BOOL PaintSummaryHeadings(HDC dc, GridPane* pane);
