// Scan records of the find engine and the record buffers of a multi-table find.
#include "datamgr/tablescan.h"

#include <cstring>

#include "datamgr/dispatch.h"
#include "datamgr/driverapi.h"
#include "datamgr/enginestatus.h"
#include "datamgr/opentable.h"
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
    if (s->entries == nullptr) return kEngineNoMemory;
    s->capacity = static_cast<WORD>(entries);
  }
  WORD count = s->capacity;
  SHORT status = CallSearchIdx(s->head.table, s->indexNumber, nullptr,
                               s->keyExpression != nullptr ? kSearchByKey : kSearchAll, &count, s->entries);
  if (status != kEngineOk) return status;
  s->filled = count;
  s->readPosition = 0;
  return kEngineOk;
}

}  // namespace

SHORT CreateTableScan(TempPageStore* store, WORD tableId, OpenTableHead* table, SHORT index,
                      const ExprList* keyExpression, void** scan) {
  *scan = nullptr;
  if (index == kScanDriverIndexNumber) {
    auto* s = static_cast<DriverIndexScan*>(AllocGlobalBlock(sizeof(DriverIndexScan)));
    if (s == nullptr) return kEngineNoMemory;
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
    if (s == nullptr) return kEngineNoMemory;
    s->head = MakeHead(kScanPositionSet, tableId, table);
    s->bitBytes = records / 8 + 1;
    s->recordCount = records;
    *scan = s;
    return kEngineOk;
  }
  auto* s = static_cast<TempIndexScan*>(AllocGlobalBlock(sizeof(TempIndexScan)));
  if (s == nullptr) return kEngineNoMemory;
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
    case kScanTempIndex: {
      auto* s = static_cast<TempIndexScan*>(scan);
      // An empty temporary index leaves the scan at its end; reading one with entries needs the
      // index trees to work in a page store of their own.
      if (s->descriptor.rootPage == kNoPage) {
        s->page = kNoPage;
        s->group = -1;
        s->reference = 0;
        s->atEnd = 1;
        return kEngineOk;
      }
      return kEngineCannotServe;
    }
    case kScanDriverIndex:
      return StartDriverScan(static_cast<DriverIndexScan*>(scan));
    default:
      return static_cast<SHORT>(head->kind - 2);
  }
}

void SetTableRecordLength(TableRecordLength lookup) {
  g_recordLength = lookup;
}

SHORT AddRecordBuffer(RecordBufferList** list, WORD tableId, const WORD* count) {
  RecordBufferList* l = *list;
  if (l == nullptr || l->spare == 0) {
    WORD entries = l == nullptr ? 0 : l->count;
    DWORD size = offsetof(RecordBufferList, entries) + DWORD{entries + 1u} * sizeof(RecordBufferEntry);
    void* block = l;
    if (ResizeGlobalBlock(&block, size) != 0) return kEngineNoMemory;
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
    if (e.buffer == nullptr) return kEngineNoMemory;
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
    if (block == nullptr) return kEngineNoMemory;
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
