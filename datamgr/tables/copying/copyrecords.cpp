#include "datamgr/tables/copying/copyrecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/dataentry.h"
#include "datamgr/fields/namedfieldpairs.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/fielddefaults.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/tables/copying/mappedrecord.h"
#include "kernel/memory.h"
#include "utils/errreport.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

constexpr BYTE kBlank = 0x80;
// The read block of a whole-table copy, and the room its records may take.
constexpr DWORD kReadBlockSize = 32768;
constexpr DWORD kReadBlockRoom = 32764;
constexpr WORD kMaxListBatch = 50;
// The most stored records appended in one call, and under a progress window.
constexpr DWORD kStoredRun = 65536;
constexpr DWORD kStoredRunWithProgress = 1024;
// Answers of the Stop / Skip / Skip All question.
constexpr int kAnswerStop = 1;
constexpr int kAnswerSkip = 2;
constexpr int kAnswerSkipAll = 3;

CopyViewHooks g_hooks{};
CopyProgress g_progress = nullptr;
CopyContext* g_context = nullptr;

class Hourglass {
 public:
  Hourglass() {
    if (g_hooks.showHourglass) g_hooks.showHourglass(TRUE);
  }
  ~Hourglass() {
    if (g_hooks.showHourglass) g_hooks.showHourglass(FALSE);
  }
  Hourglass(const Hourglass&) = delete;
  Hourglass& operator=(const Hourglass&) = delete;
};

// The active view's painting is suspended while a question is up, unless it was already.
class PaintingSuspended {
 public:
  PaintingSuspended() {
    ViewState* view = GetCurrentViewState();
    suspended_ = view && !(view->displayFlags & kViewPaintingSuspended);
    if (!suspended_) return;
    if (g_hooks.setViewRedraw)
      g_hooks.setViewRedraw(FALSE);
    else
      view->displayFlags |= kViewPaintingSuspended;
  }
  ~PaintingSuspended() {
    if (!suspended_) return;
    if (g_hooks.setViewRedraw) {
      g_hooks.setViewRedraw(TRUE);
    } else if (ViewState* view = GetCurrentViewState()) {
      view->displayFlags &= static_cast<WORD>(~kViewPaintingSuspended);
    }
  }
  PaintingSuspended(const PaintingSuspended&) = delete;
  PaintingSuspended& operator=(const PaintingSuspended&) = delete;

 private:
  bool suspended_ = false;
};

bool IsDatabase(const TableDescriptor* table) {
  const DatabaseType* type = GetDatabaseType(table->typeIndex);
  return !type || type->entryKind != kEntryKindFileFormat;
}

void ReportAddFailure(DocumentData* document, WORD tableId, SHORT status, UINT message) {
  ErrorInfo error{};
  if (const TableDescriptor* t = DocumentTable(document, tableId)) error.name = TableNameForMessage(t);
  error.code = status;
  error.messageId = static_cast<uint16_t>(message);
  error.document = document;
  error.tableId = tableId;
  PaintingSuspended painting;
  ReportError(&error);
}

// Says why a record could not be built (an answer of BuildMappedRecord other than 1).
void ReportBuildFailure(int built, DocumentData* document, WORD tableId) {
  if (built == kMappedDefaultFailed)
    ReportAddFailure(document, tableId, LastFieldDefaultStatus(), IDS_RECORD_ADD_FAILED);
  else
    ShowMemoryMessage(kMemoryMessageFailed);
}

int MarkNotRead(WORD tableId, WORD, void* data) {
  BYTE* slice = GetCurrentRecordSlice(static_cast<BYTE*>(data), tableId);
  if (slice) slice[0] = kSliceNotRead;
  return 1;
}

// What the user chose about the records of one kind of trouble: asked until Skip All.
struct Question {
  bool skipAll = false;
  bool askedOnce = false;
};

