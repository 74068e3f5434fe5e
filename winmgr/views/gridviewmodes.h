// A grid view going into another view mode (preview, design) and back to plain browse, and the
// reload of what a grid shows from its record set.
#pragma once

#include "winmgr/grids/grid.h"

// Leaves the mode in force first (no restore) and ends a cell edit; the grid's scroll-bar windows go
// (their objects stay); the grid takes the mode, the view is laid out again in browse and its own
// scroll bars are shown. With enter the view state's mode gains the bits, its scale becomes the
// scale table's second entry and the menus follow. The view's scroll position goes to 0. Nothing
// when the mode is in force already (0); else 1.
int SetGridViewMode(WORD mode, BOOL enter, Grid* grid);
// With restore the view goes back to browse at 100 %: laid out again, the grid's record reloaded, the
// view's own scroll bars hidden, the panes and the grid's bars laid out, the window repainted, the
// menus switched back and the frame told (WM_COMMAND 1540, lParam 1). Always: the view's scroll
// position 0 and the grid in no mode.
void ExitGridViewMode(BOOL restore, Grid* grid);

// How the current row's record is read again: 0 when read, else the engine's status
// (kEngineBusy while another user holds it).
using GridRecordReader = SHORT (*)(BYTE* record);
// Installs the reader (null: the main table's record read again); answers the previous one.
GridRecordReader SetGridRecordReader(GridRecordReader reader);
// How the view's record set is made again: nonzero when made.
using GridRecordSetRefresher = int (*)();
// Installs the refresher (null: the current view's set rebuilt); answers the previous one.
GridRecordSetRefresher SetGridRecordSetRefresher(GridRecordSetRefresher refresher);
// Reloads the grid from its record set: the set is made again (the view counting as a fixed copy of
// the data meanwhile), the current row's record read again (a busy record asks Retry or Cancel; any
// other failure is reported once and the grid keeps no current cell), both axes' nested levels
// measured again (recomputed with level), with reset the selection and current cell cleared, the
// header panes put on their axes' first items, the panes laid out (not in preview) and the window
// repainted. 1, or 0 when the read was given up.
int RefreshGrid(WORD level, WORD reset, Grid* grid);
