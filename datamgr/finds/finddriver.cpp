// The find driver and the pieces its record passes share.
#include "datamgr/finds/finddriver.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/finds/findevaluation.h"
#include "datamgr/finds/findparser_ids.h"
#include "datamgr/finds/findstrategies.h"
#include "datamgr/finds/findtables.h"
#include "datamgr/finds/passfields.h"
#include "datamgr/finds/recordproducers.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"
#include "kernel/resource.h"
#include "utils/memory.h"
#include "utils/status.h"

namespace {

// While this is null, RunFindDriver tests conditions on several tables with its own record pass.
MultiTableFindProc g_multiTableFind = nullptr;

// A locked condition set, unlocked on every way out.
class LockedConditions {
 public:
  // A null set is not locked and a failed lock leaves bytes_ null too, so users must test get()
  // before reading.
  explicit LockedConditions(HGLOBAL set)
      : set_(set), bytes_(set ? static_cast<BYTE*>(GlobalLock(set)) : nullptr) {}
  ~LockedConditions() {
    if (bytes_) GlobalUnlock(set_);
  }
  // A copy would unlock the same lock a second time, so copying is off.
  LockedConditions(const LockedConditions&) = delete;
  LockedConditions& operator=(const LockedConditions&) = delete;
  BYTE* get() const { return bytes_; }

