// Setting up the descriptor of a table just opened into a document: its open table, type and
// connection, its unique name, its fields (a repeated table takes a copy of the first one's), its
// record count and its record layout. FreeTableDescriptor (documentdata.h) releases it again.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

struct OpenRequest;

// Flags of InitTableDescriptor.
inline constexpr WORD kInitNoRecordCount = 0x0004;  // the record count stays unknown (-1)

// Bits of an open request's flag word that mark the table.
inline constexpr DWORD kOpenRequestReadOnly = 0x0001;
inline constexpr DWORD kOpenRequestNoMemoFile = 0x0006;

// 1 when the table is ready; 0 when its fields or record layout could not be made: the open table
// is then closed, the connection released and the descriptor left without an open table.
int InitTableDescriptor(DocumentData* document, WORD tableId, LPCSTR path, OpenTableHead* openTable,
                        WORD typeIndex, ServerConnection* connection, const OpenRequest* request, WORD flags);

// Appends an empty descriptor to the document's tables (numbered after the last) and makes the join
// path matrix again for the larger count: the new table id, 0 without memory (the tables as they were).
WORD AddTableSlot(DocumentData* document);
// Takes the last slot out again while nothing refers to it yet (a table that could not be set up).
void DropLastTableSlot(DocumentData* document);
