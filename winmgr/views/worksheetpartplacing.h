// The worksheet part of a new worksheet: the view's grid over the chosen fields and the embedded grid
// object that shows it in the record body.
#pragma once

#include "wintypes.h"

// The current view's grid over the fields (in the current window's pane; a grid the view had is
// deleted first) and an embedded grid object holding it in the main layout's record body, selected
// alone. The object's index, 0 when the kind refused it: the view then keeps the grid without one.
WORD PlaceWorksheetPart(const DWORD* fields, WORD count);
// Installs it as the assistants' worksheet builder.
void InstallWorksheetPartPlacing();
