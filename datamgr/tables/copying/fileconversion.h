// Converting a file opened in an import format (a text file or a worksheet) into a new database: the
// user names the database, its table is made with the opened file's fields and filled with every
// record, and a new untitled document around it takes the place of the opened file's.
#pragma once

#include "wintypes.h"

struct DocumentData;
struct OpenRequest;
struct ServerConnection;

// The "Convert To" dialog: the request's name (the source's, without its extension) is proposed; 1
// when a file was chosen (the request holds its type and path, *connection its connection and
// documentPath, 260 bytes, the new document's path), 0 when cancelled. The window side installs it;
// without one every conversion is cancelled.
using ConvertTargetDialog = int (*)(OpenRequest* request, LPSTR documentPath, ServerConnection** connection);
// Installs the dialog (null: none); answers the previous one.
ConvertTargetDialog SetConvertTargetDialog(ConvertTargetDialog dialog);

// Converts the document opened from the file (table 1, in its hidden window sourceWindow, which
// the conversion closes in every case, freeing the source). Nonzero when the new document stands
// in a view window of its own, made current; 0 when cancelled or after a failure (reported), with
// the new table's file deleted again.
int ConvertOpenedFile(DocumentData* source, HWND sourceWindow, DWORD options);

// Installs the conversion as the opener's work on a file of an import format (start-up).
void InstallFileConversion();
