// The per-table cursors of a view's record set: one TableCursor per table of the document, each with
// its cached rows (CursorRow) in a hash by record id and in the ordered lists of the join tree (the
// main table's rows in one list, a joined table's rows in one list per row of its parent), and a bounded set
// of value blocks (RowValueBlock) holding the record images of the most recently used rows; the others wait
// in the cursor's temporary file, one fixed slot per row. Also the use counts that keep the rows a view still
// shows, and finding a record's row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
// The joined slices (InvalidateJoinedSlices) are marked through the cursors' header too.
#include "datamgr/records/joinedslices.h"
#include "utils/dosfile.h"
#include "wintypes.h"

struct ViewState;
struct CursorRow;
struct RowKeyTable;
struct RowValueBlock;

// What a row holds of its values: nothing (they must be read from the table again), its value
// block, or its file slot.
inline constexpr BYTE kRowValuesNone = 0;
inline constexpr BYTE kRowValuesInBlock = 1;
inline constexpr BYTE kRowValuesSpilled = 2;
// A free row that kept the value block of its last record for its next one: the block stands among
// the oldest, is the first taken for another row, and its image is never served nor written out.
inline constexpr BYTE kRowValuesRetired = 3;

// A value image (a row's, or a table's current-record buffer) that holds some of its record's fields:
// its status byte in place of kSlicePresent, and the flag byte of each field not decoded
// kSlotNotDecoded. Only a reader of single fields takes it as it is; any other has the record read
// whole first.
inline constexpr BYTE kSliceSomeFields = 0x10;
inline constexpr BYTE kSlotNotDecoded = 0x40;
// A table's current-record buffer holding a whole record read for a single field's sake while its
// cursor still learns which fields are asked for: each field served from it is noted.
inline constexpr BYTE kSliceNotingFields = 0x11;
// The withValues of EnterCursorRow for an image holding some fields, marked as above.
inline constexpr BOOL kValuesSomeFields = 2;
// The driver field numbers a cursor notes as asked for; a field numbered beyond asks for whole records.
inline constexpr WORD kMostNotedFields = 256;

// The slice status of a free row left in the hash of record ids under the id of its last record: no
// look-up finds it, and its next record re-keys it there in one step.
inline constexpr BYTE kSliceRetired = 0x20;

// The position of a row whose place in the view is not known.
inline constexpr DWORD kRowPositionUnknown = 0x80000000u;

// Link markers of the ordered lists (previous, next, first, last) and of the value-block lists:
// RowLinkEnd, there is no neighbour (a first/last pair: the list is known to be empty);
// RowLinkUnknown, the neighbour is not known (rows may exist there that were not read).
inline constexpr std::uintptr_t kRowLinkEnd = 1;
inline constexpr std::uintptr_t kRowLinkUnknown = 2;
inline CursorRow* RowLinkEnd() {
  return reinterpret_cast<CursorRow*>(kRowLinkEnd);
}
inline CursorRow* RowLinkUnknown() {
  return reinterpret_cast<CursorRow*>(kRowLinkUnknown);
}
inline RowValueBlock* ValueBlockEnd() {
  return reinterpret_cast<RowValueBlock*>(kRowLinkEnd);
}
// A row rather than a link marker or null.
inline bool IsRealRow(const CursorRow* row) {
  return reinterpret_cast<std::uintptr_t>(row) > kRowLinkUnknown;
}
inline bool IsValueBlock(const RowValueBlock* block) {
  return reinterpret_cast<std::uintptr_t>(block) > kRowLinkUnknown;
}

// The first and the last row of one child table's rows that belong to a row.
struct ChildRowLinks {
  CursorRow* first;
  CursorRow* last;
};

