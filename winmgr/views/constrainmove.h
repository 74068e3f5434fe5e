// Moving an object's rectangle in design mode: by the distance asked, then, within bounds, with its
// top-left corner on the design grid while the view snaps to it and back inside the bounds. The
// objects reach it through the view calls the panels install (ObjectConstrainMove).
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// Moves the rectangle by (*dx, *dy), which become the distance it moved. With bounds the moved
// top-left corner goes to the nearest grid line (SnapToGrid) unless the rectangle already touches
// the bound on the side it moves toward; then the move is held so that the rectangle stays inside
// the bounds on each axis on which they have an extent (its left and top edges win when it is wider
// or higher than they are). While objects move between panels the rectangle is then pushed inside
// the panel holding its centre; the distances stay those of the bounds.
void ConstrainObjectMove(LongRect* rect, LONG* dx, LONG* dy, const LongRect* bounds);
// The same for callers that keep no distances.
void ConstrainObjectMove(LongRect* rect, LONG dx, LONG dy, const LongRect* bounds);
