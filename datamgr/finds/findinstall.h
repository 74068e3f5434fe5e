// What the documents and the condition sets need of the record sets' find routines, installed at
// start-up: the stored-find list's freeing and compaction, and the result length of a calculated
// field or summary key.
#pragma once

#include "wintypes.h"

void InstallFindServices();
// The result length of the formula of the current document's calculated field (table 0x7FFF) or of
// the calculated field a summary key stands for (table 32765), by 0-based field index; 0 when unknown.
WORD CalcFieldResultLength(WORD tableId, WORD fieldIndex);
