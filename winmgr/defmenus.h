// The default menus and the accelerator table 29000. Menu resources are not built yet: there is no
// default menu bar and no accelerator table, which the frame takes as "no menu".
#pragma once

#include "wintypes.h"

inline constexpr UINT kAcceleratorTableId = 29000;

BOOL BuildDefaultMenus(HINSTANCE instance);
void ReleaseDefaultMenus();
HMENU GetDefaultMenuBar();
// The table 29000 once loaded (by the start-up work of message 1028), else null.
HACCEL GetAcceleratorTable();
void LoadAcceleratorTable(HINSTANCE instance);
// Switches or redraws the menu bar of the current view record; clears the request.
void SwitchViewMenuBar();
