// The new numbers of a document's tables after the Join dialog closed some: the mapping that the
// renumbering passes (datamgr/fields/renumber.h) read from the descriptors. A table descriptor's
// tableId is its new number (0: dropped), each field descriptor's linkedField its new field id
// (field number, new table number; 0 when the table is dropped).
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Stores the new number of table tableId (a table of the document or a pseudo-table) and the new id
// of each of its fields. 0; 1 when there is no such table.
int SetNewTableNumber(DocumentData* document, WORD tableId, WORD newNumber);
// Numbers the open tables 1 to their count: an open table keeps its number unless a closed table
// lies below it, whose place the last open table takes; every closed table is dropped. The pseudo-
// tables are left to the caller. Answers the count of open tables.
WORD RenumberOpenTables(DocumentData* document);
