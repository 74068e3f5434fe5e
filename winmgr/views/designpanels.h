// Panels in design mode: finding a panel by its border or an edge to drag, the highlighted panel as
// the design commands take it, and the panel commands (panel labels, Add Header, Add Footer, Show
// Title Page). The design press (the mouse side) asks these; the commands come from the design
// message handler.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "winmgr/views/viewunits.h"
#include "wintypes.h"

// How far from a panel's edge a press still takes the edge (pixels), and from its border a press
// still takes the panel.
inline constexpr int kPanelEdgePixels = 4;
inline constexpr int kPanelBorderPixels = 5;
// The height Add Header and Add Footer give an empty area: 500 twips.
inline constexpr LONG kAddedAreaHeight = 8000;
// FindPanelEdgeAtPoint's answers.
inline constexpr WORD kPanelEdgeTop = 1;
inline constexpr WORD kPanelEdgeBottom = 2;
inline constexpr WORD kPanelEdgeLeft = 4;
inline constexpr WORD kPanelEdgeRight = 8;

// Widens the rectangle by dx and dy on each side; a narrowing beyond half its width (or height)
// leaves both edges at its middle.
void InflateViewRect(LongRect* rect, LONG dx, LONG dy);
// 1 when the point lies inside the rectangle, edges included.
WORD PointInViewRect(const LongRect& rect, LONG x, LONG y);
// 1 when the point lies within five pixels (at the view's zoom) of the rectangle's border, either
// side of it.
WORD PointNearRectBorder(const LongRect& rect, LONG x, LONG y);
// The panel whose border lies near the view point, searched from the panel before previous (1-based;
// 0 from the last) toward the first: its number (1-based), 0 none; its rectangle into DragBounds and
// its placement into *out. A second press at the same place, with the number found, gives the next.
WORD CyclePanelAtPoint(ViewPoint point, PanelPlacement* out, WORD previous);
// The edge of the highlighted panel (in a form: of its layout's record line) within four pixels of
// the view-DC point: kPanelEdgeTop, Bottom, Left or Right, 0 none; also into PanelEdgeHit.
WORD FindPanelEdgeAtPoint(POINT dcPoint);
// How far the highlighted panel shows from its stored place (at a record instance while data is
// shown in design); 0, 0 without one.
ViewPoint HighlightShift();
// The highlighted panel's number (1-based) and placement, 0 none; with highlight and none
// highlighted, the panel of the current placement is highlighted first.
WORD GetFocusItem(PanelPlacement* out, BOOL highlight);

// The panel commands this file answers: TRUE when the id is one of them.
BOOL RunDesignPanelCommand(HWND pane, UINT id);
// Add Header (footer FALSE) or Add Footer: an empty area gets 500 twips and is highlighted; an area
// with a height is taken away with the objects placed in it. The title page's areas while the
// design shows the title page. TRUE when the area now has a height.
BOOL ToggleHeaderOrFooter(BOOL footer);
// Show Title Page flipped; the first time, the title page's areas start as copies of the page's.
void ToggleTitlePage();