 private:
  HGLOBAL set_;
  BYTE* bytes_;
};

WORD ViewRootTable() {
  return GetViewRootTable(GetCurrentViewState());
}

// Falls back to the root table when there is no view or the view names no main table.
WORD ViewMainTable() {
  const ViewState* view = GetCurrentViewState();
  if (view && view->mainTable != kViewNoMainTable) return view->mainTable;
  return ViewRootTable();
}

TableDescriptor* TableOf(WORD tableId) {
  return GetTableDescriptor(GetCurrentDocumentData(), tableId);
}

// A record-buffer list holding the table's buffer of *count records (halved until it fits) and the
// joined tables' buffers. A reserve block is held meanwhile so that this much memory stays free for
// the pass afterwards.
SHORT MakePassBuffers(WORD tableId, WORD* count, JoinPairList* pairs, RecordBufferList** buffers) {
  *buffers = nullptr;
  void* reserve = AllocGlobalBlock(kRecordPassReserve);
  if (!reserve) return kOutOfMemory;
  SHORT status = NewRecordBufferList(buffers);
  // *count is both request and answer: it goes in as the wanted number of records and comes back
  // as the number the buffer really holds.
  if (status == 0) status = AddRecordBuffer(buffers, tableId, count);
  if (status == 0 && pairs && pairs->count) status = PrepareJoinPairBuffers(buffers, pairs);
  // The reserve has to be held until the last buffer is made and is given back on success and
  // failure alike.
  FreeGlobalBlock(reserve);
  if (status != 0 && *buffers) {
    FreeRecordBufferList(*buffers);
    *buffers = nullptr;
  }
  return status;
}

// The producer's argument over the table: its record buffer, the joined tables' and the memo buffer.
void StartProducerScan(ProducerScan* scan, WORD tableId, RecordBufferList* buffers, JoinPairList* pairs,
                       const ExprList* keys, ScanRowProducer producer, void* context) {
  *scan = ProducerScan{};
  scan->tableId = tableId;
  TableDescriptor* t = TableOf(tableId);
  scan->table = t ? t->openTable : nullptr;
  scan->rowProducer = producer;
  scan->rowContext = context;
  scan->keys = keys;
  scan->joinPairs = pairs;
  scan->buffers = buffers;
  scan->values.document = GetCurrentDocumentData();
  // Row values are evaluated from the same buffers the producer fills, so the list must outlive
  // the scan. Callers run FinishProducerScan first and free the buffers after it.
  scan->values.buffers = buffers;
}

// Sorts the scan's records into *list by keys, or collects them in delivery order without keys.
SHORT SortOrCollect(RecordProducer producer, ProducerScan* scan, WORD recordSize, HGLOBAL* list,
                    const ExprList* keys) {
  // With keys the sort needs the byte size of a key; without them the key length is 0 and the list
  // keeps the order of delivery.
  if (keys) return SortIntoTempIndex(producer, scan, EXPRSIZES(keys), recordSize, list, keys);
  return CollectIntoRecordList(producer, scan, 0, recordSize, list);
}

void FinishScanState(FindScanState* state, HGLOBAL list, DWORD count) {
  state->kind = kScanStateFinished;
  state->resultList = list;
  state->delivered = static_cast<LONG>(count);
}

// The count of items of a record list.
DWORD ListCount(HGLOBAL list) {
  auto* l = list ? static_cast<RecordList*>(GlobalLock(list)) : nullptr;
  if (!l) return 0;
  const DWORD count = l->engine.count;
  GlobalUnlock(list);
  return count;
}

// Whether the set uses only the table.
bool OnlyTable(const BYTE* set, WORD tableId) {
  // GetFindTableId numbers the tables of a set from 0 and answers kNoConditionTable past the last,
  // so the second test proves that no other table follows.
  return GetFindTableId(set, 0) == tableId && GetFindTableId(set, 1) == kNoConditionTable;
}

// Whether the multi-table find can take the set: every table of it a table of the document on the
// main table's join tree (the main table being the root), none the calculated fields or summary keys.
bool WalksJoinTree(const BYTE* set, WORD main, WORD root) {
  const DocumentData* d = GetCurrentDocumentData();
  if (!d || !d->joinMatrix || main != root || main == 0 || main > d->tableCount) return false;
  // The matrix has one row of tableCount parents for each root table. With 5 tables and main table
  // 3 the row starts at entry 2 * 5 = 10.
  const WORD* parents = d->joinMatrix + std::size_t{main - 1u} * d->tableCount;
  for (WORD n = 0;; ++n) {
    WORD t = GetFindTableId(set, n);
    if (t == kNoConditionTable) return true;
    if (t == 0 || t > d->tableCount) return false;
    // Climbs from the condition's table towards the main table. If table 3 has parent 2 and table
    // 2 has parent 1, main table 1 is reached in two steps. A parent of 0 ends the climb as not
    // joined, and the step limit stops a chain that loops without meeting the main table.
    for (WORD steps = 0; t != main; ++steps) {
      if (steps >= d->tableCount || t == 0 || t > d->tableCount) return false;
      t = parents[t - 1];
    }
  }
}

// The prefix of a condition type before its value, 0 for none.
UINT ConditionPrefix(const FindCondition& c) {
  switch (c.type) {
    case kConditionNotEqual:
      return IDS_FIND_NOT_EQUAL;
    case kConditionAtMost:
      return IDS_FIND_AT_MOST;
    case kConditionAtLeast:
      return IDS_FIND_AT_LEAST;
    case kConditionLess:
      return IDS_FIND_LESS;
    case kConditionGreater:
      return IDS_FIND_GREATER;
    case kConditionEqual:
      // Equality shows its prefix only on text and memo values; a number, date, time, boolean or
      // formula stands alone.
      return c.first.kind == kOperandText || c.first.kind == kOperandMemo ? IDS_FIND_EQUAL : 0;
    default:
      return 0;
  }
}

// Appends to a text of room bytes (the terminator included), cutting what does not fit.
class TextOut {
 public:
  // One byte is set aside for the terminator. With size 6, room_ is 5, so adding "hello!" stores
  // "hello" and puts the zero at index 5.
  TextOut(LPSTR out, WORD size) : out_(out), room_(size ? size - 1 : 0) {
    if (out_ && size) out_[0] = 0;
  }
  void Add(const char* text) { Add(text, std::strlen(text)); }
  void Add(const char* text, size_t n) {
    if (!out_) return;
    // length_ never passes room_, so the difference cannot wrap, and once the text is full further
    // calls add nothing.
    n = std::min<size_t>(n, room_ - length_);
    std::memcpy(out_ + length_, text, n);
    length_ = static_cast<WORD>(length_ + n);
    out_[length_] = 0;
  }
  void AddString(UINT id) {
    char word[32];
    // LoadString returns the number of characters without the terminator, or 0 when the string is
    // not found, in which case nothing is added.
    const int n = LoadString(nullptr, id, word, sizeof word);
    if (n > 0) Add(word, static_cast<size_t>(n));
  }
  WORD length() const { return length_; }

