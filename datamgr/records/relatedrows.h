// The view's related-rows set: the rows of the joined tables related to one record (the anchor), kept
// while the view stays on the same records of the tables on the join path.
#pragma once

#include "wintypes.h"

// Whether the current view's layout has parts below its root (parts that show joined tables' rows).
// The view windows install it; without one no view has such parts and no related-rows set is made.
using LayoutPartsBelowRootProc = BOOL (*)();
// Answers the previous one.
LayoutPartsBelowRootProc SetLayoutPartsBelowRoot(LayoutPartsBelowRootProc proc);
