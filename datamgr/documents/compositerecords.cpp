// Composite records: their layout over a document's tables, and allocating, copying and comparing
// them and their slices.
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "utils/memory.h"

namespace {

DWORD ReadLong(const BYTE* p) {
  return DWORD{p[0]} | (DWORD{p[1]} << 8) | (DWORD{p[2]} << 16) | (DWORD{p[3]} << 24);
}

// The slice's table, or null (a caller error) for an id other than 1..n and 32766.
const TableDescriptor* SliceTable(const DocumentData* d, WORD tableId, LPCSTR routine) {
  if (d && ((tableId >= 1 && tableId <= d->tableCount) || tableId == kPseudoTableId))
    return tableId == kPseudoTableId ? d->pseudoTable : &d->tables[tableId - 1];
  ReportCallerError(routine, tableId);
  return nullptr;
}

int CompareSlices(const BYTE* a, const BYTE* b, const TableDescriptor* t) {
  if (a[0] == kSlicePresent) return std::memcmp(a, b, t->sliceLength) == 0 ? 1 : 0;
  if ((a[0] == kSliceNoRecord || a[0] == kSlicePendingNew) &&
      (b[0] == kSliceNoRecord || b[0] == kSlicePendingNew))
    return 1;
  return 0;
}

}  // namespace

WORD GetDocumentRecordSize(const DocumentData* d, WORD kind) {
  if (!d) return 0;
  const DWORD size =
      1u + 4u * d->tableCount + d->recordLength + ((kind == 1 || kind == 2) ? kPanelAreaSize : 0u);
  return static_cast<WORD>(size);
}

WORD GetCompositeRecordSize(WORD kind) {
  return GetDocumentRecordSize(GetCurrentDocumentData(), kind);
}

void InitEmptyRecord(BYTE* record, const DocumentData* d, WORD kind) {
  std::memset(record, 0, GetDocumentRecordSize(d, kind));
  record[0] = static_cast<BYTE>(kind);
  record[1u + 4u * d->tableCount + d->pseudoTable->sliceOffset] = kSlicePresent;
}

void InitCompositeRecord(BYTE* record, WORD kind) {
  InitEmptyRecord(record, GetCurrentDocumentData(), kind);
}

BYTE* AllocEmptyRecord(const DocumentData* d, WORD kind) {
  if (!d) return nullptr;
  auto* record = static_cast<BYTE*>(AllocGlobalBlock(GetDocumentRecordSize(d, kind)));
  if (record) InitEmptyRecord(record, d, kind);
  return record;
}

BYTE* AllocRecord(WORD kind) {
  return AllocEmptyRecord(GetCurrentDocumentData(), kind);
}

void FreeRecord(BYTE* record) {
  if (record) FreeGlobalBlock(record);
}

BYTE* LayoutRecordSlices() {
  DocumentData* d = GetCurrentDocumentData();
  if (!d) return nullptr;
  DWORD sum = 0;
  for (WORD t = 0; t < d->tableCount; ++t) {
    d->tables[t].sliceOffset = static_cast<WORD>(sum);
    sum += d->tables[t].sliceLength;
  }
  d->pseudoTable->sliceOffset = static_cast<WORD>(sum);
  if (d->pseudoTable->sliceLength == 0) d->pseudoTable->sliceLength = 1;
  d->recordLength = static_cast<WORD>(sum + d->pseudoTable->sliceLength);
  FreeRecord(d->scratchRecord);
  d->scratchRecord = AllocRecord(0);
  return d->scratchRecord;
}

BYTE* GetRecordSlice(BYTE* record, const DocumentData* d, WORD tableId) {
  const TableDescriptor* t = SliceTable(d, tableId, "GetRecordSlice");
  return t ? record + 1 + std::size_t{4} * d->tableCount + t->sliceOffset : nullptr;
}

BYTE* GetCurrentRecordSlice(BYTE* record, WORD tableId) {
  return GetRecordSlice(record, GetCurrentDocumentData(), tableId);
}

void CopyRecordSlice(BYTE* destination, const BYTE* source, WORD tableId) {
  const TableDescriptor* t = SliceTable(GetCurrentDocumentData(), tableId, "CopyRecordSlice");
  if (t) std::memcpy(destination, source, t->sliceLength);
}

int SlicesEqualInDocument(const BYTE* a, const BYTE* b, const DocumentData* d, WORD tableId) {
  const TableDescriptor* t = SliceTable(d, tableId, "SlicesEqual");
  return t ? CompareSlices(a, b, t) : 0;
}

int SlicesEqual(const BYTE* a, const BYTE* b, WORD tableId) {
  return SlicesEqualInDocument(a, b, GetCurrentDocumentData(), tableId);
}

void CopyRecordBody(BYTE* destination, const BYTE* source, const DocumentData* d) {
  const WORD a = GetDocumentRecordSize(d, destination[0]);
  const WORD b = GetDocumentRecordSize(d, source[0]);
  const WORD size = a < b ? a : b;
  if (size > 1) std::memcpy(destination + 1, source + 1, size - 1u);
}

DWORD RowPositionOffset(WORD rowTable, WORD tableId) {
  const TableDescriptor* t = GetTableDescriptor(GetCurrentDocumentData(), rowTable);
  return (t ? t->sliceLength : 0u) + 4u * (tableId - 1u);
}

DWORD GetRowPosition(const BYTE* row, WORD tableId) {
  return ReadLong(row + RowPositionOffset(tableId, tableId));
}

void SetRowPosition(BYTE* row, WORD tableId, DWORD position) {
  BYTE* p = row + RowPositionOffset(tableId, tableId);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(position >> (8 * i));
}

int IsSameRecord(const BYTE* a, const BYTE* b, WORD tableId) {
  DocumentData* d = GetCurrentDocumentData();
  DocumentParts& parts = GetDocumentParts();
  const WORD main = parts.CurrentMainTable();
  WORD t = tableId == kPseudoTableId ? main : tableId;
  if (!d || t < 1 || t > d->tableCount) {
    ReportCallerError("IsSameRecord", tableId);
    return 0;
  }
  if (parts.ComparesByPosition()) {
    if (main < 1 || main > d->tableCount) return 0;
    return ReadLong(a + 1 + std::size_t{4} * (main - 1)) == ReadLong(b + 1 + std::size_t{4} * (main - 1)) ? 1
                                                                                                          : 0;
  }
  const WORD root = main ? main : t;
  for (WORD steps = 0; steps <= d->tableCount; ++steps) {
    const TableDescriptor* td = &d->tables[t - 1];
    const BYTE* sa = a + 1 + std::size_t{4} * d->tableCount + td->sliceOffset;
    const BYTE* sb = b + 1 + std::size_t{4} * d->tableCount + td->sliceOffset;
    if (!CompareSlices(sa, sb, td) && !CompareSlices(sb, sa, td)) return 0;
    if (t == root) break;
    const WORD parent = GetJoinParent(root, t);
    if (parent == 0) break;
    t = parent;
  }
  return a[0] == b[0] ? 1 : 0;
}
