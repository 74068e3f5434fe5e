// The record cache of a view: the value store of the per-table cursors (100 value blocks each, reused
// oldest first, the others' record images in the cursor's temporary file, one fixed slot per row), the
// lookup of a row by its record id, reading, writing and comparing a row's cached values, dropping rows
// and cached child lists, counting rows, and the view's cache of calculated values.
//
// A value block never serves a row whose values it does not hold: when an eviction cannot be written
// or a read-back fails, the row is marked as holding no values and its values are read again from its
// table (through the registered row reader) when next needed.
#pragma once

#include "datamgr/records/cursors.h"
#include "wintypes.h"

struct DocumentData;
struct FieldDescriptor;
struct RecordSet;

// Operations of AccessRowCache.
inline constexpr WORD kRowCacheRead = 1;
inline constexpr WORD kRowCacheWrite = 2;
inline constexpr WORD kRowCacheCompare = 3;
// Reads for one field's value (LocateFieldValue): a row holding some of its fields (kSliceSomeFields)
// gives its image as it is; a row holding none has its record read whole.
inline constexpr WORD kRowCacheReadSome = 4;
// A read for a field the row's image did not decode: the record is read again whole into the row,
// while later batches still decode only the fields asked for.
inline constexpr WORD kRowCacheReadMissing = 5;

// A value block for a row: the free list's first, else the oldest in use, its values first evicted to
// its owner's file slot; the newest in use, with no owner. Null only when the cursor has no blocks.
RowValueBlock* TakeValueBlock(TableCursor* cursor);
// Writes the block's record into its owner's file slot (the temporary file made on first use) and
// detaches the block from the row: 1, or 0 when the file cannot be made, extended or written (the row
// then holds no values: they come again from its table).
int EvictRowValues(TableCursor* cursor, RowValueBlock* block);
// Reads the owning row's record from its file slot into the block: 1, or 0 when the block has no
// owner or the read fails or gives other bytes than were written.
int ReloadRowValues(TableCursor* cursor, RowValueBlock* block);
// Moves a block in use to the newest end.
void TouchValueBlock(TableCursor* cursor, RowValueBlock* block);
// Returns a block in use to the free list.
void FreeValueBlock(TableCursor* cursor, RowValueBlock* block);

// The cursor's hash of the rows that hold a record, by record id, made with the cursor in its pool: 1,
// or 0 without memory.
int CreateRowKeyTable(TableCursor* cursor);
// The row holding the record id (the table's sliceLength - 1 bytes), or null.
CursorRow* FindKeyedRow(TableCursor* cursor, const BYTE* recordId);
// Enters the row under the record id its slice holds: 1, or 0 when another row holds that id already
// (that row in *existing when asked for).
int InsertKeyedRow(TableCursor* cursor, CursorRow* row, CursorRow** existing);
// Takes this very row out of the hash, if it is in it under the id its slice holds.
void RemoveKeyedRow(TableCursor* cursor, CursorRow* row);

// 1 when the row was found (operation 3: found and equal), else 0. Reads and comparisons other than
// kRowCacheReadSome see whole records: a row holding some of its fields has its record read again
// whole first, and for kRowCacheRead and kRowCacheCompare later batches then bring whole records.
int AccessRowCache(const BYTE* slice, WORD tableId, BYTE* buffer, WORD operation);
// The cached row of the slice: the current row first, else the hash of record ids; never the edit row.
CursorRow* FindCachedRow(TableCursor* cursor, WORD tableId, const BYTE* slice);
// Byte comparison of a record id with the row's (sliceLength - 1 bytes of the table set with
// SetRowKeyTable); 0 when equal.
SHORT CompareRowKey(const BYTE* recordId, const CursorRow* row);
void SetRowKeyTable(const TableDescriptor* table);

// Drops the row's uses, takes it out of its list and the age list and frees it; the calculated-value
// cache is emptied.
void RemoveCachedRow(CursorRow* row, WORD tableId, BOOL flag);
// The part of RemoveCachedRow after the list: out of the age list, onto the free list. Its record id
// stays in the hash marked kSliceRetired and its value block stays with it (kRowValuesRetired), for
// its next record; neither serves anyone meanwhile. The row's list links and emptying the
// calculated-value cache are the caller's.
void FreeCachedRow(TableCursor* cursor, CursorRow* row);
// Calls inside the records library only (TakeRowFor's). Keys a row just taken from the free list
// under the record id, out from under its last record's id in the same step: 1, or 0 when another
// row holds the id (that row in *existing), the taken row left as it was.
[[gnu::visibility("hidden")]] int KeyTakenRow(TableCursor* cursor, CursorRow* row, const BYTE* recordId,
                                              CursorRow** existing);
