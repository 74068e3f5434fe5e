// Where a dialog's control lies in its dialog: the rectangle pages, samples and slots are placed by.
#pragma once

#include "wintypes.h"

// The control's window rectangle in the parent's client coordinates; empty when the parent has no
// such control.
RECT ControlRectInClient(HWND parent, int id);
