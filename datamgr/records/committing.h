// Committing and abandoning the edited record of a view: every changed table of the record is checked,
// then written through its driver in join-tree order from the main table, each walk stopping at the
// first table that fails; a failure is reported once and keeps the edit buffer with what the user
// typed, so that the record can be corrected and committed again (or abandoned).
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// 1 when every changed table was written (the buffer is emptied), else 0 (the buffer is kept). Bit 0 of
// *outFlags (may be null): the record was deleted by someone else (dropped from the cache).
int WriteEditedRecord(WORD* outFlags);

// Gives up the edit (or the pending find request): the tables' parts emptied and the buffer freed. With
// a record, its joined slices are to be read again; a pending new record gives way to the main
// table's current row.
void DiscardRecordChanges(BYTE* record, WORD* outFlags);

// The room of FormatKeyValues' text: a longer list gives an empty text.
inline constexpr WORD kKeyValuesRoom = 100;
// Flag bit 0: the key fields' values (else their names), joined as a list; the flags also go to the
// list joining. The text's length, 0 when the table has no key fields or the list does not fit.
int FormatKeyValues(const TableDescriptor* table, const BYTE* image, LPSTR out, WORD flags);
