// What OK in Preferences does to the tables' default sorts: a table whose sort the Order page
// removed or changed loses its list, key list and default-sort index; a table with a new list takes
// the page's list, builds its key list and asks for its default-sort index.
#pragma once

#include "datamgr/driverapi.h"
#include "expr/velqexpr.h"

// One table's default sort as the document keeps it.
struct DefaultSortTable {
  WORD tableId;
  OpenTableHead* openTable;
  ExprList* sortList;  // null: no default sort
  ExprList* keyList;
  WORD keySize;
  WORD indexNumber;  // 0: no default-sort index
};

// The services the building needs; the document side installs them. A null answer: the key list
// cannot be built (no field compiles), no index is deleted or requested.
struct DefaultSortServices {
  // The compiled value of a field as a key part: its code, length, value type and key length; null
  // when the field does not compile. The caller frees the code with GlobalFreePtr.
  FormulaCode* (*compileField)(DWORD fieldId, WORD* codeLength, WORD* valueType, WORD* keyLength) = nullptr;
  SHORT (*deleteIndex)(OpenTableHead* table, WORD index) = nullptr;
  // Builds the default-sort index for the key list.
  SHORT (*runIndexRequest)(OpenTableHead* table, ExprList* keyList) = nullptr;
};

// Applies the page's lists (one per table, in the tables' order) to the tables. An entry a table
// takes over is cleared in the array. TRUE when the sort of the table mainTable changed.
BOOL ApplyDefaultSorts(DefaultSortTable* tables, WORD count, ExprList** pageLists, WORD mainTable,
                       const DefaultSortServices& services);

// A list of its own with the same entries; null for null or without memory.
ExprList* CopyExprList(const ExprList* list);
