// The grid a new view's parts are laid out on: the layout's extent spread over the view's body, or,
// for a form or report fitted to the window, over the screen's work area (the full screen less the
// status bar and the icon bars docked at its edges), so that the form fills the window it is shown in
// rather than the printed page.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "utils/resreader.h"
#include "winmgr/views/viewunits.h"

// The layout option word that asks for the work area.
inline constexpr int kLayoutFitsWindow = 4;

// The screen's work area, width and height in view units (through the view DC's twips).
ViewPoint GetScreenWorkAreaExtent();
// The width and height in view units of one cell of the extent (integer quotients); 0, 0 for an
// extent without width or height.
ViewPoint GetLayoutGridCell(const ViewRecord* view, const ResourceRect& extent, bool fitToWindow);
