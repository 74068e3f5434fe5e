// The dBASE IV index module (.MDX multiple-index files). Its entry points are bound by ordinal (2 to 8).
#pragma once

#include "wintypes.h"

// The entry with the given ordinal, null for any other.
void* Kix4ProcByOrdinal(WORD ordinal);
