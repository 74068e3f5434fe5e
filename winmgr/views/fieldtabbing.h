// Tab and Shift+Tab in browse and find modes: the edit moves along the view's tab order to the next
// (previous) field that shows a field in a record line and may be edited in the current record. A
// repeating panel's lines are walked down before Tab leaves the panel; past the end of the order the
// edit goes on to the next record (Shift+Tab: the last field of the previous record). Leaving a field
// queues its data-change and exit macros, entering one its entering macro. Worksheets and crosstabs
// hand both keys to their grid.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

struct Grid;

// Tab: 0 when the edit was not ended or no record follows; the entering macro's answer when one
// ran; else nonzero.
int MoveToNextField();
// Shift+Tab: as MoveToNextField.
int MoveToPreviousField();

// Tab past the last cell of a form's embedded grid (back: Shift+Tab before its first): the grid's row
// is committed (a refusal keeps the grid where it is, 1) and the edit moves on to the form's field
// after the grid object in the tab order (before it), as MoveToNextField (MoveToPreviousField) answers.
// 0 when the grid is not on the current form.
int LeaveGridByTab(Grid* grid, BOOL back);

// The previous object of the tab order before the object (from the end of the chain with 0) that
// shows a field on a record line, of the layout when one is given, whose field may be edited in the
// current record: its index, 0 none.
WORD PrevInTabOrder(WORD beforeIndex, const BandLayout* layout);

// The macros queued for the object being left, with the record it was edited in: data change when
// the object shows a field whose value the record holds, then exit.
void LeaveFieldObject(ViewObjectEntry* object, BYTE* record);

// The grid's own Tab and Shift+Tab of worksheet and crosstab views (back: Shift+Tab), answering as
// MoveToNextField. The grids install theirs; without one the keys only end the edit.
using GridTabRoutine = int (*)(BOOL back);
void SetGridTabRoutine(GridTabRoutine routine);
