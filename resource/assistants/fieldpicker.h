// The field picker of the current view: the "Add Field" dialog, a floating list of the fields the user
// drags onto a view in design. The dialog is not built yet: none is ever made, and a view asking for
// one goes on without it.
#pragma once

#include "wintypes.h"

// With show FALSE destroys the current view state's picker and clears the state's reference; with
// TRUE makes one when there is none and shows it in design or grid mode (outside the preview). The
// picker, null when there is none.
void* MakeOrDestroyFieldPicker(BOOL show);
// TRUE when the picker is shown.
BOOL IsFieldPickerShown(const void* picker);
