#include "datamgr/records/steprows.h"

#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/finds/findevaluation.h"
#include "datamgr/finds/findplans.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/finds/runplans.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/groupmarks.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/summaryslots.h"
#include "datamgr/records/viewstate.h"

namespace {

// The row moved to is a row of the view: its main slice holds a record.
bool RowReached(int moved, BYTE* record, WORD main) {
  return moved != 0 && GetCurrentRecordSlice(record, main)[0] == kSlicePresent;
}

bool SameMainRecord(BYTE* a, BYTE* b, WORD main) {
  return SlicesEqual(GetCurrentRecordSlice(a, main), GetCurrentRecordSlice(b, main), main) != 0;
}

bool RowPasses(const FindPlanStep* step, const BYTE* record) {
  return step->conditions == nullptr || TestRecordConditions(step->conditions, record) == 1;
}

// The row item: the result table's slice, then the record's position of every table.
void FillRow(FindPlanStep* step, BYTE* record, WORD main) {
  const WORD r = step->resultTable;
  DocumentData* document = GetCurrentDocumentData();
  CopyRecordSlice(step->rowBuffer, GetCurrentRecordSlice(record, r), r);
  for (WORD t = 1; t <= document->tableCount; ++t) {
    DWORD position = 0;
    std::memcpy(&position, record + 1 + std::size_t{4} * (t - 1u), sizeof position);
    std::memcpy(step->rowBuffer + RowPositionOffset(r, t), &position, sizeof position);
  }
  const WORD parent = r == main ? WORD{0} : GetJoinParent(main, r);
  if (parent != 0) {
    // The number of the parent row the row belongs to.
    const RecordSetEntry* entry = GetStepEntry(step, parent);
    SetRowPosition(step->rowBuffer, r, entry != nullptr ? entry->items : 0);
  }
}

// The walk reads the main table's records on demand: the rows it passes are not the view's rows in
// use, which alone the row cache serves.
class DirectReads {
 public:
  explicit DirectReads(ViewState* view) : view_(view), saved_(view->directRead) { view->directRead = 1; }
  ~DirectReads() { view_->directRead = saved_; }
  DirectReads(const DirectReads&) = delete;
  DirectReads& operator=(const DirectReads&) = delete;

 private:
  ViewState* view_;
  WORD saved_;
};

}  // namespace

void RaiseSequenceNumber() {
  SetSequenceParameter(GetSequenceParameter() + 1);
}

int ComputeRecordKey(const ExprList* keys, BYTE* record, BYTE* buffer, WORD length) {
  EvaluateKeyForRecord(keys, record, buffer, length, kAnyTable);
  return 1;
}

SHORT ProduceStepRow(void* argument, const BYTE** key, const BYTE** row) {
  auto* step = static_cast<FindPlanStep*>(argument);
  ViewState* view = GetCurrentViewState();
  const WORD main = GetViewRootTable(view);
  const DirectReads reads(view);
  const WORD size = GetCompositeRecordSize(0);
  BYTE* first = step->firstRecord;
  BYTE* second = step->secondRecord;
  std::memcpy(second, first, size);

  const bool starting = step->started == 0;
  bool firstPass = true;
  bool failedBefore = false;
  // The row before, in the producers' row pool when the plan keeps one.
  std::vector<BYTE> own;
  BYTE* kept = StepProducerRow(size);
  if (kept == nullptr) {
    own.resize(size);
    kept = own.data();
  }
  std::memcpy(kept, first, size);
  for (;;) {
    int moved = 0;
    if (step->started == 0) {
      ResetRecordCounter();
      GetCurrentRecordSlice(first, main)[0] = kSliceNotRead;
      InvalidateJoinedSlices(first, main);
      moved = ReadJoinedSlice(first, step->resultTable);
      step->started = 1;
    } else {
      std::memcpy(kept, first, size);
      const WORD table = failedBefore ? step->scanTable : step->resultTable;
      moved = FetchJoinedRecord(first, 0, table, kJoinedAcceptNoRecord);
    }
    const bool reached = RowReached(moved, first, main);
    const bool passes = reached && RowPasses(step, first);
    if ((starting && firstPass) || !SameMainRecord(kept, first, main)) {
      if (StepFindProgress() != 0) {
        step->stopCode = kStepStopCancelled;
        return 1;
      }
    }
    firstPass = false;
    if (!reached) {
      step->stopCode = kStepStopNormal;
      if (step->keys != nullptr)
        SetFindProgressStage(GetStepEntry(step, step->resultTable)->items,
                             step->specialKind != 0 ? kStageFindingDuplicates : kStageSortingRecords);
      return 1;
    }
    if (passes) break;
    failedBefore = true;
  }

  const bool newMain = starting || !SameMainRecord(second, first, main);
  if (step->scanTable != main) {
    const WORD parent = GetJoinParent(main, step->scanTable);
    if (parent != 0 && (starting || IsSameRecord(second, first, parent) == 0)) RaiseSequenceNumber();
  }
  // At the summary level the sequence number counts the groups of the next outer level.
  if ((step->groupFlags & kStepSummaryLevel) && step->outerSummaryKey &&
      (ReadKeyGroupMark(first, step->outerSummaryKey) & kGroupLeadingDue))
    RaiseSequenceNumber();
  if (step->keys != nullptr) ComputeRecordKey(step->keys, first, step->keyBuffer, step->keyLength);
  if (newMain) ++step->found;
  ++GetStepEntry(step, step->resultTable)->items;
  FillRow(step, first, main);
  *key = step->keyBuffer;
  *row = step->rowBuffer;
  return 0;
}
