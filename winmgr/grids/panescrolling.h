// Scrolling a grid pane by whole items of its axis (rows down a vertical pane, columns across a
// horizontal one): the pane's first visible item moves, the pixels already drawn move with it, the
// pane's two header panes move by the same offset and only the exposed strip is painted. A pane's
// scroll bar runs from 0 to 100, a thumb position being a percentage of the axis's items.
#pragma once

#include "winmgr/grids/grid.h"

// The range of a grid pane's scroll bars.
inline constexpr int kPaneScrollRange = 100;

// An item's size in pixels.
int ItemPixels(const ValueItem& item);
// The extent of the item at the position along the pane's axis, in pixels: a row part's rows all
// have its row height; 0 for a hidden item or none.
int PaneItemExtent(const GridPane& pane, const VPos& at);
// The pane's extent along its axis, in pixels.
int PaneVisibleExtent(const GridPane& pane);
// A scroll message's code (SB_LINEUP .. SB_THUMBTRACK; higher codes do nothing) and thumb position
// (0 to 100) applied to the pane: 1 when it moved, 0 when not or when its grid refuses to scroll now.
int ScrollGridPane(WORD code, WORD thumb, GridPane* pane);
// Moves a header pane's pixels and items by the offset; with update, the window is updated at once.
// Nothing for a pane without a width or a height.
void ScrollHeaderPane(int dx, int dy, BOOL update, GridPane* header);
// After the pane was given another size: when it now reaches past its axis's last item (its far end
// would stay bare) it goes back to show the last page whole. 1 when its first item moved.
int FitPaneToAxisEnd(GridPane* pane);
// Where the pane's scroll thumb stands: the first visible item's share of the axis's items, 0 to 100.
int PaneScrollPosition(const GridPane& pane);