// Reads the source records one at a time: the whole table in record order through a read block, or
// the read table's records in the view's record set and joins.
class SourceReader {
 public:
  SourceReader(TableDescriptor* source, WORD sourceTable, WORD readTable, BOOL wholeTable, BYTE* record,
               DocumentData* document)
      : source_(source),
        sourceTable_(sourceTable),
        readTable_(readTable),
        whole_(wholeTable && sourceTable == readTable),
        record_(record),
        document_(document) {}
  ~SourceReader() {
    if (!block_) return;
    if (images_) GlobalUnlock(block_);
    GlobalFree(block_);
  }
  SourceReader(const SourceReader&) = delete;
  SourceReader& operator=(const SourceReader&) = delete;

  bool Whole() const { return whole_; }
  // Whether a record read is still to be handed out.
  bool Holding() const { return next_ < count_; }
  // Record p alone, read by position, as the next record handed out: 0 (nothing held when it is gone
  // meanwhile), or the read's failure (below 0).
  SHORT Take(DWORD p) {
    WORD count = 1;
    SHORT status = CallReadRecord(source_->openTable, &count, &p, images_, 0);
    first_ = false;
    resume_ = p;
    next_ = 0;
    count_ = status == kEngineOk ? count : 0;
    if (status == kRecordGone || status == kEngineNothingDone) return 0;
    return status <= 0 ? status : static_cast<SHORT>(-status);
  }
  // The reads in record order go on after position p (from the first record for 0).
  void ResumeAfter(DWORD p) {
    first_ = p == 0;
    resume_ = p;
    next_ = 0;
    count_ = 0;
    ended_ = false;
  }
  bool Prepare() {
    if (!whole_) return true;
    block_ = GlobalAlloc(GMEM_MOVEABLE, kReadBlockSize);
    // Locked for the whole copy: the records are taken out of it one at a time.
    images_ = block_ ? static_cast<BYTE*>(GlobalLock(block_)) : nullptr;
    batch_ = static_cast<WORD>(source_->recordLength ? kReadBlockRoom / source_->recordLength : 0);
    return images_ != nullptr && batch_ > 0;
  }
  // 1 with the next record in the source's work record and the record's slice, 0 at the end, below 0
  // on a failed read (its status).
  SHORT Next() {
    if (!whole_) {
      const int moved = first_ ? ReadJoinedSlice(record_, readTable_)
                               : FetchJoinedRecord(record_, readTable_, readTable_, 0);
      first_ = false;
      const BYTE* slice = GetRecordSlice(record_, document_, readTable_);
      return moved && slice && slice[0] == kSlicePresent ? 1 : 0;
    }
    if (next_ >= count_) {
      if (ended_) return 0;
      SHORT status = Fill();
      if (status != 0) return status;
      if (count_ == 0) return 0;
    }
    const WORD imageLength = static_cast<WORD>(source_->recordLength - 1);
    std::memcpy(source_->workRecord + 1, images_ + std::size_t{next_} * imageLength, imageLength);
    ++next_;
    source_->workRecord[0] = kSlicePresent;
    BYTE* slice = GetRecordSlice(record_, document_, sourceTable_);
    std::memcpy(slice, source_->workRecord, source_->sliceLength);
    return 1;
  }

 private:
  SHORT Fill() {
    WORD count = batch_;
    SHORT status = kEngineOk;
    if (first_) {
      status = CallReadFirst(source_->openTable, 0, &count, images_);
      first_ = false;
    } else if (resume_ != 0) {
      status = CallReadNext(source_->openTable, 0, nullptr, &resume_, &count, images_);
      resume_ = 0;
    } else {
      const std::vector<DWORD> id = AlignedRecordId(source_->workRecord, source_);
      status = CallReadNext(source_->openTable, 0, nullptr, id.data(), &count, images_);
    }
    next_ = 0;
    count_ = 0;
    if (status == kEngineNothingDone || status == kEndOfIndex) {
      ended_ = true;
      status = kEngineOk;
    }
    if (status != kEngineOk) return status < 0 ? status : static_cast<SHORT>(-status);
    count_ = count;
    if (count < batch_) ended_ = true;
    return 0;
  }

