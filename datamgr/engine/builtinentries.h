// The built-in engine as the dispatch sees it: its entries, its table work's among them, in a
// driver's entry table. Driver modules that serve tables of their own are handed the same entries.
#pragma once

#include "datamgr/driverapi.h"
#include "wintypes.h"

// Export 189: fills the entries the built-in engine offers modules; the others stay as they are.
SHORT FillBuiltinEntries(HINSTANCE instance, DriverEntryTable* table);
// Everything the program's own dispatch reaches for the built-in engine: the entries FillBuiltinEntries
// fills and those only the program uses (login, record unlock, local test, table options, outside
// index list, passwords).
void FillBuiltinProgramEntries(HINSTANCE instance, DriverEntryTable* table);
