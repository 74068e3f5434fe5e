#include "datamgr/records/previousvalue.h"

#include <algorithm>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/fieldvaluetext.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/tableaccess.h"
#include "expr/velqexpr.h"

namespace {

constexpr SHORT kPictureType = 6;

// The record's own slice, or the view's pending edit when it holds the new record (a form's New
// Record keeps the new record there alone).
bool IsNewRecordSlice(BYTE* record, const DocumentData* document, WORD table) {
  const BYTE* slice = record ? GetRecordSlice(record, document, table) : nullptr;
  if (slice && (slice[0] == kSlicePendingNew || slice[0] == kSlicePendingCopy)) return true;
  return GetPendingNewSlice(table) != nullptr;
}

// The image stays zero-filled until the table's first record is added.
bool KeepsAnImage(const TableDescriptor& table) {
  return table.previousRecord && std::any_of(table.previousRecord, table.previousRecord + table.recordLength,
                                             [](BYTE b) { return b != 0; });
}

}  // namespace

int GetPreviousValueText(DocumentData* document, DWORD fieldId, BYTE* record, LPSTR out, WORD size) {
  if (!out || size == 0) return -1;
  out[0] = '\0';
  const WORD tableId = HIWORD(fieldId);
  TableDescriptor* table = DocumentTable(document, tableId);
  const FieldDescriptor* field = GetFieldDescriptor(document, fieldId);
  if (!table || !field) return -1;
  const SHORT type = GetFieldType(document, fieldId);
  if (type == EXPR_MEMO || type == kPictureType) return -1;
  if (!IsNewRecordSlice(record, document, tableId) || !KeepsAnImage(*table)) return -1;
  if (field->valueOffset + field->valueSize + 1u > table->recordLength) return -1;
  FormatFieldValue(out, size, table->previousRecord + field->valueOffset, field, 0);
  return 0;
}
