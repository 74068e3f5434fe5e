// The field lists of the Add Repeating Panel dialogs (the database fields and the fields chosen for
// the panel), drawn as field-list items.
#pragma once

#include "user.h"

inline constexpr int kPanelDatabaseFields = 401;
inline constexpr int kPanelChosenFields = 402;

// WM_DRAWITEM of those dialogs: an item of list 401 or 402 is drawn as a field-list item and the
// dialog's message result set to 1; for any other control nothing is drawn and the result is 0.
void DrawPanelFieldLists(HWND dialog, const DRAWITEMSTRUCT* item);
