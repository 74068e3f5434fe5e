// Import and export as the rest of the program reaches them: the import and export specifications a
// macro step keeps, their copying, the entry points of an import and an export, and the Import Setup
// dialog's handlers behind its window procedure (resource/filedialogs/importsetup.h). The import and export
// themselves are not built yet: the entry points answer "cancelled" (0) unless an implementation is
// installed, and the dialog's handlers do only what the window procedure needs of them.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/transfer/importsetup_ids.h"
#include "user.h"
#include "wintypes.h"

// ---- Field maps ----------------------------------------------------------------------------------

// Entry flags of a field map (10-byte entries of AllocFieldPairArray: flags, source id, target id).
inline constexpr WORD kFieldMapMapped = 0x0001;
inline constexpr WORD kFieldMapMatchKey = 0x0002;

// Import options of a mapping record.
inline constexpr DWORD kImportAddRecords = 1;
inline constexpr DWORD kImportUpdateRecords = 2;
inline constexpr DWORD kImportUpdateAndAdd = 4;

// A field map with what it is for. The map is a locked global block of entryCount field pairs
// (AllocFieldPairArray, freed with FreeLockedGlobal) owned by whoever holds the record; null: none.
struct MappingRecord {
  DWORD options;
  WORD matchKeyCount;
  WORD entryCount;
  LPVOID fieldMap;
};

// ---- Specifications ------------------------------------------------------------------------------

// Everything one import needs: the field map, the source file and a copy of the source table's
// descriptor (its own field array), taken when a macro step was set up. One zero-filled default-pool
// block; a new one is zero throughout. The source request never holds an open file, storage or table:
// those belong to the import while it runs.
struct ImportSpec {
  MappingRecord mapping;
  OpenRequest source;
  TableDescriptor sourceTable;  // last member
};

// The options of delimited text files: separator, character set (1 DOS or OS/2 PC-8, 0 Windows ANSI)
// and whether the first row holds the field names.
struct TextFileOptions {
  char separator;
  WORD characterSet;
  WORD firstRowNames;
};

// The export's options block: the text options for delimited text; the fixed-length options and the
// new-table settings (bit 0x40: OEM character set) of the other types are the export's own.
struct ExportOptions {
  TextFileOptions text;
  DWORD tableSettings;
  BYTE reserved[4];
};

// Everything one export needs. The main record owns two default-pool blocks, the output file's request
// and the options, and its exported-field map (bit 0 of an entry: exported; the first id the
// document's field). The document and target pointers are the export's while it runs.
struct ExportSpec {
  HWND dialog;             // the Export Data dialog while it runs
  OpenRequest* target;     // the file block
  ExportOptions* options;  // the options block
  DWORD typeListFlags;
  WORD connection;  // server connection of the view's main table
  WORD typeCount;
  DocumentData* document;
  DocumentData* targetDocument;
  WORD mainTable;
  WORD foundSetOnly;  // 1: only the view's found set
  MappingRecord mapping;
};

// The target becomes a copy of the source that owns its own field map and its own copy of the source
// table's descriptor (the target's previous ones are freed); nothing for a missing one. A descriptor
// copy that cannot be had leaves the target without a map and with an empty descriptor, and -1000
// is answered; else 0.
int CopyImportSpec(ImportSpec* target, const ImportSpec* source);
// Copies the main record while the target keeps its own file and options blocks, copying the
// source's blocks' contents into them, and gives the target its own copy of the source's field map
// (the previous one freed); nothing for a missing one. 0, or -1000 when the map could not be copied
// (the target then has none).
int CopyExportSpec(ExportSpec* target, const ExportSpec* source);
// Zeroes the three blocks, links the file and options blocks into the main record and sets the
// options to the international list separator, the ANSI character set (0) and names on (1).
ExportSpec* InitExportSpec(ExportSpec* spec, ExportOptions* options, OpenRequest* file);

// A new zero-filled import specification (a default-pool block), or null without memory.
ImportSpec* NewImportSpec();
// Writes zero bytes over the whole record; the record.
ImportSpec* ClearImportSpec(ImportSpec* spec);
// Frees the field map, what the source descriptor owns, then the record. Never null.
void FreeImportSpec(ImportSpec* spec);
// A new export specification: the file block, the options block and the main record, each a
// zero-filled default-pool block, joined by InitExportSpec; null (nothing kept) without memory.
ExportSpec* NewExportSpec();
// Frees the field map, the file block, the options block, then the main record. Never null.
void FreeExportSpec(ExportSpec* spec);

// ---- Entry points --------------------------------------------------------------------------------

// Imports into the current database. With a specification and define 1 the user only chooses the
// source and maps its fields (the Import Setup dialog); on acceptance the choices go into the
// specification and nonzero is answered. With a specification and define 0 it imports with the
// stored choices without asking; without one it asks and imports. 0: cancelled, the source could not
// be opened, or the source is the current database (message 55591).
SHORT ImportFromDatabase(ImportSpec* spec, WORD define);
// Exports the current view's records. With a specification and noDialog 0 it only runs the export's
// dialog on a copy of it and, when the user accepts, stores the choices in it; with noDialog 1 it
// exports without asking; without a specification it asks and exports. 0: cancelled or failed.
SHORT ExportData(ExportSpec* spec, WORD noDialog);

