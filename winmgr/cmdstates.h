// Whether a command is available and whether it shows a check mark, for menus and icon bars.
#pragma once

#include "wintypes.h"

// `extra` is the high word an item carries beside its command id (0 for built-in items).
BOOL IsCommandEnabled(UINT id, WORD extra);
BOOL IsCommandChecked(UINT id);
