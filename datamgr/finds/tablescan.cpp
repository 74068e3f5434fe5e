// Scan records of the find engine and the record buffers of a multi-table find.
#include "datamgr/finds/tablescan.h"

#include <cstring>
#include <utility>

#include "datamgr/builtin/indexcursor.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/driverapi.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "expr/velqexpr.h"
#include "utils/memory.h"

namespace {

constexpr WORD kSearchByKey = 17;
constexpr WORD kSearchAll = 16;
constexpr WORD kRecordIdKeyBase = 9;

TableRecordLength g_recordLength = nullptr;
RereadServices g_reread{};

ScanHead MakeHead(WORD kind, WORD tableId, OpenTableHead* table) {
  ScanHead h{};
  h.kind = kind;
  h.tableId = tableId;
  h.table = table;
  return h;
}

WORD RecordIdSize(OpenTableHead* table) {
  WORD size = table->recordIdSize;
  if (CallRecIdSz(table, &size) != kEngineOk || size == 0) size = table->recordIdSize;
  return size;
}

SHORT StartDriverScan(DriverIndexScan* s) {
  if (s->entries == nullptr) {
    WORD size = s->keyExpression != nullptr ? EXPRSIZES(s->keyExpression) : RecordIdSize(s->head.table);
    if (size == 0) size = 1;
    s->entrySize = size;
    DWORD entries = kDriverEntryBufferBytes / size;
    while (entries > 0 && (s->entries = static_cast<BYTE*>(AllocGlobalBlock(entries * size))) == nullptr)
      entries /= 2;
    if (s->entries == nullptr) return kOutOfMemory;
    s->capacity = static_cast<WORD>(entries);
  }
  WORD count = s->capacity;
  SHORT status = CallSearchIdx(s->head.table, s->indexNumber, nullptr,
                               s->keyExpression != nullptr ? kSearchByKey : kSearchAll, &count, s->entries);
  // Nothing to read is an empty first batch.
  if (status == kEndOfIndex || status == kEngineNothingDone) count = 0, status = kEngineOk;
  if (status != kEngineOk) return status;
  s->filled = count;
  s->readPosition = 0;
  return kEngineOk;
}

// Runs fn with the scan's index current and the engine's index working state restored afterwards.
// Without a work file of its own the index would fall back on the table's companion file.
template <typename Fn>
SHORT WithScanIndex(TempIndexScan* s, Fn fn) {
  if (s->descriptor.pageStore == nullptr || static_cast<TempPageStore*>(s->descriptor.pageStore)->file < 0)
    return kEngineCannotServe;
  IndexWorkState saved = EnterIndexWorkState(s->index);
  SHORT status = fn();
  LeaveIndexWorkState(std::move(saved));
  return status;
}

// Takes the entry the working state stands on as the scan's cursor.
SHORT KeepCursor(TempIndexScan* s, const DWORD* reference) {
  GetIndexCursor(&s->page, &s->group, &s->reference);
  s->record = *reference;
  return CopyCurrentKey(s->workArea);
}

void ScanAtEnd(TempIndexScan* s) {
  s->page = kNoPage;
  s->group = -1;
  s->reference = 0;
  s->atEnd = 1;
  s->pending = 0;
}

// Positions on the first pair after (key, record) in key and record order, or on it when it is
// still there and inclusive is set.
SHORT SeekPast(const BYTE* key, DWORD record, BOOL inclusive, DWORD** reference) {
  DWORD* at = nullptr;
  SHORT result = SearchIndexKey(key, &at);
  if (result < 0) return result;
  if (result == 2) return NextIndexEntry(reference);
  if (result == 1) {
    *reference = at;
    return kEngineOk;
  }
  for (;;) {
    if (CompareIndexEntry(key) != 0 || *at > record || (inclusive && *at == record)) break;
    SHORT status = NextIndexEntry(&at);
    if (status != kEngineOk) return status;
  }
  *reference = at;
  return kEngineOk;
}

SHORT StartTempIndexScan(TempIndexScan* s) {
  ScanAtEnd(s);
  if (s->descriptor.rootPage == kNoPage) return kEngineOk;
  return WithScanIndex(s, [s] {
    DWORD* reference = nullptr;
    SHORT status = FirstIndexEntry(&reference);
    if (status == kEndOfIndex) return kEngineOk;
    if (status == kEngineOk) status = KeepCursor(s, reference);
    if (status != kEngineOk) return status;
    s->atEnd = 0;
    s->pending = 1;
    return kEngineOk;
  });
}

}  // namespace

SHORT AddTempIndexScanKey(TempIndexScan* scan, const BYTE* key, DWORD record) {
  return WithScanIndex(scan, [&] { return AddIndexKey(key, record); });
}

