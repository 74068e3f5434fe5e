// Telling the objects embedded in a document's views the document's names and moniker. The sites and
// their objects come with the container side; until then no site holds an object and there is
// nothing to tell.
#pragma once

#include "ole.h"
#include "wintypes.h"

struct OleSite;

// 1 when the site's object took the names (and, with a moniker, the container's moniker) or there is
// nothing to do; 0 when the object refused.
BOOL SetSiteHostNames(LPCSTR documentName, IMoniker* containerMoniker, OleSite* site);
