#include "datamgr/finds/runplans.h"

#include <cstring>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/enginestatus.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/findplans.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/finds/findscans.h"
#include "datamgr/finds/findspecialpass.h"
#include "datamgr/finds/passfields.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/steprows.h"
#include "datamgr/records/summaryslots.h"
#include "datamgr/records/summarysortkeys.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "utils/memory.h"
#include "utils/shortcopy.h"
#include "utils/submem.h"

namespace {

constexpr WORD kNewEntryFlags = 0x6000;

// Records a continued scan asks a driver search for at a time.
constexpr WORD kContinuedRecords = 64;

// What the slice producer of a step needs: its entry's item count, the row buffer and the result
// table's layout.
struct StepRowContext {
  DWORD* items;
  BYTE* row;         // zero-filled once: each record writes the same bytes of it
  WORD sliceLength;  // of the result table, 0 when the document has no such table
  DWORD positionOffset;
};

// The list item of a record the find driver found: the result table's slice holding the record's id,
// and its own position the item's number.
SHORT BuildStepScanRow(const BYTE* record, BYTE** item, void* argument) {
  auto* context = static_cast<StepRowContext*>(argument);
  if (context->sliceLength < 1) return kEngineNoTable;
  context->row[0] = kSlicePresent;
  CopyShortBytes(context->row + 1, record, context->sliceLength - 1u);
  WriteLE32(context->row + context->positionOffset, ++*context->items);
  *item = context->row;
  return 0;
}

// The producer's context for rows of the table, the row zero-filled. The scans it serves run no code
// that changes the document's tables, so their layout is read once.
StepRowContext StepRowsOf(WORD tableId, DWORD* items, BYTE* row, WORD rowSize) {
  if (row != nullptr) std::memset(row, 0, rowSize);
  const TableDescriptor* t = GetTableDescriptor(GetCurrentDocumentData(), tableId);
  return {items, row, t != nullptr ? t->sliceLength : WORD{0}, RowPositionOffset(tableId, tableId)};
}

}  // namespace

SHORT ContinueEntryScan(RecordSetEntry* entry, WORD tableId, WORD itemSize) {
  auto* scan = entry != nullptr ? static_cast<FindScanState*>(entry->scanState) : nullptr;
  if (scan == nullptr) return kScanDone;
  // The items go to the list the entry holds now, wherever the set has moved it.
  scan->resultList = entry->recordList;
  std::vector<BYTE> row(itemSize, 0);
  StepRowContext context = StepRowsOf(tableId, &entry->items, row.data(), itemSize);
  // Records as the first batch was read: a driver search delivers them into a buffer of their own.
  const TableDescriptor* t = GetTableDescriptor(GetCurrentDocumentData(), tableId);
  WORD count = kContinuedRecords;
  std::vector<BYTE> records(std::size_t{count} * ((t != nullptr ? t->recordLength : 0u) + 8u), 0);
  return ScanRecordsForFind(scan, &BuildStepScanRow, &context, &count, records.data());
}

