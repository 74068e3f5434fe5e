// The find requests of a view: Find puts the view into find mode with a new request, or, in find
// mode, adds a request row to its stored find; Find Again starts from a copy of the last find. The
// find bar and the macros reach them through the view host.
#pragma once

#include "wintypes.h"

// A new find request (in find mode another request row): the stored find's number, 0 on failure
// ("Not enough memory to perform that operation." shown).
WORD AddFindRequest();
// Find mode on a copy of stored find source (0: an empty request); in find mode a request is added.
WORD StartFindRequest(WORD source);
// Installs both in the view host with the find-mode tidying.
void InstallFindRequests();
