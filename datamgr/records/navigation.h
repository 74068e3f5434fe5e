// Stepping a view's composite record through the records of its main table: to the first, next,
// previous or last record, or by a number of records. A step is decided from the table's cursor when
// its cached rows know the answer; otherwise a batch of records is read from the table, entered into
// the cursor and placed in its list, and the record takes the first of them.
#pragma once

#include "datamgr/driverapi.h"
#include "wintypes.h"

// Directions of a step; a read mode uses the same codes for where reading starts (from the first
// record, after the record, before it, from the last record).
inline constexpr WORD kStepFirst = 0;
inline constexpr WORD kStepNext = 1;
inline constexpr WORD kStepPrevious = 2;
inline constexpr WORD kStepLast = 3;
// On a direction: the step skips a number of records.
inline constexpr WORD kStepSkipping = 0x8000;

// Ends of MarkListEnd.
inline constexpr WORD kListEndFront = 0;
inline constexpr WORD kListEndBack = 3;

// The most records one read asks for.
inline constexpr WORD kMaxBatchRecords = 50;
// The most fields a batch decodes by list.
inline constexpr WORD kMostBatchFields = 256;

// Moves the record's slice of the table (the view's main table) in the direction: 1 when a record or
// the pending new record was reached, 0 when not (the record is left as it was).
int StepMainRecord(BYTE* record, WORD tableId, WORD direction);

// Decides the step from the cursor alone: 1 decided (delivered 1 when the record moved, or, with
// markEnd on a step to the first or last record of a list known to be empty, when the slice became
// "no record"), 0 when the table must be read.
int StepCachedRow(BYTE* record, WORD tableId, WORD direction, BOOL markEnd, BOOL* delivered);

// Reads a batch in index order from where the read mode says: 1 when a record was reached. With a
// skip count (beyond 1 forward, -1 backward) the driver skips that many records; the count returns the
// records moved.
int ReadIndexBatch(BYTE* record, WORD tableId, WORD direction, WORD readMode, LONG* skip);

struct RecordSet;

// Reads a batch of the table's items of the view's record set from where the read mode says (an open
// list of a table without parent grows by reading on in record order, and is closed at the table's
// end): 1 when a record was reached; the skip count as in ReadIndexBatch, jumping through the list.
int ReadRecordSetBatch(BYTE* record, WORD tableId, WORD direction, WORD readMode, LONG* skip, RecordSet* set);

// Reports a read that failed for another reason than the end once, in the table's name (a cancelled
// busy question stays silent); the step under way then delivers nothing and marks no end.
void ReportNavigationReadFailure(WORD tableId, SHORT status);
// How many such failures were reported so far: a caller that compares the count before and after a
// read tells a failed read from the end.
DWORD CountNavigationReadFailures();

// Enters the records read (count images, in reading order) into the table's cursor and places each in
// its list; the record takes the first placed. With ids only those images are taken, in the ids' order,
// with positions their positions. Without values the images hold their record ids alone, and new rows
// hold no values until they are asked for. 0, or kOutOfMemory when no row could be had for a record
// (the rows placed before stay); the count returns the rows placed.
int EnterAndPlaceRows(BYTE* record, const BYTE* images, WORD* count, LONG* skip, const BYTE* ids,
                      WORD idCount, const DWORD* positions, WORD tableId, WORD direction,
                      BOOL withValues = TRUE);

// The fields a batch of the table decodes through the driver entry (kEntryReadFields or
// kEntryReadRecords), and the slots of those left out.
struct BatchFields {
  ReadFieldList list{};
  WORD numbers[kMostBatchFields];
  WORD undecoded[kMostBatchFields];  // offsets in an image (without its status byte) of flag bytes
  WORD undecodedCount = 0;
};
// Points the batch at its fields: null for whole records; an empty list (the records' ids alone)
// while nothing has asked for the values of a row so entered; else the fields asked for one by one
// (NoteCursorField). Whole records when the table has joined tables (whose rows are found through its
// values), when its driver cannot read by field list (it would read each row again on its own), when
// a reader of whole records met a row holding some fields, or when every field was asked for.
const ReadFieldList* ChooseBatchFields(WORD tableId, int entry, BatchFields* fields);
// The withValues of EnterAndPlaceRows for images read with that list.
BOOL BatchValues(const ReadFieldList* list);
// Marks the flag bytes of the fields left out (kSlotNotDecoded) in count images read with the list.
void MarkUndecodedSlots(const BatchFields& fields, const ReadFieldList* list, BYTE* images, WORD count,
                        WORD imageLength);
// The field list of a read of records' ids alone: no field.
const ReadFieldList* IdsAloneFields();

// Links the cached row of the record's slice into its list after (next) or before (previous) the row
// of the record before the step, or at the list's front (first) or end (last), with the run of known
// rows that holds it: 1 placed or already in place, 0 when the row is not cached.
int PlaceCachedRow(const BYTE* record, const BYTE* before, WORD tableId, WORD mode, BOOL setPosition);

// Records that nothing lies beyond the record's row at that end of its list (or, with no record, that
// the list is empty): 1.
int MarkListEnd(const BYTE* record, WORD tableId, WORD end);

// Reads the record's row of the table again and places it relative to the reference record: 1, or 0
// when the slice is not a record or the read or placing failed.
int ReloadRecordSlice(BYTE* record, const BYTE* reference, WORD tableId, WORD mode, BOOL markEnd);

// Brings the view's related-row lists along after the record moved.
void SyncRelatedRowLists(BYTE* record, WORD tableId);

// Moves the record of the main table by count records (negative: backward): the signed number moved.
LONG MoveByRecords(BYTE* record, WORD tableId, LONG count);

// The view's Last Record command: commits the record being edited (refused: 0), then moves the view
// to its last record: 1 done, 0 refused or not possible.
int GoToLastRecord();
// The views' part of the Last Record command (the paged display, the form view, the record's instance
// in the layout): answers as GoToLastRecord. Without one a view with a current record has that record
// moved to the last record, and a paged display answers 0.
using LastRecordViewProc = int (*)();
LastRecordViewProc SetLastRecordView(LastRecordViewProc proc);

// Reads records of the main table in record order: after the image's record id with the after flag,
// else from the first record; the driver's answer (a fault for another table: 0, nothing read).
SHORT ReadMainRecordsInOrder(WORD tableId, BOOL after, WORD* count, const BYTE* fromImage, BYTE* buffer);
// Appends the record's main slice to the main table's record list (the child tables' positions 0): the
// append's answer; on success the entry's items and the record's main position name the new item.
SHORT AppendRecordToMainList(BYTE* record, RecordSet* set);
// The position slot of a table in a record-list item of another table.
DWORD GetChildItemPosition(const BYTE* item, WORD itemTableId, WORD childTableId);
void SetRowPositionAt(BYTE* item, WORD itemTableId, WORD tableId, DWORD position);

// A copy of the record moved one record back: the cursors' step-back hook.
int StepBackOneRecord(BYTE* record, WORD tableId);

// Installs the row reader of the record cache and the cursors' step-back hook.
void InstallNavigation();
