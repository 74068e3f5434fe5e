// What one old macro record owns, as the document lets go of an entry of its old macro list.
#pragma once

#include "datamgr/documents/macroblocks.h"

// Offset of the record's stored-find number (0 and 0xFFFF name none).
inline constexpr WORD kOldMacroFindOffset = 6;

// Frees, in this order, the command list, the two parameter blocks (pool blocks), the key list, then
// releases one reference to the record's stored find unless it names none. The members are left as
// they are: the caller zero-fills the entry.
void FreeMacroEntryParts(OldMacroRecord* entry);
