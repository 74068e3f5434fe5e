// Moving a whole panel in design mode: a repeating panel or a summary band follows the mouse as a
// hatched outline kept inside the area it may lie in, the view scrolls under it when the pointer
// leaves the pane, and the release hands the outline to the panel (designmouse.h commits it).
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "wintypes.h"

// TrackPanelMove's phases: the press, a move, the release and an auto-scroll tick.
inline constexpr WORD kPanelMoveStart = 1;
inline constexpr WORD kPanelMoveDrag = 2;
inline constexpr WORD kPanelMoveEnd = 4;
inline constexpr WORD kPanelMoveScroll = 8;

// True for the panels a press with Ctrl moves whole: a repeating panel (its record line or the
// whole of it) and a summary band.
bool PanelMovesWhole(const PanelPlacement& placement);

// The area a panel may be moved in: a repeating panel inside another keeps to the parent's record
// line, one of the main layout to the label content of the first page; any other panel to the
// view's content.
LongRect GetPanelDragBounds(const PanelPlacement& placement);

// The panel-move tracker, at the view-DC point. Phase 1 takes the bounds (a summary band keeps to
// its side of the record line), the anchor and the panel's rectangle as the outline and draws it;
// phase 2 moves the outline by the mouse since the anchor within the bounds; phase 8 scrolls the
// pane a line toward a pointer beyond the client area while the outline can still go that way and
// moves the outline with the scroll; phase 4 takes the outline off and answers its last place
// (DragOutline). Other phases answer null.
const LongRect* TrackPanelMove(HWND pane, const PanelPlacement& placement, POINT dcPoint, WORD phase);

// A record line being moved becomes its whole repeating panel: the line's outline is taken off
// before the highlight moves to the whole panel (whose repaint would leave it half drawn), the
// selection is cleared and the outline becomes the whole panel's, the anchor kept.
void MoveWholeRepeatingPanel(PanelPlacement* placement);
