#include "datamgr/records/findspecialpass.h"

#include <cstring>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/records/findplans.h"
#include "datamgr/records/findprogress.h"
#include "datamgr/records/findscans.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/runplans.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"
#include "utils/memory.h"

namespace {

BOOL g_evaluatingKeys = FALSE;

// The working buffers of one pass, cut from the scratch buffer in this order: the previous record's
// slice, the previous key, the current key, the current record (its status byte, then the record read
// by id). Nothing the pass calls uses the scratch buffer itself.
struct PassBuffers {
  BYTE* previousSlice = nullptr;
  BYTE* previousKey = nullptr;
  BYTE* currentKey = nullptr;
  BYTE* current = nullptr;

  bool Take(WORD sliceLength, WORD keyLength, WORD recordLength) {
    auto* scratch = static_cast<BYTE*>(GetScratchBuffer());
    const DWORD needed = DWORD{sliceLength} + 2u * keyLength + recordLength;
    if (scratch == nullptr || needed > GetScratchBufferSize()) return false;
    std::memset(scratch, 0, needed);
    previousSlice = scratch;
    previousKey = previousSlice + sliceLength;
    currentKey = previousKey + keyLength;
    current = currentKey + keyLength;
    previousSlice[0] = kSliceNoRecord;
    current[0] = kSlicePresent;
    return true;
  }
  ~PassBuffers() {
    if (previousSlice != nullptr) ReleaseScratchBuffer();
  }
};

// The view's row marks are the step's while the pass runs, so that its hidden rows are the ones left
// out; the view's own come back afterwards.
class StepRowMarks {
 public:
  StepRowMarks(ViewState* view, void* marks) : view_(view), saved_(view->markedRows) {
    view->markedRows = marks;
  }
  ~StepRowMarks() { view_->markedRows = saved_; }
  StepRowMarks(const StepRowMarks&) = delete;
  StepRowMarks& operator=(const StepRowMarks&) = delete;

 private:
  ViewState* view_;
  void* saved_;
};

// The record length of a list's items; 0 for none.
WORD ListRecordLength(HGLOBAL list) {
  const auto* head = list != nullptr ? static_cast<const EngineRecordList*>(GlobalLock(list)) : nullptr;
  if (head == nullptr) return 0;
  const WORD length = head->recordLength;
  GlobalUnlock(list);
  return length;
}

// Finds the rest of an open list's records: the pass needs the whole found set. 0, or the scan's
// error, which ends the pass (a partial set is not the whole one).
SHORT CompleteOpenScan(FindPlanStep* step, RecordSetEntry* entry, WORD main, WORD itemLength) {
  if (!(entry->flags & kSetEntryOpenList) || entry->scanState == nullptr) return 0;
  SHORT status = kScanMore;
  while (status == kScanMore && entry->items < step->found) {
    status = ContinueEntryScan(entry, main, itemLength);
    entry->itemsOfSet = entry->items;
  }
  entry->flags &= static_cast<WORD>(~kSetEntryOpenList);
  return status < 0 ? status : SHORT{0};
}

// What the walk over the sorted items keeps between them.
struct PassState {
  HGLOBAL kept = nullptr;  // the new list
  DWORD keptItems = 0;
  DWORD found = 0;
  bool counted = false;  // the current group's first record is kept (or, kind 3, the group is done)
  bool havePrevious = false;
  bool readOk = false;

  SHORT Keep(const BYTE* item, bool count) {
    DWORD n = 0;
    const SHORT status = AppendRecordListItem(kept, &n, item);
    if (status != 0) return status;
    keptItems = n;
    if (count) ++found;
    return 0;
  }
};

}  // namespace

SHORT EvaluateKeyList(const FindSpecialKeyList* keys, const BYTE* image, DocumentData* document, WORD tableId,
                      BYTE* key) {
  if (keys == nullptr || key == nullptr) return EXPR_ERR_FIELD;
  const WORD length = EXPRSIZES(keys);
  const TableDescriptor* t = DocumentTable(document, tableId);
  const BOOL before = g_evaluatingKeys;
  g_evaluatingKeys = TRUE;
  BYTE* value = nullptr;
  const SHORT status =
      t != nullptr ? EvaluateKeysOnTableRecord(keys, image, document, &value) : SHORT{EXPR_ERR_FIELD};
  if (status == 0 && value != nullptr)
    std::memcpy(key, value, length);
  else
    std::memset(key, 0, length);
  g_evaluatingKeys = before;
  return status == 0 && value == nullptr ? SHORT{EXPR_ERR_FIELD} : status;
}

BOOL IsEvaluatingKeyList() {
  return g_evaluatingKeys;
}