 private:
  LPSTR out_;
  WORD room_;
  WORD length_ = 0;
};

// The operand's value as find mode writes it; "@" before a formula unless the condition is one.
void WriteOperand(const BYTE* set, const FindCondition& c, const ConditionOperand& o, TextOut* out) {
  // A blank operand adds nothing, though ConditionText still writes the words around it.
  if (o.flags & kOperandBlank) return;
  char text[kOperandConvertRoom];
  text[0] = 0;
  WORD status = 0;
  switch (o.kind) {
    case kOperandNumber: {
      double n = 0;
      // The value is held as raw bytes, so it is copied into a typed variable instead of being
      // read through a cast pointer.
      std::memcpy(&n, o.value, sizeof n);
      DOUBLETOA(n, sizeof text, text);
      break;
    }
    case kOperandText:
    case kOperandMemo:
      // The byte at the operand's offset holds flags and the characters start one further on. They
      // go straight to the output, so a long text is not cut to the size of the local buffer.
      out->Add(reinterpret_cast<const char*>(set + OperandOffset(o) + 1));
      return;
    case kOperandDate: {
      LONG day = 0;
      std::memcpy(&day, o.value, sizeof day);
      DATETOA(day, sizeof text, text, &status);
      break;
    }
    case kOperandTime: {
      LONG time = 0;
      std::memcpy(&time, o.value, sizeof time);
      TIMETOA(time, sizeof text, 3, text, &status);
      break;
    }
    case kOperandBoolean: {
      WORD flag = 0;
      std::memcpy(&flag, o.value, sizeof flag);
      BOOLTOA(flag, text, sizeof text);
      break;
    }
    case kOperandFormula: {
      // Formula and pattern conditions already are expressions, so only a formula used as the
      // value of another condition type gets the mark.
      if (c.type != kConditionFormula && c.type != kConditionPattern) out->AddString(IDS_FIND_FORMULA_VALUE);
      const BYTE* code = set + OperandOffset(o) + kFindFormulaPrefixSize;
      WORD capacity = sizeof text;
      if (ExpressionToText(code, GetCurrentDocumentData(), c.tableId, kDocumentReferences, &capacity, text) !=
          0)
        text[0] = 0;
      break;
    }
    default:
      return;
  }
  // A date or time that could not be converted is left out, so no half-written text reaches the
  // output.
  if (status != 0) text[0] = 0;
  text[sizeof text - 1] = 0;
  out->Add(text);
}

}  // namespace

// Bundles one find's arguments so that every strategy takes the same set. The bundle only borrows
// its pointers: first points into the condition set, so the caller keeps the set locked while the
// arguments are in use.
FindStrategyArgs MakeStrategyArgs(HGLOBAL conditions, FindCondition* first, WORD tableId,
                                  FindScanState** state, ScanRowProducer producer, void* context,
                                  WORD recordSize, HGLOBAL* list, const ExprList* keys, JoinPairList* pairs) {
  FindStrategyArgs args{};
  args.conditions = conditions;
  args.first = first;
  args.tableId = tableId;
  args.state = state;
  args.producer = producer;
  args.context = context;
  args.recordSize = recordSize;
  args.list = list;
  args.keys = keys;
  args.joinPairs = pairs;
  return args;
}

// Returns the procedure that was installed before, so a caller can put it back later. Passing null
// turns the tree walk off.
MultiTableFindProc SetMultiTableFind(MultiTableFindProc proc) {
  const MultiTableFindProc before = g_multiTableFind;
  g_multiTableFind = proc;
  return before;
}

// Prepares state to deliver the table in the order of one field's index, without reading a record
// yet. One key needs a plain index search; further keys need a sorted read that orders the records
// sharing an index value. In that second case the state keeps pairs, and RunFindDriver then leaves
// them alone.
SHORT StartIndexRead(FindScanState* state, WORD tableId, const FieldDescriptor* field, WORD indexNumber,
                     WORD ascending, const ExprList* keys, JoinPairList* pairs) {
  TableDescriptor* t = TableOf(tableId);
  WORD idSize = 0;
  SHORT status = CallRecIdSz(t->openTable, &idSize);
  if (status != 0) return status;
  // An index entry is counted as the field value, the record id and one more byte. An 8-byte value
  // with a 4-byte id gives 8 + 4 + 1 = 13.
  const WORD keyLength = static_cast<WORD>(field->valueSize + idSize + 1);
  const WORD mode = ascending ? kSearchForward : kSearchBackward;
  if (keys->count <= 1) {
    state->kind = kScanStateSearch;
    state->search = SearchScanData{};
    state->search.handle = indexNumber;
    state->search.firstCall = 1;
    state->search.table = t->openTable;
    state->search.recordLength = keyLength;
    state->search.comparison = mode;
  } else {
    ExprList* rest = nullptr;
    status = EXPREXTRACTS(keys, 0xAAAA, &rest, nullptr, 0);
    // The index itself supplies the order of part 0, so only the later keys stay: from A, B, C the
    // state keeps B and C.
    if (status == 0 && rest) status = EXPRDELPARTS(rest, 0);
    if (status != 0) {
      // The extracted list can exist even though a later step failed, and the state has not taken
      // it over yet.
      if (rest) EXPRDELS(rest);
      return status;
    }
    state->kind = kScanStateSortedIndex;
    state->sorted = SortedIndexScanData{};
    state->sorted.remainingKeys = rest;
    state->sorted.joinPairs = pairs;
    state->sorted.recordLength = keyLength;
    state->sorted.tableId = tableId;
    state->sorted.indexNumber = indexNumber;
    state->sorted.searchMode = mode;
    state->sorted.firstCall = 1;
  }
  // Nothing has been read so far, so there is no count to store; FinishScanState stores a real
  // one.
  state->delivered = -1;
  return 0;
}

