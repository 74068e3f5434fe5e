// Helpers over a view's record set: finding a record's row in it, producing the keys of a record
// list's or a whole table's records for a sort, stepping through find requests and stepping a table
// backward or to its last record.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

struct ExprList;
struct RecordSet;

// Finds the row of the record's slice of the view's main table in the record set (reading on through
// an open list) and reads the record into the table's work record: 1 when found, else 0. With no
// record set the record is found and its position cleared; a pending new record counts as found while
// the view has an edit buffer; a hidden row is not found and an added row takes position -1.
int FindRowInRecordSet(BYTE* record);

// The producer of a sort over the items of a table's record list (RecordProducer of recordlists.h):
// each call reads the next item, reads its record into the work record and evaluates the key. The
// caller sets nextRow to 1 and gives buffers of the list's item length (row), the table's slice length
// (slice) and the key length (key).
struct RecordListKeys {
  DocumentData* document;
  WORD tableId;
  const ExprList* keys;
  WORD keyLength;
  HGLOBAL list;
  DWORD nextRow;
  BYTE* row;
  BYTE* slice;
  BYTE* key;
  RecordSet* set;  // grows an open list of the main table; null none
};
// 0 with the next key and slice, 1 at the end (the work record's status then 2), or a negative status
// when an item cannot be read.
SHORT NextRecordListKey(void* context, const BYTE** key, const BYTE** slice);

// The producer of a sort over every record of a table in record order; the caller sets counter to 1.
struct TableRecordKeys {
  DocumentData* document;
  WORD tableId;
  const ExprList* keys;
  WORD keyLength;
  BYTE* key;
  BYTE* slice;  // the table's slice length
  DWORD counter;
};
// 0 with the next key and slice, 1 at the end or when a read fails (the work record's status then 2).
SHORT NextTableRecordKey(void* context, const BYTE** key, const BYTE** slice);

// Steps of FindModeStep.
inline constexpr WORD kFindStepFirst = 0;
inline constexpr WORD kFindStepNext = 1;
inline constexpr WORD kFindStepPrevious = 2;
inline constexpr WORD kFindStepLast = 3;
// In find mode the record's main-table position numbers the request shown: steps it within 1 to the
// stored find's request count (next and previous only for the main table; first and last also empty
// every slice with status 1). 1 when the step was made, 0 when not possible.
int FindModeStep(BYTE* record, WORD tableId, WORD step);

// Moves the table's slice to its last (previous) record: a request in find mode, a record of the set
// for the main table, the last (previous) related record for a joined table. Nonzero when a record was
// reached; the table id stays as it was.
int StepToLastInTable(BYTE* record, WORD* tableId);
int StepToPreviousInTable(BYTE* record, WORD* tableId);
// Steps the joined table to its previous record related to its parent's, the parent stepping back
// (up to the anchor table) when there is none: nonzero when a previous record was reached. A parent
// with no record steps nothing.
int StepJoinedPrevious(BYTE* record, WORD anchorTableId, WORD tableId, WORD flags);

struct ViewState;
// What a view switch keeps of the view it leaves: that view's state (its join tree is rooted at its
// main table) and the record it stood on.
struct StoredSelection {
  ViewState* savedView;
  const BYTE* storedRecord;
};
// A new record set for the current view (made current meanwhile: its first table m) holding the
// records of m related to the stored record on the saved view's join tree, numbered from 1, with a
// record list for m and each table above it on the path toward the saved view's main table (that
// table excluded); its row count is m's count. Null when m has no such path or on any failure.
RecordSet* BuildSelectionForRecord(const StoredSelection* selection);
