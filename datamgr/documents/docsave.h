// Saving and deleting documents. A save asks for a name first when the document has no file of
// the current version or was opened read-only, and never deletes the file it is to replace: the
// writer puts the new file in its place once it is whole. Deleting a document deletes its file and
// the database files the user confirms. The Save dialog lives above the data side, which installs
// its runner at start-up (SetSaveDocumentDialogRunner); until it does no name is chosen.
#pragma once

#include "wintypes.h"

struct DocumentData;
struct OpenRequest;
struct TableDescriptor;

// openOptions bit of a document opened read-only; the saved byte of a document written whole.
inline constexpr BYTE kDocumentOpenedReadOnly = 0x02;
inline constexpr BYTE kDocumentSavedCurrent = 0x01;

// The Save dialog ("Save Velquist File"): nonzero when a name was chosen and checked into the
// request; a request that names an existing file may come back with that file opened.
using SaveDocumentDialogRunner = int (*)(OpenRequest* request);
// Installs the runner (null: none); answers the previous one.
SaveDocumentDialogRunner SetSaveDocumentDialogRunner(SaveDocumentDialogRunner runner);
// The installed runner's answer; 0 without one.
int AskSaveDocumentDialog(OpenRequest* request);

// Saves the document (made current) under its own name, or under the name the Save dialog gives
// for a document never saved, read from an older file or opened read-only. Nonzero when written;
// 0 after the message saying why, or when the dialog was cancelled. A failed write leaves the
// document with its old name and the file it would have replaced as it was.
int SaveDocumentData(DocumentData* document);

// A file another has open cannot be replaced: said as the program says it ("Cannot delete %s
// because someone is using it."), before anything is written. 0 when the file is free or absent.
int CheckFileReplaceable(LPCSTR path);
// The 0-based index of an earlier table of the same file (its alias group), or -1.
int EarlierAliasTable(const DocumentData* document, WORD table);

// Opens the descriptor's table file again through its driver (read-only when it was opened so), for
// a table that let its file go for a while: 0, or the open's status with the descriptor left
// without an open table.
SHORT ReopenTable(TableDescriptor* table);

// Deletes what the request opened: a table through its driver (its connection released), else
// the request's file closed and deleted. 0, or the driver's status or the DOS error (32 while
// another has the file open).
int DeleteRequestFile(OpenRequest* request);

// Deletes the document's file and the tables the user agrees to (every open, writable table when
// allTables is set), the document file last; the document's tables are closed. The status of the
// last file operation, or the answer of the last question when the user stopped it.
int DeleteDocumentFiles(DocumentData* document, OpenRequest* request, BOOL allTables);
