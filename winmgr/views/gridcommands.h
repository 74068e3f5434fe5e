// The record commands of a worksheet's grid: new and duplicated rows, deleting and hiding the selected
// rows or the found set, stepping and going to a record, the arrow and Delete keys, and abandoning or
// resetting the grid's current row. Every record command refuses a crosstab (0, nothing happens) and
// the paged layout outside find mode; the record axis's cached count follows every change.
#pragma once

#include "wintypes.h"

struct Grid;
class DocPartBase;
class VPos;

// New (duplicate 0: one blank row from the first row shown) or Duplicate (the selected rows, each
// copied from its row): the current row is committed first. One row made stays the pending current
// row with the cell cursor on it; of several every one is saved, and reaches the disk by the end.
// Nonzero when rows were made and saved; a save that fails ends the copies, those saved before it stay.
int AddGridRecords(WORD duplicate, Grid* grid);
// Deletes (asking IDS_DELETE_RECORDS_QUESTION, No the default) or hides (asking nothing) the rows
// selected on the record axis; a lone pending new row is only given up, a lone row without a record
// is left alone. The rows shown afterwards start at the row that follows the block (the one before it
// when the block ended the set). Nonzero when done.
int DeleteGridRecords(WORD hide, Grid* grid);
// Deletes the whole found set after IDS_DELETE_FOUND_SET_QUESTION answered Yes: 1, else 0.
int DeleteGridFoundSet(Grid* grid);
// Next and Previous move the active pane's cell a row on or back (0 without an active pane); First
// and Last put the first or last record in sight, the last three quarters down the pane.
int StepGridRecord(WORD command, Grid* grid);
// Brings the record of the number (from 1) into sight: 0 when it is the first row shown already, past
// the record count, or there is no record axis.
int GoToGridRecord(DWORD number, Grid* grid);
int GoToGridRecordIfGrid(Grid* grid, DWORD number);
// Ascending and Descending sort the view on the selected columns' fields (none on a crosstab), Define
// runs the Sort dialog; the current row is committed first. A sorted view's rows are read again from
// its first record. Nonzero when a sort was applied.
int SortGridView(WORD command, Grid* grid);
// Refresh: the row edited is committed (0 when that is refused), the tables are read again from their
// files (a server table's query run again), the grid's rows and count come from the new set, and the
// current row's number is brought into sight again. 1 when done.
int RefreshGridView(Grid* grid);
// Clear: on a worksheet the rows selected on the record axis are deleted (asking first; No ends the
// command with 0) and the selected columns removed; on a crosstab, and a dialog's grid, the selected
// row and column items go. Nonzero when done.
int ClearGridSelection(Grid* grid);
// Select All: every cell, the headings of both axes with them, the first cell the current one; on a
// grid wholly selected already the selection goes instead. A worksheet without columns selects
// nothing. Nonzero when the command did something (or had nothing to do).
LONG SelectWholeGrid(Grid* grid);
// Header Only: a selection of columns (or of a crosstab's rows) keeps its headings and lets its cells
// go; with both axes selected and cells too, everything is selected. 0 when nothing is selected.
int SelectGridHeader(Grid* grid);
// Gives up the current row's changes (or, in find mode, the request) and redraws: always 1.
int AbandonGridRecord(Grid* grid);
// The axis's first or last item, the caller's: a record axis's rows are records of the view, read
// afresh. Null without an axis, an item or memory.
VPos* GetAxisEnd(DocPartBase* axis, bool last);
// full: the current cell and active pane go; else the axis selections and the active pane. The data
// part's current cell and cell selection are emptied either way.
void ResetGridState(WORD full, Grid* grid);
// An arrow key: consumed (1) and ignored without an active pane; with one, a cell edit that cannot end
// leaves it to the default handling (0). Delete deletes the rows selected on the record axis (asking
// first), as Clear does.
int HandleGridKeyDown(WORD key, Grid* grid);
// The record commands of the worksheet menu the grid takes: the command's answer, or -1 when the
// command is not one of them.
LONG RunGridCommand(WORD command, Grid* grid);
