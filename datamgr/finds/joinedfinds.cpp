// Finds over joined tables: the walk of the join tree, the semi-join of a table with its children's
// results, the keyed sets carried up to the parents, the driver's join queries and the hand-over of
// the main table's result to the record set.
#include "datamgr/finds/joinedfinds.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/driverqueryfields.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/joins.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/findformulas.h"
#include "datamgr/finds/findstrategies.h"
#include "datamgr/finds/positionsets.h"
#include "datamgr/finds/recordproducers.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/records/sortkeys.h"
#include "expr/velqexpr.h"
#include "utils/memory.h"

namespace {

// The join index is searched for keys equal to the child's.
constexpr WORD kSearchEqualKeys = 18;
// The bytes of one batch of join index entries.
constexpr DWORD kJoinBatchBytes = 8192;

DocumentData* Document() {
  return GetCurrentDocumentData();
}

OpenTableHead* OpenTableOf(WORD tableId) {
  TableDescriptor* t = GetTableDescriptor(Document(), tableId);
  return t ? t->openTable : nullptr;
}

const ScanHead* HeadOf(const void* scan) {
  return static_cast<const ScanHead*>(scan);
}

// The level slot the current table makes its sets in.
TempPageStore* CurrentStore(HGLOBAL conditions) {
  ConditionSetRuntime* r = GetConditionSetRuntime(conditions);
  return r ? &r->levelSlots[r->currentSlot & 1] : nullptr;
}

// The three values of a level slot: where its temporary index file grows and its free lists.
struct SlotValues {
  DWORD blockCounter;
  DWORD freeOneBlock;
  DWORD freeMultiBlock;
};
SlotValues SaveSlot(const TempPageStore& store) {
  return {store.blockCounter, store.freeOneBlock, store.freeMultiBlock};
}
void RestoreSlot(TempPageStore* store, const SlotValues& values) {
  store->blockCounter = values.blockCounter;
  store->freeOneBlock = values.freeOneBlock;
  store->freeMultiBlock = values.freeMultiBlock;
}

// The entries the scan stack has room for (one a table slot of the set).
WORD StackRoom(HGLOBAL conditions) {
  LockedConditionSet locked(conditions);
  const BYTE* set = locked.get();
  if (!set) return 0;
  DWORD rows = 0;
  DWORD stack = 0;
  std::memcpy(&rows, set + kSetTableRows, sizeof rows);
  std::memcpy(&stack, set + kSetScanStack, sizeof stack);
  return rows > stack ? static_cast<WORD>((rows - stack) / 4) : 0;
}

// The index of the table's first condition in the request, -1 for none.
SHORT FirstConditionIndex(HGLOBAL conditions, WORD request, WORD tableId) {
  LockedConditionSet locked(conditions);
  BYTE* set = locked.get();
  if (!set) return -1;
  const FindCondition* first = GetConditionEntry(set, request, tableId);
  return first ? static_cast<SHORT>(first - ConditionAt(set, 0)) : SHORT{-1};
}

// Whether the table's driver runs queries.
bool DriverQueriesAllowed(WORD tableId) {
  const TableDescriptor* t = GetTableDescriptor(Document(), tableId);
  if (!t || !t->openTable || IsPseudoTable(*t)) return false;
  const DatabaseType* type = GetDatabaseType(t->typeIndex);
  return type && type->driverQueries != 0;
}

// A record-buffer list with a buffer of up to count records of the table (the table's record length
// sizes it).
SHORT TableBuffers(WORD tableId, WORD count, RecordBufferList** buffers) {
  *buffers = nullptr;
  SHORT status = NewRecordBufferList(buffers);
  if (status == 0) status = AddRecordBuffer(buffers, tableId, &count);
  if (status != 0 && *buffers) {
    FreeRecordBufferList(*buffers);
    *buffers = nullptr;
  }
  return status;
}

void StartScan(ProducerScan* s, WORD tableId, RecordBufferList* buffers) {
  *s = ProducerScan{};
  s->tableId = tableId;
  s->table = OpenTableOf(tableId);
  s->buffers = buffers;
  s->values.document = Document();
  s->values.buffers = buffers;
}

// Calls the producer until it answers non-zero; the end of its records is success.
SHORT Drain(RecordProducer producer, ProducerScan* s) {
  SHORT status = 0;
  const BYTE* record = nullptr;
  while ((status = producer(s, nullptr, &record)) == 0) {
  }
  return status > 0 ? SHORT{0} : status;
}

// Runs producer over the table (a set's positions when positions is given) with a one-record buffer
// and the scan set up by prepare. 0 or a failure.
template <typename Prepare>
SHORT RunOverTable(WORD tableId, void* positions, RecordProducer producer, Prepare prepare) {
  RecordBufferList* buffers = nullptr;
  SHORT status = TableBuffers(tableId, 1, &buffers);
  if (status != 0) return status;
  ProducerScan s{};
  StartScan(&s, tableId, buffers);
  s.positions = positions;
  if (positions) status = RewindPositionSet(positions);
  if (status == 0) {
    prepare(&s);
    status = Drain(producer, &s);
  }
  FinishProducerScan(&s);
  FreeRecordBufferList(buffers);
  return status;
}

// The key lists keyed sets took over from their sides, freed with the sets.
std::map<const void*, ExprList*>& KeyListsOfSets() {
  static std::map<const void*, ExprList*> lists;
  return lists;
}

// A keyed set of the table for the side, which takes the side's key list over.
SHORT NewKeyedSet(HGLOBAL conditions, WORD tableId, JoinedFindSide* side, void** set) {
  *set = nullptr;
  OpenTableHead* table = OpenTableOf(tableId);
  if (!table || !side->keyList) return kFindDriverNoTable;
  const SHORT status = CreateTableScan(CurrentStore(conditions), tableId, table, 0, side->keyList, set);
  if (status != 0) return status;
  KeyListsOfSets()[*set] = side->keyList;
  side->keyList = nullptr;
  return 0;
}

// The key list of a side's join fields over the document's record buffers, and the index the driver
// has on them: the side's own for several pairs, else the one field's index request (made ready here).
SHORT SideKeyList(DocumentData* d, JoinRecord* join, JoinSide* mine, WORD tableId, ExprList** keys,
                  WORD* indexNumber) {
  *keys = nullptr;
  *indexNumber = 0;
  if (join->pairCount < 1) return kFindDriverNoTable;
  for (WORD i = 0; i < join->pairCount; ++i) {
    if (FieldTable(mine->fieldIds[i]) != tableId) return kFindDriverNoTable;
  }
  ExprList* made = nullptr;
  SHORT status = EXPRCREATES(&made);
  for (WORD i = 0; i < join->pairCount && status == 0; ++i)
    status = static_cast<SHORT>(AppendFieldKey(d, &made, mine->fieldIds[i], kDocumentReferences, 1));
  if (status != 0) {
    if (made) EXPRDELS(made);
    return status;
  }
  *keys = made;
  if (join->pairCount > 1) {
    *indexNumber = mine->keyList ? mine->keyIndex : 0;
    return 0;
  }
  const DWORD fieldId = mine->fieldIds[0];
  FieldDescriptor* field = GetFieldDescriptor(d, fieldId);
  TableDescriptor* t = GetTableDescriptor(d, tableId);
  if (!field || !t || !t->openTable) return 0;
  const int indexed = RunIndexRequest(t->openTable, &field->indexRequest, fieldId, kIndexWhenNeeded);
  if (indexed == kFindDriverCancelled) {
    EXPRDELS(made);
    *keys = nullptr;
    return kFindDriverCancelled;
  }
  // An index on another key than the list's cannot be searched with its keys.
  if (indexed == 0 && field->indexRequest.keyList &&
      EXPRSIZES(field->indexRequest.keyList) == EXPRSIZES(made))
    *indexNumber = field->indexRequest.indexNumber;
  return 0;
}

// The key of a keyed set's current entry in the form of the table's key list.
class KeyConverter {
 public:
  KeyConverter(const ExprList* from, const ExprList* to) {
    PrepareKeyConversion(&pair_.conversion, from, to);
    buffer_.assign(std::max<WORD>(pair_.conversion.keySize, 1), 0);
  }
  const BYTE* Convert(const BYTE* key) {
    auto* k = const_cast<BYTE*>(key);
    ConvertJoinKey(&pair_, &k, buffer_.data());
    return k;
  }

