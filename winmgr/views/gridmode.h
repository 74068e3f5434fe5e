// Grid mode of a view window: a worksheet or crosstab is drawn by the grid its view record holds,
// and while it is shown (mode bit kViewModeGrid) every message of the pane goes to the grid first;
// what the grid answers 0 the view window handles itself (HandleGridMessage, modehandlers.h). The
// window sends itself kGridModeCommand (on with lParam 1, off with 0) as such a view is shown and
// left; the grid hands it back here.
#pragma once

#include "wintypes.h"

struct Grid;

// On: 100 %, the pane's own scroll bars hidden (the grid has its own) and, in plain browse, the
// grid object (1) current in the view's main layout. Off: no object current.
void SetGridModeState(BOOL on, Grid* grid);
// Nothing (0) unless a view state is current and the grid has both axes and its data part; else
// the view counts as laid out.
int ReloadGridRecord(Grid* grid);
