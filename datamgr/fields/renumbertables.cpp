#include "datamgr/fields/renumbertables.h"

#include "datamgr/documents/dataset.h"

namespace {

bool IsOpen(const DocumentData* d, WORD tableId) {
  return d->tables[tableId - 1].openTable != nullptr;
}

}  // namespace

int SetNewTableNumber(DocumentData* d, WORD tableId, WORD newNumber) {
  const bool named =
      tableId == kCalcTableId || tableId == kPseudoTableId || (tableId >= 1 && d && tableId <= d->tableCount);
  TableDescriptor* t = d && named ? GetTableDescriptor(d, tableId) : nullptr;
  if (!t) return 1;
  t->tableId = newNumber;
  for (WORD n = 0; t->fields && n < t->fieldCount; ++n)
    t->fields[n].linkedField = newNumber ? MakeFieldId(newNumber, static_cast<WORD>(n + 1)) : 0;
  return 0;
}

WORD RenumberOpenTables(DocumentData* d) {
  if (!d) return 0;
  WORD end = d->tableCount;
  WORD j = 1;
  for (; j <= end; ++j) {
    if (IsOpen(d, j)) {
      SetNewTableNumber(d, j, j);
      continue;
    }
    SetNewTableNumber(d, j, 0);
    // The last open table above j fills the gap; the closed ones passed on the way are dropped.
    while (end > j && !IsOpen(d, end)) SetNewTableNumber(d, end--, 0);
    if (end > j) {
      SetNewTableNumber(d, end, j);
      --end;
    } else {
      break;
    }
  }
  return j > end ? end : static_cast<WORD>(j - 1);
}