// Chooses how a find or sort is carried out. Without conditions it sorts the root table, with
// conditions on the main table alone it tries the strategies from driver query to record pass, and
// otherwise it uses the tree walk or a pass over the root table. On success the caller owns *state
// and *list; on failure both come back null.
SHORT RunFindDriver(HGLOBAL conditions, FindScanState** state, ScanRowProducer producer, void* context,
                    WORD recordSize, HGLOBAL* list, const ExprList* keys) {
  *state = nullptr;
  *list = nullptr;
  ExprList* tableKeys = nullptr;
  JoinPairList* pairs = nullptr;
  SHORT status = 0;
  const WORD root = ViewRootTable();
  const FindStrategyProcs* strategies = GetFindStrategies();
  if (!conditions) {
    // With neither conditions nor keys there is nothing to do, and the call succeeds with *state
    // and *list null.
    if (!keys) return 0;
    status = BuildJoinPairList(keys, root, &tableKeys, &pairs);
    if (status == 0) {
      const FindStrategyArgs args = MakeStrategyArgs(nullptr, nullptr, root, state, producer, context,
                                                     recordSize, list, tableKeys, pairs);
      status = strategies->driverQuery(&args);
      // Any failure of the driver's query except a cancel falls back to sorting here, so a driver
      // that cannot order the records does not fail the sort.
      if (status != 0 && status != kFindDriverCancelled)
        status = SortWholeTable(state, producer, context, recordSize, list, tableKeys, pairs);
    }
  } else {
    // The lock is held until the find is over because first points into this block.
    // FindByRecordPass locks the set again, which is allowed since global locks are counted.
    LockedConditions locked(conditions);
    BYTE* set = locked.get();
    const WORD main = ViewMainTable();
    if (!set) {
      status = kFindDriverNoTable;
    } else if (OnlyTable(set, main)) {
      // The strategies in order, each only when the one before declined. A cancelled query or
      // sequential pass stays cancelled: ending it as done would install a set found only in part.
      FindCondition* first = GetConditionEntry(set, 0, main);
      // This return skips the cleanup at the end, so it has to stay ahead of BuildJoinPairList,
      // which allocates.
      if (!first) return kFindDriverNoTable;
      if (keys) status = BuildJoinPairList(keys, main, &tableKeys, &pairs);
      const FindStrategyArgs args = MakeStrategyArgs(conditions, first, main, state, producer, context,
                                                     recordSize, list, tableKeys, pairs);
      if (status == 0) status = strategies->driverQuery(&args);
      if (status == kStrategyDeclined) status = strategies->indexes(&args, FALSE, nullptr, FALSE);
      if (status == kStrategyDeclined) status = strategies->sequentialPass(&args, nullptr, nullptr, FALSE);
      // Every request of the set is on this table: the pass tests them all.
      if (status == kStrategyDeclined)
        status = FindByRecordPass(conditions, first, state, producer, context, recordSize, list, tableKeys,
                                  pairs, FALSE, nullptr, TRUE, FALSE);
    } else {
      if (keys) status = BuildJoinPairList(keys, root, &tableKeys, &pairs);
      // Conditions on tables of the join tree go to the view code's walk of the tree.
      bool walked = false;
      // The walk needs the main table to be the root as well, because the joined records are
      // reached from there.
      if (status == 0 && g_multiTableFind && WalksJoinTree(set, main, root)) {
        status = g_multiTableFind(conditions, state, producer, context, recordSize, list, tableKeys, pairs);
        walked = status != kStrategyDeclined;
        // A declined walk is no error; the status is reset so that the record pass below can run.
        if (!walked) status = 0;
      }
      // Calculated fields and summary keys, or no walk: the conditions are tested in the program over
      // the root table's records with the joined records read beside them.
      if (status == 0 && !walked) status = BuildFormulaJoinPairs(conditions, root, &pairs);
      if (status == 0 && !walked)
        status = FindByRecordPass(conditions, nullptr, state, producer, context, recordSize, list, tableKeys,
                                  pairs, FALSE, nullptr, FALSE, TRUE);
    }
  }
  if (tableKeys) EXPRDELS(tableKeys);
  // Only a sorted index read still needs the join pairs after this call, as it reads joined
  // records later. In every other case they are freed here.
  const bool kept = status == 0 && *state && (*state)->kind == kScanStateSortedIndex;
  if (!kept) FreeJoinPairList(pairs);
  // Whatever a failed strategy left behind is released, so the caller never sees a partial result.
  if (status != 0) {
    FreeScanState(*state);
    *state = nullptr;
    if (*list) CloseEngineWorkFile(*list, 1);
    *list = nullptr;
  }
  return status;
}