 private:
  JoinPair pair_{};
  std::vector<BYTE> buffer_;
};

// The parent's matches for each key of a child's keyed set, found through the parent's join index.
SHORT MatchThroughIndex(OpenTableHead* table, const JoinedFindSide& mine, void* child, KeyConverter* keys,
                        void* into) {
  WORD idSize = 0;
  if (CallRecIdSz(table, &idSize) != 0 || idSize == 0) idSize = sizeof(DWORD);
  const WORD entrySize = static_cast<WORD>(idSize + mine.keySize);
  const auto capacity = static_cast<WORD>((kJoinBatchBytes - mine.keySize) / entrySize);
  if (capacity == 0) return kEngineCannotServe;
  std::vector<BYTE> batch(std::size_t{capacity} * entrySize);
  const auto* keyed = static_cast<const TempIndexScan*>(child);
  std::vector<BYTE> previous;
  DWORD position = 0;
  SHORT status = 0;
  while ((status = NextPosition(child, &position)) == 0) {
    const BYTE* key = keys->Convert(keyed->workArea);
    // A keyed set holds equal keys side by side: each is searched once.
    if (!previous.empty() && std::memcmp(previous.data(), key, mine.keySize) == 0) continue;
    previous.assign(key, key + mine.keySize);
    WORD count = capacity;
    status = CallSearchIdx(table, mine.indexNumber, previous.data(), kSearchEqualKeys, &count, batch.data());
    for (;;) {
      if (status == kEndOfIndex || status == kEngineNothingDone) status = 0, count = 0;
      if (status != 0) return status;
      for (WORD e = 0; e < count; ++e) {
        DWORD found = 0;
        std::memcpy(&found, batch.data() + std::size_t{e} * entrySize, sizeof found);
        status = AddPosition(into, found, FALSE);
        if (status != 0) return status;
      }
      if (count < capacity) break;
      const BYTE* last = batch.data() + std::size_t{count - 1u} * entrySize;
      DWORD lastPosition = 0;
      std::memcpy(&lastPosition, last, sizeof lastPosition);
      const std::vector<BYTE> lastKey(last + idSize, last + entrySize);
      count = capacity;
      status = CallSearchNextIdx(table, mine.indexNumber, previous.data(), lastKey.data(), &lastPosition,
                                 kSearchEqualKeys, &count, batch.data());
    }
  }
  return status == kNoMorePositions ? SHORT{0} : status;
}

// Without a join index: the child's keys are gathered, then one pass over the parent's records keeps
// those whose own join key is among them.
struct KeyMatch {
  ProducerScan* scan;
  const ExprList* keys;
  WORD keySize;
  const std::set<std::vector<BYTE>>* wanted;
  void* into;
};

SHORT KeepMatchingRecord(const BYTE* record, BYTE** item, void* context) {
  auto* m = static_cast<KeyMatch*>(context);
  *item = const_cast<BYTE*>(record);
  BYTE* key = nullptr;
  SHORT status =
      EXPREVALS(m->keys, &FetchScanFieldValue, reinterpret_cast<ExprContext>(&m->scan->values), &key);
  if (status != 0) return status;
  if (m->wanted->count(std::vector<BYTE>(key, key + m->keySize)) != 0)
    status = AddPosition(m->into, m->scan->position, FALSE);
  return status;
}

SHORT MatchByPass(WORD tableId, const JoinedFindSide& mine, void* child, KeyConverter* keys, void* into) {
  std::set<std::vector<BYTE>> wanted;
  const auto* keyed = static_cast<const TempIndexScan*>(child);
  DWORD position = 0;
  SHORT status = 0;
  while ((status = NextPosition(child, &position)) == 0) {
    const BYTE* key = keys->Convert(keyed->workArea);
    wanted.emplace(key, key + mine.keySize);
  }
  if (status != kNoMorePositions) return status;
  if (wanted.empty()) return 0;
  KeyMatch match{nullptr, mine.keyList, mine.keySize, &wanted, into};
  return RunOverTable(tableId, nullptr, &ProduceRecordOrderRecord, [&match](ProducerScan* s) {
    match.scan = s;
    s->rowProducer = &KeepMatchingRecord;
    s->rowContext = &match;
  });
}

// Adds to into the table's records that match an entry of the child's keyed set.
SHORT MatchKeyedChild(WORD tableId, void* child, void* into) {
  const auto* keyed = static_cast<const TempIndexScan*>(child);
  if (HeadOf(child)->kind != kScanTempIndex || keyed->descriptor.keyKind != kExpressionKey)
    return kEngineCannotServe;
  JoinedFindSide mine{};
  SHORT status = GetJoinedFindSide(tableId, HeadOf(child)->tableId, &mine);
  if (status != 0) return status;
  KeyConverter keys(reinterpret_cast<const ExprList*>(keyed->descriptor.expression), mine.keyList);
  status = RewindPositionSet(child);
  if (status == 0 && mine.indexNumber != 0) {
    status = MatchThroughIndex(OpenTableOf(tableId), mine, child, &keys, into);
  } else if (status == 0) {
    status = MatchByPass(tableId, mine, child, &keys, into);
  }
  FreeJoinedFindSide(&mine);
  return status;
}

// A driver query's records as a set keyed by the child's join key toward the parent, for a parent
// whose driver does not join it.
SHORT KeyedSetFromQuery(HGLOBAL conditions, WORD parentTable, const DriverIndexScan* query, void** set) {
  *set = nullptr;
  const WORD childTable = query->head.tableId;
  JoinedFindSide childSide{};
  SHORT status = GetJoinedFindSide(childTable, parentTable, &childSide);
  if (status == 0) status = NewKeyedSet(conditions, childTable, &childSide, set);
  if (status == 0)
    status = RunOverTable(childTable, nullptr, &ProduceSearchRecord, [&](ProducerScan* s) {
      s->indexNumber = query->indexNumber;
      s->searchMode = kSearchQuery;
      s->target = *set;
    });
  FreeJoinedFindSide(&childSide);
  if (status != 0) {
    FreeJoinedScan(*set);
    *set = nullptr;
  }
  return status;
}

// Adds to into the table's records that match an entry of the child's keyed set (a driver query is
// read into one first).
SHORT MatchChild(HGLOBAL conditions, WORD tableId, void* child, void* into) {
  void* fromQuery = nullptr;
  if (HeadOf(child)->kind == kScanDriverIndex) {
    const SHORT status =
        KeyedSetFromQuery(conditions, tableId, static_cast<const DriverIndexScan*>(child), &fromQuery);
    if (status != 0) return status;
    child = fromQuery;
  }
  const SHORT status = MatchKeyedChild(tableId, child, into);
  FreeJoinedScan(fromQuery);
  return status;
}

// Whether every one of the childCount results on the stack is a driver query the table's driver
// joins with the table's.
bool ChildrenJoinByDriver(HGLOBAL conditions, WORD tableId, WORD childCount) {
  OpenTableHead* table = OpenTableOf(tableId);
  for (WORD i = 0; i < childCount; ++i) {
    const void* child = JoinedScanAt(conditions, i);
    if (!child || HeadOf(child)->kind != kScanDriverIndex) return false;
    if (CallExtJoinTrue(table, HeadOf(child)->table) == 0) return false;
  }
  return true;
}

// The formula of the table's own conditions in the request for a driver query: kStrategyDeclined when
// they cannot be written as one (then the program's scans run them).
SHORT OwnConditionFormula(HGLOBAL conditions, WORD tableId, WORD request, ExprList** formula) {
  LockedConditionSet locked(conditions);
  BYTE* set = locked.get();
  const FindCondition* first = set ? GetConditionEntry(set, request, tableId) : nullptr;
  // A group holding an inactive condition (its field gone) is left to the program's scans, which pass
  // that condition over.
  const FindCondition* end = set ? ConditionAt(set, ConditionCount(set)) : nullptr;
  for (const FindCondition* c = first; c && c < end; ++c) {
    if (c->type == kConditionInactive) first = nullptr;
    if (c->link == kLinkEndOfRequest || c->link == kLinkEndOfTable) break;
  }
  *formula = first ? CompileGeneratedFormula(set, first, tableId, TRUE) : nullptr;
  return *formula ? 0 : kStrategyDeclined;
}

// Joins the child query on top of the stack into the table's query; the query takes the child's over.
SHORT JoinChildQuery(OpenTableHead* table, WORD tableId, WORD query, DriverIndexScan* child) {
  JoinedFindSide mine{};
  SHORT status = GetJoinedFindSide(tableId, child->head.tableId, &mine);
  if (status == 0) status = CallExtCombine(table, query, child->indexNumber);
  if (status == 0) {
    const WORD childQuery = child->indexNumber;
    // Dropped with the table's query from now on.
    child->indexNumber = 0;
    status = CallExtAddJoin(table, query, mine.keyList, childQuery, child->keyExpression);
  }
  FreeJoinedFindSide(&mine);
  return status;
}

}  // namespace

