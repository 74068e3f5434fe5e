// The FoxPro index module (.IDX and .CDX files). Its entry points are bound by ordinal (2 to 8).
#pragma once

#include "wintypes.h"

// The entry with the given ordinal, null for any other.
void* KixFoxProcByOrdinal(WORD ordinal);