// Delivers all records of the root table in key order, either by reading an index as the records
// are asked for or by sorting them now into *list. The caller keeps ownership of pairs when this
// fails.
SHORT SortWholeTable(FindScanState** state, ScanRowProducer producer, void* context, WORD recordSize,
                     HGLOBAL* list, const ExprList* keys, JoinPairList* pairs) {
  *state = NewFindScanState();
  if (!*state) return kFindDriverNoTable;
  // FieldTable is compared with this table below because an index on a joined table's field cannot
  // order the root records.
  const WORD root = ViewRootTable();
  TableDescriptor* t = TableOf(root);
  SHORT status = t && t->openTable ? 0 : kFindDriverNoTable;
  bool done = false;
  DWORD fieldId = 0;
  WORD ascending = 1;
  // A single rising key that is a field of the table reads that field's index, so that the first
  // records show before the last are read. More keys, or a falling one, sort here: one pass in record
  // order through the temporary index costs less than reading every record in an index's order and
  // sorting its runs of equal keys (about half, on a million records).
  if (status == 0 && keys && keys->count >= 1 && GETSORTFIELD(keys, &fieldId, &ascending, 0) == 0 &&
      FieldTable(fieldId) == root && ascending && keys->count == 1) {
    IndexRequest request{};
    const int indexed = RunIndexRequest(t->openTable, &request, fieldId, kIndexWhenNeeded);
    const FieldDescriptor* field = GetFieldDescriptor(GetCurrentDocumentData(), fieldId);
    // A cancel while the index is being made ends the sort. Any other failure leaves done false,
    // and the records are sorted by a pass instead.
    if (indexed == kFindDriverCancelled) {
      status = kFindDriverCancelled;
    } else if (indexed == 0 && request.indexNumber && field) {
      // A null producer makes an empty list, which the state carries while the records come from
      // the index.
      status = CollectIntoRecordList(nullptr, nullptr, 0, recordSize, list);
      if (status == 0)
        status = StartIndexRead(*state, root, field, request.indexNumber, ascending, keys, pairs);
      if (status == 0) (*state)->resultList = *list;
      done = true;
    }
    // The request may have received a key list whether or not its index is used.
    if (request.keyList) EXPRDELS(request.keyList);
  }
  if (status == 0 && !done) {
    // As many records a read as fit one scan buffer, through the driver's read-ahead cache.
    WORD count = static_cast<WORD>(kScanBufferBytes / std::max<WORD>(t->openTable->memoryRecordLength, 1));
    RecordBufferList* buffers = nullptr;
    status = MakePassBuffers(root, &count, pairs, &buffers);
    if (status == 0) {
      // The cache only speeds up reading, so a refusal is no error; the flag makes sure that only
      // a cache that was opened is closed.
      const bool cached = CallReadCache(t->openTable, kScanBufferBytes) == 0;
      ProducerScan scan{};
      StartProducerScan(&scan, root, buffers, pairs, keys, producer, context);
      PassFieldList fields;
      LimitPassFields(&scan, &fields);
      status = SortIntoTempIndex(&ProduceRecordOrderRecord, &scan, keys ? EXPRSIZES(keys) : 0, recordSize,
                                 list, keys);
      // The sort returns once the list is complete, so the count is taken from the list itself.
      if (status == 0) FinishScanState(*state, *list, ListCount(*list));
      FinishProducerScan(&scan);
      if (cached) CallCloseCache(t->openTable);
      FreeRecordBufferList(buffers);
    }
  }
  if (status != 0) {
    // The caller still frees pairs after a failure, so the state must let go of them before it is
    // freed.
    if ((*state)->kind == kScanStateSortedIndex) (*state)->sorted.joinPairs = nullptr;
    FreeScanState(*state);
    *state = nullptr;
    if (*list) CloseEngineWorkFile(*list, 1);
    *list = nullptr;
  }
  return status;
}