namespace {

// The set a plan is being run into, once a step installed its rows: later steps count them.
RecordSet* g_running = nullptr;

// The producers' row pool, 0 none, and the row they keep in it.
constexpr WORD kRowPoolBlock = 4096;
WORD g_rowPool = 0;
BYTE* g_producerRow = nullptr;
WORD g_producerRowSize = 0;
// Plans running, one inside another: the outermost ends the pool.
int g_plansRunning = 0;

// Without a pool the producers keep their rows themselves.
void EnsureRowPool() {
  if (g_rowPool == 0) g_rowPool = CreateSubmemPool(0, kRowPoolBlock);
}

void DestroyRowPool() {
  if (g_rowPool != 0) DestroySubmemPool(g_rowPool);
  g_rowPool = 0;
  g_producerRow = nullptr;
  g_producerRowSize = 0;
}

// The count of the rows the view shows now (continuation), else of the main table's records: -1 when
// not known.

LONG KnownCount(ViewState* view, BOOL continuation, WORD main) {
  if (continuation && g_running != nullptr) return g_running->rowCount;
  if (continuation && view->recordSet != nullptr) return view->recordSet->rowCount;
  const TableDescriptor* t = GetTableDescriptor(view->document, main);
  return t != nullptr ? t->recordCount : -1;
}

WORD StartStage(const FindPlanStep* step) {
  if (step->conditions != nullptr) return kStageFindingRecords;
  return step->specialKind != 0 ? kStageFindingDuplicates : kStageSortingRecords;
}

void FreeEntryList(RecordSetEntry* entry) {
  if (entry->recordList != nullptr) CloseEngineWorkFile(entry->recordList, 1);
  entry->recordList = nullptr;
  entry->items = 0;
}

// Sorts (with keys) or collects the rows the view shows into the step's entry of its result table.
SHORT ReadRowsShown(FindPlanStep* step, RecordSetEntry* entry, WORD recordSize) {
  FreeEntryList(entry);
  HGLOBAL list = nullptr;
  const SHORT status =
      step->keys != nullptr
          ? SortIntoTempIndex(&ProduceStepRow, step, step->keyLength, recordSize, &list, step->keys)
          : CollectIntoRecordList(&ProduceStepRow, step, 0, recordSize, &list);
  if (status != 0) {
    entry->items = 0;
    return status;
  }
  entry->recordList = list;
  return 0;
}

// Copies the main-table items of the view's record set into the entry, each table joined directly to
// the main table set back to its first row.
SHORT CopyRowsShown(ViewState* view, RecordSetEntry* entry, WORD main, WORD recordSize) {
  RecordSetEntry* shown = GetRecordSetEntry(view->recordSet, main);
  if (shown == nullptr || shown->recordList == nullptr) return 0;
  DocumentData* document = GetCurrentDocumentData();
  std::vector<BYTE> item(recordSize, 0);
  for (DWORD n = 1; n <= shown->items; ++n) {
    SHORT status = ReadRecordListItem(shown->recordList, n, item.data());
    if (status != 0) return status;
    for (WORD t = 1; t <= document->tableCount; ++t) {
      if (t != main && GetJoinParent(main, t) == main) SetRowPositionAt(item.data(), main, t, 0);
    }
    DWORD number = 0;
    status = AppendRecordListItem(entry->recordList, &number, item.data());
    if (status != 0) return status;
    entry->items = number;
  }
  return 0;
}

// Finds the result table's records through the find driver; an open count reads one batch at once so
// that an empty result is seen before the set is installed.
SHORT FindThroughDriver(FindPlanStep* step, RecordSetEntry* entry, WORD recordSize) {
  FreeEntryList(entry);
  StepRowContext context = StepRowsOf(step->resultTable, &entry->items, step->rowBuffer, recordSize);
  auto** scan = reinterpret_cast<FindScanState**>(&entry->scanState);
  HGLOBAL* list = &entry->recordList;
  DeclareIdOnlyRowProducer(&BuildStepScanRow);
  const SHORT status =
      RunFindDriver(step->conditions, scan, &BuildStepScanRow, &context, recordSize, list, step->keys);
  if (status != 0) {
    entry->recordList = nullptr;
    entry->scanState = nullptr;
    entry->items = 0;
    return status;
  }
  const LONG delivered = *scan != nullptr ? (*scan)->delivered : static_cast<LONG>(entry->items);
  step->found = static_cast<DWORD>(delivered);
  if (delivered != static_cast<LONG>(entry->items)) entry->flags |= kSetEntryOpenList;
  TableDescriptor* t = GetTableDescriptor(GetCurrentDocumentData(), step->resultTable);
  if (delivered == -1) {
    std::vector<BYTE> buffer(t != nullptr ? t->recordLength + 8u : 8u, 0);
    WORD one = 1;
    const SHORT scanned = ScanRecordsForFind(*scan, &BuildStepScanRow, &context, &one, buffer.data());
    if (scanned < 0) {
      entry->flags &= static_cast<WORD>(~kSetEntryOpenList);
      step->found = 0;
    } else if (scanned == kScanDone) {
      step->found = entry->items;
      entry->flags &= static_cast<WORD>(~kSetEntryOpenList);
    }
    // Otherwise the count stays unknown: the view reads on through the scan as it steps.
  }
  if (t != nullptr && t->workRecord != nullptr) t->workRecord[0] = kSliceNoRecord;
  return 0;
}

// Whether the step's entry holds the block too.
bool Shares(const RecordSetEntry& step, const void* block) {
  return block != nullptr &&
         (block == step.recordList || block == step.scanState || block == step.firstConditions ||
          block == step.secondConditions || block == step.keyExpressions || block == step.groupArray);
}

// Moves the step's entries into the set; what the set's entries own and the step's do not share is
// freed first.
void InstallStep(RecordSet* set, FindPlanStep* step, WORD main) {
  set->rowCount = static_cast<LONG>(step->found);
  for (WORD t = 1; t <= set->tableCount; ++t) {
    RecordSetEntry* into = GetRecordSetEntry(set, t);
    RecordSetEntry* from = GetStepEntry(step, t);
    if (from == nullptr) continue;
    if (!Shares(*from, into->recordList) && into->recordList != nullptr)
      CloseEngineWorkFile(into->recordList, 1);
    if (!Shares(*from, into->scanState)) FreeScanState(static_cast<FindScanState*>(into->scanState));
    if (!Shares(*from, into->firstConditions) && into->firstConditions != nullptr)
      FreeConditionSet(into->firstConditions);
    if (!Shares(*from, into->secondConditions) && into->secondConditions != nullptr)
      FreeConditionSet(into->secondConditions);
    if (!Shares(*from, into->keyExpressions) && into->keyExpressions != nullptr)
      EXPRDELS(into->keyExpressions);
    if (!Shares(*from, into->groupArray) && into->groupArray != nullptr) FreeGlobalBlock(into->groupArray);
    *into = *from;
    into->itemsOfSet = into->items;
    *from = RecordSetEntry{};
  }
  RecordSetEntry* mainEntry = GetRecordSetEntry(set, main);
  if (mainEntry != nullptr && static_cast<LONG>(mainEntry->items) == set->rowCount)
    mainEntry->flags &= static_cast<WORD>(~kSetEntryOpenList);
}

// Takes out of the step's entries what they borrowed from the set, so that freeing the plan leaves
// the set whole.
void ReturnBorrowed(RecordSet* set, FindPlanStep* step) {
  for (WORD t = 1; t <= set->tableCount; ++t) {
    const RecordSetEntry* owner = GetRecordSetEntry(set, t);
    RecordSetEntry* from = GetStepEntry(step, t);
    if (from == nullptr) continue;
    if (from->recordList == owner->recordList) from->recordList = nullptr;
    if (from->scanState == owner->scanState) from->scanState = nullptr;
    if (from->firstConditions == owner->firstConditions) from->firstConditions = nullptr;
    if (from->secondConditions == owner->secondConditions) from->secondConditions = nullptr;
    if (from->keyExpressions == owner->keyExpressions) from->keyExpressions = nullptr;
    if (from->groupArray == owner->groupArray) from->groupArray = nullptr;
  }
}

// The step's entries start from the set's: with continuation a table already listed, other than
// the result table, is taken over whole; any other table in the set gets a new empty list.
void PrepareStepEntries(RecordSet* set, FindPlanStep* step, BOOL continuation) {
  for (WORD t = 1; t <= set->tableCount; ++t) {
    RecordSetEntry* from = GetRecordSetEntry(set, t);
    RecordSetEntry* into = GetStepEntry(step, t);
    if (into == nullptr) continue;
    if (continuation && from->recordList != nullptr && t != step->resultTable) {
      *into = *from;
      continue;
    }
    into->flags = from->flags;
    if (from->flags & kSetEntryInSet) {
      into->recordList = CreateEmptyRecordList(GetCompositeRecordSize(0));
      into->flags |= kNewEntryFlags;
    }
  }
}

// A summary-level step after this one reads the groups' marks of the rows the view shows: they follow
// the rows into the entry, rebuilt in their new order when sorted, else copied as they are.
void CarryGroupMarks(const FindPlanStep* step, RecordSetEntry* entry, bool sorted) {
  ViewState* view = GetCurrentViewState();
  if (step->next == nullptr || !(step->next->groupFlags & kStepSummaryLevel) || view->recordSet == nullptr ||
      view->summaries == nullptr || step->resultTable != GetViewRootTable(view))
    return;
  const RecordSetEntry* old = GetRecordSetEntry(view->recordSet, step->resultTable);
  if (old == nullptr || old->groupArray == nullptr || old->groupEntrySize == 0) return;
  if (sorted) {
    RebuildSummaryGroupArray(entry, old, step->resultTable);
    return;
  }
  auto* marks = static_cast<BYTE*>(AllocGlobalBlock(old->groupArraySize));
  if (marks == nullptr) return;
  std::memcpy(marks, old->groupArray, old->groupArraySize);
  if (entry->groupArray != nullptr) FreeGlobalBlock(entry->groupArray);
  entry->groupArray = marks;
  entry->groupArraySize = old->groupArraySize;
  entry->groupEntrySize = old->groupEntrySize;
}

// Rows found since the summaries were set up carry no group marks yet: they take room for them, so
// that feeding the rows to the groups gives each its group.
void GiveRowsGroupMarks(ViewState* view, WORD main) {
  RecordSetEntry* shown = view->recordSet != nullptr ? GetRecordSetEntry(view->recordSet, main) : nullptr;
  if (shown != nullptr && shown->groupEntrySize == 0) shown->groupEntrySize = SummaryGroupEntrySize();
}

WORD CountStages(const FindPlanStep* plan) {
  WORD stages = 0;
  for (const FindPlanStep* step = plan; step != nullptr; step = step->next) {
    ++stages;
    if (step->keys != nullptr) ++stages;
    if (step->specialKind != 0) ++stages;
  }
  return stages;
}

}  // namespace