  TableDescriptor* source_;
  WORD sourceTable_;
  WORD readTable_;
  bool whole_;
  BYTE* record_;
  DocumentData* document_;
  HGLOBAL block_ = nullptr;
  BYTE* images_ = nullptr;
  WORD batch_ = 0;
  WORD count_ = 0;
  WORD next_ = 0;
  bool first_ = true;
  bool ended_ = false;
  DWORD resume_ = 0;  // a position to go on after, instead of the work record's
};

// Whether every target field takes the same source field's value unchanged: the value plan copies
// each slot to the same place, nothing is converted, defaulted or matched, and no memo is written.
bool CopiesValuesUnchanged(const CopyPlans& plans, const FieldMapEntry* entries,
                           const TableDescriptor* source, const TableDescriptor* target, WORD sourceTable) {
  if (plans.memoCount != 0 || plans.lateCount != 0 || source->fieldCount != target->fieldCount ||
      source->recordLength != target->recordLength)
    return false;
  for (WORD i = 0; i < target->fieldCount; ++i) {
    const FieldDescriptor& from = source->fields[i];
    const FieldDescriptor& to = target->fields[i];
    if (from.type != to.type || from.length != to.length || from.decimals != to.decimals ||
        from.valueOffset != to.valueOffset || from.valueSize != to.valueSize ||
        from.driverFieldNumber != to.driverFieldNumber || from.isDouble != to.isDouble)
      return false;
  }
  std::vector<bool> covered(target->fieldCount, false);
  for (WORD k = 0; k < plans.valueCount; ++k) {
    const FieldMapEntry& e = entries[k];
    if (e.kind == kPlanStart) continue;
    if (e.kind != kPlanCopyBytes || (e.flags & kMapMatchField) || FieldTable(e.sourceField) != sourceTable ||
        !e.sourceFieldDescriptor || e.sourceFieldDescriptor->valueOffset != e.targetOffset)
      return false;
    for (WORD i = 0; i < target->fieldCount; ++i) {
      const FieldDescriptor& f = target->fields[i];
      if (f.valueOffset >= e.targetOffset && f.valueOffset + f.valueSize + 1u <= e.targetOffset + e.length)
        covered[i] = true;
    }
  }
  return std::all_of(covered.begin(), covered.end(), [](bool c) { return c; });
}

// A whole-table copy whose values go over unchanged: the driver appends the stored records in large
// runs ("CopyRecords"), and each record it leaves (one whose stored form the target would not write
// as it stands) goes the field-by-field way. A driver without the entry, a pair it does not serve, a
// failure, or runs that keep coming out short: the field-by-field way for the rest.
class StoredRecordCopy {
 public:
  enum class Step { kMore, kRecord, kEnd, kOff };

  StoredRecordCopy(bool possible, TableDescriptor* target, TableDescriptor* source)
      : active_(possible), target_(target), source_(source) {}
  bool Active() const { return active_; }
  // Appends what the driver will in one call, at most `most` records (*appended). kMore: more may
  // follow; kRecord: the record at Position() is the caller's; kEnd: every record is taken; kOff: the
  // rest goes the field-by-field way after Position().
  Step Copy(DWORD most, DWORD* appended) {
    *appended = most;
    const SHORT status = CallCopyRecords(target_->openTable, source_->openTable, &next_, appended);
    if (status == kEngineNothingDone) return *appended < most ? Step::kEnd : Step::kMore;
    if (status != kEngineOk) {
      if (status == kEngineMissingEntry || status == kEngineCannotServe) *appended = 0;
      active_ = false;
      position_ = next_ - 1;
      return Step::kOff;
    }
    // Runs that keep stopping early cost a call each: a table whose records mostly need converting
    // goes the field-by-field way.
    shortRuns_ = *appended < kShortRun ? shortRuns_ + 1 : 0;
    if (shortRuns_ > kMostShortRuns) active_ = false;
    position_ = next_++;
    return Step::kRecord;
  }
  DWORD Position() const { return position_; }

 private:
  static constexpr DWORD kShortRun = 16;
  static constexpr int kMostShortRuns = 3;

