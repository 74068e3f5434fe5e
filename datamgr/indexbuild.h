// Building an index of a built-in table into its companion file, the keys of fields, and the
// bookkeeping of index descriptors. This build inserts the keys one by one through the tree; the key
// sorter's bulk build replaces the scan-and-insert step when it comes.
#pragma once

#include "wintypes.h"

struct IndexDescriptor;
struct ExprList;

// fieldIndex: the field of a single-field index, or -1 with keys for an expression index; mode 1
// (rebuilt when found stale) or 3; existing: a stale descriptor to rebuild, or null. Stores the
// descriptor's position (from 0). 0, -3, -6, -1000, -1038, -1040, -2008 (an expression key, not
// built here yet), or a companion or page code.
SHORT BuildIndex(SHORT fieldIndex, const ExprList* keys, WORD mode, WORD* position,
                 IndexDescriptor* existing);
// The position of a usable descriptor for the field, or -1021.
SHORT FindIndexDescriptor(SHORT fieldIndex, WORD* position);
// The key of a field over a raw file record: flag byte (0x80 blank) and the value in memory form;
// a text key is cut after its zero byte. -1012, -1027.
SHORT BuildFieldKeyFrom(SHORT fieldIndex, const BYTE* record, BYTE* key);
// A field's key from its memory-record slot (text cut after its zero byte, the flag alone when blank).
void FieldSlotToKey(WORD type, WORD keyLength, const BYTE* slot, BYTE* key);
// The nine record-content sums over one record (j from 1).
void AddRecordChecksum(BYTE* checksum, DWORD record, const BYTE* image, WORD length);
