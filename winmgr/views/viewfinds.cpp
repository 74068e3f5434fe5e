// The view code's find over several tables.
#include "winmgr/views/viewfinds.h"

#include <cstddef>
#include <cstring>

#include "datamgr/documents/documentdata.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/findstrategies.h"
#include "datamgr/finds/joinedfinds.h"
#include "datamgr/finds/positionsets.h"
#include "datamgr/records/viewstate.h"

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
  return static_cast<const ScanHead*>(scan)->kind == kScanDriverIndex;
}

// Every request's result for the main table, united into *result.
SHORT FindEveryRequest(HGLOBAL conditions, WORD main, const WORD* parents, void** result) {
  const WORD requests = RequestCount(conditions);
  SHORT status = requests ? 0 : kStrategyDeclined;
  for (WORD r = 0; r < requests && status == 0; ++r) {
    BOOL found = FALSE;
    void* scan = nullptr;
    status = FindOverJoinTree(conditions, main, 0, parents, r, &found, &scan, 0);
    if (status != 0) break;
    // A request without conditions goes to the record pass.
    if (!found || !scan) {
      FreeJoinedScan(scan);
      status = kStrategyDeclined;
      break;
    }
    // Several requests are united as position sets.
    if (requests > 1 && IsQuery(scan)) status = PositionsFromQuery(conditions, &scan);
    if (status != 0) {
      FreeJoinedScan(scan);
      break;
    }
    if (!*result) {
      *result = scan;
      continue;
    }
    status = UnitePositionSets(*result, scan);
    FreeJoinedScan(scan);
  }
  return status;
}

}  // namespace

SHORT FindOverJoins(HGLOBAL conditions, FindScanState** state, ScanRowProducer producer, void* context,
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
  void* result = nullptr;
  status = FindEveryRequest(conditions, main, parents, &result);
  if (status == 0 && IsQuery(result)) {
    status = MakeQueryScanState(&result, state, producer, context, recordSize, list, keys, pairs);
  } else if (status == 0) {
    status = MakeSetScanState(conditions, &result, state, producer, context, recordSize, list, keys, pairs);
  }
  FreeJoinedScan(result);
  CloseJoinedFindFiles(conditions, &files);
  return status;
}

void InstallMultiTableFind() {
  SetMultiTableFind(&FindOverJoins);
}