// One cached row, also a member of its cursor's hash of record ids (chained through right). The slice
// copy (status byte and record id, the table's sliceLength bytes) follows the fixed members; the
// child-list pairs, one a child table in child-index order, start at the cursor's childLinkOffset.
struct CursorRow {
  CursorRow* left;      // for a free row: the next free row
  CursorRow* right;     // the next row of the same hash bucket
  CursorRow* previous;  // the row's list
  CursorRow* next;
  SHORT useCount;    // -1 delivered by a read, not yet settled; 0 cached, unused; n > 0 in use
  CursorRow* newer;  // the age list: every taken row, newest first
  CursorRow* older;
  RowValueBlock* values;      // null while the values are in the file slot or nowhere
  DWORD fileSlot;             // offset of the row's values in the temporary file
  ChildRowLinks* childLinks;  // null without child tables
  DWORD position;             // the record's position in the view, kRowPositionUnknown when not known
  BYTE valueState;            // kRowValues...
  DWORD slotDigest;           // of the image written to the file slot, checked when it is read back
};

// A value block: its links in the newest-to-oldest list (older also chains the free list), its
// owning row (null when free), then the record: status byte and image, the table's recordLength bytes.
struct RowValueBlock {
  RowValueBlock* newer;
  RowValueBlock* older;
  CursorRow* owner;
};

inline constexpr WORD kCursorRowsAtStart = 100;
inline constexpr WORD kValueBlocksPerCursor = 100;
inline constexpr WORD kCursorPoolCap = 65520;
inline constexpr WORD kCursorPoolReserve = 1656;

// The cursor of one table of a view.
struct TableCursor {
  WORD pool;        // the sub-allocator pool of the rows and value blocks; 0 when it could not be made
  WORD parent;      // on the join tree of the view's root table; 0 for the root and unjoined tables
  WORD childIndex;  // among the parent's children, from 0, in increasing table id
  TableDescriptor* table;
  WORD children;
  WORD rowSize;                     // the fixed members, the slice copy and one pair a child
  CursorRow* freeRows;              // chained through left; null when empty
  RowValueBlock* freeValueBlocks;   // chained through older; ValueBlockEnd when empty
  RowValueBlock* newestValueBlock;  // ValueBlockEnd when none is in use
  RowValueBlock* oldestValueBlock;
  RowKeyTable* keyTable;  // the rows holding a record, by record id (recordcache.h)
  CursorRow* topFirst;    // the list of a table that has no parent
  CursorRow* topLast;
  CursorRow* newestRow;   // head of the age list; RowLinkEnd when empty
  CursorRow* currentRow;  // of the record last located or stepped to; RowLinkUnknown for none
  WORD editRowHoldsSlice;
  CursorRow* editRow;  // the first row of the cursor: the record being entered or edited, never freed
  WORD childLinkOffset;
  HFILE tempFile;        // HFILE_ERROR while none (a descriptor may be 0)
  SpillRowRun spillRun;  // the evicted rows not written to it yet
  DWORD nextFileSlot;
  char tempFileName[144];
  WORD tableId;
  WORD valueBlockSize;  // header and record
  // For a re-keyed last row of the main table of a server table (type 8): the buffer's new slice and
  // the row's old slice, one sliceLength after the other; null until needed.
  BYTE* rekeyedSlices;
  // Set once a row entered without its values had them read: from then on batches bring whole
  // records, as whatever walks this cursor reads their values too.
  BOOL valuesAsked;
  // The stored fields asked for one by one (driver field numbers, a bit each): while nothing else
  // needed whole records, batches decode only these.
  DWORD fieldsAsked[kMostNotedFields / 32];
  WORD fieldsNoted;  // how many bits are set
  // Set once a reader other than one of single fields met a row holding some of its fields.
  BOOL wholeRecords;
};

// Notes that one of the cursor's stored fields (its driver field number) was asked for on its own.
inline void NoteCursorField(TableCursor* c, WORD driverFieldNumber) {
  if (driverFieldNumber >= kMostNotedFields) {
    c->wholeRecords = TRUE;
    return;
  }
  DWORD& word = c->fieldsAsked[driverFieldNumber / 32];
  const DWORD bit = DWORD{1} << (driverFieldNumber % 32);
  if (word & bit) return;
  word |= bit;
  ++c->fieldsNoted;
}

