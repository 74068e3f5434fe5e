// Indexes and searches of a table of a data source. An index is the program's key list of bare field
// references, kept by the module: nothing is created on the source. Reading through it is a SELECT
// ordered by its fields, then by the table's key, so that equal keys keep one order and a batch can
// go on after its last row. Blank values (null, and the empty text) come before all others; texts
// compare by the source's collation, in the ordering and in the conditions alike.
//
// Keys are those of the program's index keys: per field a flag byte (bit 7: blank) and the value as
// the field's slot of a memory record holds it; a key of several fields gives each its key list
// entry's length.
#pragma once

#include "drivers/dbodbc/odbctable.h"
#include "wintypes.h"

namespace odbcsearch {

// The INDEX entry: the 1-based number of the index for the key list (an ExprList), the same number
// for the same list again. kEngineMissingEntry when an entry of the list is not a bare field reference (the
// answer of a module without the entry), kFieldIndexInvalid for a field the table lacks, kFieldTypeInvalid
// for a memo or picture field or an entry whose type or key length does not fit its field.
SHORT DefineIndex(odbctable::Table* table, const void* keyList, WORD* number);

// A fresh search (the Search and SearchIdx entries, and ReadFirst and ReadLast in index order with
// modes 5 and 6): records, or with entries set positions each followed by its key. Modes 18 and 19
// are 0; another mode above 6 gives kEngineCannotServe. Fewer results than asked is the end.
SHORT Find(odbctable::Table* table, WORD index, const BYTE* key, WORD mode, WORD* count, BYTE* buffer,
           bool entries);
// Going on after the last result (lastKey and position; a null lastKey stands for the row's values
// now): SearchNext, SearchNextIdx, and ReadNext and ReadPrev in index order (modes 5 and 6). An
// unknown mode delivers nothing.
SHORT FindNext(odbctable::Table* table, WORD index, const BYTE* key, const BYTE* lastKey,
               const DWORD* position, WORD mode, WORD* count, BYTE* buffer, bool entries);

}  // namespace odbcsearch