BYTE* StepProducerRow(WORD size) {
  if (g_rowPool == 0) return nullptr;
  if (g_producerRow == nullptr || g_producerRowSize < size) {
    if (g_producerRow != nullptr) FreeSubmem(g_producerRow);
    g_producerRow = static_cast<BYTE*>(AllocSubmem(0, size, g_rowPool));
    g_producerRowSize = g_producerRow != nullptr ? size : WORD{0};
  }
  return g_producerRow;
}

int RunFindPlanStep(FindPlanStep* step, BOOL continuation) {
  ViewState* view = GetCurrentViewState();
  if (step == nullptr || view == nullptr) return kEngineNoTable;
  const WORD recordSize = step->browseRecordSize != 0 ? step->browseRecordSize : GetCompositeRecordSize(0);
  const WORD main = GetViewRootTable(view);
  const WORD result = step->resultTable;
  RecordSetEntry* entry = GetStepEntry(step, result);
  if (entry == nullptr) return kEngineNoTable;

  const LONG known = KnownCount(view, continuation, main);
  if (known != -1) SetFindProgressStage(static_cast<DWORD>(known) + 1, StartStage(step));
  step->stopCode = kStepStopNormal;

  SHORT status = 0;
  if (step->groupFlags & kStepSummaryLevel) {
    // Every row's group holds the whole group's value before the rows are ordered by it.
    if (view->summaries != nullptr) {
      GiveRowsGroupMarks(view, main);
      RefeedViewSummaries();
    }
    // The walk keeps its previous row in the pool, not in a block of its own at every row.
    EnsureRowPool();
    status = ReadRowsShown(step, entry, recordSize);
    // The groups' rows moved together: their marks follow them into the new order, and the next walk
    // fills the groups' slots in that order.
    if (status == 0 && step->stopCode == kStepStopNormal && step->found != 0 && result == main &&
        view->recordSet != nullptr && view->summaries != nullptr &&
        RebuildSummaryGroupArray(entry, GetRecordSetEntry(view->recordSet, main), main))
      RestartSummaryGroups();
  } else if (result == main && (step->keys != nullptr || step->storedFind != 0)) {
    bool rowsShown = continuation != FALSE;
    if ((step->conditions != nullptr || step->keys != nullptr) && !continuation) {
      status = FindThroughDriver(step, entry, recordSize);
      // A condition the driver's analysis refuses leaves the rows shown to be sorted.
      if (status == kFindDriverRefused) {
        status = 0;
        rowsShown = true;
      }
    }
    if (rowsShown) status = ReadRowsShown(step, entry, recordSize);
    if (rowsShown && status == 0) step->found = entry->items;
    if (rowsShown && status == 0) CarryGroupMarks(step, entry, true);
    RecordSetEntry* scanned = GetStepEntry(step, step->scanTable);
    if (status == 0 && step->scanTable != result && scanned != nullptr && scanned->recordList == nullptr) {
      scanned->recordList = CreateEmptyRecordList(recordSize);
      scanned->flags |= kSetEntryOpenList;
    }
  } else {
    if (entry->recordList == nullptr) {
      entry->recordList = CreateEmptyRecordList(recordSize);
      if (entry->recordList != nullptr) entry->flags |= kNewEntryFlags;
    }
    if (continuation && result == main && view->recordSet != nullptr && entry->recordList != nullptr) {
      status = CopyRowsShown(view, entry, main, recordSize);
      if (status == 0) CarryGroupMarks(step, entry, false);
    }
    if (RecordSetEntry* mainEntry = GetStepEntry(step, main)) mainEntry->flags |= kSetEntryOpenList;
    step->found = static_cast<DWORD>(known);
    // The rows of the table are sorted by the keys when they are read per parent row.
    if (status == 0 && step->keys != nullptr) {
      if (entry->keyExpressions != nullptr) EXPRDELS(entry->keyExpressions);
      entry->keyExpressions = step->keys;
      step->keys = nullptr;
    }
  }
  if (status != 0) return status;
  if (!(step->groupFlags & kStepSummaryLevel)) {
    if (entry->firstConditions != nullptr && entry->firstConditions != step->conditions)
      FreeConditionSet(entry->firstConditions);
    entry->firstConditions = step->conditions;
    step->conditions = nullptr;
  }
  return step->stopCode;
}

