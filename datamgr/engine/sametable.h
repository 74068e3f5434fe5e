// Whether two open tables, or two table paths, are one file: the built-in engine's answer behind
// CallIsSameTable.
#pragma once

#include "datamgr/driverapi.h"
#include "wintypes.h"

// 0, with *same 1 when the two paths name one file (also when reached through different folders,
// links or mounts), else 0; or the DOS error of a path that cannot be resolved or looked at.
// Nothing is written.
SHORT SameDosFile(LPCSTR a, LPCSTR b, WORD* same);
// 1 when the two records are one record or their paths are one file, else 0.
SHORT BuiltinIsSameTable(OpenTableHead* a, OpenTableHead* b);
