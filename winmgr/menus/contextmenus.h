// The menu that fits what the user works on: shown at the mouse on a right click and as the
// context pop-up of "Default Menu".
#pragma once

#include "winmgr/menus/menuitems.h"

// A new list read from the context-menu resource for the current view, mode and object; the caller
// owns it. Null without memory.
RMenuList* GetContextMenuList();
// Shows the context menu at the mouse, Cut, Copy and Paste first; the choice goes to the frame.
void ShowContextMenu();
