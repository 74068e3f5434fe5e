// Memo and picture values: read whole from the table's memo store into a new moveable global block,
// the value of a field for a record (the edit buffer's own block while the record is being edited),
// the check whether the stored values of a pending record were changed by others meanwhile, and the
// writing of the entered values.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/records/editbuffer.h"
#include "utils/errreport.h"
#include "wintypes.h"

// A value as read: its block (null for none), its length, the must-be-written word and the driver's
// memo state (what tells whether the stored value changed).
struct MemoValue {
  HGLOBAL handle;
  DWORD length;
  WORD mustWrite;
  BYTE state[kMemoRecordStateSize];
};

// The size of the first read; a longer value is read again at its full length.
inline constexpr DWORD kMemoFirstReadSize = 0x4000;
// The block a find request's text is fetched into, and the most it holds with its terminator.
inline constexpr DWORD kFindTextBlockSize = 4096;
inline constexpr WORD kFindTextRoom = 4095;

// Operations of CompareMemoStates.
inline constexpr WORD kMemoStatesCompare = 1;
inline constexpr WORD kMemoStatesStore = 2;

// Reads the whole value the reference (flag byte, bit 7 blank, then the driver's reference) names for
// the record id into a new unlocked block, which the caller owns: 0, -1000 when memory runs out, or
// the driver's status. A blank reference, an empty value and any failure leave no block.
SHORT ReadMemoValue(BYTE* reference, const BYTE* recordId, const TableDescriptor* table,
                    const FieldDescriptor* field, MemoValue* out);

// The value of a memo or picture field for the record, or null when it has none; *length (may be
// null) gets its length, 0 for none. The block of a record being edited belongs to the edit buffer
// and that of a calculated field or variable to its value; a find request's text and a value read
// from the table are the caller's. FreeFieldValueBlock gives back any of them.
HGLOBAL GetMemoData(DWORD fieldId, BYTE* record, DWORD* length);
// Gives back a block GetMemoData answered once it was drawn or copied: in find mode it is freed;
// otherwise it is kept when it belongs to a calculated field, a variable, another table the document
// holds no file for, or the edit buffer's pending row of the record, and freed when it was read for
// the caller.
void FreeFieldValueBlock(HGLOBAL value, DWORD fieldId, BYTE* record);

// Asks the driver for the current memo state of every memo and picture value of the table's pending
// record. Compare: a state that differs marks its value to be written and makes the answer 0. Store:
// the states are kept. 1 otherwise; 0 without an edit buffer.
int CompareMemoStates(WORD tableId, WORD operation);

// Writes every value of the pending image marked to be written (the mark cleared on success): 0, or
// the first driver status with the error record filled (status, document, field, table).
SHORT WriteMemoFields(WORD tableId, BYTE* image, ErrorInfo* error);

// The 24-byte memo record of a pending area as a MemoValue and back. Storing registers the handle
// under a number of the memo handle table; 0 when no number is left (the record is left alone).
void LoadMemoRecord(const BYTE* record, MemoValue* out);
int StoreMemoRecord(BYTE* record, const MemoValue& value);
