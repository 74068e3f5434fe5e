// Renaming a view by typing over its tab in the view tabs (a double click in design).
#pragma once

#include "user.h"
#include "wintypes.h"

// The most a tab widens to while its name is typed over, and the longest name.
inline constexpr int kRenameTabWidth = 200;
inline constexpr int kViewNameMaxLength = 79;

// Opens an edit over the tab and runs it until Enter (or the focus leaves) accepts or Esc cancels;
// an accepted name is given to the tab's view (ApplyViewTabRename). 1 when the view was renamed,
// else 0 with the tab's width as it was.
int RenameViewTabInPlace(HWND tabBox, int index);

// The typed name given to the view of the tab, whose item data must still be data (the tab still
// names the view it did when the edit began): trimmed, at most 79 characters, not empty, and no other
// view of the document bearing it ("A View named %s already exists.  Use another name for this
// View." otherwise). The tabs are rebuilt. 1 when renamed.
int ApplyViewTabRename(HWND tabBox, int index, LPARAM data, LPCSTR typed);
