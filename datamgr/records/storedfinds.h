// The references record sets and views hold on the document's stored finds. 0 and -1 name no find.
// Until the stored finds are built, the installed record services keep the counts.
#pragma once

#include "wintypes.h"

inline constexpr WORD kNoStoredFind = 0xFFFF;

void AddStoredFindRef(WORD number);
// Drops one reference; the find's contents go when the last one does.
void ReleaseStoredFind(WORD number);