SHORT GetJoinedFindSide(WORD tableId, WORD other, JoinedFindSide* side) {
  *side = JoinedFindSide{};
  DocumentData* d = Document();
  JoinRecord* join = nullptr;
  JoinSide* mine = nullptr;
  JoinSide* theirs = nullptr;
  if (!d || !FindJoin(d, tableId, other, &join, &mine, &theirs)) return kFindDriverNoTable;
  side->join = join;
  side->side = mine;
  side->otherSide = theirs;
  side->tableId = tableId;
  side->otherTable = other;
  const SHORT status = SideKeyList(d, join, mine, tableId, &side->keyList, &side->indexNumber);
  if (status != 0 || !side->keyList) return status ? status : kFindDriverNoTable;
  side->keySize = EXPRSIZES(side->keyList);
  return 0;
}

void FreeJoinedFindSide(JoinedFindSide* side) {
  if (side->keyList) EXPRDELS(side->keyList);
  side->keyList = nullptr;
}

void FreeJoinedScan(void* scan) {
  if (!scan) return;
  auto& lists = KeyListsOfSets();
  const auto owned = lists.find(scan);
  FreeScanWorkBlock(scan);
  if (owned == lists.end()) return;
  EXPRDELS(owned->second);
  lists.erase(owned);
}

