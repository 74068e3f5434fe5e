// Reading a joined table's records related to its parent's record by the join's field values. The
// tables' field indexes are not kept yet, so the related records are found by reading the table in
// record order and comparing the paired fields; the slice's own record is where the search goes on.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/joins.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "utils/status.h"

namespace {

constexpr BYTE kBlankSlot = 0x80;

void WritePosition(BYTE* record, WORD tableId, DWORD position) {
  BYTE* p = record + RecordPositionOffset(tableId);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(position >> (8 * i));
}

double ReadNumber(const BYTE* value) {
  double v = 0;
  std::memcpy(&v, value, sizeof v);
  return v;
}

LONG ReadLong(const BYTE* value) {
  return static_cast<LONG>(static_cast<DWORD>(value[0]) | static_cast<DWORD>(value[1]) << 8 |
                           static_cast<DWORD>(value[2]) << 16 | static_cast<DWORD>(value[3]) << 24);
}

// A value slot read as a number: numbers, dates and times as they are, text as the number it spells.
bool AsNumber(const BYTE* slot, WORD type, WORD size, double* out) {
  switch (type) {
    case EXPR_NUMBER:
      *out = ReadNumber(slot + 1);
      return true;
    case EXPR_DATE:
    case EXPR_TIME:
      *out = static_cast<double>(ReadLong(slot + 1));
      return true;
    case EXPR_TEXT: {
      std::vector<char> text(reinterpret_cast<const char*>(slot + 1),
                             reinterpret_cast<const char*>(slot + 1) + size);
      text.push_back('\0');
      char* end = nullptr;
      *out = std::strtod(text.data(), &end);
      if (end == text.data()) return false;
      while (*end == ' ') ++end;
      return *end == '\0';
    }
    default:
      return false;
  }
}

}  // namespace

bool JoinSlotsPair(const BYTE* child, const FieldDescriptor& fc, const BYTE* parent,
                   const FieldDescriptor& fp, bool caseSensitive) {
  const bool blankC = (child[0] & kBlankSlot) != 0;
  const bool blankP = (parent[0] & kBlankSlot) != 0;
  if (blankC || blankP) return blankC == blankP;
  if (fc.type == fp.type) {
    if (fc.type == kMemoFieldType || fc.type == kPictureFieldType) return false;
    return CMPVALUES(child, parent, fc.type, caseSensitive ? 1 : 0) == 0;
  }
  double a = 0;
  double b = 0;
  return AsNumber(child, fc.type, fc.valueSize, &a) && AsNumber(parent, fp.type, fp.valueSize, &b) && a == b;
}

namespace {

// The field pairs of the join: the child table's field and the parent's.
struct KeyPair {
  const FieldDescriptor* child;
  const FieldDescriptor* parent;
};

// The parent's record (status byte, then the image): the pending new record's entered values, the
// cached row's values, else read from its table.
bool ParentValues(BYTE* record, WORD parentId, std::vector<BYTE>* out) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor* td = DocumentTable(d, parentId);
  if (!td) return false;
  out->assign(td->recordLength, 0);
  const BYTE* slice = GetCurrentRecordSlice(record, parentId);
  if (slice[0] == kSlicePendingNew) {
    const BYTE* pending = GetEditPendingArea(parentId);
    if (!pending) return false;
    std::memcpy(out->data(), pending, td->recordLength);
    return true;
  }
  if (slice[0] != kSlicePresent || !td->openTable) return false;
  if (TableCursor* c = GetTableCursor(parentId)) {
    CursorRow* row = FindCachedRow(c, parentId, slice);
    if (row && row->valueState == kRowValuesInBlock && IsValueBlock(row->values)) {
      std::memcpy(out->data(), GetValueImage(row->values), td->recordLength);
      return true;
    }
  }
  const std::vector<DWORD> id = AlignedRecordId(slice, td);
  WORD count = 1;
  const SHORT status = CallReadRecord(td->openTable, &count, id.data(), out->data() + 1, 0);
  if (status != kEngineOk || count != 1) return false;
  (*out)[0] = kSlicePresent;
  return true;
}

