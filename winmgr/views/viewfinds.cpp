// The view code's find over several tables.
#include "winmgr/views/viewfinds.h"

#include <cstddef>
#include <cstring>

#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/findstrategies.h"
#include "datamgr/finds/joinedfinds.h"
#include "datamgr/finds/positionsets.h"
#include "datamgr/finds/tablescan.h"
#include "datamgr/records/viewstate.h"
#include "platform/include/indexstatus.h"

namespace {

WORD RequestCount(HGLOBAL conditions) {
  LockedConditionSet locked(conditions);
  WORD count = 0;
  if (locked.get()) std::memcpy(&count, locked.get() + kSetRequestCount, sizeof count);
  return count;
}

WORD MainTable() {
  const ViewState* view = GetCurrentViewState();
  if (view && view->mainTable != kViewNoMainTable) return view->mainTable;
  return GetViewRootTable(view);
}

bool IsQuery(const void* scan) {
  return scan && static_cast<const ScanHead*>(scan)->kind == kScanDriverIndex;
}

// What the requests found so far: the driver's query that unites its requests, and the set that
// unites the others'.
struct HeldResults {
  void* query = nullptr;
  void* set = nullptr;
};

// Adds a set to the held set (taking it over).
SHORT HoldSet(HeldResults* held, void* set) {
  if (!held->set) {
    held->set = set;
    return 0;
  }
  const SHORT status = UnitePositionSets(held->set, set);
  FreeJoinedScan(set);
  return status;
}

// The held query read as positions joins the held set (a failure leaves it held, to be freed).
SHORT HeldQueryAsSet(HGLOBAL conditions, HeldResults* held) {
  const SHORT status = PositionsFromQuery(conditions, &held->query);
  if (status != 0) return status;
  void* set = held->query;
  held->query = nullptr;
  return HoldSet(held, set);
}

// Adds a query to the held query: the driver unites the two (the held query closed as one
// alternative, the new one combined into it and dropped with it). A driver that keeps no
// alternatives has both read as sets of positions instead.
SHORT HoldQuery(HGLOBAL conditions, HeldResults* held, void* query) {
  if (!held->query) {
    held->query = query;
    return 0;
  }
  auto* into = static_cast<DriverIndexScan*>(held->query);
  auto* added = static_cast<DriverIndexScan*>(query);
  SHORT status = CallExtAddExpr(into->head.table, into->indexNumber, nullptr);
  if (status == 0) status = CallExtCombine(into->head.table, into->indexNumber, added->indexNumber);
  if (status == 0) {
    // The held query drops it from now on.
    added->indexNumber = 0;
    FreeJoinedScan(query);
    return 0;
  }
  if (status != kEngineMissingEntry && status != kEngineCannotServe) {
    FreeJoinedScan(query);
    return status;
  }
  status = HeldQueryAsSet(conditions, held);
  if (status == 0) status = PositionsFromQuery(conditions, &query);
  if (status == 0) return HoldSet(held, query);
  FreeJoinedScan(query);
  return status;
}

// Every request's result for the main table. A single request's walk hands its result on as it is.
SHORT SearchEveryRequest(HGLOBAL conditions, WORD main, const WORD* parents, HeldResults* held) {
  const WORD requests = RequestCount(conditions);
  SHORT status = requests ? 0 : kStrategyDeclined;
  for (WORD r = 0; r < requests && status == 0; ++r) {
    BOOL found = FALSE;
    void* scan = nullptr;
    status = FindOverJoinTree(conditions, main, 0, parents, r, &found, &scan, 0);
    if (status != 0) {
      FreeJoinedScan(scan);
      break;
    }
    // A request without conditions goes to the record pass.
    if (!found || !scan) {
      FreeJoinedScan(scan);
      status = kStrategyDeclined;
      break;
    }
    status = IsQuery(scan) ? HoldQuery(conditions, held, scan) : HoldSet(held, scan);
  }
  // Records of a driver's requests and of the program's own are found alike: the query is read as a
  // set and joins the others.
  if (status == 0 && held->query && held->set) status = HeldQueryAsSet(conditions, held);
  return status;
}

}  // namespace

SHORT RunFindRequests(HGLOBAL conditions, FindScanState** state, ScanRowProducer producer, void* context,
                      WORD recordSize, HGLOBAL* list, const ExprList* keys, JoinPairList* pairs) {
  *state = nullptr;
  *list = nullptr;
  const DocumentData* d = GetCurrentDocumentData();
  const WORD main = MainTable();
  if (!conditions || !d || !d->joinMatrix || main == 0 || main > d->tableCount) return kStrategyDeclined;
  const WORD* parents = d->joinMatrix + std::size_t{main - 1u} * d->tableCount;
  JoinedFindFiles files{};
  SHORT status = OpenJoinedFindFiles(conditions, &files);
  if (status != 0) return status;
  HeldResults held;
  status = SearchEveryRequest(conditions, main, parents, &held);
  if (status == 0 && held.query) {
    status = MakeQueryScanState(&held.query, state, producer, context, recordSize, list, keys, pairs);
  } else if (status == 0) {
    status = MakeSetScanState(conditions, &held.set, state, producer, context, recordSize, list, keys, pairs);
  }
  FreeJoinedScan(held.query);
  FreeJoinedScan(held.set);
  CloseJoinedFindFiles(conditions, &files);
  return status;
}

void InstallMultiTableFind() {
  SetMultiTableFind(&RunFindRequests);
}
