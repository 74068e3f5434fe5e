// The index and sequential-pass strategies and the table of strategies the find driver tries.
#include "datamgr/finds/findstrategies.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/keyranges.h"
#include "datamgr/finds/passfields.h"
#include "datamgr/finds/positionsets.h"
#include "datamgr/finds/recordproducers.h"
#include "datamgr/records/fieldindexes.h"
#include "expr/velqexpr.h"

namespace {

// More index terms than this make a find without a sort cheaper as one pass over an index.
constexpr WORD kMostIndexTerms = 30;

TableDescriptor* TableOf(WORD tableId) {
  return GetTableDescriptor(GetCurrentDocumentData(), tableId);
}

bool IsBuiltinTable(const OpenTableHead* table) {
  return table->driverSlot == kBuiltinDriverSlot;
}

WORD ConditionIndex(BYTE* set, const FindCondition* condition) {
  return static_cast<WORD>(condition - ConditionAt(set, 0));
}

// Whether the table's conditions from first end with first's request (no request follows; always
// with oneRequest).
struct RequestShape {
  bool single = true;
};
RequestShape ShapeOf(BYTE* set, const FindCondition* first, WORD oneRequest) {
  RequestShape shape;
  const WORD count = ConditionCount(set);
  for (WORD i = ConditionIndex(set, first); i < count; ++i) {
    const WORD link = ConditionAt(set, i)->link;
    if (link == kLinkEndOfRequest) shape.single = oneRequest != 0;
    if (link == kLinkEndOfRequest || link == kLinkEndOfTable) break;
  }
  return shape;
}

// The temporary index file a find opened for a condition set on a table of another driver: its page
// store is the set's current level slot.
struct SetTempFile {
  TempIndexFiles files{};
  SHORT entry = -1;
  WORD unique = 0;
};
std::mutex g_tempFilesLock;
std::unordered_map<HGLOBAL, SetTempFile> g_tempFiles;

TempPageStore* CurrentLevelSlot(HGLOBAL conditions) {
  ConditionSetRuntime* runtime = GetConditionSetRuntime(conditions);
  if (!runtime) return nullptr;
  return &runtime->levelSlots[runtime->currentSlot & 1];
}

bool SlotHasFile(const TempPageStore& store) {
  return store.blockSize != 0 && store.file != HFILE_ERROR;
}

// Opens the file when the slot has none: 0 with *opened telling whether it was made here, or the
// engine's failure.
SHORT OpenSetTempFile(HGLOBAL conditions, bool* opened) {
  *opened = false;
  TempPageStore* slot = CurrentLevelSlot(conditions);
  if (!slot) return kOutOfMemory;
  if (SlotHasFile(*slot)) return 0;
  SetTempFile made;
  made.files.handles[0] = made.files.handles[1] = HFILE_ERROR;
  const SHORT status = CreateTempIndexFile(&made.files, &made.entry, &made.unique, 0);
  if (status != 0) return status;
  *slot = made.files.stores[0];
  std::lock_guard guard(g_tempFilesLock);
  g_tempFiles[conditions] = made;
  *opened = true;
  return 0;
}

}  // namespace

void ReleaseFindTempIndexFile(HGLOBAL conditions) {
  SetTempFile file;
  {
    std::lock_guard guard(g_tempFilesLock);
    const auto it = g_tempFiles.find(conditions);
    if (it == g_tempFiles.end()) return;
    file = it->second;
    g_tempFiles.erase(it);
  }
  // The slot forgets the file unless another file took its place meanwhile.
  TempPageStore* slot = CurrentLevelSlot(conditions);
  if (slot && slot->file == file.files.handles[0]) *slot = TempPageStore{0, 0, 0, 0, 0, HFILE_ERROR};
  DeleteTempIndexFile(&file.files, MAKELONG(file.entry, file.unique), 0);
}