SHORT OpenJoinedFindFiles(HGLOBAL conditions, JoinedFindFiles* files) {
  *files = JoinedFindFiles{};
  files->work.handles[0] = files->work.handles[1] = HFILE_ERROR;
  ConditionSetRuntime* r = GetConditionSetRuntime(conditions);
  if (!r) return kFindDriverNoTable;
  for (WORD which = 0; which < 2; ++which) {
    const SHORT status =
        CreateTempIndexFile(&files->work, &files->entries[which], &files->uniques[which], which);
    if (status != 0) {
      CloseJoinedFindFiles(conditions, files);
      return status;
    }
    files->open[which] = 1;
    r->levelSlots[which] = files->work.stores[which];
  }
  r->currentSlot = 0;
  return 0;
}

void CloseJoinedFindFiles(HGLOBAL conditions, JoinedFindFiles* files) {
  while (JoinedScanDepth(conditions) != 0) FreeJoinedScan(PopJoinedScan(conditions));
  ConditionSetRuntime* r = GetConditionSetRuntime(conditions);
  for (WORD which = 0; which < 2; ++which) {
    if (files->open[which])
      DeleteTempIndexFile(&files->work, MAKELONG(files->entries[which], files->uniques[which]), which);
    files->open[which] = 0;
    if (r) {
      r->levelSlots[which] = TempPageStore{};
      r->levelSlots[which].file = HFILE_ERROR;
    }
  }
  if (r) r->currentSlot = 0;
}