SHORT ReadTempIndexScan(TempIndexScan* scan, DWORD* record) {
  if (scan->atEnd) return kEndOfIndex;
  SHORT status = WithScanIndex(scan, [scan] {
    DWORD* reference = nullptr;
    SHORT step = kEngineOk;
    if (RestoreIndexCursor(scan->page, scan->group, scan->reference, scan->record)) {
      // On the cursor's entry: it is the one to read, or the one before it.
      IndexWorkState* w = GetIndexWorkState();
      reference = &w->leaf.groups[w->group].records[w->position];
      if (!scan->pending) step = NextIndexEntry(&reference);
    } else {
      // The tree changed under the cursor: find the place again by key and record number.
      step = SeekPast(scan->workArea, scan->record, scan->pending != 0, &reference);
    }
    if (step == kEndOfIndex) {
      ScanAtEnd(scan);
      return kEndOfIndex;
    }
    if (step != kEngineOk) return step;
    scan->pending = 0;
    return KeepCursor(scan, reference);
  });
  if (status == kEngineOk) *record = scan->record;
  return status;
}

SHORT RemoveTempIndexScanEntry(TempIndexScan* scan) {
  if (scan->atEnd || scan->pending) return kEndOfIndex;
  ScanPosition p{};
  p.readsTempIndex = 1;
  p.index = scan->index;
  p.page = scan->page;
  p.group = scan->group;
  p.reference = scan->reference;
  p.record = scan->record;
  SHORT status = RemoveScanEntry(&p);
  // The entry is gone: the next read looks for the first pair after it.
  if (status == kEngineOk) {
    scan->page = kNoPage;
    scan->pending = 1;
  }
  return status;
}

SHORT CreateTableScan(TempPageStore* store, WORD tableId, OpenTableHead* table, SHORT index,
                      const ExprList* keyExpression, void** scan) {
  *scan = nullptr;
  if (index == kScanDriverIndexNumber) {
    auto* s = static_cast<DriverIndexScan*>(AllocGlobalBlock(sizeof(DriverIndexScan)));
    if (s == nullptr) return kOutOfMemory;
    s->head = MakeHead(kScanDriverIndex, tableId, table);
    *scan = s;
    return kEngineOk;
  }
  if (index == kScanWholeTable && table->driverSlot == kBuiltinDriverSlot) {
    // One bit per record position, deleted records included.
    auto* builtin = static_cast<OpenTableRecord*>(table);
    SelectTable(builtin);
    DWORD records = 0;
    if (ReadRecordCount(builtin, &records) != kEngineOk) records = 0;
    DWORD size = records / 8 + kPositionSetHeaderSize + 1;
    auto* s = static_cast<PositionSetScan*>(AllocGlobalBlock(size));
    if (s == nullptr) return kOutOfMemory;
    s->head = MakeHead(kScanPositionSet, tableId, table);
    s->bitBytes = records / 8 + 1;
    s->recordCount = records;
    *scan = s;
    return kEngineOk;
  }
  auto* s = static_cast<TempIndexScan*>(AllocGlobalBlock(sizeof(TempIndexScan)));
  if (s == nullptr) return kOutOfMemory;
  s->head = MakeHead(kScanTempIndex, tableId, table);
  s->index = &s->descriptor;
  IndexDescriptor& d = s->descriptor;
  d.slot = -1;
  d.rootPage = kNoPage;
  d.state = kIndexUsable;
  d.options = 1;
  d.identity = 0;
  d.fieldIndex = 0;
  d.recordRefSize = 0;
  if (index == 0 && keyExpression != nullptr) {
    d.keyKind = kExpressionKey;
    d.keyLength = EXPRSIZES(keyExpression);
    d.expression = reinterpret_cast<BYTE*>(const_cast<ExprList*>(keyExpression));
  } else {
    d.keyKind = static_cast<WORD>(RecordIdSize(table) + kRecordIdKeyBase);
    d.keyLength = RecordIdSize(table);
  }
  d.pageStore = store;
  s->store = store;
  s->work = s->workArea;
  s->group = -1;
  *scan = s;
  return kEngineOk;
}

void FreeTableScan(void* scan) {
  if (scan == nullptr) return;
  if (static_cast<ScanHead*>(scan)->kind == kScanDriverIndex)
    FreeGlobalBlock(static_cast<DriverIndexScan*>(scan)->entries);
  FreeGlobalBlock(scan);
}

SHORT StartTableScan(void* scan) {
  auto* head = static_cast<ScanHead*>(scan);
  switch (head->kind) {
    case kScanPositionSet: {
      auto* s = static_cast<PositionSetScan*>(scan);
      s->bitPosition = 0;
      s->firstStep = 1;
      return kEngineOk;
    }
    case kScanTempIndex:
      return StartTempIndexScan(static_cast<TempIndexScan*>(scan));
    case kScanDriverIndex:
      return StartDriverScan(static_cast<DriverIndexScan*>(scan));
    default:
      return static_cast<SHORT>(head->kind - 2);
  }
}