  bool active_;
  TableDescriptor* target_;
  TableDescriptor* source_;
  DWORD next_ = 1;
  DWORD position_ = 0;
  int shortRuns_ = 0;
};

// The plans of one copy, freed with it.
struct PlansFreed {
  CopyPlans* plans;
  ~PlansFreed() { FreeFieldCopyPlan(plans); }
};

// The view's main table and mode word, set for the copy and put back afterwards.
class ViewDuringCopy {
 public:
  ViewDuringCopy(DocumentData* target, WORD targetTable, DocumentData* source, BOOL interactive)
      : view_(GetCurrentViewState()), source_(source) {
    if (!view_) return;
    mainTable_ = view_->mainTable;
    modeWord_ = view_->modeWord;
    if (interactive && view_->document == target) view_->mainTable = targetTable;
    view_->modeWord = kViewModeDesign;
    if (view_->document == source_) ResetRecordSet();
  }
  ~ViewDuringCopy() {
    if (!view_) return;
    view_->mainTable = mainTable_;
    view_->modeWord = modeWord_;
    if (view_->document == source_) ResetRecordSet();
  }
  ViewDuringCopy(const ViewDuringCopy&) = delete;
  ViewDuringCopy& operator=(const ViewDuringCopy&) = delete;

 private:
  ViewState* view_;
  DocumentData* source_;
  WORD mainTable_ = 0;
  WORD modeWord_ = 0;
};

// The cached rows a record read through the view stands on, in use while their values are copied.
class RowsInUse {
 public:
  RowsInUse(BYTE* record, DocumentData* document, bool needed) : record_(record) {
    for (WORD t = 1; needed && t <= document->tableCount; ++t) {
      const BYTE* slice = GetRecordSlice(record, document, t);
      if (slice && slice[0] == kSlicePresent && AdjustRowUseCount(record, t, 1)) held_.push_back(t);
    }
  }
  ~RowsInUse() {
    for (WORD t : held_) AdjustRowUseCount(record_, t, -1);
  }
  RowsInUse(const RowsInUse&) = delete;
  RowsInUse& operator=(const RowsInUse&) = delete;

 private:
  const BYTE* record_;
  std::vector<WORD> held_;
};

struct EmptyRecords {
  BYTE* current = nullptr;
  BYTE* previous = nullptr;
  ~EmptyRecords() {
    FreeRecord(current);
    FreeRecord(previous);
  }
};

}  // namespace

void SetCopyViewHooks(const CopyViewHooks* hooks) {
  g_hooks = hooks ? *hooks : CopyViewHooks{};
}

CopyProgress SetCopyProgress(CopyProgress progress) {
  const CopyProgress previous = g_progress;
  g_progress = progress;
  return previous;
}

