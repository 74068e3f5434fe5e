#include "datamgr/records/recordreads.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/records/pendingvalues.h"

BYTE* LocateFieldValue(DWORD fieldId, BYTE* record) {
  DocumentData* d = GetCurrentDocumentData();
  const WORD tableId = FieldTable(fieldId);
  if (!d || !record || tableId < 1 || tableId > d->tableCount) return nullptr;
  TableDescriptor* t = &d->tables[tableId - 1];
  const WORD number = FieldNumber(fieldId);
  if (number < 1 || number > t->fieldCount) return nullptr;
  const WORD offset = t->fields[number - 1].valueOffset;
  if (BYTE* pending = FindCacheEntry(tableId, record)) return pending + offset;
  const BYTE* slice = GetRecordSlice(record, d, tableId);
  if (t->workRecord && slice && slice[0] == kSlicePresent &&
      SlicesEqualInDocument(t->workRecord, slice, d, tableId))
    return t->workRecord + offset;
  return nullptr;
}
