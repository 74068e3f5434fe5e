// A stored find's condition set built from the texts typed into its requests, the typed texts
// themselves as find mode stores them, and the tidying of a find-mode find before it is used.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Adds the field to the zero-terminated list of field ids in *list (made in the current document's
// pool for the first field) unless it is there: fields of the previous list keep its order, others
// go to the end. 0 or -1000.
int NoteFindField(DWORD fieldId, LPCVOID previousList, LPVOID* list);

// Compiles the find's typed texts into a new condition set: tables 1..n, then the calculated fields,
// then the summary keys; requests within a table; fields in field order, one field's conditions
// linked to the next field's by kLinkNextField and each table's block ended by kLinkEndOfTable. With
// a table id only that table's texts are compiled, and every request must have one. On success the
// find takes the set and its list of find fields. 1, or 0: a text that is not a rule, no condition at
// all, no memory, or the fields of more than five tables (told to the user).
int BuildConditionSet(StoredFind* find, WORD tableId);

// In find mode, the text typed into the field for the request the record stands for: a text of more
// than blanks must be a valid rule (reported when not); copied into the document's pool (empty clears
// the field's text). 1 when stored, 0 when refused or out of memory (reported).
int StoreFindRequestText(BYTE* record, DWORD fieldId, LPCSTR text);

// Drops the texts of the view's find-mode find that hold only blanks; with check, the others must be
// valid rules (the first that is not is reported). The find's number; 0 when nothing was left (the
// find released and the view's reference cleared) or a text is not a valid rule.
WORD PruneStoredFind(BOOL check);