// The Export Data command of a view: the export's own dialogs, then the export; 1 exported, 0
// cancelled, negative the failure's code (IDS_EXPORT_FAILED shows it). Without an export installed
// it answers kExportNotBuilt.
inline constexpr SHORT kExportNotBuilt = -1;
SHORT ImportData(ExportSpec* spec, WORD noDialog);
// The Paste from File command of a picture: asks for a picture file and places it; 1 placed. No
// picture import is built yet: 0, nothing asked or placed.
SHORT PasteFromFile();

inline constexpr UINT kImportIntoItself = 55591;  // "Cannot Import a database into itself."

// What the import and export install at start-up (null: not built; the entry points answer 0). The
// mapping dialog's window procedure lives with the dialogs, above this library, and is installed here.
struct ImportSetupState;
struct TransferServices {
  SHORT (*importFromDatabase)(ImportSpec* spec, WORD define) = nullptr;
  SHORT (*exportData)(ExportSpec* spec, WORD noDialog) = nullptr;
  // Runs the Import Setup dialog (template kImportSetupTemplate) over the state: 1 after OK. The
  // dialogs install it; without it the mapping is cancelled.
  INT_PTR (*runImportSetup)(ImportSetupState* state) = nullptr;
};
// Copies the answers; the previous ones are answered.
TransferServices SetTransferServices(const TransferServices& services);
const TransferServices& GetTransferServices();

// ---- The Import Setup dialog ----------------------------------------------------------------------

inline constexpr UINT kImportSetupTemplate = IDD_IMPORT_SETUP;
inline constexpr UINT kImportSetupDocumentTitle = IDS_IMPORT_DOCUMENT_SETUP;
inline constexpr UINT kFieldMappingTitle = IDS_FIELD_MAPPING;

// Control ids of the dialog: the four mapping lists left to right (data, include, field names) and
// the match column, their scroll bar and the statics that take the column symbols.
inline constexpr int kMappingDataList = 103;
inline constexpr int kMappingIncludeList = 104;
inline constexpr int kMappingFieldList = 105;
inline constexpr int kMappingMatchList = 102;
inline constexpr int kMappingScrollBar = 129;
inline constexpr int kMappingTableCombo = 121;
inline constexpr int kIncludeSymbolStatic = 153;
inline constexpr int kMatchSymbolStatic = 156;

// Dialog flags of a mapping run.
inline constexpr BYTE kMappingOmitKinds = 0x01;
inline constexpr BYTE kMappingJoinFieldsMapped = 0x08;
inline constexpr BYTE kMappingTypeCheck = 0x10;
inline constexpr BYTE kMappingPerTable = 0x20;
inline constexpr BYTE kMappingDocumentFile = 0x40;
inline constexpr BYTE kMappingDatabases = 0x80;

// The dialog's state for one run, the dialog's initialisation parameter. Only the window is the
// window procedure's; the rest belongs to the import.
struct ImportSetupState {
  HWND window;  // stored by InitImportSetupDialog
  BYTE flags;
  DocumentData* source;
  DocumentData* target;
  BYTE* record;  // the source's preview record
  MappingRecord* mapping;
  char title[64];  // loaded by RunFieldMappingDialog for flags 0x40 and 0x80
};

// The rows one mapping list shows, (client height + 2) / item height, at least 1; set by
// MeasureMappingItem before the dialog shows.
extern WORD MappingPageRows;

// Runs template 32692 modally over the active owner with the installed window procedure and a state
// for the run (title 243 with flag 0x40, 244 with 0x80): 1 after OK, 0 after Cancel, when no window
// procedure is installed or the dialog could not be made.
int RunFieldMappingDialog(DocumentData* source, DocumentData* target, BYTE flags, MappingRecord* mapping);

// WM_INITDIALOG: stores the window in the state and attaches the state as the window's property of
// PropertyAtoms word 0; sets scroll bar 129's range to 0 .. the map's entry count and its position to
// 0; with flag 0x40 or 0x80 sets the state's title as the caption. TRUE (the focus left to the
// dialog manager); FALSE without a state.
BOOL InitImportSetupDialog(HWND window, WPARAM wParam, LPARAM lParam);
// The dialog's commands: OK ends it with 1, Cancel with 0; the rest are the import's.
void ImportSetupCommand(ImportSetupState* state, int id, HWND control, int code);
// The column headings above the lists and the symbols beside statics 153 and 156 (none yet: the
// import draws them).
void PaintMappingHeadings(ImportSetupState* state);
// Owner drawing of the lists, the table box and the record buttons: a list item's text, highlighted
// when selected.
void DrawMappingItem(ImportSetupState* state, const DRAWITEMSTRUCT* item);
// A list or combo item is as high as the control's text (and the mapping symbols, when there are
// any); a list also sets MappingPageRows.
void MeasureMappingItem(HWND window, MEASUREITEMSTRUCT* item);
