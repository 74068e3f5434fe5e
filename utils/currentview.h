// What the database engine needs of the current view while it asks the user about a busy record: the
// painting of the view window held back during the question, and the view state's busy-cancel flag.
#pragma once

#include "wintypes.h"

// FALSE when no view is current.
BOOL HasCurrentView();
BOOL IsCurrentViewPaintingSuspended();
// FALSE suspends the painting of the current view window, TRUE resumes it.
void SetCurrentViewRedraw(BOOL redraw);
void SetCurrentViewBusyCancel(WORD value);
// TRUE when the current view shows its design.
BOOL IsCurrentViewInDesignMode();
