// Sizing a panel by one of its edges in design mode: a press on an edge of the highlighted panel
// (Ctrl, or the selection tool's press order) takes that edge, the panel's outline follows the
// pointer along the edge's direction only, the pane scrolls under an edge dragged out of sight, and
// the release hands the outline to the panel (SetPanelRect).
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "wintypes.h"

// The dragged edge never comes nearer its opposite edge than this many pixels.
inline constexpr int kPanelEdgeMinimumPixels = 8;

// The edge tracker over the design state (DragPanel, PanelEdgeHit, DragOutline, DragBounds), at the
// view-DC point, by the phases of TrackPanelMove (panelmove.h): the start draws the outline (taken
// before into DragOutline, its limits in DragBounds); a move puts the dragged edge at the point,
// refused (null) while the point lies outside the client area across the edge; a scroll tick
// scrolls a line toward a dragged edge out of sight and takes the edge along, snapped to the grid;
// the end takes the outline off and answers it. Other phases answer null.
const LongRect* TrackPanelEdge(HWND pane, POINT dcPoint, WORD phase);

// The panel-size drag over a panel (state 1002): the start takes the panel into DragPanel, its
// rectangle (a page panel's as the view holds it, a layout panel's at its layout) as the outline
// and its limits: a repeating panel stays inside the panel that holds it, the page panels inside the
// page; then every phase goes to TrackPanelEdge.
const LongRect* TrackPanelSize(HWND pane, const PanelPlacement& placement, POINT dcPoint, WORD phase);
