// The joined tables' slices of a composite record: filled on demand with the record of the joined
// table that belongs to its parent's record on the view's join tree, stepped within and across their
// parents, and marked unread below a table that changed. Also the join-tree questions the slices ask of
// the document's join path table.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Kinds of ReadJoinedRow.
inline constexpr WORD kJoinedFirst = 0;
inline constexpr WORD kJoinedNext = 1;
inline constexpr WORD kJoinedPrevious = 2;
inline constexpr WORD kJoinedLast = 3;
// Flags of the joined reads and fetches: a missing record counts as success (the slice: no record);
// a fetch in nested order also stops on a parent whose table has no record below it.
inline constexpr WORD kJoinedAcceptMissing = 0x0001;
inline constexpr WORD kJoinedAcceptNoRecord = 0x8000;

// Fills the table's slice of the record for the record's parent slices (the main table: the first
// record when it was never read); the variables' slice is always marked present. 1 when the slice
// holds a record or settled on none, 0 when the table's parent could not be read (the slice: no
// record) or the read failed.
int ReadJoinedSlice(BYTE* record, WORD tableId);

// Steps a joined table's slice to its first, next, previous or last record related to its parent's
// record: 1 when the slice moved (or, for first and with kJoinedAcceptMissing, settled on no record
// or the pending new record), 0 when not. Slices below a table that moved are marked unread.
int ReadJoinedRow(BYTE* record, WORD tableId, WORD kind, WORD flags);

// Moves the table's slice to its next record (find mode: the next request; the main table: the next
// record of the set; a joined table: the next record related to its parent's): 1 when it moved.
int FetchTableRecord(BYTE* record, WORD tableId, WORD flags);
// Moves the table's slice to its next record in nested order below the from table (0: below the main
// table's records too): when the parent has no more, the parent steps on and the table takes the
// first record under it. 1 when it moved; else the record is as it was.
int FetchJoinedRecord(BYTE* record, WORD fromTableId, WORD tableId, WORD flags);
// The backward twin: the previous record in nested order, the parent stepping back to its previous
// record and the table taking the last record under it.
int FetchPreviousJoinedRecord(BYTE* record, WORD fromTableId, WORD tableId, WORD flags);
// The first record of the table below the ancestor's record (the tables between stepped on until one
// is found): nonzero when the slice holds a record, or with kJoinedAcceptMissing.
int ReadRelatedRow(BYTE* record, WORD ancestorId, WORD tableId, WORD flags);
// The last record of the table below the ancestor's record; with kJoinedAcceptMissing the slice
// settles on no record when there is none. 1.
int ReadLastRelatedRow(BYTE* record, WORD ancestorId, WORD tableId, WORD flags);

// What a view part tells of the records it shows.
struct ViewPartSlice {
  WORD tableId;
  BOOL repeating;  // its rows are records of a joined table
  BOOL root;       // the view's root part
};
// Fills the slice a view part shows: 1, or what ReadJoinedSlice answers.
int ReadObjectSlice(BYTE* record, const ViewPartSlice* part);
// The first call (again 0) reads the table's slice, later calls fetch its next record in nested order
// (a parent without records below it counts): what the read or fetch answers.
int ReadOrFetchJoined(BYTE* record, WORD unused1, WORD unused2, WORD tableId, WORD again);

// Marks as not read (status 255) the slice of every table below the given one on the join tree of the
// current view's main table (the table itself excluded).
void InvalidateJoinedSlices(BYTE* record, WORD tableId);
// The same for a record of any document, below the table on the join tree of that root.
void MarkSlicesBelowUnread(BYTE* record, const DocumentData* document, WORD root, WORD tableId);
// 1 when b lies on the join path from c (c excluded) toward root a in the current document.
int IsJoinAncestor(WORD a, WORD b, WORD c);
// Copies from the source into the destination the slice and position of every table on the join path
// above the table whose slice both records have read, then the main table's slice and position.
void CopyJoinedSlices(BYTE* destination, const BYTE* source, WORD tableId);

// Reads the next record of the table related to its parent's record on the view's join tree (the
// first when the table's slice holds no record) and enters and places it in the table's cursor: 1
// when the slice now holds it, 0 when there is none (the slice as it was) or the read failed (reported
// once in the table's name).
int ReadRelatedByJoinKey(WORD tableId, BYTE* record, WORD flags);
// The same telling a failure (the engine's status, reported) from no related record (0, found clear).
SHORT ReadRelatedRecord(WORD tableId, BYTE* record, BOOL* found);
// Whether a child's value slot pairs with its parent's: equal values of one type (text by the table's
// comparison: with case for server tables), across types as the numbers they stand for.
bool JoinSlotsPair(const BYTE* child, const FieldDescriptor& fc, const BYTE* parent,
                   const FieldDescriptor& fp, bool caseSensitive);
