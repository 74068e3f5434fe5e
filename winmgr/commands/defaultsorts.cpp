#include "winmgr/commands/defaultsorts.h"

#include "utils/memory.h"

namespace {

const FormulaCode* CodeOf(const ExprList* list, WORD index) {
  return reinterpret_cast<const BYTE*>(list) + list->entries[index].codeOffset;
}

void DropSort(DefaultSortTable& table, const DefaultSortServices& services, BOOL* indexDropped) {
  if (table.sortList) EXPRDELS(table.sortList);
  if (table.indexNumber != 0 && services.deleteIndex && table.openTable) {
    services.deleteIndex(table.openTable, table.indexNumber);
    *indexDropped = TRUE;
  }
  if (table.keyList) EXPRDELS(table.keyList);
  table.sortList = nullptr;
  table.keyList = nullptr;
  table.keySize = 0;
  table.indexNumber = 0;
}

// The key list of a sort list, one compiled field value per entry; null when an entry does not
// compile.
ExprList* BuildKeyList(const ExprList* sort, const DefaultSortServices& services) {
  if (!services.compileField) return nullptr;
  ExprList* keys = nullptr;
  if (EXPRCREATES(&keys) != 0) return nullptr;
  for (WORD i = 0; i < sort->count; ++i) {
    DWORD field = 0;
    WORD ascending = 0;
    WORD codeLength = 0, valueType = 0, keyLength = 0;
    FormulaCode* code = nullptr;
    if (GETSORTFIELD(sort, &field, &ascending, i) == 0)
      code = services.compileField(field, &codeLength, &valueType, &keyLength);
    const bool added =
        code && EXPRADDS(code, codeLength, valueType, keyLength, sort->entries[i].ascending, &keys) == 0;
    if (code) FreeGlobalPointer(code);
    if (!added) {
      EXPRDELS(keys);
      return nullptr;
    }
  }
  return keys;
}

}  // namespace

ExprList* CopyExprList(const ExprList* list) {
  if (!list) return nullptr;
  ExprList* copy = nullptr;
  if (EXPRCREATES(&copy) != 0) return nullptr;
  for (WORD i = 0; i < list->count; ++i) {
    const ExprListEntry& e = list->entries[i];
    if (EXPRADDS(CodeOf(list, i), e.codeLength, e.valueType, e.keyLength, e.ascending, &copy) != 0) {
      EXPRDELS(copy);
      return nullptr;
    }
  }
  return copy;
}

BOOL ApplyDefaultSorts(DefaultSortTable* tables, WORD count, ExprList** pageLists, WORD mainTable,
                       const DefaultSortServices& services) {
  BOOL mainChanged = FALSE;
  for (WORD t = 0; t < count; ++t) {
    DefaultSortTable& table = tables[t];
    ExprList*& page = pageLists[t];
    const bool isMain = table.tableId == mainTable;
    if (!page || (table.sortList && EXPRCMPS(table.sortList, page) != 0)) {
      BOOL dropped = FALSE;
      DropSort(table, services, &dropped);
      if (dropped && isMain) mainChanged = TRUE;
    }
    if (table.sortList || !page) continue;
    table.sortList = page;
    page = nullptr;
    table.keyList = BuildKeyList(table.sortList, services);
    if (!table.keyList) continue;
    table.keySize = EXPRSIZES(table.keyList);
    if (services.runIndexRequest && table.openTable) services.runIndexRequest(table.openTable, table.keyList);
    if (isMain) mainChanged = TRUE;
  }
  return mainChanged;
}