// Takes a taken row that becomes a gap out of the hash, if its last record's id is still there.
[[gnu::visibility("hidden")]] void UnkeyTakenRow(TableCursor* cursor, CursorRow* row);
// The value block for a taken row at the newest end: the one it kept (kept, or null), else as
// TakeValueBlock gives one.
[[gnu::visibility("hidden")]] RowValueBlock* TakeRowValueBlock(TableCursor* cursor, RowValueBlock* kept);
void DropCachedRow(const BYTE* record, WORD tableId);
// Takes the row out of its list, joining its neighbours (with the flag a neighbour link that would
// become RowLinkEnd becomes RowLinkUnknown), and fixes the list's first and last links.
void UnlinkCachedRow(CursorRow* row, TableCursor* cursors, WORD tableId, BOOL flag);
// Removes the unused rows of one list (first and last: its pair), keeping the rows in use with one gap
// row where unused rows stood between two of them; the ends become RowLinkUnknown where rows went.
void PruneChildRowList(TableCursor* block, CursorRow** first, CursorRow** last, WORD tableId);
// Tidies the cached rows of a table without a parent (its top-level list, whatever row the list's
// first link names): the rows in use stay, one gap row where unused rows stood between two of them,
// none at either end. The record set is the one the rows were read for.
void CompactCursorRows(RecordSet* set, TableCursor* cursor, WORD tableId);
// Loads the edit row with the pending edit's slice (position and child lists from the cached row of
// the same record, if any); ReleaseEditRow clears its flag.
void LoadEditRow(WORD tableId, const BYTE* slice);
void ReleaseEditRow(WORD tableId);
void ResetChildLinks(TableCursor* cursors, CursorRow* row, WORD tableId);
void ResetChildLinkEntry(TableCursor* cursors, CursorRow* row, WORD childTableId);
void ResetEditRowChildLinks(WORD tableId, WORD childTableId);
// Drops the child table's rows under each cached parent row whose child list belongs to the image's
// join key and sets those lists' ends to RowLinkUnknown; the All form also when the list begins with
// a gap row.
void ResetChildListsForKey(WORD parentTableId, const BYTE* image, WORD childTableId);
void ResetChildListsForKeyAll(WORD parentTableId, const BYTE* image, WORD childTableId);
// Steps along the top-level list from one record's row to the other's; -1 when not in the list.
LONG CountRowsBetween(const BYTE* from, const BYTE* to, WORD tableId);

// Reads a row's record image from its table when the cache holds no values for it: 1 with the image
// in the buffer, 0 when it cannot be read. The record-set code installs it; without one such a row is
// not served (AccessRowCache answers 0 and the caller reads the table).
using RowReaderProc = int (*)(WORD tableId, const BYTE* slice, BYTE* image);
RowReaderProc SetRowReader(RowReaderProc reader);

// Whether two keyed join images match (the child row's cached values against the parent's image);
// installed by the fields code, without one no cached child list matches.
using JoinKeyCompareProc = int (*)(WORD parentTableId, const BYTE* image, WORD childTableId,
                                   const BYTE* childImage);
JoinKeyCompareProc SetJoinKeyCompare(JoinKeyCompareProc compare);

// --- The calculated-value cache -------------------------------------------------------------------
// The cache's root (null while empty) names a hash table in the pool of its first store; one node per
// table id, calculated-field number and the record's slices on the table's join path (with its kind
// and panel area).
int LookupCalcValue(LPVOID tree, const BYTE* record, WORD tableId, WORD fieldNumber, WORD fieldTable,
                    BYTE* value);
// Inserts or updates the node and marks it valid: 1, or 0 without memory. A cache that holds its most
// nodes lets those of other main records go and reuses them; a pool without memory is trimmed once
// (TrimCalcValueCache) before the value is left uncached.
int StoreCalcValue(LPVOID* tree, WORD pool, const BYTE* record, WORD tableId, WORD fieldNumber,
                   WORD fieldTable, const BYTE* value);
// The two for the document d (the current one) and the view's main table the caller holds already,
// the store with the descriptors of the value's field f (of the calculated fields or the variables)
// and of the calculated field of that number, whose memo value the node owns.
// Calls inside the records library only (LocateFieldValue's).
[[gnu::visibility("hidden")]] int LookupViewCalcValue(const DocumentData* d, WORD mainTable, LPVOID tree,
                                                      const BYTE* record, WORD tableId, WORD fieldNumber,
                                                      BYTE* value);
[[gnu::visibility("hidden")]] int StoreViewCalcValue(const DocumentData* d, WORD mainTable, LPVOID* tree,
                                                     WORD pool, const BYTE* record, WORD tableId,
                                                     WORD fieldNumber, const FieldDescriptor* f,
                                                     const FieldDescriptor* calcField, const BYTE* value);
void InvalidateCalcValues(const BYTE* record, WORD tableId);
// Frees every node whose record is not the record's main record (same main-table slice and kind).
void TrimCalcValueCache(LPVOID* tree, const BYTE* record);
