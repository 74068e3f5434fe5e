// Walking a table record by record into a composite record.
#include "datamgr/documents/tablewalks.h"

#include <cstring>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "kernel/memory.h"

namespace {

// A walkable table: 1 to the table count, open through a driver.
TableDescriptor* WalkedTable(DocumentData* d, WORD tableId) {
  if (d == nullptr || tableId < 1 || tableId > d->tableCount) return nullptr;
  TableDescriptor* t = &d->tables[tableId - 1];
  if (t->openTable == nullptr || IsPseudoTable(*t) || t->workRecord == nullptr || t->sliceLength == 0 ||
      t->recordLength < t->sliceLength)
    return nullptr;
  return t;
}

DWORD PositionOffset(WORD tableId) {
  return 1u + 4u * (tableId - 1u);
}

DWORD ReadPosition(const BYTE* record, WORD tableId) {
  const BYTE* p = record + PositionOffset(tableId);
  return DWORD{p[0]} | DWORD{p[1]} << 8 | DWORD{p[2]} << 16 | DWORD{p[3]} << 24;
}

void WritePosition(BYTE* record, WORD tableId, DWORD position) {
  BYTE* p = record + PositionOffset(tableId);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(position >> (8 * i));
}

// The driver reads the record id through a 32-bit pointer: an aligned copy of the slice's id.
std::vector<DWORD> RecordId(const BYTE* slice, const TableDescriptor* t) {
  const std::size_t size = t->sliceLength - 1u;
  std::vector<DWORD> id(size / sizeof(DWORD) + 1, 0);
  std::memcpy(id.data(), slice + 1, size);
  return id;
}

// Marks the outcome in the work record and the composite record: the whole slice when a record was
// read, the not-read status otherwise.
int Finish(BYTE* record, DocumentData* d, TableDescriptor* t, WORD tableId, bool read) {
  BYTE* slice = GetRecordSlice(record, d, tableId);
  t->workRecord[0] = read ? kSlicePresent : kSliceNotRead;
  if (read)
    std::memcpy(slice, t->workRecord, t->sliceLength);
  else
    slice[0] = kSliceNotRead;
  return read ? 1 : 0;
}

bool ReadSucceeded(SHORT status, WORD count) {
  return status == kEngineOk && count != 0;
}

}  // namespace

void CopyTableSlice(BYTE* destination, const BYTE* source, const DocumentData* document, WORD tableId) {
  if (document == nullptr) return;
  const TableDescriptor* t = nullptr;
  if (tableId == kPseudoTableId)
    t = document->pseudoTable;
  else if (tableId >= 1 && tableId <= document->tableCount)
    t = &document->tables[tableId - 1];
  if (t != nullptr) std::memcpy(destination, source, t->sliceLength);
}

int StepTableInRecordOrder(BYTE* record, DocumentData* document, WORD tableId, BOOL continuing,
                           ReadAheadRows* ahead) {
  TableDescriptor* t = WalkedTable(document, tableId);
  if (t == nullptr) return 0;
  const WORD imageLength = static_cast<WORD>(t->recordLength - 1u);
  const bool buffered = ahead != nullptr && ahead->rows != nullptr && ahead->capacity > 0;
  bool read = false;
  if (continuing && buffered && ahead->rowsLeft > 0) {
    ahead->currentRow += imageLength;
    read = true;
  } else {
    // Rows read ahead go into the caller's buffer; a single row straight into the work record.
    WORD count = buffered ? ahead->capacity : 1;
    BYTE* target = buffered ? ahead->rows : t->workRecord + 1;
    SHORT status = kEngineOk;
    if (!continuing) {
      status = CallReadFirst(t->openTable, 0, &count, target);
    } else {
      const std::vector<DWORD> id = RecordId(GetRecordSlice(record, document, tableId), t);
      status = CallReadNext(t->openTable, 0, nullptr, id.data(), &count, target);
    }
    read = ReadSucceeded(status, count);
    if (buffered) {
      ahead->rowsLeft = read ? count : 0;
      ahead->currentRow = ahead->rows;
    }
  }
  if (read && buffered) {
    std::memcpy(t->workRecord + 1, ahead->currentRow, imageLength);
    --ahead->rowsLeft;
  }
  return Finish(record, document, t, tableId, read);
}

int StepTableInRecordList(BYTE* record, DocumentData* document, WORD tableId, BOOL continuing, HGLOBAL list) {
  TableDescriptor* t = WalkedTable(document, tableId);
  if (t == nullptr) return 0;
  if (!continuing) WritePosition(record, tableId, 1);
  const DWORD n = ReadPosition(record, tableId);
  WritePosition(record, tableId, n + 1);

  // An item holds more than the slice (the other tables' positions): only the slice is taken.
  WORD itemLength = 0;
  if (list != nullptr && SelectEngineRecordList(list) == kEngineOk) {
    if (const auto* engine = static_cast<const EngineRecordList*>(GlobalLock(list))) {
      itemLength = engine->recordLength;
      GlobalUnlock(list);
    }
  }
  bool read = false;
  if (itemLength >= t->sliceLength) {
    std::vector<BYTE> item(itemLength, 0);
    if (ReadRecordListItem(list, n, item.data()) == kEngineOk) {
      BYTE* slice = GetRecordSlice(record, document, tableId);
      std::memcpy(slice, item.data(), t->sliceLength);
      const std::vector<DWORD> id = RecordId(slice, t);
      WORD count = 1;
      read = ReadSucceeded(CallReadRecord(t->openTable, &count, id.data(), t->workRecord + 1, 0), count);
    }
  }
  return Finish(record, document, t, tableId, read);
}
