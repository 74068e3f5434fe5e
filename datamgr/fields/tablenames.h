// Table names of a document: the unique name each table is shown by (a table opened more than once
// is NAME:1, NAME:2 ..., different files of one name NAME, NAME_2 ...), finding tables by name, by
// file or open table, and fields by the references users type ("Table.Field", either part quoted).
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Answers of ParseFieldReference besides a field id.
inline constexpr LONG kFieldReferenceSyntax = -1;
inline constexpr LONG kFieldReferenceNoField = -2;
inline constexpr LONG kFieldReferenceNoTable = -3;

// Names table t (1-based) after its file, unique among the tables before it, and sets its repeat
// number (the alias group) when it repeats a table before it. A pseudo-table keeps its name.
LPCSTR AssignTableName(DocumentData* document, WORD t);
// The 1-based number of the table the typed name names (quoted or not), 0 when none.
WORD FindTableByName(const DocumentData* document, LPCSTR name);
// The 1-based number of the first table that is the open table (when given) or has the path, 0 none.
WORD FindTableForSource(const DocumentData* document, LPCSTR path, OpenTableHead* openTable);
// The field a typed reference names: a field name, or a table name, a period and a field name, each
// part optionally in double quotes. A bare unquoted name is looked for among the calculated fields
// and variables only; a bare quoted one in table *table and then those (the pseudo-tables only when *table is
// no table number). *table becomes the table found.
// The names read go to tableName and fieldName (kTableNameSize bytes each, null for none).
LONG ParseFieldReference(LPCSTR text, const DocumentData* document, WORD* table, LPSTR tableName,
                         LPSTR fieldName);
// ParseFieldReference of a name a user typed, perhaps back from what the program showed: a bare name
// no calculated field or variable has is the field of the one table holding it, as a one-table
// document shows its fields (none when several tables hold it). kFieldReferenceNoField when none.
LONG LookupTypedFieldReference(LPCSTR text, const DocumentData* document);
// The table through which the table is joined toward the root, 0 when none or without a join matrix.
WORD GetJoinPathParent(const DocumentData* document, WORD rootTable, WORD tableId);
