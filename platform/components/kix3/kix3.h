// The dBASE III+ index module: keeps .NDX files of built-in tables up to date. Its entry points are
// bound by ordinal (2 to 8), as the engine's outside-index binding expects.
#pragma once

#include "wintypes.h"

// The entry with the given ordinal, null for any other.
void* Kix3ProcByOrdinal(WORD ordinal);