namespace {

// The filter of the producers over the table's records: the request from first (every request of
// the table with moreRequests); the conditions an index decided are passed over only with a single
// request, since a record found by a later request has not met the first one's covered conditions.
void SetFilter(ProducerScan* scan, BYTE* set, const FindStrategyArgs* a, const RequestShape& shape) {
  scan->conditions = set;
  scan->conditionSet = a->conditions;
  scan->firstCondition = ConditionIndex(set, a->first);
  scan->skipCovered = shape.single ? 1 : 0;
  scan->moreRequests = a->oneRequest ? 0 : 1;
}

void StartScan(ProducerScan* scan, const FindStrategyArgs* a, OpenTableHead* table) {
  *scan = ProducerScan{};
  scan->tableId = a->tableId;
  scan->table = table;
  scan->rowProducer = a->producer;
  scan->rowContext = a->context;
  scan->keys = a->keys;
  scan->joinPairs = static_cast<JoinPairList*>(a->joinPairs);
  scan->values.document = GetCurrentDocumentData();
}

// Takes the records of the set that fail the filter out of it.
SHORT FilterSet(void* positions, BYTE* set, const FindStrategyArgs* a, OpenTableHead* table,
                const RequestShape& shape) {
  ProducerScan scan{};
  StartScan(&scan, a, table);
  scan.rowProducer = nullptr;
  scan.keys = nullptr;
  scan.joinPairs = nullptr;
  scan.positions = positions;
  scan.removeFailing = 1;
  SetFilter(&scan, set, a, shape);
  return ProduceCandidateRecords(&scan, 0, nullptr);
}

// Matches above this share of the table are read through the first sort key's index in its order
// rather than sorted.
constexpr LONG kIndexOrderShare = 20;

// The index-order read of many matches: when the first key is a rising field of this table that has
// its index and the matches (filtered first when the search left records to test)
// exceed a twentieth of the table, a scan state reads that index keeping the entries found, runs of
// equal keys sorted by the other keys. found is consumed unless the way is declined.
SHORT ReadIndexOverMatches(const FindStrategyArgs* a, BYTE* set, OpenTableHead* table, void* found,
                           bool check, const RequestShape& shape) {
  DWORD fieldId = 0;
  WORD ascending = 1;
  const TableDescriptor* t = TableOf(a->tableId);
  const auto* head = static_cast<const ScanHead*>(found);
  // Read backwards, the index does not yet bring every entry: a falling first key is sorted.
  if (!t || t->recordCount <= 0 || !head || head->kind != kScanPositionSet ||
      GETSORTFIELD(a->keys, &fieldId, &ascending, 0) != 0 || FieldTable(fieldId) != a->tableId || !ascending)
    return kStrategyDeclined;
  // A field without its index sorts the matches: building it costs more than the sort.
  FieldDescriptor* field = GetFieldDescriptor(GetCurrentDocumentData(), fieldId);
  if (!field || field->indexRequest.indexNumber == 0 ||
      HeldPositionCount(found) * kIndexOrderShare <= static_cast<DWORD>(t->recordCount))
    return kStrategyDeclined;
  const int indexed = RunIndexRequest(table, &field->indexRequest, fieldId, kIndexWhenNeeded);
  if (indexed == kFindDriverCancelled) {
    FreeScanWorkBlock(found);
    return kFindDriverCancelled;
  }
  if (indexed != 0 || field->indexRequest.indexNumber == 0) return kStrategyDeclined;
  SHORT status = check ? FilterSet(found, set, a, table, shape) : SHORT{0};
  if (status == 0 && HeldPositionCount(found) * kIndexOrderShare <= static_cast<DWORD>(t->recordCount))
    return kStrategyDeclined;
  FindScanState* state = status == 0 ? NewFindScanState() : nullptr;
  if (status == 0 && !state) status = kOutOfMemory;
  if (status == 0) status = CollectIntoRecordList(nullptr, nullptr, 0, a->recordSize, a->list);
  if (status == 0)
    status = StartIndexRead(state, a->tableId, field, field->indexRequest.indexNumber, ascending, a->keys,
                            static_cast<JoinPairList*>(a->joinPairs));
  if (status != 0) {
    if (state && state->kind == kScanStateSortedIndex) state->sorted.joinPairs = nullptr;
    FreeScanState(state);
    FreeScanWorkBlock(found);
    return status;
  }
  // The state frees the set with its data.
  if (state->kind == kScanStateSortedIndex)
    state->sorted.positionSet = found;
  else
    state->search.match = static_cast<PositionSetScan*>(found);
  state->resultList = *a->list;
  *a->state = state;
  return 0;
}

// The candidates of a set handed to the row producer by their record ids alone, for a collection in
// record order that reads nothing of the records: a built-in table's record id is its position, and
// its indexes hold only its live records, so reading them here would only be repeated when they are
// shown (where a record deleted meanwhile is passed over as ever).
struct IdOnlyScan {
  ProducerScan* scan;
  std::vector<BYTE> record;  // the record id, the rest zero
};

bool ReadsNothingOfTheRecords(const ProducerScan& scan, const OpenTableHead* table, bool check) {
  return !check && !scan.keys && scan.rowProducer && scan.fields && scan.fields->count == 0 &&
         IsBuiltinTable(table);
}

SHORT ProduceCandidateId(void* argument, const BYTE** key, const BYTE** record) {
  auto* s = static_cast<IdOnlyScan*>(argument);
  ProducerScan* scan = s->scan;
  DWORD position = 0;
  SHORT status = NextPosition(scan->positions, &position);
  if (status == kNoMorePositions) return kNoMoreRecords;
  if (status != 0) return status;
  for (int i = 0; i < 4; ++i) s->record[i] = static_cast<BYTE>(position >> (8 * i));
  BYTE* item = nullptr;
  status = scan->rowProducer(s->record.data(), &item, scan->rowContext);
  if (status != 0) return status;
  *record = item;
  if (key) {
    scan->keyArea[0] = 0;
    *key = scan->keyArea;
  }
  ++scan->delivered;
  return 0;
}

SHORT CollectCandidateIds(ProducerScan* scan, const TableDescriptor& t, WORD recordSize, HGLOBAL* list) {
  SHORT status = RewindPositionSet(scan->positions);
  if (status != 0) return status;
  IdOnlyScan ids{scan, std::vector<BYTE>(std::max<std::size_t>(t.recordLength, sizeof(DWORD)), 0)};
  return SortIntoTempIndex(&ProduceCandidateId, &ids, 0, recordSize, list, nullptr);
}

// The candidates of the index search delivered as the arguments ask. found is consumed.
SHORT DeliverCandidates(const FindStrategyArgs* a, BYTE* set, OpenTableHead* table, void* found, bool check,
                        BOOL collect, void** positionSet, const RequestShape& shape, bool* keepsSet) {
  *keepsSet = false;
  SHORT status = 0;
  if (!a->state && !collect && positionSet) {
    if (check) status = FilterSet(found, set, a, table, shape);
    if (status != 0) {
      FreeScanWorkBlock(found);
      return status;
    }
    if (*positionSet) FreeScanWorkBlock(*positionSet);
    *positionSet = found;
    *keepsSet = true;
    return 0;
  }
  // Without keys the candidates are collected in record order below (the general case): a scan
  // state walking them later (kind 1) would be read to its end at once by the plan step all the same,
  // and its rows did not sort again like the record pass's.
  if (a->state && a->list && a->keys) {
    status = ReadIndexOverMatches(a, set, table, found, check, shape);
    if (status != kStrategyDeclined) return status;
    status = 0;
  }
  // The general case: the matches collected, sorted by the keys when there are any.
  ProducerScan scan{};
  StartScan(&scan, a, table);
  scan.positions = found;
  if (check) SetFilter(&scan, set, a, shape);
  PassFieldList fields;
  LimitPassFields(&scan, &fields);
  if (a->state) {
    FindScanState* state = NewFindScanState();
    if (!state) {
      FreeScanWorkBlock(found);
      return kOutOfMemory;
    }
    const TableDescriptor* t = TableOf(a->tableId);
    status = t && a->list && ReadsNothingOfTheRecords(scan, table, check)
                 ? CollectCandidateIds(&scan, *t, a->recordSize, a->list)
                 : ProduceCandidateRecords(&scan, a->recordSize, a->list);
    if (status == 0) {
      state->kind = kScanStateFinished;
      state->resultList = *a->list;
      state->delivered = static_cast<LONG>(scan.delivered);
      *a->state = state;
    } else {
      FreeScanState(state);
    }
  } else {
    scan.target = positionSet ? *positionSet : nullptr;
    scan.rowProducer = nullptr;
    status = ProduceCandidateRecords(&scan, a->recordSize, nullptr);
  }
  FinishProducerScan(&scan);
  FreeScanWorkBlock(found);
  return status;
}

}  // namespace

