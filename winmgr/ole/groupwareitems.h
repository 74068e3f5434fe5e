// A document the groupware client handed in (display mode 3) gives its items back to the groupware
// note when it closes. The exchange with the groupware client comes with its own code; until then
// there is nothing to write back.
#pragma once

#include "wintypes.h"

struct DocumentData;

// 0, or the groupware client's failure; with copy the note keeps its items as well.
int WriteGroupwareItems(DocumentData* document, BOOL copy);
