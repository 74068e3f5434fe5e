// Record selection of a view that shows several records (a report, a sheet of labels): the records
// picked with Shift+click or Ctrl+click, or all of them with Select All, kept in the view state to be
// deleted or hidden together. The current instance and every selected one carry the same frame, a
// 2-pixel blue rectangle inside the instance drawn inverting, so that drawing it twice takes it off.
// Forms have no frames; the selection is kept in browse mode only.
//
// The block keeps the entries in the order they were added and, beside them, their positions sorted
// by the record's key in the selection's table, so that asking whether a record is selected (once
// per instance painted) is a binary search, whatever the selection's size; it grows by doubling.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "wintypes.h"

// Adds the record to the selection of the layout's records or, when it is there, takes it out; with
// all every record becomes selected (the entries then are the records excepted). 1 when the
// selection changed; 0 for the current instance or when memory ran out.
int AddRecordToSelection(const BYTE* record, BOOL all, const BandLayout* layout);
// Whether the record is selected (block null: the view's own selection; none answers 0).
int IsRecordSelected(HGLOBAL block, const BYTE* record);
// The 1-based place of the record among the entries, 0 when absent; with entry also its copy.
DWORD FindRecordInSelection(HGLOBAL block, const BYTE* record, BYTE** entry);
// Frees the view's selection (browse mode); with repaint the selected records' frames go first and
// the current record's stays.
void ClearRecordSelection(BOOL repaint);
// Frees the selection of a view state that need not be current.
void FreeRecordSelection(ViewState* state);
// The selected records one by one, from position 0: the next position, 0 when none is left.
DWORD NextSelectedRecord(BYTE* record, DWORD position);
// The number of selected records; -1 when the view's record count is unknown.
LONG CountSelectedRecords();
// Draws the frames of every selected instance the pane shows and of the current one again.
void RepaintSelectedRecords();
// Draws (or, drawn already, erases) the frame of one record instance; null arguments are the current
// record, record point and layout.
void DrawRecordFrame(const BYTE* record, const RecordPoint* point, const BandLayout* layout);
// The painter's part: the frame of an instance of the main layout painted at point with the row's
// band mask, when its record is selected or current.
void FrameInstanceIfSelected(const BYTE* record, const RecordPoint& point, WORD bandMask);
