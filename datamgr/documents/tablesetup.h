// Setting up a table descriptor for a database file just opened: its type, connection and open
// table, a name unique in the document, its fields, record count and record layout.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

struct OpenRequest;

// Names the table after its file (the name part without its extension, or a server table's name
// after its category) and, while another table of the document has that name, adds a number; with
// a namer installed the namer names it.
void MakeUniqueTableName(DocumentData* document, TableDescriptor* table);
// The program's naming of a table of the document (1-based), which the fields side installs at
// start-up (null: the plain naming above); answers the previous one.
using TableNamer = LPCSTR (*)(DocumentData* document, WORD tableId);
TableNamer SetTableNamer(TableNamer namer);

// Takes the request's opened table (and its connection) into the descriptor, then names it, loads
// its fields, reads its record count (-1 when unknown) and lays out its record. 0, or kOutOfMemory
// (the open table then stays with the descriptor, whose owner frees it).
int SetUpOpenedTable(DocumentData* document, TableDescriptor* table, OpenRequest* request);
