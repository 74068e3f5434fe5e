// A find run as a query by the table's driver: the conditions go to the driver as one formula over the
// table, the sort keys with them when the driver can also read the joined tables the keys name.
// Otherwise the program reads the query's records and sorts them itself, reading the joined records
// beside each.
#include <algorithm>

#include "datamgr/builtin/tempindex.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/driverqueryfields.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/findformulas.h"
#include "datamgr/finds/findstrategies.h"
#include "datamgr/finds/joinpairs.h"
#include "datamgr/finds/recordproducers.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/sortkeys.h"
#include "kernel/memory.h"

namespace {

// The largest batch of the query's records the program reads at once.
constexpr DWORD kQueryBatchBytes = 65535;

// The parent's and the child's join fields of a pair as two key lists: 0, kOutOfMemory, or
// kEngineCannotServe for a join without fields or a field without a key (whatever is made is freed).
SHORT PairKeyLists(DocumentData* document, const JoinPair& pair, ExprList** parentKeys,
                   ExprList** childKeys) {
  *parentKeys = nullptr;
  *childKeys = nullptr;
  if (pair.join == nullptr || pair.join->pairCount == 0) return kEngineCannotServe;
  const JoinSide& parent = pair.join->sides[pair.parentSide];
  const JoinSide& child = pair.join->sides[1 - pair.parentSide];
  int status = EXPRCREATES(parentKeys);
  if (status == 0) status = EXPRCREATES(childKeys);
  for (WORD i = 0; status == 0 && i < pair.join->pairCount; ++i) {
    status = AppendFieldKey(document, parentKeys, parent.fieldIds[i], kDocumentReferences, 1);
    if (status == 0) status = AppendFieldKey(document, childKeys, child.fieldIds[i], kDocumentReferences, 1);
  }
  if (status != 0) {
    if (*parentKeys != nullptr) EXPRDELS(*parentKeys);
    if (*childKeys != nullptr) EXPRDELS(*childKeys);
    *parentKeys = nullptr;
    *childKeys = nullptr;
  }
  if (status == 0 || status == kOutOfMemory) return static_cast<SHORT>(status);
  return kEngineCannotServe;
}

// Hands each pair's join to the query, so that the driver reads the joined records the keys use.
SHORT AddPairJoins(DocumentData* document, OpenTableHead* table, WORD query, const JoinPairList* pairs) {
  for (WORD i = 0; pairs != nullptr && i < pairs->count; ++i) {
    ExprList* parentKeys = nullptr;
    ExprList* childKeys = nullptr;
    SHORT status = PairKeyLists(document, pairs->pairs[i], &parentKeys, &childKeys);
    if (status == 0) status = CallExtAddJoin(table, query, parentKeys, 0, childKeys);
    if (parentKeys != nullptr) EXPRDELS(parentKeys);
    if (childKeys != nullptr) EXPRDELS(childKeys);
    if (status != 0) return status;
  }
  return 0;
}

// Whether the driver takes every join of the list.
bool DriverTakesJoins(const JoinPairList* pairs) {
  for (WORD i = 0; pairs != nullptr && i < pairs->count; ++i)
    if (CallExtJoinTrue(pairs->pairs[i].parentTable, pairs->pairs[i].childTable) == 0) return false;
  return true;
}

DWORD RecordListCount(HGLOBAL list) {
  auto* l = list != nullptr ? static_cast<RecordList*>(GlobalLock(list)) : nullptr;
  if (l == nullptr) return 0;
  const DWORD count = l->engine.count;
  GlobalUnlock(list);
  return count;
}

// The program reads the query's records with the joined records beside each and sorts them by the
// keys into the list; the state is left finished.
SHORT SortQueryRecords(const FindStrategyArgs* args, OpenTableHead* table, WORD query, FindScanState* state) {
  JoinPairList* pairs = static_cast<JoinPairList*>(args->joinPairs);
  WORD count = static_cast<WORD>(kQueryBatchBytes / std::max<WORD>(table->memoryRecordLength, 1));
  count = std::max<WORD>(count, 1);
  RecordBufferList* buffers = nullptr;
  SHORT status = NewRecordBufferList(&buffers);
  if (status == 0) status = AddRecordBuffer(&buffers, args->tableId, &count);
  if (status == 0 && pairs != nullptr && pairs->count != 0) status = PrepareJoinPairBuffers(&buffers, pairs);
  if (status == 0) {
    ProducerScan scan{};
    scan.tableId = args->tableId;
    scan.table = table;
    scan.rowProducer = args->producer;
    scan.rowContext = args->context;
    scan.keys = args->keys;
    scan.joinPairs = pairs;
    scan.buffers = buffers;
    scan.values.document = GetCurrentDocumentData();
    scan.values.buffers = buffers;
    scan.indexNumber = query;
    scan.searchMode = kSearchQuery;
    status = args->keys != nullptr
                 ? SortIntoTempIndex(&ProduceSearchRecord, &scan, EXPRSIZES(args->keys), args->recordSize,
                                     args->list, args->keys)
                 : CollectIntoRecordList(&ProduceSearchRecord, &scan, 0, args->recordSize, args->list);
    FinishProducerScan(&scan);
  }
  if (buffers != nullptr) FreeRecordBufferList(buffers);
  if (status != 0) return status;
  state->kind = kScanStateFinished;
  state->resultList = *args->list;
  state->delivered = static_cast<LONG>(RecordListCount(*args->list));
  return 0;
}

// The driver keeps the query: an empty list that the scan fills batch by batch from it.
SHORT HandOverQuery(const FindStrategyArgs* args, OpenTableHead* table, WORD query, FindScanState* state) {
  LONG counted = -1;
  DWORD count = 0;
  if (CallSearchCount(table, query, nullptr, kSearchQuery, &count) == 0) counted = static_cast<LONG>(count);
  const SHORT status = CollectIntoRecordList(nullptr, nullptr, 0, args->recordSize, args->list);
  if (status != 0) return status;
  state->kind = kScanStateSearch;
  state->search = SearchScanData{};
  state->search.handle = query;
  state->search.firstCall = 1;
  state->search.table = table;
  state->search.recordLength = table->memoryRecordLength;
  state->search.comparison = kSearchQuery;
  state->search.tableId = args->tableId;
  state->resultList = *args->list;
  state->delivered = counted;
  return 0;
}

SHORT RunDriverQuery(const FindStrategyArgs* args, OpenTableHead* table, const ExprList* formula) {
  DocumentData* document = GetCurrentDocumentData();
  const auto* pairs = static_cast<const JoinPairList*>(args->joinPairs);
  const bool driverJoins = DriverTakesJoins(pairs);
  WORD query = 0;
  SHORT status = CallExtCreate(table, driverJoins ? args->keys : nullptr, &query, &DriverQueryFieldCallback);
  if (status != 0) return status;
  if (formula != nullptr) status = CallExtAddExpr(table, query, formula);
  if (status == 0 && driverJoins) status = AddPairJoins(document, table, query, pairs);
  FindScanState* state = status == 0 ? NewFindScanState() : nullptr;
  if (status == 0 && state == nullptr) status = kOutOfMemory;
  if (status == 0) {
    *args->list = nullptr;
    status =
        driverJoins ? HandOverQuery(args, table, query, state) : SortQueryRecords(args, table, query, state);
  }
  // The scan state of a driver's join owns the query from here on; a sort in the program is done with it.
  if (status != 0 || !driverJoins) CallDeleteIndex(table, query);
  if (status != 0) {
    if (state != nullptr) {
      state->kind = kScanStateFinished;
      FreeScanState(state);
    }
    if (*args->list != nullptr) CloseEngineWorkFile(*args->list, 1);
    *args->list = nullptr;
    return status;
  }
  *args->state = state;
  return 0;
}

}  // namespace

SHORT FindThroughDriverQuery(const FindStrategyArgs* args) {
  TableDescriptor* t = GetTableDescriptor(GetCurrentDocumentData(), args->tableId);
  if (t == nullptr || t->openTable == nullptr || t->openTable == PseudoOpenTable()) return kStrategyDeclined;
  const DatabaseType* type = GetDatabaseType(t->typeIndex);
  if (type == nullptr || type->driverQueries == 0) return kStrategyDeclined;
  ExprList* formula = nullptr;
  if (args->conditions != nullptr) {
    auto* set = static_cast<BYTE*>(GlobalLock(args->conditions));
    if (set != nullptr && args->first != nullptr)
      formula = CompileGeneratedFormula(set, args->first, args->tableId, args->oneRequest);
    if (set != nullptr) GlobalUnlock(args->conditions);
    if (formula == nullptr) return kStrategyDeclined;
  } else if (args->keys == nullptr) {
    return kStrategyDeclined;
  }
  const SHORT status = RunDriverQuery(args, t->openTable, formula);
  if (formula != nullptr) EXPRDELS(formula);
  return status;
}
