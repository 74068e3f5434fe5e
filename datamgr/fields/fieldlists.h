// Field lists of a document: the order in which each table's fields are listed, the filter that
// decides which fields a field picker shows (utils/fieldfilter.h) and how many there are, the field
// count shown in dialogs, and the display names of field types and kinds.
#pragma once

#include <vector>

#include "datamgr/documents/documentdata.h"
#include "utils/fieldfilter.h"
#include "utils/resource_ids.h"
#include "wintypes.h"

// The document's field order modes (the kDocFieldOrderMask bits of its flags).
inline constexpr WORD kFieldOrderDefinition = 0;
inline constexpr WORD kFieldOrderByName = 4;
inline constexpr WORD kFieldOrderByType = 8;
inline constexpr WORD kFieldOrderCustom = 12;

// The flag of BuildFieldNameList that takes the custom order from the grid's rows.
inline constexpr WORD kFieldOrderFromGrid = 1;

// The ids of the type and kind names in the string table.
inline constexpr int kTypeNameNumeric = IDS_TYPE_NAME_NUMERIC;
inline constexpr int kTypeNameText = IDS_TYPE_NAME_TEXT;
inline constexpr int kTypeNameDate = IDS_TYPE_NAME_DATE;
inline constexpr int kTypeNameTime = IDS_TYPE_NAME_TIME;
inline constexpr int kTypeNameBoolean = IDS_TYPE_NAME_BOOLEAN;
inline constexpr int kTypeNameMemo = IDS_TYPE_NAME_MEMO;
inline constexpr int kTypeNameCalculated = IDS_TYPE_NAME_CALCULATED;
inline constexpr int kTypeNamePicture = IDS_TYPE_NAME_PIXELANE;
inline constexpr int kTypeNameVariable = IDS_TYPE_NAME_VARIABLE;
inline constexpr int kNoTypeName = -3;

// Reads the item data of a grid's rows (row 0 first): FALSE past the last row. The grids register
// theirs at start-up; without one a custom order is never taken from a grid.
using FieldGridRowReader = BOOL (*)(HWND grid, int row, DWORD* itemData);
FieldGridRowReader SetFieldGridRowReader(FieldGridRowReader reader);

// Brings the table's field order list (and for the custom mode its custom order list) in line with
// the document's field order mode; a list already built in that mode is kept. With a grid and
// kFieldOrderFromGrid the custom order is the grid's rows of this table. 0, or kOutOfMemory.
int BuildFieldNameList(HWND grid, DocumentData* document, WORD tableId, WORD flag);
// The id of the field at the position (from 0) of the table's field order (definition order while
// none is built), 0 when the entry names no field of the table (a custom order's empty entry).
DWORD GetListedField(const TableDescriptor* table, WORD tableId, WORD position);

// The ids of the fields a list of the table word shows under the filter, in list order: the table
// fields (every table for 0, none for 0x7F00, 0x7FFE or 0x7FFF) in each table's field order, then the
// variables, then the calculated fields. 0, or kOutOfMemory when a field order cannot be built.
int ListMatchingFields(DocumentData* document, WORD table, DWORD filter, std::vector<DWORD>* ids);
// How many fields that list holds (0 when a field order cannot be built).
int CountMatchingFields(DocumentData* document, WORD table, DWORD filter);
// Writes "%d field" or "%d fields" for the table's field count into control 100 of the dialog.
void ShowFieldCount(HWND dialog, DocumentData* document, WORD table, int unused);

WORD GetFieldCount(const DocumentData* document, WORD tableId);
// The declared length (characters for text), -1 when there is no such field.
int GetFieldLength(const DocumentData* document, DWORD fieldId);
// The string id of a value type's name, kNoTypeName for another type.
int GetFieldTypeNameId(WORD type);
// "Calculated" for a field with a formula, "Variable" for one with an initial value (a variable),
// else its type's name.
int GetFieldKindNameId(const FieldDescriptor* field);