int CopyTableRecords(DocumentData* a, WORD b, DocumentData* c, WORD d, WORD e, BOOL wholeTable,
                     BOOL interactive, const FieldMap& map) {
  TableDescriptor* target = DocumentTable(a, b);
  TableDescriptor* source = DocumentTable(c, d);
  if (!target || !source || !DocumentTable(c, e) || !target->openTable || !target->workRecord) {
    ReportCallerError("CopyTableRecords", b);
    return 0;
  }
  CurrentDocumentScope current(c);
  Hourglass hourglass;
  ViewDuringCopy view(a, b, c, interactive);

  EmptyRecords records;
  records.current = AllocEmptyRecord(c, 0);
  records.previous = AllocEmptyRecord(c, 0);
  if (!records.current || !records.previous) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  WalkJoinTree(d, 0, &MarkNotRead, records.current);

  SourceReader reader(source, d, e, wholeTable, records.current, c);
  if (!reader.Prepare()) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  if (IsDatabase(target) && !PrepareTableFieldOptions(a, b)) return 0;
  ResetFieldMarks(a);
  CopyPlans plans{};
  if (!BuildFieldCopyPlan(map, target, c, &plans, a)) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  PlansFreed freed{&plans};
  CopyPlanLock plan(&plans);
  BYTE* sourceImage = reader.Whole() ? source->workRecord : nullptr;
  BYTE* image = target->workRecord;
  LPCSTR targetName = TableNameForMessage(target);

  const SHORT begun = CallBeginInsert(target->openTable);
  int result = 1;
  bool reported = false;
  Question unconvertible;
  Question duplicates;
  Question memoFailures;
  DWORD notConverted = 0;
  DWORD reached = 0;
  const DWORD total = reader.Whole() && source->recordCount > 0 ? static_cast<DWORD>(source->recordCount) : 0;
  StoredRecordCopy stored(reader.Whole() && CopiesValuesUnchanged(plans, plan.value, source, target, d),
                          target, source);
  for (;;) {
    if (stored.Active() && !reader.Holding()) {
      // Shorter runs under a progress window, so that its Cancel is not long in coming.
      DWORD appended = 0;
      const StoredRecordCopy::Step step =
          stored.Copy(g_progress ? kStoredRunWithProgress : kStoredRun, &appended);
      if (target->recordCount != -1) target->recordCount += static_cast<LONG>(appended);
      if (appended > 0 && g_hooks.idle) g_hooks.idle();
      // The progress steps record by record, as for records copied one at a time.
      bool cancelled = false;
      if (g_progress) {
        for (DWORD k = 0; k < appended && !cancelled; ++k) cancelled = !g_progress(++reached, total);
      } else {
        reached += appended;
      }
      if (cancelled) {
        result = 0;
        break;
      }
      if (step == StoredRecordCopy::Step::kEnd) break;
      if (step == StoredRecordCopy::Step::kMore) continue;
      if (step == StoredRecordCopy::Step::kOff) {
        reader.ResumeAfter(stored.Position());
      } else if (const SHORT taken = reader.Take(stored.Position()); taken < 0) {
        ReportAddFailure(c, d, taken, 0);
        reported = true;
        result = 0;
        break;
      } else if (!reader.Holding()) {
        continue;
      }
    }
    const SHORT read = reader.Next();
    if (read < 0) {
      ReportAddFailure(c, d, read, 0);
      reported = true;
      result = 0;
      break;
    }
    if (read == 0) break;
    if (g_hooks.idle) g_hooks.idle();
    if (!SlicesEqualInDocument(records.current, records.previous, c, d)) {
      CopyRecordBody(records.previous, records.current, c);
      ++reached;
      if (g_progress && !g_progress(reached, total)) {
        result = 0;
        break;
      }
    }
    const RowsInUse rows(records.current, c, !reader.Whole());
    BOOL changed = TRUE;
    const int built = BuildMappedRecord(records.current, plan.value, plans.valueCount, TRUE, c, a, b,
                                        sourceImage, image, &changed);
    if (built != 1) {
      ReportBuildFailure(built, a, b);
      reported = true;
      result = 0;
      break;
    }
    if (image[0] == kImageNotConverted) {
      if (!interactive) {
        ++notConverted;
      } else if (!unconvertible.skipAll) {
        int answer = 0;
        {
          PaintingSuspended painting;
          answer = ShowChoiceMessage(IDS_COPY_UNCONVERTIBLE, IDS_COPY_STOP, IDS_COPY_SKIP, IDS_COPY_SKIP_ALL);
        }
        if (answer != kAnswerSkip && answer != kAnswerSkipAll) {
          result = 0;
          break;
        }
        unconvertible.skipAll = answer == kAnswerSkipAll;
        continue;
      } else {
        continue;
      }
    }
    const SHORT status = CallInsertRecord(target->openTable, image + 1);
    if (status == kKeyNotUnique) {
      if (interactive && !duplicates.skipAll) {
        char keys[kKeyValuesRoom + 1] = {};
        FormatKeyValues(target, image, keys, 1);
        int answer = 0;
        {
          PaintingSuspended painting;
          answer = ShowChoiceMessage(IDS_COPY_DUPLICATE_KEY, IDS_COPY_STOP, IDS_COPY_SKIP, IDS_COPY_SKIP_ALL,
                                     keys, targetName);
        }
        if (answer != kAnswerSkip && answer != kAnswerSkipAll) {
          result = 0;
          break;
        }
        duplicates.skipAll = answer == kAnswerSkipAll;
      } else if (!interactive && !duplicates.askedOnce) {
        duplicates.askedOnce = true;
        int answer = 0;
        {
          PaintingSuspended painting;
          answer = ShowMessage(IDS_COPY_DUPLICATES_LEFT_OUT, kMessageOkCancel | kMessageIconExclamation,
                               targetName);
        }
        if (answer != kAnswerOk) {
          result = 0;
          break;
        }
      }
      continue;
    }
    if (status != kEngineOk) {
      ReportAddFailure(a, b, status, IDS_RECORD_ADD_FAILED);
      reported = true;
      result = 0;
      break;
    }
    if (target->recordCount != -1) ++target->recordCount;
    if (plans.memoCount == 0) continue;
    SHORT memoStatus = 0;
    CopyMemoFields(records.current, plan.memo, plans.memoCount, c, target, sourceImage, image, &changed,
                   &memoStatus);
    if (memoStatus != 0) {
      // The record stays, without the values its memo file refused.
      if (memoFailures.skipAll) continue;
      int answer = 0;
      {
        PaintingSuspended painting;
        answer = ShowChoiceMessage(IDS_COPY_MEMO_NOT_WRITTEN, IDS_COPY_STOP, IDS_COPY_SKIP, IDS_COPY_SKIP_ALL,
                                   targetName, static_cast<int>(memoStatus));
      }
      if (answer != kAnswerSkip && answer != kAnswerSkipAll) {
        result = 0;
        break;
      }
      memoFailures.skipAll = answer == kAnswerSkipAll;
      continue;
    }
    if (plans.lateCount == 0) continue;
    const int lateBuilt = BuildMappedRecord(records.current, plan.late, plans.lateCount, TRUE, c, a, b,
                                            sourceImage, image, &changed);
    if (lateBuilt != 1) {
      ReportBuildFailure(lateBuilt, a, b);
      reported = true;
      result = 0;
      break;
    }
    const SHORT lateStatus = CallModifyRecord(target->openTable, image + 1);
    if (lateStatus != 0) {
      ReportAddFailure(a, b, lateStatus, IDS_RECORD_MODIFY_FAILED);
      reported = true;
      result = 0;
      break;
    }
  }
  // The end of the insert writes the records still buffered: its failure loses them.
  const SHORT ended = begun == kEngineOk ? CallEndInsert(target->openTable) : kEngineOk;
  if (ended != kEngineOk && !reported) {
    ReportAddFailure(a, b, ended, IDS_RECORD_ADD_FAILED);
    result = 0;
  }
  if (notConverted > 0) {
    PaintingSuspended painting;
    ShowMessage(IDS_COPY_UNCONVERTED_COUNT, kMessageOk | kMessageIconExclamation,
                static_cast<unsigned long>(notConverted), targetName);
  }
  return result;
}

