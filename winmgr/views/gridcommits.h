// The view windows' side of the grids: the commit of a grid's current record and what else the
// grids ask of the views (winmgr/grids/gridhost.h), installed at start-up.
#pragma once

#include "wintypes.h"

struct Grid;

// Ends the grid's cell edit keeping its text (a refusal answers 0), then commits the view's current
// record as the view's own commit does (how: kCommitPerformFind, kCommitAbandonFind or 0); a record
// that left the found set lays the view out again. 1 committed or nothing to commit, 0 refused.
int CommitGridRecord(WORD reserved, WORD how, Grid* grid);
void InstallGridViewHost();
