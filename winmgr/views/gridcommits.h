// The view windows' side of the grids: the commit of a grid's current record and what else the
// grids ask of the views (winmgr/grids/gridhost.h), installed at start-up.
#pragma once

#include <string>

#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

struct Grid;
class GridPane;

// Ends the grid's cell edit keeping its text (a refusal answers 0), then commits the view's current
// record as the view's own commit does (how: kCommitPerformFind, kCommitAbandonFind or 0); a record
// that left the found set lays the view out again, and one the save moved to another row (its main
// table's record is another) takes the grid's rows with it. 1 committed or nothing to commit, 0
// refused.
int CommitGridRecord(WORD reserved, WORD how, Grid* grid);
// The commit of a grid embedded in a form, before the form leaves its record: the grid's record is
// committed as above and, when the form had no record or a new one not yet saved, the grid starts
// the next new record. The commit's answer.
int CommitEmbeddedGridRecord(Grid* grid);
// A row that a grid embedded in a form saved (its field's table given) is the form's own record: the
// form's fields, which read the row's saved values, are drawn again. Nothing in a worksheet or
// crosstab view, for another table or for another record.
void ShowGridSaveOnForm(const BYTE* saved, WORD table);
// Puts the grid on the record: the record's number in the set is worked out (a record outside the set
// counts as the set's middle one), the pane showing the record axis brings its row into sight, the
// row of the grid's current cell and of its active pane's cell (else the first data pane's) becomes a
// record position holding a copy of the record, each keeping its column, and the rows are painted
// again; the view's current record and number stay as they were. 1 positioned, 0 with no record, no
// record axis or no memory.
int PositionGridOnRecord(const BYTE* record, Grid* grid);
// The pane that shows the grid's record axis: the active one, else the first data pane or row header
// that does; null none.
GridPane* GetGridRecordPane(Grid* grid);
// The view's shown record number, when it is not known and there is a current record: counted from the
// set's first record under the hourglass (unknown again when the walk does not meet it); the status
// bar's record number is refreshed.
void ComputeRecordNumber();
// The record axis starts over: its record items read the first row again (the second only when it
// has one), its selection is cleared and its records are counted again into its cached count, which
// is answered (-1 when counting failed).
LONG ResetRecordAxis(RowPart* axis);
// The end of a worksheet's or crosstab's field edit: with no grid 1, else EndGridCellEdit.
int EndGridFieldEdit(Grid* grid, WORD* outState, BOOL discard);
// 1 when the grid has no cell editor or its active pane ended the edit, 0 when the pane refused. The
// pane is always asked to keep the text (discard is for the callers' symmetry; abandoning a record
// ends the edit through the pane itself).
int EndGridCellEdit(WORD* outState, BOOL discard, Grid* grid);

// What a right press on a grid opens (the program's context menu, registered at start-up; none
// until then).
void SetGridContextMenu(void (*show)());

// The text a grid writes in place of drawing its cells (its flag kGridWritesCellText): while open,
// the views' host keeps each cell's text in order (an empty one adds nothing) and the style of the
// cell last written or drawn. Closing answers the text and forgets it.
void OpenGridTextOutput();
std::string CloseGridTextOutput();
// The style of the output's last cell, null before any.
const RTextStyle* GridTextOutputStyle();
void InstallGridViewHost();
