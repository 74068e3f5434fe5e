// The Print Setup of a worksheet or crosstab view: the printer settings its view record keeps, the
// page following them and the grid laid out again.
#pragma once

#include "winmgr/grids/grid.h"

// With `newDefault` or a settings block the view takes the block (the one it held before is freed:
// nothing else refers to it); else the Print Setup dialog runs over the view's own settings. Once
// set up, a new default printer brings every view's settings up to it, else the current view's page
// follows its settings; the panes are laid out again. A grid in preview leaves it for the set-up
// and enters it again afterwards. 1 when set up, 0 when cancelled or without a current view.
int GridPrinterSetup(BOOL newDefault, HGLOBAL devMode, Grid* grid);
