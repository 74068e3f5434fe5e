// The object that binds the dialog component library (orxdlg02). The library is not there yet, so
// the object stays absent, which start-up allows.
#pragma once

#include "wintypes.h"

class RDialogComponent;

extern RDialogComponent* DialogComponent;

// The binding object, or null when the library could not be bound.
RDialogComponent* CreateDialogComponent();
void DeleteDialogComponent();
// Calls an entry of the library (102 help receiver, 105 colours changed, 107 settings changed); does
// nothing while the library is absent.
void CallDialogComponent(int entry, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
