// The documents side's own opener: files resolved and opened by name, documents read or made from a
// database file into a view window, and the tables of a document bound to their files. The frame
// installs it with SetDocumentOpener (GetDocumentFileOpener) once it can make view windows.
#pragma once

#include "datamgr/documents/documents.h"
#include "wintypes.h"

namespace docopen {

int ResolveAndOpenFile(LPCSTR name, int typeNumber, void* connection, OpenParameters* parameters,
                       OpenRequest* request, DWORD flags);
HWND OpenDocumentFile(int createWindow, int reconcile, DWORD options, OpenRequest* request,
                      DocumentData* existing);
int SetUpDatabaseDocument(DocumentData* document, HWND viewWindow, DWORD options);
void CloseTableFile(OpenRequest* request);

}  // namespace docopen

// The work on a document's fields that opening asks for; it lives above the documents side, which
// installs it at start-up. Each answers nonzero on success; null entries are skipped.
struct DocumentFieldWork {
  int (*reconcile)(DocumentData* document);    // the tables' fields matched with their files
  int (*prepareKeys)(DocumentData* document);  // the key structures built from the fields
  // The calculation order of the table's fields, each after the fields its formulas use.
  int (*orderFields)(DocumentData* document, WORD tableId);
};
// Installs the work (null: none); the record is copied.
void SetDocumentFieldWork(const DocumentFieldWork* work);
// The installed key preparation for the document: its answer, 1 without one.
int PrepareDocumentFieldKeys(DocumentData* document);
// The installed field ordering of the document's table: its answer, 1 without one.
int OrderDocumentTableFields(DocumentData* document, WORD tableId);

// What SetUpDatabaseDocument does with a document opened from a file of an import format (the
// opened document, its hidden window, the options): nonzero when a document window stands
// afterwards. The copying side installs it at start-up; without one the document stays as opened.
using DatabaseDocumentConverter = int (*)(DocumentData* document, HWND window, DWORD options);
// Installs the converter (null: none); answers the previous one.
DatabaseDocumentConverter SetDatabaseDocumentConverter(DatabaseDocumentConverter converter);

// The opener above (one for the program's lifetime).
DocumentOpener* GetDocumentFileOpener();