SHORT PushJoinedScan(HGLOBAL conditions, void* scan) {
  const WORD room = StackRoom(conditions);
  ConditionSetRuntime* r = GetConditionSetRuntime(conditions);
  if (!r || r->scanDepth >= room) return kOutOfMemory;
  r->scanStack[r->scanDepth++] = scan;
  return 0;
}

void* JoinedScanAt(HGLOBAL conditions, WORD fromTop) {
  ConditionSetRuntime* r = GetConditionSetRuntime(conditions);
  if (!r || fromTop >= r->scanDepth) return nullptr;
  return r->scanStack[r->scanDepth - 1 - fromTop];
}

void* PopJoinedScan(HGLOBAL conditions) {
  ConditionSetRuntime* r = GetConditionSetRuntime(conditions);
  if (!r || r->scanDepth == 0) return nullptr;
  void* scan = r->scanStack[--r->scanDepth];
  r->scanStack[r->scanDepth] = nullptr;
  return scan;
}

WORD JoinedScanDepth(HGLOBAL conditions) {
  ConditionSetRuntime* r = GetConditionSetRuntime(conditions);
  return r ? r->scanDepth : 0;
}

SHORT FindOverJoinTree(HGLOBAL conditions, WORD tableId, WORD parentTable, const WORD* parents, WORD request,
                       BOOL* hasConditions, void** outScan, WORD depth) {
  *hasConditions = FALSE;
  if (outScan) *outScan = nullptr;
  DocumentData* d = Document();
  ConditionSetRuntime* r = GetConditionSetRuntime(conditions);
  if (!d || !r || !parents) return kFindDriverNoTable;
  // A join tree is no deeper than its tables.
  if (depth > d->tableCount) return kFindDriverNoTable;
  TempPageStore& children = r->levelSlots[(depth + 1) & 1];
  const SlotValues saved = SaveSlot(children);
  WORD withConditions = 0;
  SHORT status = 0;
  for (WORD t = 1; t <= d->tableCount && status == 0; ++t) {
    if (t == tableId || t == parentTable || parents[t - 1] != tableId) continue;
    BOOL below = FALSE;
    status = FindOverJoinTree(conditions, t, tableId, parents, request, &below, nullptr,
                              static_cast<WORD>(depth + 1));
    if (below) ++withConditions;
  }
  if (status == 0) {
    r->currentSlot = depth & 1;
    const BOOL own = FirstConditionIndex(conditions, request, tableId) >= 0;
    if (own || withConditions) {
      status = FindTableOfRequest(conditions, tableId, parentTable, withConditions, own, request, outScan);
      *hasConditions = TRUE;
    }
  }
  RestoreSlot(&children, saved);
  return status;
}