// Reads a table record by record and tests the conditions in the program. With a list the matches
// are sorted or collected into it; without one the pass runs for what it leaves in *tableScan.
// With first set, testing starts at that condition; with first null, the whole set is tested
// against joined records.
SHORT FindByRecordPass(HGLOBAL conditions, FindCondition* first, FindScanState** state,
                       ScanRowProducer producer, void* context, WORD recordSize, HGLOBAL* list,
                       const ExprList* keys, JoinPairList* pairs, BOOL keepScan, void** tableScan,
                       WORD passFlags, BOOL rootTable) {
  const WORD tableId = rootTable ? ViewRootTable() : first ? first->tableId : 0;
  TableDescriptor* t = TableOf(tableId);
  // Checked before anything is allocated, so this return has nothing to release.
  if (!t || !t->openTable) return kFindDriverNoTable;
  FindScanState* made = nullptr;
  void* madeScan = nullptr;
  if (state) {
    // A caller that wants a state gets a new one, filled in only after the pass succeeds.
    made = NewFindScanState();
    if (!made) return kFindDriverNoTable;
  } else if (tableScan && !*tableScan) {
    // A table scan is created only when the caller passed an empty slot. It uses the first level
    // slot of the set's runtime if there is one, and madeScan records that it was made here.
    TempPageStore* store = nullptr;
    if (ConditionSetRuntime* runtime = GetConditionSetRuntime(conditions)) store = &runtime->levelSlots[0];
    const SHORT status = CreateTableScan(store, tableId, t->openTable, kScanWholeTable, nullptr, &madeScan);
    if (status != 0) return status;
    *tableScan = madeScan;
  }
  // A batch of records a read where the pass walks the table itself; a set's positions are read one
  // by one.
  WORD count = static_cast<WORD>(kScanBufferBytes / std::max<WORD>(t->openTable->memoryRecordLength, 1));
  RecordBufferList* buffers = nullptr;
  SHORT status = MakePassBuffers(tableId, &count, pairs, &buffers);
  LockedConditions locked(conditions);
  // The cache is opened only after the buffers exist, so a failed allocation leaves no cache to
  // close.
  const bool cached = status == 0 && CallReadCache(t->openTable, kScanBufferBytes) == 0;
  if (status == 0) {
    ProducerScan scan{};
    StartProducerScan(&scan, tableId, buffers, pairs, keys, producer, context);
    // Without a first condition every request of the set is tested against the joined records.
    scan.conditions = first ? locked.get() : nullptr;
    scan.conditionSet = conditions;
    // The scan wants the condition's index, which is its distance from entry 0: the third entry
    // gives 2. This holds only if first points into this same locked set.
    if (first && locked.get()) scan.firstCondition = static_cast<WORD>(first - ConditionAt(locked.get(), 0));
    scan.moreRequests = passFlags;
    // Without a list the table scan is the target of the pass.
    if (!list && tableScan) scan.target = *tableScan;
    PassFieldList fields;
    LimitPassFields(&scan, &fields);
    if (list) {
      status = SortOrCollect(&ProduceTableRecord, &scan, recordSize, list, keys);
    } else {
      const BYTE* key = nullptr;
      const BYTE* record = nullptr;
      // Nothing is collected here; each call does its work on the target. A positive status means
      // the records have run out and counts as success, while a negative one is an error and is
      // returned.
      while ((status = ProduceTableRecord(&scan, keys ? &key : nullptr, &record)) == 0) {
      }
      if (status > 0) status = 0;
    }
    // The count comes from the scan, so it has to be read before FinishProducerScan ends it.
    if (status == 0 && made) FinishScanState(made, list ? *list : nullptr, scan.delivered);
    FinishProducerScan(&scan);
    FreeRecordBufferList(buffers);
  }
  if (cached) CallCloseCache(t->openTable);
  if (status != 0) FreeScanState(made);
  // A table scan the caller brought along is never freed here. One made by this call survives only
  // a successful pass with keepScan set.
  if (madeScan && (status != 0 || !keepScan)) {
    FreeScanWorkBlock(madeScan);
    *tableScan = nullptr;
  }
  if (state) *state = status == 0 ? made : nullptr;
  return status;
}

