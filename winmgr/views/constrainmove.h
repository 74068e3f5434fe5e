// Moving an object's rectangle in design mode: by the distance asked, then, within bounds, onto the
// design grid while the view snaps to it and back inside the bounds. The objects reach it through
// the view calls the panels install (ObjectConstrainMove).
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// Moves the rectangle by (dx, dy). With bounds, its top-left corner then goes to the nearest line of
// the current view's design grid (counted from the bounds' top-left) while the view snaps to the
// grid, and the rectangle is shifted back inside the bounds along each axis on which they have an
// extent (its left and top edges win when it is wider or higher than they are).
void ConstrainObjectMove(LongRect* rect, LONG dx, LONG dy, const LongRect* bounds);
