// The embedded grid object (kind 104): a worksheet or crosstab grid placed on a form. Its data is a
// live Grid (the view's embedded grid, in a "tvu" window of its own under the view pane) or only a
// grid definition, which one shared grid shows whenever such an object is painted. The handler is
// installed over the object kinds' least form at start-up (InstallEmbeddedGridKind).
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/grids/gridparts.h"
#include "utils/idarray.h"
#include "wintypes.h"

struct Grid;
struct DocumentData;

// The flag word of an embedded grid: created from a live grid (both bits), holding a live grid, and
// created from a definition (printed page by page).
inline constexpr WORD kEmbeddedGridLiveBits = 0x0003;
inline constexpr WORD kEmbeddedGridHoldsGrid = 0x0002;
inline constexpr WORD kEmbeddedGridFromDefinition = 0x1000;
// kObjectCreate: the parameter is a live Grid; the parameter is the rectangle to occupy.
inline constexpr DWORD kEmbeddedGridCreateLive = 0x0100;
inline constexpr DWORD kEmbeddedGridCreateAtRect = 0x0008;
// kObjectPaint: the placeholder only, drawn where the grid goes.
inline constexpr DWORD kEmbeddedGridPaintPlaceholder = 0x0008;
// kObjectEndEditing asks for the cell text with this flag.
inline constexpr DWORD kEmbeddedGridCellText = 0x0040;
// The first revision whose documents hold embedded grids.
inline constexpr WORD kEmbeddedGridRevision = 39;
// The colour word of no colour.
inline constexpr DWORD kEmbeddedGridNoColour = 0xFF000000;

LRESULT EmbeddedGridHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
// Registers the handler for kind 104 with the documents' reader (after InstallObjectKinds).
void InstallEmbeddedGridKind();

// The grid that shows every embedded grid holding only a definition; null until one was painted.
Grid* GetSharedEmbeddedGrid();
// Destroys the shared grid and its window (at the program's end, and between tests).
void ReleaseSharedEmbeddedGrid();

// Places the live grid on the current view as a new embedded grid object in the main layout's record
// body over the rectangle (view units of the page, as the form's other objects are placed): the
// view's embedded grid becomes the grid, the object is
// the only one selected and the last of the tab order. The object's index, or 0 when it could not be made
// (the grid is then the caller's again).
WORD PlaceEmbeddedGrid(Grid* grid, const LongRect& rect);
// A worksheet grid over the fields (every field of the document without a list) in a "tvu" window
// under the pane, placed on the current view over the rectangle. The object's index, 0 on failure.
WORD PlaceEmbeddedWorksheet(HWND pane, const DWORD* fields, WORD count, const LongRect& rect);

// The live grid of a kind-104 object; null for another kind or one holding only a definition.
Grid* GetEmbeddedLiveGrid(const ViewObjectEntry* object);
// After the form stepped to another record (saved: the step wrote the record it left, or may have).
// A live grid whose rows follow the form's record starts again from the new record's rows; every
// other live grid of the page, unless the step saved, keeps what it shows at the pane's next paint.
void NoteFormRecordStep(BOOL saved);
// Browse Tab coming to the grid: with a current cell the pane showing it steps one cell forward
// (inside the selection), else the cell at the first column and the first row becomes current in the
// first cell pane, its editor opened. 1 moved, 0 a grid without cells to make current.
int EnterGridByTab(Grid* grid);
// Browse Shift+Tab coming to the grid: its last cell (the last column of the last row, brought into
// sight) becomes current in the first cell pane, its editor opened. 1 moved, 0 a grid without cells.
int EnterGridByShiftTab(Grid* grid);

// The axis part that is not the grid's row part; null without a row part.
DocPartBase* GetFieldAxisPart(const Grid* grid);
// The field ids of the selected column headings; with fallback, when none, those of the columns of
// the selected cells. Null for a crosstab, without a selection or without memory; the caller's.
RFieldIDArray* CollectSelectedFieldIds(BOOL fallback, const Grid* grid);
// One bit (1 << type) for each field's type; 0x4000 for a calculated field or a variable, 0x8000
// for a field that may not be edited.
WORD GetFieldTypeSet(DocumentData* document, const RFieldIDArray* ids);
// The offsets a printed page of a crosstab stands at: down by whole pages of the content's height
// when the print position lies above the content's top, across by (column - 1) pages. A content of
// no height or width moves nothing along that axis.
POINT CrosstabPrintPageOffsets(const LongRect& content, LONG printPosition, WORD column);