SHORT FindTableOfRequest(HGLOBAL conditions, WORD tableId, WORD parentTable, WORD childCount,
                         BOOL ownConditions, WORD request, void** outScan) {
  JoinedFindSide side{};
  SHORT status = parentTable ? GetJoinedFindSide(tableId, parentTable, &side) : SHORT{0};
  if (status != 0) return status;
  JoinedFindSide* toParent = parentTable ? &side : nullptr;
  // A driver that runs queries takes the table's part, with its children's when it joins them.
  if (DriverQueriesAllowed(tableId) &&
      (childCount == 0 || ChildrenJoinByDriver(conditions, tableId, childCount))) {
    ExprList* formula = nullptr;
    const SHORT compiled =
        ownConditions ? OwnConditionFormula(conditions, tableId, request, &formula) : SHORT{0};
    if (compiled == 0 && (formula || childCount > 0)) {
      status = DriverJoinQuery(conditions, tableId, childCount, reinterpret_cast<BYTE*>(formula), outScan,
                               toParent);
      if (formula) EXPRDELS(formula);
      if (status == 0 || childCount > 0) {
        FreeJoinedFindSide(&side);
        return status;
      }
    }
  }
  void* result = nullptr;
  if (childCount > 0) status = SemiJoinChildren(conditions, tableId, childCount, &result);
  if (status == 0 && ownConditions) {
    status = ScanOwnConditions(conditions, tableId, request, &result, toParent);
  } else if (status == 0 && toParent) {
    status = KeyedSetFromPositions(conditions, tableId, result, toParent);
    result = nullptr;
  }
  if (status == 0) {
    // A keyed result waits on the stack for the parent.
    if (toParent && outScan) *outScan = PopJoinedScan(conditions);
    if (!toParent && outScan) {
      *outScan = result;
      result = nullptr;
    } else if (!toParent && result) {
      status = PushJoinedScan(conditions, result);
      if (status == 0) result = nullptr;
    }
  }
  FreeJoinedScan(result);
  FreeJoinedFindSide(&side);
  return status;
}

