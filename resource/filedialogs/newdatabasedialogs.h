// The file dialogs that name a new database: "New" (a new document and its first table), "Convert
// To" (the database a text or spreadsheet file is converted into) and "New Database" (a keyed copy
// of a table). Each is the common Save dialog on the Save Database As template and hook.
#pragma once

#include "wintypes.h"

struct OpenRequest;
struct ServerConnection;

// The option bit that titles the dialog "Convert To" in place of "New".
inline constexpr WORD kNewDatabaseConvertTitle = 0x0004;

// Runs "New" or "Convert To" (purposes: the database-type kinds listed; options: the file-dialog
// options, with kNewDatabaseConvertTitle). 1 when a file was chosen: the request then holds its
// type and path, *connection the connection, documentPath (260 bytes) the untitled document's
// path beside it. 0 when cancelled or the dialog failed.
int RunNewDatabaseDialog(WORD purposes, WORD options, OpenRequest* request, LPSTR documentPath,
                         ServerConnection** connection);
// "New Database" with the caller's connection shown first: 1 when a file was chosen (the request
// holds it, *connection the connection), else 0.
int RunSaveDatabaseDialog(OpenRequest* request, ServerConnection** connection);