void SetTableRecordLength(TableRecordLength lookup) {
  g_recordLength = lookup;
}

SHORT NewRecordBufferList(RecordBufferList** list) {
  constexpr WORD kFirstEntries = 3;
  const DWORD size = offsetof(RecordBufferList, entries) + DWORD{kFirstEntries} * sizeof(RecordBufferEntry);
  auto* l = static_cast<RecordBufferList*>(AllocGlobalBlock(size));
  if (l == nullptr) return kOutOfMemory;
  std::memset(l, 0, size);
  l->spare = kFirstEntries;
  *list = l;
  return kEngineOk;
}

SHORT AddRecordBuffer(RecordBufferList** list, WORD tableId, const WORD* count) {
  if (*list == nullptr && NewRecordBufferList(list) != kEngineOk) return kOutOfMemory;
  RecordBufferList* l = *list;
  if (l->spare == 0) {
    WORD entries = l->count;
    DWORD size = offsetof(RecordBufferList, entries) + DWORD{entries + 1u} * sizeof(RecordBufferEntry);
    void* block = l;
    if (ResizeGlobalBlock(&block, size) != 0) return kOutOfMemory;
    l = static_cast<RecordBufferList*>(block);
    l->spare = 1;
    *list = l;
  }
  RecordBufferEntry& e = l->entries[l->count];
  e = RecordBufferEntry{};
  e.tableId = tableId;
  e.length = g_recordLength != nullptr ? g_recordLength(tableId) : 0;
  if (count != nullptr && *count > 0) {
    WORD n = *count;
    while (n > 0 && (e.buffer = static_cast<BYTE*>(AllocGlobalBlock(DWORD{n} * e.length + 1))) == nullptr)
      n /= 2;
    if (e.buffer == nullptr) return kOutOfMemory;
    e.current = e.buffer;
    e.count = n;
    e.owner = 1;
  }
  ++l->count;
  --l->spare;
  return kEngineOk;
}

BYTE* FindRecordBufferEntry(RecordBufferList* list, WORD tableId) {
  if (list == nullptr) return nullptr;
  for (WORD i = 0; i < list->count; ++i) {
    if (list->entries[i].tableId == tableId) return list->entries[i].current;
  }
  return nullptr;
}

void FreeRecordBufferList(RecordBufferList* list) {
  if (list == nullptr) return;
  for (WORD i = 0; i < list->count; ++i) {
    if (list->entries[i].owner) FreeGlobalBlock(list->entries[i].buffer);
  }
  FreeGlobalBlock(list);
}

SHORT PrepareJoinBuffers(RecordBufferList** list, JoinPairEntry* pairs, WORD pairCount) {
  if (pairs == nullptr || pairCount == 0) return kEngineOk;
  auto listed = [&](WORD tableId) {
    if (*list == nullptr) return FALSE;
    for (WORD i = 0; i < (*list)->count; ++i) {
      if ((*list)->entries[i].tableId == tableId) return TRUE;
    }
    return FALSE;
  };
  for (WORD p = 0; p < pairCount; ++p) {
    if (listed(pairs[p].secondTable)) continue;
    SHORT status = AddRecordBuffer(list, pairs[p].secondTable, nullptr);
    if (status != kEngineOk) return status;
  }
  RecordBufferList* l = *list;
  DWORD total = 0;
  for (WORD i = 0; l != nullptr && i < l->count; ++i) {
    if (l->entries[i].buffer == nullptr) total += l->entries[i].length;
  }
  if (total > 0) {
    auto* block = static_cast<BYTE*>(AllocGlobalBlock(total));
    if (block == nullptr) return kOutOfMemory;
    BOOL first = TRUE;
    for (WORD i = 0; i < l->count; ++i) {
      RecordBufferEntry& e = l->entries[i];
      if (e.buffer != nullptr) continue;
      e.buffer = block;
      e.current = block;
      e.count = 1;
      e.owner = first ? 1 : 0;
      first = FALSE;
      block += e.length;
    }
  }
  for (WORD p = 0; p < pairCount; ++p) {
    pairs[p].firstBuffer = FindRecordBufferEntry(l, pairs[p].firstTable);
    pairs[p].secondBuffer = FindRecordBufferEntry(l, pairs[p].secondTable);
  }
  return kEngineOk;
}

void SetRereadServices(const RereadServices* services) {
  g_reread = services != nullptr ? *services : RereadServices{};
}

SHORT RereadCurrentRecord(BYTE* compositeRecord) {
  if (g_reread.reloadMainSlice == nullptr) return 0;
  if (g_reread.resetRecordSet != nullptr) g_reread.resetRecordSet();
  return g_reread.reloadMainSlice(compositeRecord) ? 1 : 0;
}
