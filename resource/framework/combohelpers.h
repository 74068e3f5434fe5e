// Small helpers over combo boxes that the properties panel and the style dialogs share.
#pragma once

#include "classlib/ctlwnd.h"
#include "wintypes.h"

// Selects the first item after start (-1: from the top) whose text begins with the text; the index
// selected, CB_ERR when none begins so or without a box.
LRESULT SelectComboString(HWND combo, int start, LPCSTR text);
// The same through the control object of the combo box (null: CB_ERR).
LRESULT SelectComboItemText(CComboBox* combo, int start, LPCSTR text);
// Whether the combo box's list is dropped down.
BOOL GetComboDroppedState(CComboBox* combo);