SHORT FindThroughIndexes(const FindStrategyArgs* a, BOOL collect, void** positionSet, BOOL analysis) {
  TableDescriptor* t = TableOf(a->tableId);
  if (!t || !t->openTable || !a->conditions || !a->first) return kStrategyDeclined;
  OpenTableHead* table = t->openTable;
  LockedConditionSet locked(a->conditions);
  BYTE* set = locked.get();
  if (!set) return kStrategyDeclined;
  WORD terms = 0;
  const int counted = CountKeyableFields(set, a->first, &terms, a->oneRequest);
  if (counted != 0) return static_cast<SHORT>(counted);
  if (positionSet && *positionSet) ++terms;
  const bool builtin = IsBuiltinTable(table);
  if (terms == 0 || (!a->keys && terms > kMostIndexTerms) || (!builtin && terms < 2))
    return kStrategyDeclined;

  const bool cached = CallReadCache(table, kScanBufferBytes) == 0;
  bool opened = false;
  SHORT status = 0;
  if (!builtin && !analysis) status = OpenSetTempFile(a->conditions, &opened);
  BOOL check = FALSE;
  void* found = nullptr;
  if (status == 0) {
    const int built = BuildFindCandidates(t, set, a->first, &check, &found, a->oneRequest);
    status = static_cast<SHORT>(built);
  }
  bool keepsSet = false;
  if (status == 0) {
    const RequestShape shape = ShapeOf(set, a->first, a->oneRequest);
    status = DeliverCandidates(a, set, table, found, check != FALSE, collect, positionSet, shape, &keepsSet);
  }
  // The file is cut back while a set lives in it, else it is no longer needed.
  if (opened && status == 0 && keepsSet) TruncateTempIndexFile(CurrentLevelSlot(a->conditions));
  if (opened && (status != 0 || !keepsSet)) ReleaseFindTempIndexFile(a->conditions);
  if (cached) CallCloseCache(table);
  return status;
}

