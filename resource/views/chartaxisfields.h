// The chart axis fields dialog: the document's tables in one list, the chosen table's fields (all
// but pictures) in the other; OK, or a double click on a field, gives that field.
#pragma once

#include "user.h"
#include "wintypes.h"

extern "C" {
// The dialog's parameter is the DWORD that receives the chosen field id, 0 after Cancel.
INT_PTR CALLBACK ChartAxisFieldsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// Runs the dialog over the current document: TRUE with *field set after OK, FALSE (*field 0) after
// Cancel or when the dialog cannot start.
BOOL RunChartAxisFieldsDialog(DWORD* field);
