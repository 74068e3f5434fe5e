// The Export Data dialog (template 32737): the Save dialog with the choice of the fields to export and
// of the records (the found set or all), and the OK check that refuses what the target file cannot
// take before the export's table definition is built. Every refusal leaves the dialog open with the
// choices made.
#pragma once

#include <vector>

#include "datamgr/documents/documentdata.h"
#include "resource/filedialogs/exportdata_ids.h"
#include "resource/filedialogs/filedialogs.h"

// One field of a fixed-length text file's layout, in export order.
struct FixedLayoutEntry {
  char name[kFieldNameRoom];
  WORD type;
  WORD start;  // the first field at 1
  WORD width;
};

// What the dialog needs to know of the view being exported.
struct ExportViewFacts {
  std::vector<DWORD> sortFields;  // the fields the view's sort uses
  std::vector<DWORD> findFields;  // the fields the current find's conditions use
  BOOL hasFind = FALSE;
  BOOL markedRows = FALSE;
  BOOL findHidesRecords = FALSE;
};

struct ExportDialogState {
  FileDialogState file{};  // first: the file dialogs find it as their state
  WORD foundSetOnly = 0;
  DocumentData* source = nullptr;
  // The export table's definition, built at OK: its fields' copies, each linked to its source field.
  TableDescriptor definition{};
  LPVOID fieldMap = nullptr;  // AllocFieldPairArray entries; FreeLockedGlobal
  WORD fieldMapCount = 0;
  FixedLayoutEntry* layout = nullptr;  // AllocZeroMemory; FreeMemory
  WORD layoutCount = 0;
  WORD exportTable = 0;             // the table shown first
  std::vector<DWORD> chosenFields;  // the export's fields already chosen
  ExportViewFacts view;
};

// The layout of fixed-length text for the fields: a number without size or decimals (none fixed, as
// a variable's, counts as none) 10 wide, one with decimals its size, the decimals and 1, any other
// field its size; each start the previous start plus
// the previous width. The fields keep their own sizes. Null without memory (or fields).
FixedLayoutEntry* BuildFixedLayout(const FieldDescriptor* const* fields, WORD count);

// WM_INITDIALOG (lParam the OPENFILENAME whose lCustData is the state): the tables, the fields already
// chosen, the records choice; then the file dialog's own set-up.
BOOL InitExportDialog(HWND dialog, WPARAM wParam, OPENFILENAME* ofn);
// WM_COMMAND: 1 for the export's own controls, else the file dialog's answer.
LRESULT HandleExportCommand(ExportDialogState* state, int id, HWND control, int code);
// Nonzero when the chosen fields and this many more fit the target type's number of fields; otherwise
// says so (32874) and answers 0.
BOOL ExportFieldsFit(ExportDialogState* state, int adding);
// The fields selected in the database field list are added to the fields to export (after the count
// check); the number added.
int AddSelectedExportFields(ExportDialogState* state);
// The refusals of OK that come before the target file is looked at: no field, a query file's fields
// and found set, fields a database type cannot store (the question whether to go on). 0 accepts.
int CheckExportFields(ExportDialogState* state);
// The export table's definition: a copy of each field the target can store (its owned blocks cleared,
// a serial-number default given the sequence's current value and checked against the field), the
// fixed layout's names, types, starts and widths for fixed-length text, each linked to its source
// field; then the field map. 0, kOutOfMemory, or 1 when a serial number did not suit its field (said).
int BuildExportDefinition(ExportDialogState* state);
// The OK check (commdlg_FileNameOK): 0 accepts; a refusal has been shown and answers 1.
int CheckExportChoice(ExportDialogState* state);
// The Save dialog on template 32737 over the state (its source, chosen fields and view facts filled by
// the caller) and the request (its name the initial one and, on OK, the checked target): 1 when a
// target was chosen and the definition built, 0 when cancelled.
int RunExportDataDialog(ExportDialogState* state, OpenRequest* request);
// Draws an item of the export's field lists: dimmed when the chosen target cannot take the field (a
// database type without its field type; a query file and a calculated field, variable or pseudo-table
// field), else as every field list draws it. TRUE when drawn.
BOOL DrawQueryFieldItem(ExportDialogState* state, const DRAWITEMSTRUCT* item);
// What the Save As check of a query file needs: the document and table saved, and the current view's
// sort and find.
struct QuerySaveFacts {
  DocumentData* document = nullptr;
  WORD table = 0;
  ExportViewFacts view;
};
// The Save As dialog's OK check. With a query file chosen and a sort or find in force, both must use
// fields of the saved table alone, whose database type must store them; otherwise the reason is shown
// (32970-32973, or 32956 for the type) and the dialog stays (1). Anything else is the ordinary check.
int CheckQuerySaveChoice(FileDialogState* state, const QuerySaveFacts& facts);
// Frees the definition, the layout and the field map.
void ReleaseExportDialogState(ExportDialogState* state);
