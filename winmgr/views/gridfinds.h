// Find in a worksheet or crosstab: Find, Find Again, Find Special, Enter and Show All carried out on
// the grid of the current view. A crosstab is searched as a plain record list of its headings; its own
// definition is kept meanwhile and put back once the find is performed or given up.
#pragma once

#include "wintypes.h"

struct Grid;

// The find command (Enter, Find, Find Again, Find Special, Show All and their second forms) on the
// grid: 0, nothing done, when the cell editor will not end its edit; else 1. Enter outside find mode
// only commits the record. A performed find, Show All and a new request lay the view out again and
// put the grid's record axes back on their first record; the icon bars, the find bar and the status
// bar follow the mode.
int HandleGridFindCommand(WORD command, Grid* grid);
// Each record axis, rows first, is read again from its first record, which its panes show first and
// make current and anchor; the selection and the current cell are cleared.
void ResetGridAxes(Grid* grid);
// The grid's definition kept as it stands (replacing one kept before) until a find on it is over: 1,
// 0 without memory.
int SaveGridSpecForFind(Grid* grid);
// The definition kept for a find put back on the grid and let go, its panes on the axes it gives;
// nothing when none is kept.
void AttachKeptGridSpec(Grid* grid);
