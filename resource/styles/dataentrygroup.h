// The data-entry group of the "Field Style" dialog: the entry kinds, the list and format choices,
// "Value L&ist..." and the group box "Data entry format", enabled together (the dialog disables them
// while its object shows no field).
#pragma once

#include "user.h"

// The group's controls in the order they are enabled or disabled.
inline constexpr int kDataEntryGroupCount = 11;
inline constexpr int kDataEntryGroupControls[kDataEntryGroupCount] = {121, 122, 123, 125, 126, 127,
                                                                      129, 130, 131, 128, 150};

// Enables (enable TRUE) or disables each of the group's controls the dialog has.
void EnableDataEntryGroup(HWND dialog, BOOL enable);
