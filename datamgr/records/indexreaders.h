// Reading a table through a field's index instead of the view's record set: whether another record
// already holds a value (the unique and in-existing-field rules), which record holds it (a value
// list's displayed value), and the view's value-list cache, grown ten values at a time from the
// index over its value field.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/records/valuelists.h"
#include "wintypes.h"

// Whether another record of the table than the composite record's (record null: any record) holds
// the value (the field's value slot: flag byte, then the value) in the field. The field's own index
// is searched; without one the answer is 0. A search the driver refuses answers 0 with its code in
// *failure (when given, else 0 there), so that a caller can tell it from "not in use".
int ValueInUse(WORD fieldNumber, WORD tableId, const BYTE* value, BYTE* record, SHORT* failure = nullptr);
// The first record of the field's table that holds the value (a value slot as above) in the field,
// found through the field's own index (built when missing): 1 with its slice (status byte and record
// id) in slice, 0 when no record holds it or the search failed (the driver's code in *failure).
int FindRecordWithValue(DWORD fieldId, const BYTE* value, BYTE* slice, WORD sliceSize,
                        SHORT* failure = nullptr);

// The view's value-list cache (one per view state, ViewState::valueListCache): the distinct values of
// a field in index order, optionally only those under the current value of a filter field. Its
// first member is the value list the searches of valuelists.h walk; that list reads on through
// ExtendValueListCache's reader.
struct ValueListCache {
  // fieldId the value field, count the known (non-blank) values, done the end-of-index flag, values
  // and offsets the two blocks below (kept locked).
  FieldValueList list;
  DWORD filterField;         // kNoField for none
  IndexRequest filterIndex;  // over the filter field and the value field, read while a filter applies
  HGLOBAL valuesBlock;       // the values read, each the value field's value size + 1 bytes (flag first)
  HGLOBAL positionsBlock;    // 32-bit offsets into the values of the known values, in order
  DWORD used;                // bytes of the values block taken, blank values included
  BYTE* filterValue;         // the key of filtered reads: the filter field's stored value (own block)
};

// Values asked of the driver in one read.
inline constexpr WORD kValueListChunk = 10;
// The first size of each of the two blocks.
inline constexpr DWORD kValueListBlockSize = 10240;

// A new cache for the value field (filterField kNoField, or with filterValue the filter field's
// stored value, filterValueSize bytes); null without memory. The caller hangs it on the view state.
ValueListCache* NewValueListCache(DWORD valueField, DWORD filterField, const BYTE* filterValue,
                                  WORD filterValueSize);
// Frees the cache, its blocks and its filter index's key list; null is ignored.
void FreeValueListCache(ValueListCache* cache);
// Extends the current view state's cache so that start + count values are known, or until the index
// ends: the number of values from start on that it can serve, at most count (0 without a cache).
// When the index is missing it is built once for each read and the read repeated; when memory or
// the driver fails, the values already known stay and the answer counts only those.
DWORD ExtendValueListCache(DWORD start, DWORD count);
