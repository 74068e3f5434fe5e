#include "datamgr/finds/findscans.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/finds/findstrategies.h"
#include "datamgr/finds/positionsets.h"
#include "datamgr/finds/recordproducers.h"
#include "datamgr/records/fieldcallbacks.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/recordlists.h"
#include "expr/velqexpr.h"
#include "utils/memory.h"
#include "utils/status.h"

namespace {

// The search value of the scans' searches, which deliver all entries in index order.
constexpr BYTE kNoKey[kMaxKeyLength] = {};

SHORT Finish(FindScanState* state) {
  ReleaseScanStateData(state);
  // At its end an uncounted scan's count is what its list received.
  if (state->delivered < 0 && state->resultList != nullptr) {
    if (auto* list = static_cast<RecordList*>(GlobalLock(state->resultList))) {
      state->delivered = static_cast<LONG>(list->engine.count);
      GlobalUnlock(state->resultList);
    }
  }
  return kScanDone;
}

SHORT Fail(FindScanState* state, SHORT status) {
  ReleaseScanStateData(state);
  return status;
}

// Appends the producer's item for the record to the state's result list through the caller's run of
// appends to it. following: nothing but producers and pure checks ran since the run's last append (see
// RecordListRun::AppendFollowing).
SHORT Deliver(FindScanState* state, RecordListRun& run, ScanRowProducer producer, void* context,
              const BYTE* record, bool following = false) {
  BYTE* item = nullptr;
  SHORT status = producer(record, &item, context);
  if (status != 0) return status;
  DWORD n = 0;
  status = following ? run.AppendFollowing(&n, item) : run.Append(&n, item);
  if (status != 0) return status;
  // A scan whose records nobody counted stays uncounted until it ends.
  if (state->delivered >= 0) ++state->delivered;
  return 0;
}

DWORD PositionOf(const BYTE* entry) {
  DWORD position = 0;
  std::memcpy(&position, entry, sizeof position);
  return position;
}

bool Matches(const PositionSetScan* match, const BYTE* record) {
  if (match == nullptr) return true;
  DWORD number = 0;
  std::memcpy(&number, record, sizeof number);
  return TestPositionBit(match, number) != 0;
}

// The largest buffer of up to kScanBufferBytes / length records (halved while memory is short) with
// extra bytes behind it; null when not even one record fits.
BYTE* AllocBatchBuffer(WORD length, WORD extra, WORD* records) {
  WORD n = length == 0 ? 1 : static_cast<WORD>(kScanBufferBytes / length);
  if (n == 0) n = 1;
  for (; n > 0; n /= 2) {
    if (void* block = AllocGlobalBlock(DWORD{n} * length + extra)) {
      *records = n;
      return static_cast<BYTE*>(block);
    }
  }
  return nullptr;
}

// The key of the batch's last record (a record of the table as the search delivered it), kept behind
// it for the next search.
void KeepLastKey(const SearchScanData& s, BYTE* record, BYTE* keyOut) {
  if (s.lastKeys == nullptr) return;
  RecordBufferList one{1, 0, {RecordBufferEntry{record, record, 1, s.recordLength, s.tableId, 0}}};
  ScanValueContext values{GetCurrentDocumentData(), &one, nullptr, 0};
  BYTE* key = nullptr;
  if (EXPREVALS(s.lastKeys, &FetchScanFieldValue, reinterpret_cast<ExprContext>(&values), &key) == 0 &&
      key != nullptr)
    std::memcpy(keyOut, key, EXPRSIZES(s.lastKeys));
  ReleaseFetchedMemo();
}

// Whether index entries a and b of a batch (a record id of 32 bits, the key behind it) hold one key.
bool SameIndexKey(const BYTE* batch, WORD stride, std::size_t a, std::size_t b) {
  if (stride <= sizeof(DWORD)) return false;
  return std::memcmp(batch + a * stride + sizeof(DWORD), batch + b * stride + sizeof(DWORD),
                     stride - sizeof(DWORD)) == 0;
}

SHORT ScanSearch(FindScanState* state, ScanRowProducer producer, void* context, WORD* countLimit,
                 BYTE* buffer) {
  SearchScanData& s = state->search;
  // A driver query, or an index read that keeps its records' keys, delivers into the caller's buffer.
  // Without kept keys an index read goes on from its last entry's key and position, which memory records
  // lack (a run of equal keys would be lost), and a match bitmap needs the entries' record numbers.
  const bool countMode = countLimit != nullptr && *countLimit != 0 && buffer != nullptr &&
                         s.match == nullptr && (s.comparison == kSearchQuery || s.lastKeys != nullptr);
  const WORD keySize = s.lastKeys != nullptr ? EXPRSIZES(s.lastKeys) : 0;
  const WORD stride = s.recordLength;
  RecordListRun run(state->resultList);
  // A count-mode search goes on from the last record's id, an index search from its whole entry.
  WORD kept = stride;
  if (countMode) {
    WORD idSize = 0;
    if (CallRecIdSz(s.table, &idSize) == 0 && idSize != 0 && idSize < stride) kept = idSize;
  }
  for (;;) {
    BYTE* batch = countMode ? buffer : s.buffer;
    WORD count = 0;
    SHORT status = 0;
    if (s.firstCall) {
      s.buffer = AllocBatchBuffer(s.recordLength, keySize, &s.perBuffer);
      if (s.buffer == nullptr) return Fail(state, kOutOfMemory);
      batch = countMode ? buffer : s.buffer;
      count = countMode ? *countLimit : s.perBuffer;
      status = countMode ? CallSearch(s.table, s.handle, kNoKey, s.comparison, &count, batch)
                         : CallSearchIdx(s.table, s.handle, kNoKey, s.comparison, &count, batch);
      s.firstCall = 0;
    } else {
      // The search reads its starting point while it fills the buffer that holds it.
      std::vector<BYTE> last(s.buffer, s.buffer + kept + keySize);
      DWORD position = 0;
      std::memcpy(&position, last.data(), sizeof position);
      // An index entry carries its key behind the position; a record's key is the one kept for it, or
      // without a key list the driver's to find from the position.
      const BYTE* lastKey = keySize != 0 ? last.data() + kept
                            : countMode  ? nullptr
                                         : last.data() + sizeof position;
      count = countMode ? *countLimit : s.perBuffer;
      status =
          countMode
              ? CallSearchNext(s.table, s.handle, kNoKey, lastKey, &position, s.comparison, &count, batch)
              : CallSearchNextIdx(s.table, s.handle, kNoKey, lastKey, &position, s.comparison, &count, batch);
    }
    if (status == kEndOfIndex || (status == 0 && count == 0)) return Finish(state);
    if (status != 0) return Fail(state, status);
    const WORD searched = count;
    // An index read backwards meets equal keys in falling record order: each run of them is delivered
    // the other way round, and a run at the end of a full batch is read again whole by the next search,
    // so that equal keys come in record order as in every other sort.
    const bool backward = !countMode && s.comparison == kSearchBackward;
    WORD usable = count;
    if (backward && count == s.perBuffer) {
      WORD start = static_cast<WORD>(count - 1);
      while (start > 0 && SameIndexKey(batch, stride, start - 1u, start)) --start;
      if (start > 0) usable = start;
    }
    // The batch's last record leads the next search even when the caller's buffer drops it.
    std::vector<BYTE> last(batch + std::size_t{usable - 1u} * stride, batch + std::size_t{usable} * stride);
    WORD delivered = 0;
    if (backward) {
      for (WORD from = 0; from < usable;) {
        WORD to = static_cast<WORD>(from + 1);
        while (to < usable && SameIndexKey(batch, stride, from, to)) ++to;
        for (WORD i = to; i-- > from;) {
          BYTE* record = batch + std::size_t{i} * stride;
          if (!Matches(s.match, record)) continue;
          status = Deliver(state, run, producer, context, record, delivered != 0);
          if (status != 0) return Fail(state, status);
          ++delivered;
        }
        from = to;
      }
      count = 0;
    }
    for (WORD i = 0; i < count;) {
      BYTE* record = batch + std::size_t{i} * stride;
      if (!Matches(s.match, record)) {
        if (countMode) {
          std::memmove(record, record + stride, std::size_t{count - i - 1u} * stride);
          --count;
        } else {
          ++i;
        }
        continue;
      }
      // Between the appends of one batch only the producer runs: the list stays selected.
      status = Deliver(state, run, producer, context, record, delivered != 0);
      if (status != 0) return Fail(state, status);
      ++delivered;
      ++i;
    }
    KeepLastKey(s, last.data(), s.buffer + kept);
    std::memcpy(s.buffer, last.data(), kept);
    if (delivered != 0) {
      if (countLimit != nullptr) *countLimit = searched;
      return kScanMore;
    }
  }
}

SHORT ScanPositions(FindScanState* state, ScanRowProducer producer, void* context, WORD* countLimit) {
  PositionScanData& p = state->positions;
  if (p.positionSet == nullptr) return Finish(state);
  DWORD position = 0;
  const SHORT status = NextPosition(p.positionSet, &position);
  if (status == kNoMorePositions) return Finish(state);
  if (status != 0) return Fail(state, status);
  BYTE record[sizeof(DWORD)];
  std::memcpy(record, &position, sizeof record);
  RecordListRun run(state->resultList);
  const SHORT delivered = Deliver(state, run, producer, context, record);
  if (delivered != 0) return Fail(state, delivered);
  if (countLimit != nullptr) *countLimit = 0;
  return kScanMore;
}

OpenTableHead* OpenTableOf(WORD tableId) {
  TableDescriptor* descriptor = GetTableDescriptor(GetCurrentDocumentData(), tableId);
  return descriptor != nullptr ? descriptor->openTable : nullptr;
}

// Reads entries into the buffer behind the keep entries carried from the batch before.
SHORT ReadSortedBatch(SortedIndexScanData& s, OpenTableHead* table, WORD keep) {
  BYTE* into = s.buffer + std::size_t{keep} * s.entrySize;
  WORD count = static_cast<WORD>(s.capacity - keep);
  SHORT status = 0;
  if (s.firstCall) {
    status = CallSearchIdx(table, s.indexNumber, kNoKey, s.searchMode, &count, into);
    s.firstCall = 0;
  } else {
    // The spare slot holds the last entry read, where the index reading goes on.
    DWORD position = 0;
    std::memcpy(&position, s.spare, sizeof position);
    status = CallSearchNextIdx(table, s.indexNumber, kNoKey, s.spare + sizeof position, &position,
                               s.searchMode, &count, into);
  }
  if (status == kEndOfIndex) count = 0, status = 0;
  if (status != 0) return status;
  if (count != 0) std::memcpy(s.spare, into + std::size_t{count - 1u} * s.entrySize, s.entrySize);
  // A driver may bring fewer entries than asked before its end: only an empty read ends the index.
  s.atEnd = count == 0;
  s.read = static_cast<WORD>(keep + count);
  s.position = 0;
  return 0;
}

// Hands the sort the entries of one run with the table's record read for the remaining keys. A run
// longer than a batch (open) is read again from its first entry by searches for its key, piece by
// piece into the batch buffer, in index order whichever way the scan goes.
struct RunProducer {
  SortedIndexScanData* scan = nullptr;
  OpenTableHead* table = nullptr;
  WORD next = 0;
  WORD end = 0;
  ScanValueContext values{};
  std::vector<BYTE> key;
  bool open = false;
  bool wholeRecords = false;        // the sort's items are the table's records, not the entries
  bool searched = false;            // open: the first search for the run's key was made
  bool pieceEnds = false;           // open: the last piece met another key or was empty
  BYTE runKey[kMaxKeyLength] = {};  // open: the key of the run
  std::vector<BYTE> firstEntry;     // open: the run's first entry in index order
  // The records read ahead for the entries the run takes next, in the order they are taken.
  std::vector<DWORD> ahead;
  std::vector<BYTE> records;
  WORD capacity = 0;
  WORD cached = 0;
  WORD served = 0;
};

// Reads the next piece of an open run into the batch buffer; its last entry goes to the spare slot,
// where the next piece goes on. 0, or a driver failure.
SHORT ReadRunPiece(RunProducer* run) {
  SortedIndexScanData& s = *run->scan;
  WORD count = s.capacity;
  SHORT status = 0;
  if (!run->searched) {
    status = CallSearchIdx(run->table, s.indexNumber, run->runKey, searchmode::kEqual, &count, s.buffer);
    run->searched = true;
  } else {
    DWORD position = 0;
    std::memcpy(&position, s.spare, sizeof position);
    status = CallSearchNextIdx(run->table, s.indexNumber, run->runKey, s.spare + sizeof position, &position,
                               searchmode::kEqual, &count, s.buffer);
  }
  if (status == kEndOfIndex) count = 0, status = 0;
  if (status != 0) return status;
  const WORD keyBytes = static_cast<WORD>(s.entrySize - s.recordIdSize);
  // A driver that hands more than the key's entries ends the run at the first other key.
  WORD same = 0;
  while (same < count &&
         std::memcmp(s.buffer + std::size_t{same} * s.entrySize + s.recordIdSize, run->runKey, keyBytes) == 0)
    ++same;
  if (same != 0) {
    if (run->firstEntry.empty()) run->firstEntry.assign(s.buffer, s.buffer + s.entrySize);
    std::memcpy(s.spare, s.buffer + std::size_t{same - 1u} * s.entrySize, s.entrySize);
  }
  run->pieceEnds = same < count || count == 0;
  run->next = 0;
  run->end = same;
  return 0;
}

bool TakesEntry(const SortedIndexScanData& s, WORD at) {
  const auto* matches = static_cast<const PositionSetScan*>(s.positionSet);
  return matches == nullptr || matches->head.kind != kScanPositionSet ||
         Matches(matches, s.buffer + std::size_t{at} * s.entrySize);
}

// Reads the table's record of the entry just taken into the scan's table buffer. The records of the
// entries the run takes next are read with it in one call; *gone: the entry's record is no more.
SHORT ReadRunRecord(RunProducer* run, const BYTE* entry, bool backward, bool* gone) {
  SortedIndexScanData& s = *run->scan;
  const WORD length = run->table->memoryRecordLength;
  *gone = false;
  if (run->served >= run->cached) {
    if (run->records.empty()) {
      run->capacity =
          static_cast<WORD>(std::clamp<unsigned>(kScanBufferBytes / std::max<WORD>(length, 1), 1, 512));
      run->records.assign(std::size_t{run->capacity} * length, 0);
    }
    run->ahead.assign(1, PositionOf(entry));
    if (backward) {
      for (WORD i = run->end; i-- > run->next && run->ahead.size() < run->capacity;)
        if (TakesEntry(s, i)) run->ahead.push_back(PositionOf(s.buffer + std::size_t{i} * s.entrySize));
    } else {
      for (WORD i = run->next; i < run->end && run->ahead.size() < run->capacity; ++i)
        if (TakesEntry(s, i)) run->ahead.push_back(PositionOf(s.buffer + std::size_t{i} * s.entrySize));
    }
    WORD count = static_cast<WORD>(run->ahead.size());
    const SHORT status = CallReadRecords(run->table, &count, run->ahead.data(), run->records.data());
    if (status != 0) return status;
    run->cached = count;
    run->served = 0;
  }
  const BYTE* next = run->records.data() + std::size_t{run->served} * length;
  if (run->served >= run->cached || PositionOf(next) != PositionOf(entry)) {
    *gone = true;
    return 0;
  }
  std::memcpy(s.tableBuffer, next, length);
  ++run->served;
  return 0;
}

SHORT ProduceRunEntry(void* argument, const BYTE** key, const BYTE** record) {
  auto* run = static_cast<RunProducer*>(argument);
  SortedIndexScanData& s = *run->scan;
  // A read over a find's matches passes over the records it did not find. Read backwards, a run of
  // equal keys is taken from its end, so that equal sort keys keep record order.
  const bool backward = s.searchMode == kSearchBackward && !run->open;
  BYTE* entry = nullptr;
  for (bool gone = true; gone;) {
    for (;;) {
      for (; run->next < run->end; backward ? --run->end : ++run->next)
        if (TakesEntry(s, backward ? static_cast<WORD>(run->end - 1) : run->next)) break;
      if (run->next < run->end) break;
      if (!run->open || (run->searched && run->pieceEnds)) return 1;
      const SHORT status = ReadRunPiece(run);
      if (status != 0) return status;
    }
    entry = s.buffer + std::size_t{backward ? --run->end : run->next++} * s.entrySize;
    gone = false;
    if (s.remainingKeys == nullptr && !run->wholeRecords) break;
    // A record gone since the index was read is passed over.
    SHORT status = ReadRunRecord(run, entry, backward, &gone);
    if (status == 0 && !gone && s.joinPairs != nullptr && s.joinPairs->count != 0)
      status = ReadJoinedRecords(s.buffers, s.joinPairs, s.tableId);
    if (status != 0) return status;
  }
  if (s.remainingKeys != nullptr) {
    BYTE* built = nullptr;
    const SHORT status =
        EXPREVALS(s.remainingKeys, &FetchScanFieldValue, reinterpret_cast<ExprContext>(&run->values), &built);
    ReleaseFetchedMemo();
    if (status != 0) return status;
    std::memcpy(run->key.data(), built, run->key.size());
  }
  *key = run->key.data();
  *record = run->wholeRecords ? s.tableBuffer : entry;
  return 0;
}

// The end of the run of equal index keys that starts at the entry.
WORD RunEnd(const SortedIndexScanData& s, WORD from) {
  const BYTE* first = s.buffer + std::size_t{from} * s.entrySize + s.recordIdSize;
  const WORD keyBytes = static_cast<WORD>(s.entrySize - s.recordIdSize);
  WORD end = static_cast<WORD>(from + 1);
  while (end < s.read &&
         std::memcmp(s.buffer + std::size_t{end} * s.entrySize + s.recordIdSize, first, keyBytes) == 0)
    ++end;
  return end;
}

// Delivers a run that needs no sort (one entry, or no other keys) in record order.
SHORT DeliverRunInOrder(FindScanState* state, OpenTableHead* table, WORD end, ScanRowProducer producer,
                        void* context, DWORD* delivered) {
  SortedIndexScanData& s = state->sorted;
  const auto* matches = static_cast<const PositionSetScan*>(s.positionSet);
  const bool filter = matches != nullptr && matches->head.kind == kScanPositionSet;
  const bool backward = s.searchMode == kSearchBackward;
  RecordListRun run(state->resultList);
  for (WORD i = s.position; i < end; ++i) {
    const BYTE* entry = s.buffer + std::size_t{backward ? end - 1u - (i - s.position) : i} * s.entrySize;
    if (filter && !Matches(matches, entry)) continue;
    DWORD position = 0;
    std::memcpy(&position, entry, sizeof position);
    WORD one = 1;
    SHORT status = CallReadRecord(table, &one, &position, s.tableBuffer, 0);
    if (status == 0) status = Deliver(state, run, producer, context, s.tableBuffer);
    if (status != 0) return status;
    ++*delivered;
  }
  return 0;
}

// Sorts the run from the entry at s.position (to end, or the whole key's entries when open) by the
// remaining keys and delivers its records; *delivered counts them.
SHORT SortRun(FindScanState* state, OpenTableHead* table, WORD end, bool open, ScanRowProducer producer,
              void* context, DWORD* delivered) {
  SortedIndexScanData& s = state->sorted;
  if (!open && (end - s.position == 1 || s.remainingKeys == nullptr))
    return DeliverRunInOrder(state, table, end, producer, context, delivered);
  RunProducer run;
  run.scan = &s;
  run.table = table;
  run.next = s.position;
  run.end = end;
  run.values = {GetCurrentDocumentData(), s.buffers, nullptr, 0};
  run.open = open;
  if (open) {
    const BYTE* entryKey = s.buffer + std::size_t{s.position} * s.entrySize + s.recordIdSize;
    std::memcpy(run.runKey, entryKey, std::min<std::size_t>(s.entrySize - s.recordIdSize, kMaxKeyLength));
    run.next = run.end = 0;
  }
  const WORD keyLength = s.remainingKeys != nullptr ? EXPRSIZES(s.remainingKeys) : 0;
  run.key.assign(keyLength + 1u, 0);
  // The records read for their keys are sorted whole where they fit, so that none is read twice.
  const WORD recordLength = table->memoryRecordLength;
  run.wholeRecords = recordLength >= sizeof(DWORD) && std::uint32_t{keyLength} + recordLength < 0xFFFF;
  const WORD itemLength = run.wholeRecords ? recordLength : s.entrySize;
  HGLOBAL sorted = nullptr;
  SHORT status = SortIntoTempIndex(&ProduceRunEntry, &run, keyLength, itemLength, &sorted, s.remainingKeys);
  if (status != 0) return status;
  std::vector<BYTE> item(itemLength);
  RecordListRun appends(state->resultList);
  for (DWORD n = 1;; ++n) {
    status = ReadRecordListItem(sorted, n, item.data());
    if (status == kPastRecordListEnd) {
      status = 0;
      break;
    }
    // The producer takes the table's record, as every other scan hands it over.
    const BYTE* record = item.data();
    if (status == 0 && !run.wholeRecords) {
      DWORD position = 0;
      std::memcpy(&position, item.data(), sizeof position);
      WORD one = 1;
      status = CallReadRecord(table, &one, &position, s.tableBuffer, 0);
      record = s.tableBuffer;
    }
    if (status == 0) status = Deliver(state, appends, producer, context, record);
    if (status != 0) break;
    ++*delivered;
  }
  CloseEngineWorkFile(sorted, 1);
  if (status != 0 || !open) return status;
  // The index reading goes on beyond the run: after its last entry, backwards before its first.
  if (s.searchMode == kSearchBackward && !run.firstEntry.empty())
    std::memcpy(s.spare, run.firstEntry.data(), s.entrySize);
  s.read = s.position = 0;
  s.atEnd = run.firstEntry.empty() ? 1 : 0;
  return 0;
}

SHORT ScanSortedIndex(FindScanState* state, ScanRowProducer producer, void* context) {
  SortedIndexScanData& s = state->sorted;
  OpenTableHead* table = OpenTableOf(s.tableId);
  if (table == nullptr) return Fail(state, kEngineNoTable);
  if (s.buffer == nullptr) {
    SHORT status = CallRecIdSz(table, &s.recordIdSize);
    if (status != 0) return Fail(state, status);
    if (s.recordIdSize < sizeof(DWORD)) s.recordIdSize = sizeof(DWORD);
    // An index entry is the record id with the key behind it, the record length of an index read.
    if (s.entrySize == 0) s.entrySize = s.recordLength;
    if (s.entrySize < s.recordIdSize) s.entrySize = s.recordIdSize;
    // One entry less than fits, for the spare slot behind the batch.
    const WORD limit = s.capacity;
    s.buffer = AllocBatchBuffer(s.entrySize, s.entrySize, &s.capacity);
    if (s.buffer == nullptr) return Fail(state, kOutOfMemory);
    if (s.capacity > 1) --s.capacity;
    if (limit != 0 && limit < s.capacity) s.capacity = limit;
    s.spare = s.buffer + std::size_t{s.capacity} * s.entrySize;
    s.firstCall = 1;
    WORD one = 1;
    if (s.buffers == nullptr) status = NewRecordBufferList(&s.buffers);
    if (status == 0) status = AddRecordBuffer(&s.buffers, s.tableId, &one);
    if (status == 0 && s.joinPairs != nullptr && s.joinPairs->count != 0)
      status = PrepareJoinPairBuffers(&s.buffers, s.joinPairs);
    if (status == 0) status = SelectBufferRow(s.buffers, s.tableId, 0);
    if (status == 0) status = ReadSortedBatch(s, table, 0);
    if (status != 0) return Fail(state, status);
    s.tableBuffer = FindRecordBufferEntry(s.buffers, s.tableId);
  }
  // Runs until one delivers a record (a run of a find's matches may hold none).
  for (DWORD delivered = 0; delivered == 0;) {
    if (s.position >= s.read) {
      if (s.atEnd) return Finish(state);
      const SHORT status = ReadSortedBatch(s, table, 0);
      if (status != 0) return Fail(state, status);
      if (s.read == 0) return Finish(state);
    }
    const WORD end = RunEnd(s, s.position);
    const bool open = end == s.read && !s.atEnd;
    if (open && s.position > 0) {
      // The run may go on in the next batch: carry it to the front and read behind it.
      const WORD keep = static_cast<WORD>(s.read - s.position);
      std::memmove(s.buffer, s.buffer + std::size_t{s.position} * s.entrySize,
                   std::size_t{keep} * s.entrySize);
      const SHORT status = ReadSortedBatch(s, table, keep);
      if (status != 0) return Fail(state, status);
      continue;
    }
    const SHORT status = SortRun(state, table, end, open, producer, context, &delivered);
    if (status != 0) return Fail(state, status);
    if (!open) s.position = end;
  }
  // The call after the last records finishes, as in the other kinds: a list reading on takes an
  // ended scan for one that brought nothing.
  return kScanMore;
}

}  // namespace

