// The program's file dialogs: the common Open and Save dialogs on the program's templates and hooks.
// The type box lists "All Files", the document types and the database types of the type table; the
// dialog state hangs on the dialog; the hooks chain as each template asks.
#pragma once

#include "commdlg.h"
#include "datamgr/documents/opendialog.h"
#include "wintypes.h"

struct DatabaseType;
struct OpenRequest;
struct ServerConnection;

// ---- The file-type list ----

// One entry of the type box (1136), in the order of the filter text.
enum FileTypeKind : WORD {
  kFileTypeAllFiles = 1,
  kFileTypeDatabase = 2,  // index: the type's index in the type table
  kFileTypeDocument = 3,  // index: the position among the caller's document types
  kFileTypeQuery = 4,     // the query type (code 10, subtype 0); index as for a database type
};
struct FileTypeEntry {
  WORD kind;
  WORD index;
};

// A document type of a dialog; an array of them ends with an entry whose filter is null.
struct DocumentTypeEntry {
  LPCSTR extensions;  // without dots, separated by ";"
  LPCSTR typeName;    // for messages
  WORD mustMatch;     // nonzero: a typed name must have one of the extensions
  LPCSTR filter;      // a description and a pattern, each followed by "|"
};

// The purposes (low word of a dialog's kind): the database types whose kind of entry shares a bit.
inline constexpr WORD kPurposeDatabases = 0x0001;
inline constexpr WORD kPurposeFileFormats = 0x0002;
// The options (high word).
inline constexpr WORD kOptionAllFiles = 0x8000;
inline constexpr WORD kOptionDocumentTypes = 0x2000;
inline constexpr WORD kOptionNewFile = 0x1000;
inline constexpr WORD kOptionDeleteFile = 0x0800;
inline constexpr WORD kOptionPreselect = 0x0400;
inline constexpr WORD kOptionImportData = 0x0200;
inline constexpr WORD kOptionImportDocument = 0x0100;
inline constexpr WORD kOptionFixedType = 0x0080;
inline constexpr WORD kOptionAnyName = 0x0040;
inline constexpr WORD kOptionQueryForNew = 0x0020;
inline constexpr WORD kOptionQueryForDelete = 0x0010;
inline constexpr WORD kOptionPassInUse = 0x0008;

// The callers' kinds.
inline constexpr DWORD kOpenFileDialog = 0x3 | (DWORD{0xA000} << 16);
inline constexpr DWORD kImportDataDialog = 0x3 | (DWORD{0x8200} << 16);
inline constexpr DWORD kDeleteFileDialog = 0x1 | (DWORD{0x2800} << 16);
inline constexpr DWORD kTableFileDialog = 0x1 | (DWORD{0x0400} << 16);
inline constexpr DWORD kJoinTableDialog = 0x1 | (DWORD{0x8008} << 16);

// Fills the filter block (NUL-separated pairs, grown from its size) and the file-type list (grown an
// entry at a time) for the purposes and options; the document types may be null. Answers the 1-based
// filter index to show first, or -1 after the low-memory message (both blocks then freed and null).
int BuildFileTypeFilter(DWORD purposesOptions, const DocumentTypeEntry* documentTypes, HLOCAL* filter,
                        HLOCAL* fileTypes, int preselectedType);
// The 0-based position of the entry of that kind and index, -1 when absent.
int FindFileTypeEntry(WORD kind, WORD index, HLOCAL fileTypes);
// The entry at a position of the list (kind 0 when there is none).
FileTypeEntry GetFileTypeEntry(HLOCAL fileTypes, int position);

// Completes a name that has an extension for the type entry at the position: an extension the entry's
// list holds (its first three characters, without case) stays; else "All Files" takes "*", a database
// type browsed through servers or databases loses it, any other entry takes its list's first item.
void CompleteTypeExtension(LPSTR name, int position, HLOCAL fileTypes,
                           const DocumentTypeEntry* documentTypes);
// Gives a name without an extension ".*" and completes it, except for a type browsed through servers.
void AddExtensionForType(LPSTR name, int position, HLOCAL fileTypes, const DocumentTypeEntry* documentTypes);

// The one document type of the document dialogs: "VLQ;VLT;VEW", " View", must match, the filter.
const DocumentTypeEntry* GetVelquistDocumentTypes();

// ---- The dialog state ----

struct AddListItemRecord;
using ListFillCallback = int (*)(LPCSTR name, AddListItemRecord* record);

// One running file dialog; the caller's, kept in the dialog's atom 1 property.
struct FileDialogState {
  HWND dialog;
  ListFillCallback listFill;  // set while the dialog runs
  ListFillCallback nameList;
  OpenRequest* request;
  WORD purposes;
  WORD options;
  DatabaseType* types;
  ServerConnection* connection;
  const DocumentTypeEntry* documentTypes;
  TextFormatOptions text;
  HLOCAL fileTypes;
  OPENFILENAME ofn;
  WORD saveAsChoice;  // the Save As choice taken at OK (130 to 132)
  WORD choiceTaken;   // set by the OK check when it took the choice (and ended the dialog)
};
// The state of a dialog, null when it has none.
FileDialogState* GetFileDialogState(HWND dialog);
// The type box's current entry (kind 0 when nothing is selected).
FileTypeEntry SelectedFileTypeEntry(FileDialogState* state);

// ---- The Open dialog ----

// Runs the Open dialog: nonzero when a file was chosen (the request filled by the OK check). The
// request's name is the initial one; with kOptionPreselect its type is shown first and its read-only
// flag checks the Read-only box. The chosen connection and, for a text format, its options go back.
int RunOpenDialog(int typeCount, DatabaseType* types, DWORD purposesOptions, OpenRequest* request,
                  ServerConnection** connection, TextFormatOptions* textOptions);

// The WM_INITDIALOG work of every file dialog (lParam: the OPENFILENAME); TRUE.
INT_PTR InitFileDialog(HWND dialog, WPARAM wParam, LPARAM param);
// The WM_DESTROY work: the subclasses undone, the properties and callbacks gone.
void ReleaseFileDialog(FileDialogState* state);

// The registered messages, registered with the first dialog.
UINT FileNameOkMessage();
UINT ShareViolationMessage();

// Whether the password edit still shows the placeholder of a set password (which keeps it).
BOOL IsPasswordPlaceholder(LPCSTR text);

// Installs the dialogs' answers in the dialog framework and the document side (start-up).
void InstallFileDialogs();

extern "C" {
UINT_PTR CALLBACK OpenDialogHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);        // 64
UINT_PTR CALLBACK SaveDialogHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);        // 66
UINT_PTR CALLBACK SaveAsSubclassProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);    // 67
UINT_PTR CALLBACK AddIndexSubclassProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);  // 72
UINT_PTR CALLBACK ExportSubclassProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);    // 70
}