// Whether the cursor's batches may still come to decode fewer fields by noting more of those asked
// for: not once whole records are read (a reader of them, or every field noted), nor for a table
// with joined tables.
inline bool CursorLearnsFields(const TableCursor* c) {
  return !c->wholeRecords && c->children == 0 && c->fieldsNoted < c->table->fieldCount;
}

// Whether two short keys (slices, record ids) hold the same bytes: a record number, the common id,
// compares without a call.
inline bool SameKeyBytes(const BYTE* a, const BYTE* b, std::size_t length) {
  if (length == 4 || length == 5) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::memcpy(&x, a + length - 4, 4);
    std::memcpy(&y, b + length - 4, 4);
    return x == y && (length == 4 || a[0] == b[0]);
  }
  return std::memcmp(a, b, length) == 0;
}

// Copies a short key (a slice, a record id); a record number, the common id, without a call.
inline void CopyKeyBytes(BYTE* to, const BYTE* from, std::size_t length) {
  if (length == 4 || length == 5) {
    std::memcpy(to + length - 4, from + length - 4, 4);
    if (length == 5) to[0] = from[0];
    return;
  }
  std::memcpy(to, from, length);
}

// Inline: every step asks for them several times.
inline BYTE* GetRowSlice(CursorRow* row) {
  return reinterpret_cast<BYTE*>(row) + sizeof(CursorRow);
}
inline const BYTE* GetRowSlice(const CursorRow* row) {
  return reinterpret_cast<const BYTE*>(row) + sizeof(CursorRow);
}
// The row's record id (the slice after its status byte).
inline BYTE* GetRowRecordId(CursorRow* row) {
  return GetRowSlice(row) + 1;
}
// A gap row stands for records not read (slice status 2).
inline bool IsGapRow(const CursorRow* row) {
  return GetRowSlice(row)[0] == kSliceNoRecord;
}
// The record of a value block: status byte, then the image.
inline BYTE* GetValueImage(RowValueBlock* block) {
  return reinterpret_cast<BYTE*>(block) + sizeof(RowValueBlock);
}

// Builds the current view's cursor block (one cursor per table of its document) and stores it in the
// view state, freeing a block built before: 1, or 0 when the block itself cannot be allocated. A
// cursor whose pool, first value block or edit row could not be made has no pool and takes no rows;
// the other rows and blocks are made as memory allows. Tables with entered values of the pending
// edit get their edit row loaded.
int BuildCursors();
// Frees a block of count cursors: the temporary files they made closed and deleted, their pools.
void FreeCursors(TableCursor* block, WORD count);
// The cursor of a table of the current view, null for none.
TableCursor* GetTableCursor(WORD tableId);

// A row from the free list (reclaiming unused rows when it is empty, then growing the pool by a quarter
// of the rows made so far, at least one), at the
// newest end of the age list with use count -1, its links and child pairs RowLinkUnknown, its position
// unknown and a value block of its own. With an image (recordLength - 1 bytes, beginning with the
// record id) the row holds that record and enters the key tree; without, it is a gap row. Null when no
// row or value block can be had, or when the record is cached already.
CursorRow* NewCursorRow(TableCursor* block, WORD tableId, const BYTE* image);
// Enters count images (back to back, recordLength - 1 bytes each) read for the record: a cached record
// keeps its row (an unused one becomes fresh again, -1), the others take rows; stops at the first row
// that cannot be taken. The number entered.
WORD EnterBatchRows(const BYTE* images, const BYTE* record, WORD tableId, WORD count);
// EnterBatchRows for one image, with the current view's cursor block and the table's cursor in it at
// hand (a batch finds them once): 1 when entered, else 0. Without values only the image's record id
// is taken: a new row then holds no values (kRowValuesNone), read from the table when first asked for;
// with kValuesSomeFields the image holds some fields (its undecoded slots marked kSlotNotDecoded) and
// the row's image is marked kSliceSomeFields.
int EnterCursorRow(TableCursor* block, TableCursor* cursor, const BYTE* image, BOOL withValues = TRUE);
// EnterCursorRow answering the row that holds the record (null when none could be had), with
// *fresh set when it was taken for the image just now: a row then in no list. Calls inside the
// records library only (a batch's placing).
[[gnu::visibility("hidden")]] CursorRow* EnterRowOf(TableCursor* block, TableCursor* cursor,
                                                    const BYTE* image, BOOL withValues, bool* fresh);
