// What the panes' mouse handling shares: whether a pane's last item is in sight, the scroll a drag
// near a pane's edge asks of the grid window, and a header drag's selection of whole lines.
#pragma once

#include "winmgr/grids/grid.h"

// AutoScrollCode's answer when the point asks for no scroll.
inline constexpr WORD kNoAutoScroll = 0xFFFF;

// Whether the header pane's last item lies wholly in sight (a pane without items: yes).
BOOL LastItemShows(const GridPane& pane);
// SB_LINEUP for a point (pane pixels along the header's axis) in the zone at the leading edge of a
// pane that can scroll back, SB_LINEDOWN in the zone at the far edge while the last item is out of
// sight, else kNoAutoScroll.
WORD AutoScrollCode(const GridPane& header, int along);
// WM_HSCROLL (across) or WM_VSCROLL with the code to the grid window, lParam the scroll bar of the
// pane's quadrant (null when the grid has none). 1 when sent.
LONG SendAutoScroll(const GridPane& pane, BOOL across, WORD code);
// The whole lines from..to of the header pane's axis (in either order) become the selection: the
// grid hears of the block (kGridSelectionChanged), which becomes the data selection, and the axis
// selection runs from..to. 1, or 0 without a grid, an axis or memory.
LONG SelectHeaderLines(const VPos* from, const VPos* to, GridPane* pane);
// Where a drop at the point (pane pixels along the header's axis) lands: the index of the item it
// goes before, the one whose middle lies beyond the point (the axis's count after the last).
// With leading, that place's leading edge in the pane's pixels too.
DWORD DropIndexAt(const GridPane& header, int along, int* leading = nullptr);
// The axis's selected items moved to stand before the item at the index (the count: at the end),
// the items between moving the other way; the selection follows them. The items keep their places
// in the part's list (only what each place holds changes), so every position held elsewhere stays
// good. FALSE when nothing is selected or the index lies inside the selection or just after it.
BOOL MoveSelectedItems(DocPartBase* axis, DWORD to);

// A hit flag of the nested headers that a dialog grid's row headers never take.
inline constexpr WORD kHeaderHitNestedZone = 0x0020;
// A dialog grid's control flags that let a press on its row headers hit: an item, a border, an item
// inside the row selection.
inline constexpr WORD kControlRowItemsHit = 0x0020;
inline constexpr WORD kControlRowBordersHit = 0x0080;
inline constexpr WORD kControlRowSelectedHit = 0x0200;
// What of a header hit counts on a dialog grid's row headers: never the near third (0x10) nor 0x20,
// an item only with kControlRowItemsHit, a border only with kControlRowBordersHit, and a lone item
// hit inside the row selection only with kControlRowSelectedHit.
WORD FilterRowHeaderHits(WORD hits, WORD controlFlags, BOOL inSelection);
// The same rule over any flag word, with its own bits for items, borders and a lone item inside the
// selection (a grid window's column headings follow its option word so).
WORD FilterHeaderHits(WORD hits, DWORD flags, DWORD itemsBit, DWORD bordersBit, DWORD selectedBit,
                      BOOL inSelection);

// The cursor a crosstab's header pane shows for the hit flags (a program cursor id, or a system
// cursor's id): the paint brush while the style painter is armed; on a border the level marker in
// the near third, the width bar across a column header (or along the far edge of a row header),
// else the height bar; the open hand over a selected item; otherwise the arrow.
WORD CrosstabHeaderCursor(WORD hits, BOOL painterArmed, BOOL across, BOOL inSelection);
