// The database templates offered for a new database (RCDATA 26200): the list read from the program's
// resource, and a template's fields put into a table of the document being defined.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "utils/templatelist.h"
#include "wintypes.h"

// The word every shipped template carries; it is kept, not used.
inline constexpr WORD kDatabaseTemplateWord = 27498;
// The mark of a field a template adds (in its marks word): a new field, not yet in the file.
inline constexpr WORD kMarkNewField = 0x0004;

// One entry of the list: the template as read, and the next entry (null at the end).
struct DatabaseTemplate : DatabaseTemplateEntry {
  DatabaseTemplate* next;
};

// Loads and locks the resource and chains one entry per template. 1; 0 after message 32770 when the
// resource is missing, or after the low-memory message (nothing is left loaded then).
int LoadDatabaseTemplates(HGLOBAL* resource, DatabaseTemplate** list);
// Frees the entries and the resource and clears both.
void FreeDatabaseTemplates(HGLOBAL* resource, DatabaseTemplate** list);
// Replaces the fields of the table, the calculated fields and the variables by the template's fields
// and lists them in custom order. 1; 0 after the low-memory message.
int AddTemplateFields(DocumentData* document, WORD tableId, const DatabaseTemplate* entry);
