// Find conditions as the record sets use them: a condition set made for a check and the parsing of a
// typed find rule for one field. The find machinery is not there yet (findconditions_standin.cpp): no
// set can be made, which callers treat as a failure.
#pragma once

#include "wintypes.h"

// A find condition set in one moveable global block, or 0 when memory runs out.
HGLOBAL NewConditionSet(WORD width, WORD tableCount);
void FreeConditionSet(HGLOBAL set);
// 0 when the text parses as a find rule for the field, else a negative status.
int ParseFindConditionText(HGLOBAL set, LPCSTR text, DWORD fieldId);
