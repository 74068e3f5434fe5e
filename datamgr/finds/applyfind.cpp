#include "datamgr/finds/applyfind.h"

#include <algorithm>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findtables.h"
#include "datamgr/finds/runplans.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/records/findsort_ids.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/summaryslots.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"
#include "utils/errreport.h"
#include "utils/memory.h"
#include "utils/resource_ids.h"

namespace {

constexpr WORD kRecordCountPane = 11;
constexpr WORD kHoldTables = 0;
constexpr WORD kFlushAfterSuccess = 4;
constexpr WORD kFlushAfterFailure = 2;

RunFindPlanProc g_runFindPlan = nullptr;

int RunPlan(RecordSet* set, FindPlanStep* plan, BOOL keepRows) {
  return g_runFindPlan ? g_runFindPlan(set, plan, keepRows) : RunFindPlan(set, plan, keepRows);
}

// What the view held before the run, put back whatever the run did to it.
struct ViewSnapshot {
  RecordSet* recordSet;
  void* markedRows;
  RecordSet* secondarySet;
  BYTE* secondaryRecord;
  WORD mainTable;
  ViewPanelContext panel;
};

ViewSnapshot TakeSnapshot(const ViewState* state) {
  return {state->recordSet,       state->markedRows, state->secondarySet,
          state->secondaryRecord, state->mainTable,  state->panel};
}

void ReportFailure(int status, const FindSortRequest& request, DocumentData* d, WORD mainTable) {
  if (status == kFindSortDone || status == kFindSortNoRecords || status == kFindSortCancelled) return;
  if (request.flags & kRequestQuiet) return;
  ErrorInfo error{};
  error.code = static_cast<int16_t>(status);
  if (status == kFindSortNoMemory)
    error.messageId = IDS_MEMORY_FAILED;
  else if (status == kTooManyFindGroups)
    error.messageId = IDS_FIND_TOO_MANY_GROUPS;
  else
    error.messageId = IDS_FIND_SORT_FAILED;
  error.document = d;
  error.tableId = mainTable;
  ReportError(&error);
}

// The largest key of the plan's steps, with room for its end.
WORD LargestKeyRoom(const FindPlanStep* plan) {
  WORD room = 0;
  for (const FindPlanStep* s = plan; s; s = s->next)
    if (s->keys) room = std::max<WORD>(room, static_cast<WORD>(s->keyLength + 1));
  return room;
}

// Marks the tables that take part in the new set: the main table, the tables the first step's
// conditions and keys use with their join paths, and the tables the caller asked for.
void MarkTakingPart(RecordSet* set, const FindPlanStep* first, const BYTE* includeTables) {
  const DocumentData* d = GetCurrentDocumentData();
  if (!d) return;
  std::vector<WORD> marks(d->tableCount + 1u, 0);
  LockedConditionSet conditions(first->conditions);
  MarkFindTables(marks.data(), conditions.get(), first->keys, nullptr, includeTables);
  for (WORD t = 1; t <= d->tableCount; ++t)
    if (marks[t] == kFindTableMarked) GetRecordSetEntry(set, t)->flags |= kSetEntryInSet;
}

void FreeSecondary(RecordSet* set, BYTE* record) {
  if (set) FreeRecordSetCursors(set);
  if (record) FreeRecord(record);
}

}  // namespace

RunFindPlanProc SetRunFindPlanProc(RunFindPlanProc proc) {
  const RunFindPlanProc previous = g_runFindPlan;
  g_runFindPlan = proc;
  return previous;
}

void ShowAllRecords(BOOL /*refresh*/) {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!state || !d) return;
  if (state->recordSet) {
    RecordSet* old = state->recordSet;
    FreeRecordSet();
    state->recordSet = nullptr;
    FreeRecordSetCursors(old);
  }
  TableDescriptor* table = GetTableDescriptor(d, GetViewRootTable(state));
  if (!table || !table->openTable) return;
  DWORD count = 0;
  table->recordCount = GetTableRecordCount(table->openTable, &count, 0) == 0 ? static_cast<LONG>(count) : -1;
}