namespace {

// Delivers the range scan's records with their position as the key (high byte first), so that an
// unsorted result comes in record order like every other way of finding.
struct RecordOrderScan {
  KeyRangeScan* ranges;
  BYTE key[sizeof(DWORD)];
};
SHORT ProduceRangeRecordInRecordOrder(void* argument, const BYTE** key, const BYTE** record) {
  auto* s = static_cast<RecordOrderScan*>(argument);
  const SHORT status = ProduceRangeRecord(s->ranges, nullptr, record);
  if (status != 0) return status;
  const DWORD position = s->ranges->producer.position;
  for (int i = 0; i < 4; ++i) s->key[i] = static_cast<BYTE>(position >> (24 - 8 * i));
  if (key) *key = s->key;
  return 0;
}

}  // namespace

SHORT FindBySequentialPass(const FindStrategyArgs* a, void* positionSet, void** outSet, BOOL) {
  if (outSet && *outSet) return kStrategyDeclined;
  TableDescriptor* t = TableOf(a->tableId);
  if (!t || !t->openTable || !a->conditions || !a->first) return kStrategyDeclined;
  OpenTableHead* table = t->openTable;
  LockedConditionSet locked(a->conditions);
  BYTE* set = locked.get();
  if (!set) return kStrategyDeclined;
  FindCondition* field = ChooseKeyField(t, set, a->first, a->oneRequest);
  if (!field) return kStrategyDeclined;
  KeyRange ranges[kMaxKeyRanges] = {};
  WORD rangeCount = 0;
  BOOL unusable = FALSE;
  FindCondition* cursor = field;
  const int built = BuildKeyRanges(set, &cursor, ranges, &rangeCount, &unusable);
  if (built != 0) return static_cast<SHORT>(built);
  if (unusable || rangeCount == 0) return kStrategyDeclined;

  const DWORD fieldId = MakeFieldId(field->tableId, static_cast<WORD>(field->fieldIndex + 1u));
  FieldDescriptor* descriptor = GetFieldDescriptor(GetCurrentDocumentData(), fieldId);
  if (!descriptor) return kStrategyDeclined;
  const int indexed = RunIndexRequest(table, &descriptor->indexRequest, fieldId, kIndexWhenNeeded);
  if (indexed == kFindDriverCancelled) return kFindDriverCancelled;
  if (indexed != 0 || descriptor->indexRequest.indexNumber == 0) return kStrategyDeclined;

  // A new set for the out slot keeps its pages in the current level slot, whose words come back when
  // the pass fails.
  void* made = nullptr;
  TempPageStore* slot = CurrentLevelSlot(a->conditions);
  const TempPageStore savedSlot = slot ? *slot : TempPageStore{};
  SHORT status = 0;
  if (outSet && !positionSet)
    status = CreateTableScan(slot, a->tableId, table, kScanWholeTable, nullptr, &made);
  if (status != 0) return status;
  const bool cached = CallReadCache(table, kScanBufferBytes) == 0;

  const RequestShape shape = ShapeOf(set, a->first, a->oneRequest);
  RecordBufferList* buffers = nullptr;
  {
    const WORD one = 1;
    status = AddRecordBuffer(&buffers, a->tableId, &one);
  }
  if (status == 0 && a->joinPairs)
    status = PrepareJoinPairBuffers(&buffers, static_cast<JoinPairList*>(a->joinPairs));

  KeyRangeScan scan{};
  StartScan(&scan.producer, a, table);
  SetFilter(&scan.producer, set, a, shape);
  scan.producer.moreRequests = 0;
  scan.producer.skipCovered = 1;
  scan.producer.buffers = buffers;
  scan.producer.values.buffers = buffers;
  scan.producer.record = FindRecordBufferEntry(buffers, a->tableId);
  scan.producer.target = positionSet ? positionSet : made;
  scan.tableDescriptor = t;
  scan.indexNumber = descriptor->indexRequest.indexNumber;
  scan.ranges = ranges;
  scan.rangeCount = rangeCount;
  if (status == 0) status = static_cast<SHORT>(ScanKeyRanges(&scan));
  if (status == 0) {
    if (a->list) {
      FindScanState* state = NewFindScanState();
      if (!state) status = kOutOfMemory;
      if (status == 0 && a->keys) {
        status = SortIntoTempIndex(&ProduceRangeRecord, &scan, EXPRSIZES(a->keys), a->recordSize, a->list,
                                   a->keys);
      } else if (status == 0) {
        RecordOrderScan ordered{&scan, {}};
        status = SortIntoTempIndex(&ProduceRangeRecordInRecordOrder, &ordered, sizeof(DWORD), a->recordSize,
                                   a->list, nullptr);
      }
      if (status == 0 && state) {
        state->kind = kScanStateFinished;
        state->resultList = *a->list;
        state->delivered = static_cast<LONG>(scan.producer.delivered);
        if (a->state)
          *a->state = state;
        else
          FreeScanState(state);
      } else {
        FreeScanState(state);
      }
    } else {
      while ((status = ProduceRangeRecord(&scan, nullptr, nullptr)) == 0) {
      }
      if (status > 0) status = 0;
    }
  }
  FinishKeyRangeScan(&scan);
  FinishProducerScan(&scan.producer);
  FreeRecordBufferList(buffers);
  if (cached) CallCloseCache(table);
  if (status != 0) {
    if (made) FreeScanWorkBlock(made);
    if (slot) *slot = savedSlot;
    return status;
  }
  if (made) *outSet = made;
  return 0;
}

namespace {
const FindStrategyProcs kBuiltIn{&FindThroughDriverQuery, &FindThroughIndexes, &FindBySequentialPass};
const FindStrategyProcs* g_strategies = &kBuiltIn;
}  // namespace

const FindStrategyProcs* GetFindStrategies() {
  return g_strategies;
}

void SetFindStrategies(const FindStrategyProcs* procs) {
  g_strategies = procs ? procs : &kBuiltIn;
}