int PrepareTableFieldOptions(DocumentData* document, WORD tableId) {
  TableDescriptor* t = DocumentTable(document, tableId);
  if (!t) {
    ReportCallerError("PrepareTableFieldOptions", tableId);
    return 0;
  }
  int kept = 1;
  for (WORD i = 0; i < t->fieldCount; ++i) {
    FieldDescriptor& f = t->fields[i];
    f.marks &= static_cast<WORD>(~(kMarkDefaultSerial | kMarkDefaultChanged));
    DefaultValueHead* option = f.defaultValue;
    if (!option || option->kind != kDefaultSerialNumber || !t->openTable) continue;
    SerialNumberData serial{};
    ReadSerialNumberData(option, &serial);
    DWORD sequence = 0;
    const SHORT status = CallWriteSequence(t->openTable, &sequence, f.driverFieldNumber, serial.start,
                                           kSequenceUpper, kSequenceLower, serial.increment, 0);
    if (status != kEngineOk && status != kEngineMissingEntry) kept = 0;
  }
  return kept;
}

CopyContext* SetViewCopyContext(CopyContext* context) {
  CopyContext* previous = g_context;
  g_context = context;
  return previous;
}

CopyContext* GetViewCopyContext() {
  return g_context;
}

void EnterCopyContext(CopyContext* context) {
  DocumentData* d = GetCurrentDocumentData();
  if (!context || !d || context->entered) return;
  context->ownTables = d->tables;
  context->ownTableCount = d->tableCount;
  d->tables = context->tables;
  d->tableCount = context->tableCount;
  context->entered = TRUE;
}