int ApplyFindAndSort(FindSortRequest request) {
  ViewState* state = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (!state || !d) return kFindSortNoMemory;
  const ViewSnapshot before = TakeSnapshot(state);
  const bool refresh = (request.flags & kRequestRefresh) != 0;
  BOOL keepRows = (request.flags & kRequestKeepRows) ? TRUE : FALSE;
  SHORT storedFind = request.storedFind;
  ExprList* callerKeys = request.sortKeys;
  ExprList* laterKeys = nullptr;  // the caller's sort applied after a panel's refresh
  const bool panelRefresh = refresh && before.panel.recordSet;

  if (panelRefresh) {
    // The panel's own set is re-applied with its find and sort; the caller's sort follows.
    state->recordSet = before.panel.recordSet;
    state->panel = ViewPanelContext{};
    if (before.panel.viewRecord && before.panel.viewRecord->mainLayout)
      state->mainTable = before.panel.viewRecord->mainLayout->tableId;
    if (callerKeys) {
      laterKeys = static_cast<ExprList*>(CopyGlobalBlock(callerKeys));
      if (!laterKeys) {
        state->recordSet = before.recordSet;
        state->panel = before.panel;
        state->mainTable = before.mainTable;
        ReportFailure(kFindSortNoMemory, request, d, before.mainTable);
        return kFindSortNoMemory;
      }
    }
    storedFind = static_cast<SHORT>(before.panel.recordSet->storedFind);
    callerKeys = before.panel.recordSet->sortKeys;
  } else if (!refresh && callerKeys && (storedFind == kRequestNoFind || storedFind == kRequestCurrentFind)) {
    // A sort of the rows shown. The current find is kept: where keep rows does not hold, the plan runs
    // that find again under the new keys rather than every record.
    storedFind = storedFind == kRequestCurrentFind && state->recordSet
                     ? static_cast<SHORT>(state->recordSet->storedFind)
                     : kRequestNoFind;
    keepRows = TRUE;
  }
  bool refreshing = refresh;
  if (storedFind == kRequestCurrentFind) {
    if (!callerKeys) refreshing = true;
    keepRows = refreshing ? FALSE : TRUE;
    storedFind = state->recordSet ? static_cast<SHORT>(state->recordSet->storedFind) : kRequestNoFind;
  }

  auto restorePanel = [&]() {
    if (!panelRefresh) return;
    state->recordSet = before.recordSet;
    state->panel = before.panel;
    state->mainTable = before.mainTable;
  };
  auto finish = [&](int status) {
    restorePanel();
    if (laterKeys) EXPRDELS(laterKeys);
    ReportFailure(status, request, d, state->mainTable);
    return status;
  };

  ExprList* sortKeys = nullptr;
  if (callerKeys) {
    sortKeys = static_cast<ExprList*>(CopyGlobalBlock(callerKeys));
    if (!sortKeys) return finish(kFindSortNoMemory);
  }
  int planStatus = kPlanNothingToDo;
  FindPlanStep* plan =
      BuildFindPlan(static_cast<WORD>(std::max<SHORT>(storedFind, 0)), &sortKeys, &keepRows, &planStatus);
  if (!plan) {
    if (sortKeys) EXPRDELS(sortKeys);
    if (planStatus == kPlanNothingToDo && storedFind == kRequestNoFind && !callerKeys) {
      ShowAllRecords(refreshing ? TRUE : FALSE);
      HoldOrFlushTables(kHoldTables);
      HoldOrFlushTables(kFlushAfterSuccess);
      GetRecordServices().UpdateStatusPane(kRecordCountPane);
      ResetRecordSet();
      return finish(kFindSortDone);
    }
    return finish(planStatus == kTooManyFindGroups ? kTooManyFindGroups : kFindSortNoMemory);
  }

  RecordSet* set = CreateRecordSet(LargestKeyRoom(plan));
  if (!set) {
    if (sortKeys) EXPRDELS(sortKeys);
    FreeFindPlan(plan);
    return finish(kFindSortNoMemory);
  }
  set->mainTable = state->mainTable;
  set->storedFind = static_cast<WORD>(std::max<SHORT>(storedFind, 0));
  if (set->storedFind) AddStoredFindRef(set->storedFind);
  set->sortKeys = sortKeys;
  // The run works without marks: what it finds is the set, not the rows shown.
  state->markedRows = nullptr;

  if (!(plan->groupFlags & kStepSummaryLevel)) MarkTakingPart(set, plan, request.includeTables);

  if (!keepRows) {
    HoldOrFlushTables(kHoldTables);
    state->recordSet = nullptr;
    state->secondarySet = nullptr;
    state->secondaryRecord = nullptr;
  } else if (panelRefresh) {
    state->secondarySet = nullptr;
    state->secondaryRecord = nullptr;
  }

  int status = RunPlan(set, plan, keepRows);

  // Whatever the run left in the view beside the set goes; the view's own state comes back.
  if (state->secondarySet != before.secondarySet || state->secondaryRecord != before.secondaryRecord) {
    FreeSecondary(state->secondarySet != before.secondarySet ? state->secondarySet : nullptr,
                  state->secondaryRecord != before.secondaryRecord ? state->secondaryRecord : nullptr);
  }
  state->recordSet = panelRefresh ? before.panel.recordSet : before.recordSet;
  state->markedRows = before.markedRows;
  state->secondarySet = before.secondarySet;
  state->secondaryRecord = before.secondaryRecord;
  // Flushing after success also clears the row marks, since the new set stands for what was found.
  if (!keepRows) HoldOrFlushTables(status == 0 ? kFlushAfterSuccess : kFlushAfterFailure);
  FreeFindPlan(plan);

  if (status == 0) {
    RecordSet* old = state->recordSet;
    if (old) {
      FreeRecordSet();
      state->recordSet = nullptr;
      FreeRecordSetCursors(old);
    }
    FreeSecondary(before.secondarySet, before.secondaryRecord);
    state->secondarySet = nullptr;
    state->secondaryRecord = nullptr;
    if (refreshing || keepRows) {
      ResetRowMarks(kRowMarksMerge);
    } else {
      ClearMarkedRows();
      if (!panelRefresh) state->panel = ViewPanelContext{};
    }
    if (panelRefresh) {
      // The panel shows the new set; the view keeps its own.
      state->recordSet = before.recordSet;
      state->panel = before.panel;
      state->panel.recordSet = set;
      state->mainTable = before.mainTable;
    } else {
      state->recordSet = set;
    }
    GetRecordServices().UpdateStatusPane(kRecordCountPane);
  } else {
    FreeRecordSetCursors(set);
    restorePanel();
  }
  ReportFailure(status, request, d, state->mainTable);
  ResetRecordSet();
  if (status == 0 && laterKeys) {
    status = ApplyFindAndSort({kRequestCurrentFind, laterKeys, 0, nullptr});
  }
  if (laterKeys) EXPRDELS(laterKeys);
  // A report's rows read their groups' values from the new set as they did from the old one.
  if (status == 0 && !panelRefresh) RebuildSetGroupMarks();
  return status;
}
