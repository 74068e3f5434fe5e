// Laying out one page of a grid pane's axis items (a printed page, or what the pane holds): the
// items that fit whole, where the next page starts, the room left over, and a group of a nested axis
// cut by the page's edge.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "winmgr/grids/grid.h"

// The mark of an item position standing for a group the page's edge cut.
inline constexpr WORD kPositionCutByPage = 0x0800;

// What one layout leaves for the next: the position the next page starts at (owned, null when the
// axis ran out), the item that did not fit in a cut group (owned, null none), and the room left
// after the last whole item (-1 when no item was whole).
struct PageLayoutState {
  PageLayoutState() = default;
  PageLayoutState(const PageLayoutState&) = delete;
  PageLayoutState& operator=(const PageLayoutState&) = delete;
  ~PageLayoutState();
  VPos* nextPage = nullptr;
  VPos* cutItem = nullptr;
  LONG unused = -1;
  LONG lastEnd = 0;  // the far end of the last whole item
};

// Lays out the pane's axis items from its first visible one across `area` (logical units; across the
// pane's width when its items run across, else down), after the header extent and one pixel: the
// cut group's item when a page cut a group (kept in the state too), else null. An empty area lays out
// nothing.
const VPos* LayoutItemsInRect(const GridPane& pane, const RECT& area, LONG headerExtent, int pixel,
                              BOOL showsTotals, PageLayoutState* state);
