#include "datamgr/records/indexreaders.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"
#include "utils/memory.h"

namespace {

constexpr BYTE kBlankFlag = 0x80;
// Records a unique search asks for: one more than the record itself tells "in use".
constexpr WORD kUniqueSearchCount = 2;

// The one value a field's own key list reads: whatever field the code names, the slot's value.
struct SlotValue {
  const FieldDescriptor* field;
  const BYTE* slot;
};

SHORT FetchSlotValue(DWORD, LPVOID destination, WORD* blank, ExprContext context) {
  const auto* v = reinterpret_cast<const SlotValue*>(context);
  *blank = 1;
  BYTE* to = *static_cast<BYTE**>(destination);
  if (!v || !v->slot || (v->slot[0] & kBlankFlag) || !to) return 0;
  const WORD size = FieldValueSize(v->field->type, v->field->length);
  std::memcpy(to, v->slot + 1, size);
  if (v->field->type == EXPR_TEXT && size) to[size - 1] = 0;
  *blank = 0;
  return 0;
}

// The open table a field's index lies in: its own, or a calculated field's home table.
OpenTableHead* IndexTable(DocumentData* d, DWORD fieldId) {
  const WORD home = GetFieldTableIndex(d, fieldId);
  TableDescriptor* t = DocumentTable(d, home);
  return t && !IsPseudoTable(*t) ? t->openTable : nullptr;
}

// Grows a block the cache keeps locked to bytes, the added bytes zero, and hands back where it lies
// now (locked again): FALSE when memory is refused, the block then as it was.
template <typename T>
BOOL GrowLockedBlock(HGLOBAL* block, DWORD bytes, T** at) {
  if (bytes <= GlobalSize(*block)) return TRUE;
  GlobalUnlock(*block);
  HGLOBAL grown = GlobalReAlloc(*block, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (grown) *block = grown;
  *at = static_cast<T*>(GlobalLock(*block));
  return grown && *at ? TRUE : FALSE;
}

// One read of up to *count values into the values block at the bytes used: the first values of the
// index, or those after the last known one.
SHORT ReadValues(ValueListCache* c, OpenTableHead* table, IndexRequest* request, WORD size, WORD* count) {
  if (request->indexNumber == 0) return kNoSuchIndex;
  const bool filtered = c->filterField != kNoField;
  const BYTE* key = filtered ? c->filterValue : nullptr;
  BYTE* into = c->list.values + c->used;
  if (c->list.count == 0) return CallList(table, request->indexNumber, key, count, into);
  // The last known value as a copy: the driver writes its answer into the same block.
  std::vector<BYTE> last(c->list.values + c->list.offsets[c->list.count - 1],
                         c->list.values + c->list.offsets[c->list.count - 1] + size);
  return CallListNext(table, request->indexNumber, last.data(), key, count, into);
}

// Extends the cache so that start + count values are known, or until the index ends.
DWORD ExtendCache(ValueListCache* c, DWORD start, DWORD count) {
  DocumentData* d = GetCurrentDocumentData();
  FieldDescriptor* field = c ? GetFieldDescriptor(d, c->list.fieldId) : nullptr;
  if (!field) return 0;
  const WORD size = static_cast<WORD>(field->valueSize + 1u);
  const bool filtered = c->filterField != kNoField;
  IndexRequest* request = filtered ? &c->filterIndex : &field->indexRequest;
  OpenTableHead* table = IndexTable(d, c->list.fieldId);

  ShowFindHourglass(TRUE);
  std::int64_t needed = std::int64_t{start} + count - c->list.count;
  SHORT status = table ? SHORT{0} : SHORT{kNoSuchIndex};
  while (status == 0 && !c->list.done && needed > 0) {
    const WORD chunk = kValueListChunk;
    if (!GrowLockedBlock(&c->valuesBlock, c->used + DWORD{chunk} * size, &c->list.values) ||
        !GrowLockedBlock(&c->positionsBlock, (c->list.count + chunk) * DWORD{sizeof(DWORD)},
                         &c->list.offsets))
      break;
    WORD read = chunk;
    status = ReadValues(c, table, request, size, &read);
    if (status == kNoSuchIndex) {
      status = static_cast<SHORT>(
          BuildFieldIndex(request, c->list.fieldId, filtered ? c->filterField : kNoField, kIndexWhenNeeded));
      read = chunk;
      if (status == 0) status = ReadValues(c, table, request, size, &read);
    }
    if (status == kEndOfIndex || status == kEngineNothingDone) status = 0, read = 0;
    if (status != 0) break;
    if (read > chunk) read = chunk;
    for (WORD i = 0; i < read; ++i) {
      // A blank value takes its room but is never offered.
      if (!(c->list.values[c->used] & kBlankFlag)) {
        c->list.offsets[c->list.count++] = c->used;
        --needed;
      }
      c->used += size;
    }
    if (read < chunk) c->list.done = TRUE;
  }
  ShowFindHourglass(FALSE);
  if (needed <= 0) return count;
  return needed >= count ? 0 : static_cast<DWORD>(count - needed);
}

// The list's reader: the cache that holds the list reads on.
SHORT ReadMoreValues(FieldValueList* list, WORD count) {
  auto* c = reinterpret_cast<ValueListCache*>(list);
  ExtendCache(c, list->count, count);
  return 0;
}

}  // namespace

namespace {

// The records of the table whose value in the field is the slot's, looked up in the field's own
// index: the search's status (kEngineOk also for none found), the records found (at most the count
// asked), where their ids lie (each followed by its key, inside the scratch buffer, which the caller
// releases) and the width of an id.
struct IndexMatches {
  SHORT status;
  WORD count;
  BYTE* first;
  WORD idSize;
};

IndexMatches SearchOwnIndex(TableDescriptor* t, const FieldDescriptor& f, const BYTE* value, WORD most) {
  IndexMatches m{0, most, nullptr, 0};
  const IndexRequest& request = f.indexRequest;
  if (CallRecIdSz(t->openTable, &m.idSize) != 0 || m.idSize == 0) m.idSize = sizeof(DWORD);
  const DWORD entry = DWORD{m.idSize} + request.keySize;
  auto* scratch = static_cast<BYTE*>(GetScratchBuffer());
  if (!scratch || request.keySize + most * entry > GetScratchBufferSize()) {
    m.status = kOutOfMemory;
    return m;
  }
  SlotValue slot{&f, value};
  BYTE* key = nullptr;
  m.status = EXPREVALS(request.keyList, &FetchSlotValue, reinterpret_cast<ExprContext>(&slot), &key);
  if (m.status != 0 || !key) {
    if (m.status == 0) m.status = kOutOfMemory;
    return m;
  }
  std::memcpy(scratch, key, request.keySize);
  m.first = scratch + request.keySize;
  m.status = CallSearchIdx(t->openTable, request.indexNumber, scratch, searchmode::kEqual, &m.count, m.first);
  if (m.status == kEndOfIndex || m.status == kEngineNothingDone) m.status = 0, m.count = 0;
  if (m.status != 0) m.count = 0;
  return m;
}

bool HasOwnIndex(const FieldDescriptor& f) {
  return f.indexRequest.indexNumber != 0 && f.indexRequest.keyList && f.indexRequest.keySize != 0;
}

// The field of an open table of the current document, null when there is none.
FieldDescriptor* OpenTableField(WORD tableId, WORD fieldNumber, TableDescriptor** table) {
  TableDescriptor* t = DocumentTable(GetCurrentDocumentData(), tableId);
  *table = t;
  if (!t || fieldNumber == 0 || fieldNumber > t->fieldCount || !t->openTable) return nullptr;
  return &t->fields[fieldNumber - 1];
}

}  // namespace

int ValueInUse(WORD fieldNumber, WORD tableId, const BYTE* value, BYTE* record, SHORT* failure) {
  if (failure) *failure = 0;
  TableDescriptor* t = nullptr;
  const FieldDescriptor* f = OpenTableField(tableId, fieldNumber, &t);
  if (!f || !value || !HasOwnIndex(*f)) return 0;
  const IndexMatches m = SearchOwnIndex(t, *f, value, kUniqueSearchCount);
  if (failure) *failure = m.status;
  int inUse = 0;
  if (m.count >= kUniqueSearchCount) {
    inUse = 1;
  } else if (m.count == 1) {
    if (!record) {
      inUse = 1;
    } else {
      // The status byte before the found record id makes a slice of the table to compare with.
      m.first[-1] = kSlicePresent;
      inUse = SlicesEqual(m.first - 1, GetRecordSlice(record, GetCurrentDocumentData(), tableId), tableId)
                  ? 0
                  : 1;
    }
  }
  ReleaseScratchBuffer();
  return inUse;
}

int FindRecordWithValue(DWORD fieldId, const BYTE* value, BYTE* slice, WORD sliceSize, SHORT* failure) {
  if (failure) *failure = 0;
  TableDescriptor* t = nullptr;
  FieldDescriptor* f = OpenTableField(FieldTable(fieldId), FieldNumber(fieldId), &t);
  if (!f || !value || !slice) return 0;
  if (!HasOwnIndex(*f)) {
    const int built = BuildFieldIndex(&f->indexRequest, fieldId, kNoField, kIndexWhenNeeded);
    if (built != 0 || !HasOwnIndex(*f)) {
      if (failure) *failure = static_cast<SHORT>(built);
      return 0;
    }
  }
  const IndexMatches m = SearchOwnIndex(t, *f, value, 1);
  if (failure) *failure = m.status;
  const bool found = m.count >= 1 && sliceSize > m.idSize;
  if (found) {
    slice[0] = kSlicePresent;
    std::memcpy(slice + 1, m.first, m.idSize);
  }
  ReleaseScratchBuffer();
  return found ? 1 : 0;
}

ValueListCache* NewValueListCache(DWORD valueField, DWORD filterField, const BYTE* filterValue,
                                  WORD filterValueSize) {
  const FieldDescriptor* f = GetFieldDescriptor(GetCurrentDocumentData(), valueField);
  auto* c = f ? static_cast<ValueListCache*>(AllocGlobalBlock(sizeof(ValueListCache))) : nullptr;
  if (!c) return nullptr;
  std::memset(c, 0, sizeof *c);
  c->list.fieldId = valueField;
  c->list.type = f->type;
  c->list.read = &ReadMoreValues;
  c->filterField = filterValue ? filterField : kNoField;
  c->valuesBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kValueListBlockSize);
  c->positionsBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kValueListBlockSize);
  c->list.values = c->valuesBlock ? static_cast<BYTE*>(GlobalLock(c->valuesBlock)) : nullptr;
  c->list.offsets = c->positionsBlock ? static_cast<DWORD*>(GlobalLock(c->positionsBlock)) : nullptr;
  if (c->filterField != kNoField) {
    c->filterValue = static_cast<BYTE*>(AllocGlobalBlock(filterValueSize ? filterValueSize : 1u));
    if (c->filterValue) std::memcpy(c->filterValue, filterValue, filterValueSize);
  }
  if (!c->list.values || !c->list.offsets || (c->filterField != kNoField && !c->filterValue)) {
    FreeValueListCache(c);
    return nullptr;
  }
  return c;
}

void FreeValueListCache(ValueListCache* c) {
  if (!c) return;
  for (HGLOBAL block : {c->valuesBlock, c->positionsBlock}) {
    if (!block) continue;
    GlobalUnlock(block);
    GlobalFree(block);
  }
  if (c->filterIndex.keyList) EXPRDELS(c->filterIndex.keyList);
  FreeGlobalBlock(c->filterValue);
  FreeGlobalBlock(c);
}

DWORD ExtendValueListCache(DWORD start, DWORD count) {
  ViewState* view = GetCurrentViewState();
  return ExtendCache(view ? static_cast<ValueListCache*>(view->valueListCache) : nullptr, start, count);
}
