// The per-table cursors of a view's record set: one TableCursor per table of the document, each with
// its cached rows (CursorRow) in a key tree, the record set's order chain, and exactly 100 value blocks
// that hold the record images of the most recently used rows (the others wait in a spill file). The
// record set and its record lists are declared here in the form the data side reads them; the record
// set code fills them.
#pragma once

#include <cstddef>

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

struct ViewState;
struct ValueBlock;

// What a row holds of its values: nothing (they must be read from the table), the value block, or
// its spill slot.
inline constexpr BYTE kRowValuesNone = 0;
inline constexpr BYTE kRowValuesInBlock = 1;
inline constexpr BYTE kRowValuesSpilled = 2;

// The attached value of a row once it was taken out of the order chain.
inline constexpr DWORD kRowUnlinked = 0x80000000u;

struct CursorRow;

// A row's links to the cached rows of one child table: the first and the last of them.
struct ChildRowLinks {
  CursorRow* first;
  CursorRow* last;
};

// One cached row. The first three members are the key-tree node (utils/avltree.h); the row's slice
// (status byte, then the record id, the table's sliceLength bytes) follows the fixed members and is
// also its key; the child links (one ChildRowLinks per child table) follow the slice.
struct CursorRow {
  CursorRow* left;
  CursorRow* right;
  BYTE balance;
  BYTE valueState;  // kRowValues...
  SHORT useCount;
  WORD word;
  WORD unlinkedWord;    // 0x8000 once taken out of the order chain
  CursorRow* previous;  // the order chain (RowBeforeFirst, RowNone at the ends)
  CursorRow* next;
  CursorRow* cachedPrevious;  // the cursor's list of cached rows (null at the ends)
  CursorRow* cachedNext;
  ValueBlock* values;  // null when not in memory
  DWORD spillPosition;
  DWORD attached;
  ChildRowLinks* childLinks;  // null without child tables
  DWORD spillCheck;           // a digest of the image in the spill slot, checked when it is read back
};

// The end markers of order-chain and child links: before the first row / the list's end, and none.
CursorRow* RowBeforeFirst();
CursorRow* RowNone();
// A row rather than an end marker or null.
bool IsRealRow(const CursorRow* row);
BYTE* GetRowSlice(CursorRow* row);
const BYTE* GetRowSlice(const CursorRow* row);
// The row's record id (the slice after its status byte).
BYTE* GetRowRecordId(CursorRow* row);

// A value block: its use-list links, its owning row (null when free), then the row's record image
// (the table's recordLength bytes).
struct ValueBlock {
  ValueBlock* previous;
  ValueBlock* next;
  CursorRow* row;
};
BYTE* GetValueImage(ValueBlock* block);

inline constexpr WORD kValueBlocksPerCursor = 100;

// The cursor of one table of a view's record set.
struct TableCursor {
  WORD tableId;
  WORD pool;         // the cursor's sub-allocator pool: rows, value blocks, the re-key block
  WORD parentTable;  // on the join tree of the view's main table; 0 for the main table
  WORD childIndex;   // among the parent's child tables, from 0
  TableDescriptor* table;
  WORD childCount;
  DWORD rowAllocSize;      // rowSize + one ChildRowLinks per child table
  CursorRow* freeRows;     // chained through cachedNext
  ValueBlock* freeBlocks;  // chained through next
  ValueBlock* useHead;     // most recently used
  ValueBlock* useTail;     // least recently used
  LPVOID keyTree;          // the root of the key tree of cached rows (status 2 rows are not in it)
  CursorRow* cachedRows;   // head of the list of cached rows
  CursorRow* firstRow;     // the order chain (kept by the main table's cursor)
  CursorRow* lastRow;
  CursorRow* currentRow;  // RowBeforeFirst, RowNone or a row
  WORD editRowInUse;
  CursorRow* editRow;
  DWORD rowSize;    // the fixed members and the slice
  HFILE spillFile;  // HFILE_ERROR until the first spill
  DWORD nextSpillPosition;
  char spillFileName[144];
  ValueBlock* blocks;  // the 100 value blocks, in one allocation
  DWORD blockSize;
  // For a re-keyed last row of the main table of a server table (type 8): the buffer's new slice and
  // the row's old slice, one sliceLength after the other; null until needed.
  BYTE* rekeyedSlices;
  // New rows are cut from slabs of the pool: the next unused row of the last slab and how many are left.
  BYTE* slabNext;
  WORD slabLeft;
};

// Builds the view's cursors for the current document (one per table, parents and child indexes from
// the join tree of the view's main table, 100 value blocks and the edit row each): 1, or 0 when memory
// runs out (nothing is left built). Cursors built before are freed first.
int BuildTableCursors(ViewState* state);
// Frees the view's cursors with their pools; each spill file is closed and removed.
void FreeTableCursors(ViewState* state);
// The current view's cursors, built into its view state: 1, or 0 when memory runs out.
int BuildCursors();
// Frees a cursor block of count cursors: their temporary files closed and deleted, their pools.
void FreeCursors(TableCursor* block, WORD count);
// The cursor of a table of the current view, null for none.
TableCursor* GetTableCursor(WORD tableId);

// A new cached row for the slice (its spill slot given, in the cursor's list of cached rows and, unless
// its status is 2, in the key tree; not in the order chain; no values yet); null without memory or
// when a row of that key is cached already.
CursorRow* NewCursorRow(TableCursor* cursor, const BYTE* slice);
// Links a row at the end of the cursor's order chain.
void AppendOrderRow(TableCursor* cursor, CursorRow* row);

// Adds the delta to the row's use count; a count that would fall below 0 is a caller error.
void AddRowUse(CursorRow* row, WORD tableId, SHORT delta);

// Calls the callback with (row, 1, data) for the rows from the link's row along their order chain (a
// child list: the siblings) until an end marker; each row's successor is read before its callback, so
// the callback may remove the row. A non-zero answer ends the walk and is answered.
using CachedRowProc = int (*)(CursorRow* row, WORD one, void* data);
int ForEachCachedRow(CursorRow** link, CachedRowProc callback, void* data);

// Marks as not read (status 255) the slice of every table below the given one on the join tree of the
// current view's main table.
void InvalidateJoinedSlices(BYTE* record, WORD tableId);
