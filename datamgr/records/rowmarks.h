// The hidden and added rows of a view's record set: marks on rows of its main table kept in the view's
// marked-row set (utils/markedrows.h) instead of rebuilding the set. A hidden row is skipped wherever
// the set is read; an added row is shown after the set's last record, in the order rows were added.
// Also telling the database drivers that a view's set is being rebuilt (Hold and Flush).
#pragma once

#include "wintypes.h"

// Marks.
inline constexpr BYTE kRowMarkHidden = 1;
inline constexpr BYTE kRowMarkAdded = 2;

// Marks the row of the record's slice of the table: 1, or 0 without memory (the row unmarked). An
// added row that is hidden leaves the added list and counts as hidden.
int AddRowMark(const BYTE* record, WORD tableId, BYTE mark);
// The mark of the record's row (kRowMark...), 0 when it is not marked or the view has no marks.
BYTE GetRowMark(const BYTE* record, WORD tableId);
// Which of StepAddedRow.
inline constexpr WORD kAddedFirst = 0;
inline constexpr WORD kAddedNext = 1;
inline constexpr WORD kAddedPrevious = 2;
inline constexpr WORD kAddedLast = 3;
// Puts an added row into the record's slice of the table: 1, or 0 when there is none.
int StepAddedRow(BYTE* record, WORD tableId, WORD which);
// The marked rows (hidden or added) whose record number lies strictly between the two slices'.
LONG CountMarkedRowsBetween(const BYTE* fromSlice, const BYTE* toSlice, WORD tableId);
// Moves the mark of the row with the old record id to the new one.
void RekeyRowMark(const BYTE* oldSlice, const BYTE* newSlice, WORD tableId);
void ClearMarkedRows();
inline constexpr WORD kRowMarksDiscard = 1;
inline constexpr WORD kRowMarksMerge = 2;
void ResetRowMarks(WORD mode);
// Hides the record's row of the table from the view: 1.
int HideRecord(BYTE* record, WORD tableId);
// Mode 0 holds every table of the document; modes 2, 4 and 8 flush them.
void HoldOrFlushTables(WORD mode);
