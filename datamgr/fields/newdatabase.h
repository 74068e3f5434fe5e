// A new document made together with its first table: the table's fields taken from a database
// template or defined in the Field Definition dialog, its file created, and the document put in a
// view window. An existing file of the chosen name is kept until the new table stands in its place,
// so that a cancel or a failure leaves it as it was.
#pragma once

#include "wintypes.h"

struct DatabaseTemplate;
struct DocumentData;
struct OpenRequest;
struct ServerConnection;

// The Field Definition dialog in its creating mode for table tableId (1-based) of the document: 1
// after OK (the fields are in the document), 0 after Cancel. The window side installs it at
// start-up; without one a table needing its fields defined counts as cancelled.
using NewTableFieldsRunner = int (*)(DocumentData* document, WORD tableId);
// Installs the runner (null: none); answers the previous one.
NewTableFieldsRunner SetNewTableFieldsRunner(NewTableFieldsRunner runner);

// The statuses after which the fields are defined again: a name, type or key the file refused.
bool AsksFieldsAgain(SHORT status, bool withTemplate);

// Makes table tableId of the document for the request's file (its type index, the connection):
// the template's fields (entry may be null) or those defined in the dialog, then the file. 0, -1
// when there is no name, the dialog was cancelled or no field was defined, or the failure status
// (reported): the DOS error when another holds the existing file ("Cannot delete %s because
// someone is using it."). Whatever the request held open is closed first.
SHORT CreateNewDatabase(DocumentData* document, WORD tableId, OpenRequest* request,
                        ServerConnection* connection, const DatabaseTemplate* entry);

// A new untitled document at documentPath whose table 1 is the request's new file; its view
// window (made as an MDI child when createWindow is set, else hidden), or 0 with nothing left.
HWND CreateDocumentForNewDatabase(LPCSTR documentPath, OpenRequest* request, ServerConnection* connection,
                                  BOOL createWindow, const DatabaseTemplate* entry);
