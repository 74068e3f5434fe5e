// A panel given a new place by a design drag: a whole repeating panel moves its layout there,
// keeping its size; a record line moves its layout's edges by the record line's own change; a
// summary band dropped over another of its side takes that one's place in the band order. The page
// areas keep their places for now.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// The panel placed at the rectangle (view units) in the current view; the panel table is rebuilt.
// False when the panel is not one that can be placed.
bool SetPanelRect(const PanelPlacement& placement, const LongRect& rect);

// The summary band dropped at the rectangle moves, among the bands of its side, to the place of the
// first band sharing an edge with it across the record line (top or bottom for bands above or
// below, left or right for bands at the sides), else of the last band holding its top-left corner,
// else of the first; the panel table is rebuilt and the highlight drawn again. False when the
// placement names no band of its layout.
bool ReorderSummaryPanel(const PanelPlacement& placement, const LongRect& dropped);
