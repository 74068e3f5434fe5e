// The fields of a table of one document paired by name and type with those of a table of another,
// as the source and target ids a record copy works from.
#pragma once

#include <utility>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Each pair is {field of the source, field of the target}; fields without a partner of their name
// and type are left out. 0, or -1000 without memory.
int PairFieldsByName(const DocumentData* source, WORD sourceTable, const DocumentData* target,
                     WORD targetTable, std::vector<std::pair<DWORD, DWORD>>* pairs);