// Enters the image as the slice's record and places its row after the record's old one (or first in
// its list when the slice held none): 0 or kOutOfMemory.
SHORT EnterRelatedRow(BYTE* record, WORD tableId, const BYTE* image, WORD idLength) {
  const std::vector<BYTE> before(record, record + GetCompositeRecordSize(0));
  BYTE* slice = GetCurrentRecordSlice(record, tableId);
  const bool fromRecord = slice[0] == kSlicePresent;
  slice[0] = kSlicePresent;
  std::memcpy(slice + 1, image, idLength);
  WritePosition(record, tableId, 0);
  const bool protectedRow = fromRecord && AdjustRowUseCount(before.data(), tableId, 1);
  SHORT status = kEngineOk;
  if (EnterBatchRows(image, record, tableId, 1) != 1) {
    std::memcpy(record, before.data(), before.size());
    status = kOutOfMemory;
  } else if (PlaceCachedRow(record, before.data(), tableId, fromRecord ? kStepNext : kStepFirst, TRUE)) {
    if (!fromRecord) MarkListEnd(record, tableId, kListEndFront);
    MarkCursorRows(record, nullptr, tableId, kMarkRowsSettle);
  }
  if (protectedRow) AdjustRowUseCount(before.data(), tableId, -1);
  return status;
}

}  // namespace

// The next related record: kEngineOk with found set or clear, or the failure (reported).
SHORT ReadRelatedRecord(WORD tableId, BYTE* record, BOOL* found) {
  *found = FALSE;
  DocumentData* d = GetCurrentDocumentData();
  ViewState* state = GetCurrentViewState();
  TableDescriptor* td = DocumentTable(d, tableId);
  if (!state || !td || !td->openTable || td->recordLength < 2 || td->sliceLength < 2) {
    ReportCallerError("ReadRelatedByJoinKey", tableId);
    return kEngineOk;
  }
  const WORD parent = GetJoinParent(GetViewRootTable(state), tableId);
  TableDescriptor* ptd = DocumentTable(d, parent);
  JoinRecord* join = nullptr;
  JoinSide* own = nullptr;
  JoinSide* other = nullptr;
  if (!ptd || !FindJoin(d, tableId, parent, &join, &own, &other)) return kEngineOk;
  std::vector<KeyPair> pairs;
  for (WORD i = 0; i < join->pairCount; ++i) {
    // Calculated fields are not evaluated here: they pair as blanks.
    const DWORD a = own->fieldIds[i];
    const DWORD b = other->fieldIds[i];
    if (a == kNoField || b == kNoField || FieldTable(a) != tableId || FieldTable(b) != parent) continue;
    const FieldDescriptor* fc = GetFieldDescriptor(d, a);
    const FieldDescriptor* fp = GetFieldDescriptor(d, b);
    if (fc && fp) pairs.push_back({fc, fp});
  }
  std::vector<BYTE> parentValues;
  if (!ParentValues(record, parent, &parentValues)) return kEngineOk;
  const bool caseSensitive = td->connection != nullptr;
  const WORD imageLength = static_cast<WORD>(td->recordLength - 1);
  const WORD idLength = static_cast<WORD>(td->sliceLength - 1);
  const WORD batch = kMaxBatchRecords;
  std::vector<BYTE> images(std::size_t{batch} * imageLength);
  std::vector<BYTE> from(GetCurrentRecordSlice(record, tableId),
                         GetCurrentRecordSlice(record, tableId) + td->sliceLength);
  bool first = from[0] != kSlicePresent;
  for (;;) {
    WORD count = batch;
    SHORT status = kEngineOk;
    if (first) {
      status = CallReadFirst(td->openTable, 0, &count, images.data());
    } else {
      const std::vector<DWORD> id = AlignedRecordId(from.data(), td);
      status = CallReadNext(td->openTable, 0, nullptr, id.data(), &count, images.data());
    }
    first = false;
    if (status == kEngineNothingDone) status = kEngineOk;
    if (status == kEndOfIndex) return kEngineOk;
    if (status != kEngineOk) {
      ReportNavigationReadFailure(tableId, status);
      return status;
    }
    if (count == 0) return kEngineOk;
    for (WORD k = 0; k < count; ++k) {
      const BYTE* image = images.data() + std::size_t{k} * imageLength;
      const bool related = std::all_of(pairs.begin(), pairs.end(), [&](const KeyPair& p) {
        return JoinSlotsPair(image + p.child->valueOffset - 1, *p.child,
                             parentValues.data() + p.parent->valueOffset, *p.parent, caseSensitive);
      });
      if (!related) continue;
      const SHORT entered = EnterRelatedRow(record, tableId, image, idLength);
      if (entered != kEngineOk) return entered;
      *found = TRUE;
      return kEngineOk;
    }
    std::memcpy(from.data() + 1, images.data() + (std::size_t{count} - 1) * imageLength, idLength);
  }
}

int ReadRelatedByJoinKey(WORD tableId, BYTE* record, WORD /*flags*/) {
  BOOL found = FALSE;
  return ReadRelatedRecord(tableId, record, &found) == kEngineOk && found ? 1 : 0;
}
