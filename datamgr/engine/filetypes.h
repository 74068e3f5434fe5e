// The import and export file formats in the database-type table.
#pragma once

#include "wintypes.h"

// Appends the four formats (delimited text, fixed-length text, Excel, Sheetrix) after the driver types;
// 0 or kOutOfMemory.
SHORT RegisterFileTypes();