FindScanState* NewFindScanState() {
  auto* state = static_cast<FindScanState*>(AllocGlobalBlock(sizeof(FindScanState)));
  if (state == nullptr) return nullptr;
  std::memset(state, 0, sizeof *state);
  state->kind = kScanStateNew;
  return state;
}

void FreeScanWorkBlock(void* positionSet) {
  if (positionSet == nullptr) return;
  auto* head = static_cast<ScanHead*>(positionSet);
  if (head->kind == kScanDriverIndex) {
    auto* pass = static_cast<DriverIndexScan*>(positionSet);
    if (pass->indexNumber != 0 && head->table != nullptr) CallDeleteIndex(head->table, pass->indexNumber);
  }
  FreeTableScan(positionSet);
}

void ReleaseScanStateData(FindScanState* state) {
  if (state == nullptr) return;
  switch (state->kind) {
    case kScanStatePositions: {
      // A B-tree set of a find on another driver's table lives in the condition set's temporary file.
      const auto* head = static_cast<const ScanHead*>(state->positions.positionSet);
      const bool tree = head != nullptr && head->kind == kScanTempIndex;
      FreeScanWorkBlock(state->positions.positionSet);
      if (tree && state->positions.conditions != nullptr)
        ReleaseFindTempIndexFile(state->positions.conditions);
      break;
    }
    case kScanStateSearch: {
      SearchScanData& s = state->search;
      FreeGlobalBlock(s.buffer);
      if (s.comparison == kSearchQuery && s.table != nullptr) CallDeleteIndex(s.table, s.handle);
      if (s.lastKeys != nullptr) EXPRDELS(s.lastKeys);
      if (s.match != nullptr) FreeTableScan(s.match);
      break;
    }
    case kScanStateSortedIndex: {
      SortedIndexScanData& s = state->sorted;
      FreeGlobalBlock(s.buffer);
      FreeScanWorkBlock(s.positionSet);
      if (s.remainingKeys != nullptr) EXPRDELS(s.remainingKeys);
      FreeRecordBufferList(s.buffers);
      if (s.joinPairs != nullptr) FreeJoinPairList(s.joinPairs);
      break;
    }
    default:
      break;
  }
  std::memset(&state->search, 0, sizeof(FindScanState) - offsetof(FindScanState, search));
  state->kind = kScanStateFinished;
}

void FreeScanState(FindScanState* state) {
  if (state == nullptr) return;
  ReleaseScanStateData(state);
  FreeGlobalBlock(state);
}

SHORT ScanRecordsForFind(FindScanState* state, ScanRowProducer producer, void* context, WORD* countLimit,
                         BYTE* buffer) {
  if (state == nullptr) return kScanDone;
  switch (state->kind) {
    case kScanStatePositions:
      return ScanPositions(state, producer, context, countLimit);
    case kScanStateSearch:
      return ScanSearch(state, producer, context, countLimit, buffer);
    case kScanStateSortedIndex:
      return ScanSortedIndex(state, producer, context);
    case kScanStateFinished:
      return kScanDone;
    default:
      return kScanMore;
  }
}
