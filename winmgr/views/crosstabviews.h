// The crosstab view the Crosstab Assistant makes: named, over its main table, shown in the current
// window. The crosstab definition it is made from describes the grid's axes; filling them with the
// records' values is the crosstab grid's, which does not draw yet, so the view shows no grid.
#pragma once

#include "datamgr/grids/crosstabdefinitions.h"
#include "wintypes.h"

// Makes and shows the view in the current window (pending changes committed first, the window back
// in its mode afterwards); takes the definition. The new view, null when there is no current window,
// the changes could not be committed or memory ran out.
HANDLE MakeCrosstabView(LPCSTR name, WORD mainTable, CrosstabDefinition* definition);
// Installs it as the Crosstab Assistant's view maker.
void InstallCrosstabViewMaker();
