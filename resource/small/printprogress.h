// The print progress dialog ("Print", template 32723): the document being printed, the printer and
// its port, placed where the user last left it.
#pragma once

#include "user.h"

// The printer of WIN.INI [windows] "device" ("name,driver,port"): FALSE when none is set.
BOOL ReadDefaultPrinterNames(LPSTR device, int deviceSize, LPSTR port, int portSize);

// WM_INITDIALOG: the current document's file name, the printer and its port; the saved position;
// answers PrepareBusyDialog's result.
BOOL InitPrintProgressDialog(HWND dialog, WPARAM wParam, LPARAM lParam);

// The dialog's procedure: the set-up above, and otherwise the busy dialogs' (Cancel sets the cancel
// flag, a move is saved to "iPrintXPos" and "iPrintYPos").
INT_PTR CALLBACK PrintProgressDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