int RunFindPlan(RecordSet* set, FindPlanStep* plan, BOOL keepRows) {
  ViewState* view = GetCurrentViewState();
  if (set == nullptr || view == nullptr) return kEngineNoTable;
  ShowFindProgress(CountStages(plan));
  const WORD flags = view->flagWord;
  view->flagWord = kViewFindRunning;
  const WORD main = GetViewRootTable(view);
  RecordSet* const outer = g_running;
  g_running = nullptr;
  ++g_plansRunning;

  RecordSet* const shown = view->recordSet;
  int status = 0;
  BOOL continuation = keepRows;
  for (FindPlanStep* step = plan; step != nullptr && status == 0; step = step->next, continuation = TRUE) {
    // Once a step is installed, the next one works on the rows it produced, so that each step's order
    // is kept by the steps after it.
    if (g_running == set) view->recordSet = set;
    ResetRecordSet();
    PrepareStepEntries(set, step, continuation);
    status = RunFindPlanStep(step, continuation);
    // The duplicates or the distinct records of what the step found and sorted by the same keys.
    if (status == 0 && step->specialKind != 0) status = RunFindSpecialStep(step);
    if (status == 0 && step->found == 0) status = kRunPlanNoRecords;
    if (status == 0) {
      InstallStep(set, step, main);
      g_running = set;
    } else {
      ReturnBorrowed(set, step);
    }
  }

  g_running = outer;
  if (--g_plansRunning == 0) DestroyRowPool();
  if (view->recordSet != shown) {
    view->recordSet = shown;
    ResetRecordSet();
  }
  EndFindProgress();
  view->flagWord = flags;
  return status;
}
