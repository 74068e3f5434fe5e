// Field definitions of a document's tables: adding a field (and its copies in the tables that share
// its file), replacing or clearing a definition, the list of a table's field changes for a
// restructure, and the field pairs of joins.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/driverfieldentry.h"
#include "wintypes.h"

// A table's field array stays below 64 KB, as the stored form's 16-bit sizes need: this many fields
// of the descriptor layout fit, and the field past them is refused.
inline constexpr DWORD kFieldArrayCeiling = 0xFFFF;
inline constexpr WORD kMaxTableFields = static_cast<WORD>(kFieldArrayCeiling / sizeof(FieldDescriptor));

// The field-change entries handed to the driver's restructure: the first bytes of the driver's field
// entry, field by field.
inline constexpr WORD kFieldChangeEntrySize = kDriverFieldEntrySize;
inline constexpr WORD kNewFieldNumber = 0xFFFF;
inline constexpr WORD kDeletedFieldType = 0xFFFF;
inline constexpr WORD kNoDecimals = 0xFFFF;

// The template's records pass to the new field. The new field's id, 0 when the array cannot grow.
DWORD AppendFieldDescriptor(const FieldDescriptor* field, DocumentData* document, WORD tableId);
// A formula goes to the calculated fields, an initial value to pseudo-table 32766, any other field to
// the table and a copy to every other table of its alias group. The new id, 0 on failure.
DWORD AddFieldToTable(const FieldDescriptor* field, DocumentData* document, WORD tableId);
// In place when the kind stays (calculated, initial value, plain), else moved to its new table with
// the old slot linking to the new id. The field's id after the change (0 when the move failed).
DWORD UpdateFieldDefinition(FieldDescriptor* field, DocumentData* document, WORD tableId, DWORD fieldId,
                            WORD flags);
// Frees the field's records and zero-fills it, in the table and every other table of its alias group.
void ClearFieldDefinition(DocumentData* document, WORD number, WORD tableId);
// The changes of table t from the old document to the new one as 51-byte entries (a global block,
// null when nothing changed). 1, 0 without memory.
int ListTableFieldChanges(const DocumentData* old, const DocumentData* changed, WORD tableId, BYTE** list,
                          WORD* count);