// Adds to *pairs the joins needed to read, beside each record of tableId, the records of the other
// tables the conditions use. *pairs may already hold the joins of the sort keys, and the caller
// frees it on failure as well.
SHORT BuildFormulaJoinPairs(HGLOBAL conditions, WORD tableId, JoinPairList** pairs) {
  DocumentData* d = GetCurrentDocumentData();
  LockedConditions locked(conditions);
  if (!d || !locked.get() || !d->joinMatrix || tableId == 0 || tableId > d->tableCount)
    return kFindDriverNoTable;
  // Table numbers start at 1, so the array has one entry more than there are tables and entry 0
  // stays unused.
  std::vector<WORD> marks(d->tableCount + 1u, 0);
  MarkFindTables(marks.data(), locked.get(), nullptr, nullptr, nullptr);
  BYTE wanted[256] = {};
  for (WORD table = 1; table <= d->tableCount && table < 256; ++table)
    wanted[table] = (marks[table] & kFindTableMarked) && table != tableId ? 1 : 0;
  const WORD* parents = d->joinMatrix + std::size_t{tableId - 1u} * d->tableCount;
  // Counting comes first so that the list is enlarged once, before CollectJoinPairs fills it. With
  // nothing needed, *pairs stays as it was.
  const WORD needed = CountNeededJoins(d, tableId, parents, wanted, *pairs);
  if (needed == 0) return 0;
  SHORT status = ReserveJoinPairs(pairs, needed);
  if (status != 0) return status;
  WORD largestKey = 0;
  CollectJoinPairs(d, tableId, parents, wanted, *pairs, 0, &largestKey);
  // The key area is shared by the joins, so it must fit the longest key; it is enlarged only when
  // the present one is too small.
  if (largestKey > (*pairs)->extraSize) status = ReserveJoinKeyArea(*pairs, largestKey);
  return status;
}

// Drains a producer into a new record list. The producer returns 0 for each item, a positive
// status at the end and a negative one on error; a null producer gives an empty list.
SHORT CollectIntoRecordList(RecordProducer producer, void* context, WORD keyLength, WORD recordLength,
                            HGLOBAL* list) {
  *list = nullptr;
  CollectionBuffer* buffer = nullptr;
  SHORT status = CreateCollectionBuffer(keyLength, recordLength, &buffer);
  if (status != 0) return status;
  while (producer) {
    const BYTE* key = nullptr;
    const BYTE* record = nullptr;
    status = producer(context, &key, &record);
    if (status != 0) break;
    // With a key length of 0 the producer's key is dropped, so the list holds records only.
    status = AppendCollectedItem(buffer, keyLength ? key : nullptr, record);
    if (status != 0) break;
  }
  // After an error the buffer is freed here and *list stays null. Otherwise FinishCollection turns
  // the buffer into the list.
  if (status < 0) {
    FreeCollectionBuffer(buffer);
    return status;
  }
  return FinishCollection(buffer, list);
}

SHORT CompleteBrowseRecordList(FindPlanStep* step) {
  return step ? 0 : kFindDriverNoTable;
}

