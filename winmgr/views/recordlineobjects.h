// The objects placed in a view's record line and their entry-order markers. While the markers are
// made, the view state's entry-order bit is set; design changes made meanwhile ask the markers to
// follow the objects, and ending the display (or committing the design) clears the bit.
#pragma once

#include "wintypes.h"

// Sends each object placed in the record line of the shown page the entry-order marker message
// with the flags and its index, each with its panel origin selected.
void TellRecordLineObjects(DWORD flags, bool fromBack);
// Makes the markers, once: nothing while the entry-order bit is already set.
void PrepareRecordLineObjects();
// While the markers are made, has them follow their objects again.
void RefreshRecordLineObjects();
