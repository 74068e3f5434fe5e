// The properties panel's value controls in the program's own dialogs, by slot: ten colour wells and
// five four-button pickers. Every operation answers 0 (opening: -1) without the component.
#pragma once

#include "wintypes.h"

// Registers the component if needed and places a control of the slot's layout at the owner's
// rectangle; the slot, -1 when none is free or the component is not there. The owner gets WM_COMMAND
// with the command when the user changes the value. The extra slots' controls are 80 by 18.
int OpenPanelValueSlot(HWND owner, WORD command, POINT at, SIZE size);
int OpenPanelExtraValueSlot(HWND owner, WORD command, POINT at, SIZE size);
// Installs the slots as the slot front end's answers (proppanelslots.h).
void InstallPropPanelSlots();