// Writes a condition the way a user would type it in find mode and returns its length without the
// terminator. A null set or condition gives length 0, and text that does not fit is cut.
WORD ConditionText(const BYTE* set, const FindCondition* condition, LPSTR out, WORD size) {
  TextOut text(out, size);
  if (!set || !condition) return 0;
  const FindCondition& c = *condition;
  switch (c.type) {
    case kConditionRange:
      // A range is the only type that shows its second operand: first value, range sign, second
      // value.
      WriteOperand(set, c, c.first, &text);
      text.AddString(IDS_FIND_RANGE_LONG);
      WriteOperand(set, c, c.second, &text);
      break;
    case kConditionSoundsLike:
      text.AddString(IDS_FIND_SOUNDS_LIKE);
      WriteOperand(set, c, c.first, &text);
      break;
    case kConditionFormula:
      text.AddString(IDS_FIND_IF);
      text.Add(" (");
      WriteOperand(set, c, c.first, &text);
      text.Add(")");
      break;
    case kConditionBeginsWith:
    case kConditionPattern:
      WriteOperand(set, c, c.first, &text);
      break;
    default:
      // Not-equal with the number 5 gives the prefix, a space and 5, while equal with 5 gives only
      // 5.
      if (const UINT prefix = ConditionPrefix(c)) {
        text.AddString(prefix);
        text.Add(" ");
      }
      WriteOperand(set, c, c.first, &text);
      break;
  }
  return text.length();
}

// Changes one operand of a condition to the target type in place. Returns 1 when done and 0 when
// the input is missing, the index is too high or the value cannot be converted. Operand 1 is the
// first; any other number means the second.
WORD ConvertConditionOperand(HGLOBAL* set, WORD index, WORD operand, const ExprValueDesc* target) {
  if (!set || !*set || !target) return 0;
  auto* bytes = static_cast<BYTE*>(GlobalLock(*set));
  if (!bytes || index >= ConditionCount(bytes)) {
    if (bytes) GlobalUnlock(*set);
    return 0;
  }
  // Works on a copy, since reserving space below may move the block and make pointers into it
  // useless.
  ConditionOperand o = operand == 1 ? ConditionAt(bytes, index)->first : ConditionAt(bytes, index)->second;
  const bool isText = o.kind == kOperandText || o.kind == kOperandMemo;
  const bool toText = target->type == EXPR_TEXT || target->type == EXPR_MEMO;
  const bool blank = (o.flags & kOperandBlank) != 0;
  std::vector<BYTE> converted(kOperandConvertRoom, 0);
  // Text to text needs no conversion because the characters are stored alike, and a blank has no
  // value to convert. In both cases the zero-filled buffer is left as it is.
  if (!(isText && toText) && !blank) {
    const ExprValueDesc source{static_cast<WORD>(isText ? EXPR_TEXT : o.kind), 0, 0};
    const void* value = isText ? static_cast<const void*>(bytes + OperandOffset(o) + 1) : o.value;
    WORD status = 0;
    ExprValueDesc into = *target;
    // A missing or too large length is limited to one byte less than the buffer, which leaves room
    // for the terminator.
    if (toText && (into.length == 0 || into.length >= kOperandConvertRoom))
      into.length = kOperandConvertRoom - 1;
    if (CONVERTVAL(&source, 0, value, &into, &status, converted.data()) != 0 || status != 0) {
      GlobalUnlock(*set);
      return 0;
    }
  }
  // The set must be unlocked here because ReserveConditionValueSpace takes the address of the
  // handle and may replace it.
  GlobalUnlock(*set);
  if (toText && !isText) {
    const char* chars = reinterpret_cast<const char*>(converted.data());
    const auto n = static_cast<DWORD>(strnlen(chars, kOperandConvertRoom - 1));
    // Two bytes are added to the characters, for the flags in front and the zero behind. The text
    // 12 takes 4 bytes: flags, 1, 2, zero. A blank takes 2.
    const DWORD offset = ReserveConditionValueSpace(set, n + 2);
    if (offset == 0) return 0;
    // Locked again to get the current address; the offset stays good wherever the block lies.
    bytes = static_cast<BYTE*>(GlobalLock(*set));
    bytes[offset] = blank ? kOperandBlank : 0;
    std::memcpy(bytes + offset + 1, chars, n);
    bytes[offset + 1 + n] = 0;
    WriteLE32(bytes + kSetValueLow, offset);
    SetOperandOffset(&o, offset);
  } else {
    bytes = static_cast<BYTE*>(GlobalLock(*set));
    // The whole value field is copied from the zero-filled buffer, so a short value leaves no old
    // bytes behind it.
    if (!toText && !blank) std::memcpy(o.value, converted.data(), sizeof o.value);
  }
  o.kind = target->type;
  // The entry is looked up again from the new address, and all changes are stored in one
  // assignment after every step that can fail.
  ConditionOperand& slot =
      operand == 1 ? ConditionAt(bytes, index)->first : ConditionAt(bytes, index)->second;
  slot = o;
  GlobalUnlock(*set);
  return 1;
}