// Returns the cursor's unused rows to its free list: prunes the table's list (a joined table: its list
// under every parent row), then for a joined table removes every unused row that is in no list.
void ReclaimUnusedRows(TableCursor* block, WORD tableId);
// Links a row at the end of a table's top-level list.
void AppendOrderRow(TableCursor* cursor, CursorRow* row);

// Makes the cursor's current row the row of the record's slice of the table: 1, or 0 (current row
// RowLinkUnknown) when it is not cached in the list it belongs to: a joined record is found only in
// the list under its parent table's current row. With tryEditRow the edit row answers for the slice
// of the pending edit.
int LocateCursorRow(const BYTE* record, WORD tableId, BOOL tryEditRow);
// The first or last row of the run holding the row; with crossGaps the whole list. A link marker comes
// back as it is.
CursorRow* FirstRowOfRun(CursorRow* row, BOOL crossGaps);
CursorRow* LastRowOfRun(CursorRow* row, BOOL crossGaps);

// Calls the visitor with (row, 1, data) for the rows from the link's row along their next links until
// a link marker or a visitor answering 0; each row's successor is read before its visit, so the visitor
// may take the row out. The last visitor's answer, 1 when none ran.
using CachedRowProc = int (*)(CursorRow* row, WORD one, void* data);
int ForEachCachedRow(CursorRow** link, CachedRowProc visitor, void* data);

// Adds the delta to the row's use count; taking a count below 0 is a caller error (the count becomes 0).
void AddRowUse(CursorRow* row, WORD tableId, SHORT delta);
// Adds the delta to the use count of the record's row (delta 0: a count of 0 becomes 1, others stay):
// 1, or 0 when the row is not cached.
int AdjustRowUseCount(const BYTE* record, WORD tableId, SHORT delta);

// Flags of MarkCursorRows.
inline constexpr WORD kMarkRowsRelease = 0x0001;   // release the rows outside the walked stretch
inline constexpr WORD kMarkRowsSettle = 0x0002;    // fresh rows (-1) become 0, else unused rows (0) become 1
inline constexpr WORD kMarkRowsBackward = 0x8000;  // walk the previous links
// Walks the record's list from the from-record's row to the to-record's row (null: to a gap or the
// end), settling or taking into use as the flags say: 1, or 0 when the from-record's row is not cached
// (a caller error). Nothing is done in find mode, nor while a find or sort runs unless settling.
int MarkCursorRows(const BYTE* from, const BYTE* to, WORD tableId, WORD flags);
// Side of ReleaseRowsOutside.
inline constexpr WORD kRowsBefore = 0;
inline constexpr WORD kRowsAfter = 1;
// Drops to 0 the in-use rows (count 1) before or after the record's row in its list.
void ReleaseRowsOutside(const BYTE* record, WORD tableId, WORD side);

// What ReleaseCachedRow works on.
struct ReleaseRowContext {
  TableCursor* block;
  WORD tableId;
  BOOL dropAll;  // all uses, else one
};
// A visitor for ForEachCachedRow (data: a ReleaseRowContext): releases the row's uses; a row left
// unused leaves its list (its neighbours' links RowLinkUnknown where they would end). 1.
int ReleaseCachedRow(CursorRow* row, WORD one, void* data);
// Releases one use of the cached row of the slice, if any.
void ReleaseRowOfRecord(WORD tableId, const BYTE* slice);
// With the parent's row of the record located: releases every use of the table's rows under it (mode
// nonzero) or prunes that list (mode 0).
void ReleaseChildRows(const BYTE* record, WORD tableId, WORD mode);

// Moves a copy of a composite record one record back in the view: 1, or 0 when it could not. The view
// windows install it; without one nothing moves.
using StepBackOneRecordProc = int (*)(BYTE* record, WORD tableId);
StepBackOneRecordProc SetStepBackOneRecord(StepBackOneRecordProc proc);
