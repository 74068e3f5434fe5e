#include "datamgr/finds/findspecialpass.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/finds/findplans.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/finds/findscans.h"
#include "datamgr/finds/passfields.h"
#include "datamgr/finds/runplans.h"
#include "datamgr/records/fieldcallbacks.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/rowmarks.h"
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

// Whether every field the key list refers to is one the table's record image gives: the table's own
// fields, calculated fields and variables (evaluated for the image).
SHORT NoteForeignField(BYTE* reference, ExprContext context) {
  auto* table = reinterpret_cast<WORD*>(context);
  DWORD id = 0;
  std::memcpy(&id, reference + 1, sizeof id);
  const WORD of = FieldTable(id);
  if (of != table[0] && of != kCalcTableId && of != kVariableTableId) table[1] = 1;
  return 0;
}

bool KeysOfTable(const FindSpecialKeyList* keys, WORD tableId) {
  WORD table[2] = {tableId, 0};
  EXPRFINDFLDS(const_cast<FindSpecialKeyList*>(keys), &NoteForeignField,
               reinterpret_cast<ExprContext>(table));
  return table[1] == 0;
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

// Items of a record list read a batch at a time: one read of the list's file for many items, and the
// few items before the current one (a group's first record read again) usually still at hand.
class ItemReader {
 public:
  ItemReader(HGLOBAL list, WORD length)
      : list_(list), length_(length), batch_(std::size_t{kBatch} * length) {}

  SHORT Read(DWORD n, BYTE* out) {
    if (n < first_ || n >= first_ + got_) {
      got_ = 0;
      const SHORT status = ReadRecordListItems(list_, n, kBatch, batch_.data(), length_, &got_);
      if (status != 0) return status;
      if (got_ == 0) return kPastRecordListEnd;
      first_ = n;
    }
    std::memcpy(out, batch_.data() + std::size_t{n - first_} * length_, length_);
    return 0;
  }

 private:
  static constexpr DWORD kBatch = 256;
  HGLOBAL list_;
  WORD length_;
  std::vector<BYTE> batch_;
  DWORD first_ = 0;
  DWORD got_ = 0;
};

// The keys of every record of the table, evaluated in one pass in record order, for a set that
// holds a good part of the table: reading the records in file order in large pieces costs far less
// than reading each by its id in the order of the keys. Only for tables whose record ids are 32-bit
// positions, and only while the keys fit kMostKeyBytes.
class TableKeys {
 public:
  static constexpr DWORD kMostKeyBytes = 64u << 20;

  // Whether the pass over the table is worth it for a set of that many items.
  static bool Suits(const TableDescriptor* t, DWORD items, WORD keyLength) {
    return t->sliceLength == 1 + sizeof(DWORD) && t->recordCount > 0 && t->recordLength > 1 &&
           DWORD{keyLength} + 1u <= kMostKeyBytes / static_cast<DWORD>(t->recordCount) &&
           items >= static_cast<DWORD>(t->recordCount) / 4u;
  }

  // Reads and evaluates every record; 0, or the read's failure (-999 on Cancel).
  SHORT Build(const FindSpecialKeyList* keys, TableDescriptor* t, DocumentData* d, WORD tableId,
              BYTE* image) {
    keyLength_ = EXPRSIZES(keys);
    count_ = static_cast<DWORD>(t->recordCount);
    keys_.assign(std::size_t{count_} * (keyLength_ + 1u), 0);
    const WORD memoryLength = static_cast<WORD>(t->recordLength - 1);
    std::vector<DWORD> positions(kBatch);
    std::vector<BYTE> records(std::size_t{kBatch} * memoryLength);
    image[0] = kSlicePresent;
    // Only the fields the keys read are decoded, when they are all stored fields of the table.
    PassFieldList fields;
    const ReadFieldList* decoded = LimitKeyFields(d, tableId, keys, &fields) ? &fields.list : nullptr;
    for (DWORD first = 1; first <= count_; first += kBatch) {
      WORD count = static_cast<WORD>(std::min<DWORD>(kBatch, count_ - first + 1));
      for (WORD k = 0; k < count; ++k) positions[k] = first + k;
      const SHORT status = CallReadRecords(t->openTable, &count, positions.data(), records.data(), decoded);
      if (status != 0 && status != kScanDone) return status;
      if (StepFindProgress() != 0) return kFindSpecialCancelled;
      for (WORD k = 0; k < count; ++k) {
        const BYTE* record = records.data() + std::size_t{k} * memoryLength;
        DWORD position = 0;
        std::memcpy(&position, record, sizeof position);
        if (position < 1 || position > count_) continue;
        std::memcpy(image + 1, record, memoryLength);
        BYTE* entry = keys_.data() + std::size_t{position - 1} * (keyLength_ + 1u);
        EvaluateKeyList(keys, image, d, tableId, entry + 1);
        entry[0] = 1;
      }
      if (status == kScanDone) break;
    }
    return 0;
  }

  // Whether the pass read the record at the position (or found it gone).
  bool Covers(DWORD position) const { return position >= 1 && position <= count_; }
  // The key of the record at the position, null when it could not be read.
  const BYTE* Key(DWORD position) const {
    if (!Covers(position)) return nullptr;
    const BYTE* entry = keys_.data() + std::size_t{position - 1} * (keyLength_ + 1u);
    return entry[0] != 0 ? entry + 1 : nullptr;
  }

 private:
  static constexpr DWORD kBatch = 2048;
  std::vector<BYTE> keys_;  // per record: 1 when read, then its key
  DWORD count_ = 0;
  WORD keyLength_ = 0;
};

// What the walk over the sorted items keeps between them. The items kept are collected in a buffer
// that spills to the new list's file a block at a time.
struct PassState {
  CollectionBuffer* kept = nullptr;
  DWORD keptItems = 0;
  DWORD found = 0;
  bool counted = false;  // the current group's first record is kept (or, kind 3, the group is done)
  bool havePrevious = false;
  bool readOk = false;

  ~PassState() { FreeCollectionBuffer(kept); }

  SHORT Keep(const BYTE* item, bool count) {
    const SHORT status = AppendCollectedItem(kept, nullptr, item);
    if (status != 0) return status;
    ++keptItems;
    if (count) ++found;
    return 0;
  }

  // The new list, complete: 0 with it, or a status (nothing left behind).
  SHORT Finish(HGLOBAL* list) {
    CollectionBuffer* buffer = kept;
    kept = nullptr;
    return FinishCollection(buffer, list);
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
  ReleaseFetchedMemo();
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
  // A key on a field of another table has no value in the main table's records.
  const WORD kind = step->specialKind;
  if (!IsFindSpecialKind(kind) || !KeysOfTable(step->keys, main)) return kEngineNoTable;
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
  status = CreateCollectionBuffer(0, itemLength, &pass.kept);
  if (status != 0) return status;
  SetFindProgressStage(entry->items, kStageFindingDuplicates);
  ItemReader items(entry->recordList, itemLength);
  TableKeys tableKeys;
  const bool byPosition = TableKeys::Suits(t, entry->items, keyLength);
  if (byPosition) status = tableKeys.Build(step->keys, t, d, main, buffers.current);
  if (status != 0) return status;

  BYTE* item = step->rowBuffer;
  BYTE* composite = step->firstRecord;
  BYTE* slice = GetCurrentRecordSlice(composite, main);
  std::vector<DWORD> id((t->sliceLength + sizeof(DWORD) - 1) / sizeof(DWORD) + 1, 0);
  DWORD runStart = 1;
  for (DWORD i = 1; status == 0 && i <= entry->items;) {
    status = items.Read(i, item);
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
    // A record beyond those the table had when its keys were read is read by itself.
    if (byPosition && tableKeys.Covers(id[0])) {
      const BYTE* key = tableKeys.Key(id[0]);
      pass.readOk = key != nullptr;
      if (!pass.readOk) continue;
      std::memcpy(buffers.currentKey, key, keyLength);
    } else {
      WORD count = 1;
      pass.readOk =
          CallReadRecord(t->openTable, &count, id.data(), buffers.current + 1, 0) == 0 && count == 1;
      if (!pass.readOk) continue;
      EvaluateKeyList(step->keys, buffers.current, d, main, buffers.currentKey);
    }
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

  HGLOBAL kept = nullptr;
  if (status == 0) status = pass.Finish(&kept);
  if (status != 0) return status;
  // The old list goes only now that the new one is complete.
  CloseEngineWorkFile(entry->recordList, 1);
  entry->recordList = kept;
  FreeScanState(static_cast<FindScanState*>(entry->scanState));
  entry->scanState = nullptr;
  entry->flags &= static_cast<WORD>(~kSetEntryOpenList);
  entry->items = pass.keptItems;
  entry->itemsOfSet = pass.keptItems;
  step->found = pass.found;
  return 0;
}