void LeaveCopyContext(CopyContext* context) {
  DocumentData* d = GetCurrentDocumentData();
  if (!context || !d || !context->entered) return;
  d->tables = context->ownTables;
  d->tableCount = context->ownTableCount;
  context->entered = FALSE;
}

namespace {

// The context's record over the copy's tables for the record just copied: only t's slice known.
void TranslateSavedRecord(CopyContext* context, WORD t, const TableDescriptor* target,
                          const BYTE* targetImage) {
  if (!context->recordSize || !context->tables || t < 1 || t > context->tableCount) return;
  auto* record = static_cast<BYTE*>(AllocGlobalBlock(context->recordSize));
  if (!record) return;
  std::memset(record, 0, context->recordSize);
  WORD offset = static_cast<WORD>(1 + 4u * context->tableCount);
  for (WORD i = 1; i <= context->tableCount; ++i) {
    const TableDescriptor& table = context->tables[i - 1];
    if (offset + table.sliceLength > context->recordSize) break;
    if (i == t) {
      record[offset] = kSlicePresent;
      std::memcpy(record + offset + 1, targetImage + 1, target->sliceLength - 1u);
    } else {
      record[offset] = kSliceNotRead;
    }
    offset = static_cast<WORD>(offset + table.sliceLength);
  }
  if (offset < context->recordSize) record[offset] = kSlicePresent;
  context->translatedRecord = record;
}

}  // namespace

SHORT InsertRecordCopy(WORD t, TableDescriptor* source, BYTE* s, BYTE* r, TableDescriptor* target, BYTE* d) {
  const WORD slice = source->sliceLength;
  std::memcpy(d + slice, s + slice, source->recordLength - slice);
  std::memset(d + 1, 0, slice - 1u);
  d[0] = kSlicePresent;
  // The memo references are the source's: blank until the values are written for the new record, so
  // that no record ever names another table's memo.
  for (WORD i = 0; i < target->fieldCount; ++i) {
    const FieldDescriptor& f = target->fields[i];
    if (f.type == kMemoFieldType || f.type == kPictureFieldType) {
      std::memset(d + f.valueOffset, 0, f.valueSize + 1u);
      d[f.valueOffset] = kBlank;
    }
  }
  SHORT status = CallInsertRecord(target->openTable, d + 1);
  if (status != kEngineOk) return status;
  if (target->recordCount != -1) ++target->recordCount;

  CopyContext* context = g_context;
  if (context && context->tableId == t && context->savedRecord && r && !context->translatedRecord &&
      IsSameRecord(context->savedRecord, r, t))
    TranslateSavedRecord(context, t, target, d);

  DocumentData* document = GetCurrentDocumentData();
  const BYTE* sourceSlice = r && document ? GetRecordSlice(r, document, t) : nullptr;
  const BYTE* sourceId = sourceSlice ? sourceSlice + 1 : s + 1;
  const std::vector<DWORD> id = AlignedRecordId(d, target);
  for (WORD i = 0; i < source->fieldCount && i < target->fieldCount; ++i) {
    const FieldDescriptor& from = source->fields[i];
    const FieldDescriptor& to = target->fields[i];
    if (from.type != kMemoFieldType && from.type != kPictureFieldType) continue;
    MemoValue value{};
    if (ReadMemoValue(s + from.valueOffset, sourceId, source, &from, &value) != 0 || !value.handle) continue;
    const auto* data = static_cast<const BYTE*>(GlobalLock(value.handle));
    status = CallWriteMemo(target->openTable, id.data(), to.driverFieldNumber, d + to.valueOffset,
                           value.length, data);
    GlobalUnlock(value.handle);
    GlobalFree(value.handle);
    if (status != kEngineOk) {
      std::memset(d + to.valueOffset, 0, to.valueSize + 1u);
      d[to.valueOffset] = kBlank;
      return status;
    }
  }
  return kEngineOk;
}

