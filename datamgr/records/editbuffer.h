// The edit buffer of a view window: while the user types, the entered values of every table collect
// here (nothing is written to the tables until the record is committed). One block per view, made at
// the first value: a typed header, a composite record of kind 0 saying which record of each table the
// pending values belong to, one flag byte per table (and one for pseudo-table 32766) and the record
// mark, then per table its pending area (the record image, then one 24-byte memo record per field)
// and its read-values area (the record image as read), and pseudo-table 32766's pending area. Record
// images are the driver's records behind a status byte, byte for byte.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/records/memohandles.h"
#include "wintypes.h"

// Bits of a table's flag byte.
inline constexpr BYTE kEditTablePending = 0x80;
inline constexpr BYTE kEditTableChanged = 0x01;

// The entered mark of a field descriptor (the user typed into the field).
inline constexpr WORD kMarkValueEntered = 0x4000;

// A memo record: a 16-bit memo handle number (0 none; see MemoHandleOf), the 32-bit length, a 16-bit
// word (1: entered, to be written) and the driver's 16-byte memo state. Little-endian.
inline constexpr WORD kMemoRecordSize = 24;
inline constexpr WORD kMemoRecordHandleOffset = 0;
inline constexpr WORD kMemoRecordLengthOffset = 2;
inline constexpr WORD kMemoRecordEnteredOffset = 6;
inline constexpr WORD kMemoRecordStateOffset = 8;
inline constexpr WORD kMemoRecordStateSize = 16;

struct EditTableAreas {
  BYTE* pending;
  BYTE* readValues;
};

// The block's header; the areas follow it in the same block.
struct EditBufferBlock {
  BYTE* record;  // the composite record inside the block
  BYTE* flags;   // tableCount + 2 bytes: the tables, pseudo-table 32766, the record mark
  WORD tableCount;
  EditTableAreas tables[1];  // tableCount + 1 entries, the last for 32766 (its readValues: its workRecord)
};

// Creates the current view's buffer for the current document: 1 (also when the view has its buffer
// already), or 0 when memory runs out (nothing is stored).
int EditBuffer();
// Makes the buffer on first use (0 when that fails) and gives the table's slice in the buffer's record,
// its pending area and its flag byte; 1. A table id other than 1 to n and 32766 is a caller error (0).
int GetEditBufferSlice(WORD tableId, BYTE** slice, BYTE** pending, BYTE** flag);
// The table's slice in the view's edit buffer when it is a new record not added yet (status 3); null
// otherwise, also without a buffer (none is made).
BYTE* GetPendingNewSlice(WORD tableId);
// The buffer's composite record, the first flag byte, a table's read-values area (32766: the
// pseudo-table's workRecord); null without a buffer.
BYTE* GetPendingEditRecord();
BYTE* GetEditTableFlags();
BYTE* GetEditReadValues(WORD tableId);
// The table's pending area; null without a buffer or for a bad id.
BYTE* GetEditPendingArea(WORD tableId);
// Stores the record-level mark when a buffer exists.
void SetEditBufferMark(BYTE value);
// The record-level mark, 0 without a buffer.
BYTE GetRecordChangeMark();
// Copies the pending edit's composite record into the record (its kind kept); nothing without a
// buffer.
void CopyPendingEditRecord(BYTE* record);
// Empties a table's part: its memo values freed, flag 0, pending and read-values areas zeroed, the
// first byte of its workRecord 2 (no record), its cursor's edit row released. For 32766 only its
// pending area is zeroed; any other id does nothing.
void ClearPendingTable(WORD tableId);
void ClearAllPendingTables();
// Clears every table's part, frees the block and releases the edit anchor; nothing without a buffer.
void FreeEditBuffer();
// Copies the edit anchor's slices on the table's join path into the record (null: copies nothing);
// answers the table from which the copy started (the main table without an anchor).
WORD ApplyPendingSlices(BYTE* record, WORD tableId);

// The memo record of a field (0-based index) in a table's pending area.
BYTE* GetEditMemoRecord(BYTE* pending, const TableDescriptor* table, WORD fieldIndex);