SHORT ScanOwnConditions(HGLOBAL conditions, WORD tableId, WORD request, void** outScan,
                        JoinedFindSide* side) {
  const SHORT firstIndex = FirstConditionIndex(conditions, request, tableId);
  if (firstIndex < 0) return kStrategyDeclined;
  OpenTableHead* table = OpenTableOf(tableId);
  if (!table) return kFindDriverNoTable;
  void* start = *outScan;
  *outScan = nullptr;
  TempPageStore* store = CurrentStore(conditions);
  void* target = nullptr;
  SHORT status = side ? NewKeyedSet(conditions, tableId, side, &target)
                      : CreateTableScan(store, tableId, table, kScanWholeTable, nullptr, &target);
  if (status == 0 && side) {
    status = PushJoinedScan(conditions, target);
    if (status != 0) FreeJoinedScan(target);
  }
  if (status != 0) {
    FreeJoinedScan(start);
    return status;
  }
  LockedConditionSet locked(conditions);
  FindCondition* first = ConditionAt(locked.get(), static_cast<WORD>(firstIndex));
  if (start) {
    // The children's result is the starting point: its records are tested in the program.
    status = RunOverTable(tableId, start, &ProduceTableRecord, [&](ProducerScan* s) {
      s->conditions = locked.get();
      s->conditionSet = conditions;
      s->firstCondition = static_cast<WORD>(firstIndex);
      s->target = target;
    });
    FreeJoinedScan(start);
  } else {
    FindStrategyArgs args =
        MakeStrategyArgs(conditions, first, tableId, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
    args.oneRequest = 1;
    const FindStrategyProcs* strategies = GetFindStrategies();
    const SlotValues saved = SaveSlot(*store);
    // What a declining strategy left in the set goes before the next one tries.
    auto retry = [&]() {
      if (HeadOf(target)->kind == kScanTempIndex) RestoreSlot(store, saved);
      ClearPositionSet(target);
    };
    // The matches are added to the set made here (keyed for the parent with a side).
    void* into = target;
    status = strategies->indexes(&args, TRUE, &into, FALSE);
    if (status == kStrategyDeclined) {
      retry();
      status = strategies->sequentialPass(&args, target, nullptr, FALSE);
    }
    if (status == kStrategyDeclined) {
      retry();
      void* scan = target;
      status = FindByRecordPass(conditions, first, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                                TRUE, &scan, 0, FALSE);
    }
  }
  if (!side) {
    if (status == 0) {
      *outScan = target;
    } else {
      FreeJoinedScan(target);
    }
  }
  return status;
}

SHORT SemiJoinChildren(HGLOBAL conditions, WORD tableId, WORD childCount, void** outScan) {
  *outScan = nullptr;
  OpenTableHead* table = OpenTableOf(tableId);
  if (!table) return kFindDriverNoTable;
  TempPageStore* store = CurrentStore(conditions);
  void* result = nullptr;
  void* scratch = nullptr;
  SHORT status = 0;
  for (WORD i = 0; i < childCount && status == 0; ++i) {
    void* child = JoinedScanAt(conditions, 0);
    if (!child) {
      status = kFindDriverNoTable;
      break;
    }
    void** into = i == 0 ? &result : &scratch;
    status = *into ? ClearPositionSet(*into)
                   : CreateTableScan(store, tableId, table, kScanWholeTable, nullptr, into);
    if (status == 0) status = MatchChild(conditions, tableId, child, *into);
    if (status == 0 && i > 0) status = IntersectPositionSets(result, scratch);
    FreeJoinedScan(PopJoinedScan(conditions));
  }
  FreeJoinedScan(scratch);
  if (status != 0) {
    FreeJoinedScan(result);
    return status;
  }
  *outScan = result;
  return 0;
}

SHORT KeyedSetFromPositions(HGLOBAL conditions, WORD tableId, void* positions, JoinedFindSide* side) {
  void* keyed = nullptr;
  SHORT status = side ? NewKeyedSet(conditions, tableId, side, &keyed) : kFindDriverNoTable;
  if (status == 0 && positions)
    status =
        RunOverTable(tableId, positions, &ProduceSetRecord, [keyed](ProducerScan* s) { s->target = keyed; });
  FreeJoinedScan(positions);
  if (status == 0) status = PushJoinedScan(conditions, keyed);
  if (status != 0) FreeJoinedScan(keyed);
  return status;
}

SHORT DriverJoinQuery(HGLOBAL conditions, WORD tableId, WORD childCount, BYTE* formula, void** outScan,
                      JoinedFindSide* side) {
  if (outScan) *outScan = nullptr;
  OpenTableHead* table = OpenTableOf(tableId);
  if (!table) return kFindDriverNoTable;
  WORD query = 0;
  SHORT status = CallExtCreate(table, side ? side->keyList : nullptr, &query, &DriverQueryFieldCallback);
  if (status != 0) return status;
  if (formula) status = CallExtAddExpr(table, query, reinterpret_cast<const ExprList*>(formula));
  void* scan = nullptr;
  if (status == 0) status = CreateTableScan(nullptr, tableId, table, kScanDriverIndexNumber, nullptr, &scan);
  if (status != 0) {
    CallDeleteIndex(table, query);
    return status;
  }
  auto* holder = static_cast<DriverIndexScan*>(scan);
  // The scan drops the query when it is freed.
  holder->indexNumber = query;
  for (WORD i = 0; i < childCount && status == 0; ++i) {
    auto* child = static_cast<DriverIndexScan*>(JoinedScanAt(conditions, 0));
    if (!child || child->head.kind != kScanDriverIndex) {
      status = kFindDriverNoTable;
      break;
    }
    status = JoinChildQuery(table, tableId, query, child);
    FreeJoinedScan(PopJoinedScan(conditions));
  }
  if (status == 0 && side && side->keyList) {
    // The parent joins the query on this side's key list, which the scan keeps.
    holder->keyExpression = side->keyList;
    KeyListsOfSets()[scan] = side->keyList;
    side->keyList = nullptr;
  }
  if (status == 0 && outScan) {
    *outScan = scan;
    return 0;
  }
  if (status == 0) status = PushJoinedScan(conditions, scan);
  if (status != 0) FreeJoinedScan(scan);
  return status;
}

SHORT PositionsFromQuery(HGLOBAL conditions, void** scan) {
  auto* query = static_cast<DriverIndexScan*>(*scan);
  if (!query || query->head.kind != kScanDriverIndex) return kFindDriverNoTable;
  void* set = nullptr;
  SHORT status = CreateTableScan(CurrentStore(conditions), query->head.tableId, query->head.table,
                                 kScanWholeTable, nullptr, &set);
  if (status == 0)
    status = RunOverTable(query->head.tableId, nullptr, &ProduceSearchRecord, [&](ProducerScan* s) {
      s->indexNumber = query->indexNumber;
      s->searchMode = kSearchQuery;
      s->target = set;
    });
  if (status != 0) {
    FreeJoinedScan(set);
    return status;
  }
  FreeJoinedScan(query);
  *scan = set;
  return 0;
}

SHORT MakeSetScanState(HGLOBAL, void** scan, FindScanState** state, ScanRowProducer producer, void* context,
                       WORD recordSize, HGLOBAL* list, const ExprList* keys, JoinPairList* pairs) {
  *state = nullptr;
  *list = nullptr;
  if (!*scan) return kFindDriverNoTable;
  FindScanState* made = NewFindScanState();
  if (!made) return kFindDriverNoTable;
  // The records are read now, sorted or in set order: a scan state walking the set later would
  // hand the record set positions where it takes records, and a set other than a bitmap keeps its
  // pages in the find's work files, which close with the find.
  ProducerScan s{};
  s.tableId = HeadOf(*scan)->tableId;
  s.table = HeadOf(*scan)->table;
  s.positions = *scan;
  s.rowProducer = producer;
  s.rowContext = context;
  s.keys = keys;
  s.joinPairs = pairs;
  s.values.document = Document();
  const SHORT status = ProduceCandidateRecords(&s, recordSize, list);
  if (status == 0) {
    made->kind = kScanStateFinished;
    made->resultList = *list;
    made->delivered = static_cast<LONG>(s.delivered);
  }
  FinishProducerScan(&s);
  FreeJoinedScan(*scan);
  *scan = nullptr;
  if (status != 0) {
    FreeScanState(made);
    if (*list) CloseEngineWorkFile(*list, 1);
    *list = nullptr;
    return status;
  }
  *state = made;
  return 0;
}

SHORT MakeQueryScanState(void** queryScan, FindScanState** state, ScanRowProducer producer, void* context,
                         WORD recordSize, HGLOBAL* list, const ExprList* keys, JoinPairList* pairs) {
  *state = nullptr;
  *list = nullptr;
  auto* query = static_cast<DriverIndexScan*>(*queryScan);
  if (!query || query->head.kind != kScanDriverIndex) return kFindDriverNoTable;
  FindScanState* made = NewFindScanState();
  if (!made) return kOutOfMemory;
  OpenTableHead* table = query->head.table;
  // The query's records are read now in batches, the joined records beside each, and sorted by the
  // keys or kept in the driver's order: the view's record set does not read a driver query's records
  // on as it moves.
  const auto rows =
      static_cast<WORD>(std::max<DWORD>(1, kScanBufferBytes / std::max<WORD>(table->memoryRecordLength, 1)));
  RecordBufferList* buffers = nullptr;
  SHORT status = TableBuffers(query->head.tableId, rows, &buffers);
  if (status == 0 && pairs && pairs->count) status = PrepareJoinPairBuffers(&buffers, pairs);
  if (status == 0) {
    ProducerScan s{};
    StartScan(&s, query->head.tableId, buffers);
    s.indexNumber = query->indexNumber;
    s.searchMode = kSearchQuery;
    s.rowProducer = producer;
    s.rowContext = context;
    s.keys = keys;
    s.joinPairs = pairs;
    status = keys ? SortIntoTempIndex(&ProduceSearchRecord, &s, EXPRSIZES(keys), recordSize, list, keys)
                  : CollectIntoRecordList(&ProduceSearchRecord, &s, 0, recordSize, list);
    if (status == 0) {
      made->kind = kScanStateFinished;
      made->resultList = *list;
      made->delivered = static_cast<LONG>(s.delivered);
    }
    FinishProducerScan(&s);
  }
  FreeRecordBufferList(buffers);
  FreeJoinedScan(query);
  *queryScan = nullptr;
  if (status != 0) {
    FreeScanState(made);
    if (*list) CloseEngineWorkFile(*list, 1);
    *list = nullptr;
    return status;
  }
  *state = made;
  return 0;
}