SHORT CopyRecordListIntoTable(WORD t) {
  CopyContext* context = g_context;
  ViewState* view = GetCurrentViewState();
  DocumentData* document = GetCurrentDocumentData();
  TableDescriptor* source = DocumentTable(document, t);
  if (!context || !view || !source || !context->tables || t > context->tableCount) return 0;
  TableDescriptor* target = &context->tables[t - 1];
  RecordSetEntry* entry = view->recordSet ? GetRecordSetEntry(view->recordSet, t) : nullptr;
  Hourglass hourglass;
  BYTE* record = AllocEmptyRecord(document, 0);
  if (!record) return kOutOfMemory;
  source->workRecord[0] = kSlicePresent;
  WalkJoinTree(t, 0, &MarkNotRead, record);
  BYTE* slice = GetRecordSlice(record, document, t);
  slice[0] = kSlicePresent;

  const WORD itemLength = static_cast<WORD>(source->sliceLength + 4u * document->tableCount);
  const WORD imageLength = static_cast<WORD>(source->recordLength - 1);
  auto* buffer = static_cast<BYTE*>(GetScratchBuffer());
  const WORD room = buffer ? static_cast<WORD>((GetScratchBufferSize() - 1) / source->recordLength) : 0;
  const WORD batch = std::min<WORD>(kMaxListBatch, room);
  std::vector<BYTE> item(itemLength, 0);
  SHORT status = kEngineOk;
  const DWORD items = entry && entry->recordList ? entry->items : 0;
  for (DWORD n = 1; status == kEngineOk && batch > 0 && n <= items;) {
    // One batch: the items' records read into the scratch buffer, then copied.
    std::vector<std::vector<BYTE>> ids;
    for (WORD k = 0; k < batch && n <= items; ++k, ++n) {
      status = ReadRecordListItem(entry->recordList, n, item.data());
      if (status != kEngineOk) break;
      ids.emplace_back(item.begin() + 1, item.begin() + source->sliceLength);
    }
    WORD read = 0;
    for (const std::vector<BYTE>& one : ids) {
      if (status != kEngineOk) break;
      std::vector<DWORD> id(one.size() / sizeof(DWORD) + 1, 0);
      std::memcpy(id.data(), one.data(), one.size());
      WORD count = 1;
      status =
          CallReadRecord(source->openTable, &count, id.data(), buffer + std::size_t{read} * imageLength, 0);
      if (status == kEngineOk && count == 1) ++read;
    }
    for (WORD k = 0; status == kEngineOk && k < read; ++k) {
      BYTE* image = buffer + std::size_t{k} * imageLength;
      std::memcpy(slice + 1, image, source->sliceLength - 1u);
      if (GetRowMark(record, t) != 0) continue;
      std::memcpy(source->workRecord + 1, image, imageLength);
      status = InsertRecordCopy(t, source, source->workRecord, record, target, target->workRecord);
    }
  }
  if (buffer) ReleaseScratchBuffer();
  source->workRecord[0] = kSliceNoRecord;
  FreeRecord(record);
  return status;
}

int MapFieldsByName(const DocumentData* source, WORD sourceTable, const DocumentData* target,
                    WORD targetTable, std::vector<FieldPair>* entries) {
  std::vector<std::pair<DWORD, DWORD>> pairs;
  if (PairFieldsByName(source, sourceTable, target, targetTable, &pairs) != 0) return kOutOfMemory;
  entries->clear();
  entries->reserve(pairs.size());
  for (const auto& [from, to] : pairs) entries->push_back({kMapEntryUsed, 0, from, to});
  return 0;
}
