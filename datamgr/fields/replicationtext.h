// A text of the groupware field-exchange library handed back to that library during replication.
#pragma once

#include "wintypes.h"

// Loads the string from the bound library's own string table (at most 255 characters) and hands
// it with the argument to the library's ninth entry: that entry's answer, 0 while no library is
// bound or it has no such string.
LONG ShowReplicationText(LONG argument, UINT stringId);
