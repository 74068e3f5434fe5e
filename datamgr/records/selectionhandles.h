// The selection handles of the current view's selected objects, drawn by the view's painting pass in
// design mode through a per-object callback.
#pragma once

#include "wintypes.h"

// The panel kind of the record body.
inline constexpr WORD kPanelKindRecordBody = 16;

// The object whose handles a redraw pass is for (1-based), 0 for all; 0 outside a pass.
extern WORD HandleRedrawTarget;

// The callback for the object with the index in the current view's current page: a selected object
// gets message 11 when the target is 0 or its index, except objects of the record body while the body
// is drawn per record instance (their selection shows inverted). 1.
WORD DrawSelectedObjectHandles(WORD index, void* context);