SHORT RunFindSpecialStep(FindPlanStep* step) {
  ViewState* view = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  if (step == nullptr || view == nullptr || d == nullptr || step->keys == nullptr) return kEngineNoTable;
  const WORD main = GetViewRootTable(view);
  TableDescriptor* t = DocumentTable(d, main);
  RecordSetEntry* entry = GetStepEntry(step, main);
  // Only the main table's records arrive sorted by the keys the pass compares.
  if (step->resultTable != main || t == nullptr || entry == nullptr || t->openTable == nullptr ||
      t->sliceLength < 1)
    return kEngineNoTable;
  const WORD kind = step->specialKind;
  if (!IsFindSpecialKind(kind)) return kEngineNoTable;
  const WORD keyLength = EXPRSIZES(step->keys);

  const StepRowMarks marks(view, step->rowMarks);
  const WORD itemLength = entry->recordList != nullptr ? ListRecordLength(entry->recordList) : WORD{0};
  SHORT status = entry->recordList == nullptr ? SHORT{0} : CompleteOpenScan(step, entry, main, itemLength);
  if (status != 0) return status;
  if (entry->recordList == nullptr || entry->items == 0) {
    step->found = 0;
    return 0;
  }
  // The item goes into the step's row buffer; the composite record behind the slice the hidden-row
  // test reads is the step's first record.
  if (step->rowBuffer == nullptr || step->rowBufferSize < itemLength || itemLength < t->sliceLength ||
      step->firstRecord == nullptr)
    return kEngineNoTable;
  PassBuffers buffers;
  if (!buffers.Take(t->sliceLength, keyLength, t->recordLength)) return kOutOfMemory;

  PassState pass;
  pass.kept = CreateEmptyRecordList(itemLength);
  if (pass.kept == nullptr) return kTempFileOpenFailed;
  SetFindProgressStage(entry->items, kStageFindingDuplicates);

  BYTE* item = step->rowBuffer;
  BYTE* composite = step->firstRecord;
  BYTE* slice = GetCurrentRecordSlice(composite, main);
  std::vector<DWORD> id((t->sliceLength + sizeof(DWORD) - 1) / sizeof(DWORD) + 1, 0);
  DWORD runStart = 1;
  for (DWORD i = 1; status == 0 && i <= entry->items;) {
    status = ReadRecordListItem(entry->recordList, i, item);
    ++i;
    if (status != 0) break;
    if (StepFindProgress() != 0) {
      status = kFindSpecialCancelled;
      break;
    }
    // The same record again, as a join delivers it: kept with its group, counted once.
    if (SlicesEqual(item, buffers.previousSlice, main)) {
      if (pass.counted && pass.readOk) status = pass.Keep(item, false);
      continue;
    }
    CopyRecordSlice(slice, item, main);
    if (GetRowMark(composite, main) == kRowMarkHidden) continue;
    std::memcpy(id.data(), item + 1, t->sliceLength - 1u);
    WORD count = 1;
    pass.readOk = CallReadRecord(t->openTable, &count, id.data(), buffers.current + 1, 0) == 0 && count == 1;
    if (!pass.readOk) continue;
    EvaluateKeyList(step->keys, buffers.current, d, main, buffers.currentKey);
    const bool same =
        pass.havePrevious && EXPRCMPVALS(buffers.currentKey, buffers.previousKey, step->keys) == 0;
    if (kind == kFindSpecialDistinct) {
      // The first of each group only; a later one closes the group for its join repeats.
      pass.counted = !same;
      pass.havePrevious = true;
      std::memcpy(buffers.previousKey, buffers.currentKey, keyLength);
      if (!same) status = pass.Keep(item, true);
    } else if (same) {
      if (!pass.counted) {
        pass.counted = true;
        if (kind == kFindSpecialDuplicates) {
          // The group's first record is read again and, equal to the previous slice, kept above.
          ++pass.found;
          i = runStart;
          continue;
        }
      }
      status = pass.Keep(item, true);
    } else {
      std::memcpy(buffers.previousKey, buffers.currentKey, keyLength);
      pass.counted = false;
      pass.havePrevious = true;
    }
    CopyRecordSlice(buffers.previousSlice, item, main);
    runStart = i - 1;
  }

  if (status != 0) {
    CloseEngineWorkFile(pass.kept, 1);
    return status;
  }
  // The old list goes only now that the new one is complete.
  CloseEngineWorkFile(entry->recordList, 1);
  entry->recordList = pass.kept;
  FreeScanState(static_cast<FindScanState*>(entry->scanState));
  entry->scanState = nullptr;
  entry->flags &= static_cast<WORD>(~kSetEntryOpenList);
  entry->items = pass.keptItems;
  entry->itemsOfSet = pass.keptItems;
  step->found = pass.found;
  return 0;
}
