// The record cache of a view: the value store of the per-table cursors (100 value blocks each, reused
// least recently used first, the others' record images in a spill file, one fixed slot per row), the
// lookup of a row by its record id, reading, writing and comparing a row's cached values, dropping rows
// and cached child lists, counting rows, and the view's cache of calculated values.
//
// A value block never serves a row whose values it does not hold: when a spill cannot be written or a
// read-back fails, the row is marked as holding no values and its values are read again from its table
// (through the registered row reader) when next needed.
#pragma once

#include "datamgr/records/cursors.h"
#include "utils/avltree.h"
#include "wintypes.h"

// Operations of AccessRowCache.
inline constexpr WORD kRowCacheRead = 1;
inline constexpr WORD kRowCacheWrite = 2;
inline constexpr WORD kRowCacheCompare = 3;

// A value block for a row: the free list's first, else the least recently used one (spilled and taken
// from its row); at the head of the use list with no row. Null only when the cursor has no blocks.
ValueBlock* AllocValueBlock(TableCursor* cursor);
// Writes the block's image to its row's spill slot (the file made on first use) and detaches the block
// from the row: 1, or 0 when the file cannot be made, sought or written (the row then holds no values).
int SpillValueBlock(TableCursor* cursor, ValueBlock* block);
// 1 when the row was found (operation 3: found and equal), else 0.
int AccessRowCache(const BYTE* slice, WORD tableId, BYTE* buffer, WORD operation);
CursorRow* FindCursorRow(TableCursor* cursor, WORD tableId, const BYTE* slice);
// Byte comparison of a record id with the row's (sliceLength - 1 bytes of the table set with
// SetRowKeyTable); 0 when equal.
SHORT CompareRowKey(const BYTE* recordId, const CursorRow* row);
void SetRowKeyTable(const TableDescriptor* table);
void TouchValueBlock(TableCursor* cursor, ValueBlock* block);
void FreeValueBlock(TableCursor* cursor, ValueBlock* block);
// Reads the owning row's image from the spill file into the block: 1, or 0 when the block has no row
// or the seek or read fails or gives other bytes than were spilled.
int ReadSpilledValues(TableCursor* cursor, ValueBlock* block);

void RemoveCachedRow(CursorRow* row, WORD tableId, BOOL flag);
void DropCachedRow(const BYTE* record, WORD tableId);
void UnlinkSiblingRow(CursorRow* row, TableCursor* cursors, WORD tableId, BOOL flag);
void SetEditRow(WORD tableId, const BYTE* slice);
void ReleaseEditRow(WORD tableId);
void ResetChildLinks(TableCursor* cursors, CursorRow* row, WORD tableId);
void ResetChildLinkEntry(TableCursor* cursors, CursorRow* row, WORD childTableId);
void ResetEditRowChildLinks(WORD tableId, WORD childTableId);
void DropChildRowsForKey(WORD parentTableId, const BYTE* image, WORD childTableId);
void DropChildRowsForKeyAll(WORD parentTableId, const BYTE* image, WORD childTableId);
// Steps along the cursor's order chain from one record's row to the other's; -1 when not in the chain.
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
// Node: the tree links and balance byte, a valid byte, the table id and calculated-field number (16-bit
// each), a copy of the record (of its kind's size), then the value (flag byte and valueSize bytes).
inline constexpr DWORD kCalcNodeValidOffset = kAvlDataOffset;
inline constexpr DWORD kCalcNodeTableOffset = kAvlDataOffset + 1;
inline constexpr DWORD kCalcNodeFieldOffset = kAvlDataOffset + 3;
inline constexpr DWORD kCalcNodeRecordOffset = kAvlDataOffset + 5;

SHORT CompareCalcValueKeys(DWORD keyLow, DWORD keyHigh, LPVOID node);
int LookupCalcValue(LPVOID tree, const BYTE* record, WORD tableId, WORD fieldNumber, WORD fieldTable,
                    BYTE* value);
// Inserts or updates the node and marks it valid: 1, or 0 without memory.
int StoreCalcValue(LPVOID* tree, WORD pool, const BYTE* record, WORD tableId, WORD fieldNumber,
                   WORD fieldTable, const BYTE* value);
void InvalidateCalcValues(const BYTE* record, WORD tableId);
