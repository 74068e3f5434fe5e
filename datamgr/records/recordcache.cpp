#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordset.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/viewstate.h"
#include "kernel/file.h"
#include "kernel/memory.h"
#include "utils/dosfile.h"
#include "utils/submem.h"

namespace {

const TableDescriptor* gKeyTable = nullptr;
RowReaderProc gRowReader = nullptr;
JoinKeyCompareProc gJoinKeyCompare = nullptr;

TableCursor* Cursors() {
  ViewState* state = GetCurrentViewState();
  return state ? state->cursors : nullptr;
}

WORD CursorCount() {
  ViewState* state = GetCurrentViewState();
  return state && state->cursors ? state->cursorCount : 0;
}

void UnlinkBlock(TableCursor* c, RowValueBlock* block) {
  if (IsValueBlock(block->newer)) {
    block->newer->older = block->older;
  } else {
    c->newestValueBlock = block->older;
  }
  if (IsValueBlock(block->older)) {
    block->older->newer = block->newer;
  } else {
    c->oldestValueBlock = block->newer;
  }
  block->newer = ValueBlockEnd();
  block->older = ValueBlockEnd();
}

// Links a block that stands in no list at the newest or at the oldest end.
void PushBlock(TableCursor* c, RowValueBlock* block, bool newest) {
  RowValueBlock*& end = newest ? c->newestValueBlock : c->oldestValueBlock;
  RowValueBlock*& otherEnd = newest ? c->oldestValueBlock : c->newestValueBlock;
  (newest ? block->newer : block->older) = ValueBlockEnd();
  (newest ? block->older : block->newer) = end;
  if (IsValueBlock(end)) (newest ? end->newer : end->older) = block;
  end = block;
  if (!IsValueBlock(otherEnd)) otherEnd = block;
}

void PushNewestBlock(TableCursor* c, RowValueBlock* block) {
  PushBlock(c, block, true);
}

void TouchBlock(TableCursor* c, RowValueBlock* block) {
  if (c->newestValueBlock == block) return;
  UnlinkBlock(c, block);
  PushNewestBlock(c, block);
}

// FNV-1a over a record image: a read-back that does not give what was written is no read-back.
DWORD ImageDigest(const BYTE* image, UINT length) {
  DWORD h = 2166136261u;
  for (UINT i = 0; i < length; ++i) h = (h ^ image[i]) * 16777619u;
  return h;
}

// Gives the row its values in the newest block: its own block, its file slot read
// back, or (for a write, or through the row reader) values from outside. Null when none can be had:
// the row then holds no values.
// How a reader takes a row's values: as the row holds them (some fields, for one field's sake),
// whole for a field the image lacks, or whole for any other reader.
enum class ValuesFor { Write, Field, MissingField, Whole };

// Reads the row's record whole into its image again: a reader of whole records asks later batches
// for whole records too.
bool ReadWholeValues(TableCursor* c, CursorRow* row, BYTE* image, ValuesFor use) {
  if (!gRowReader || !gRowReader(c->tableId, GetRowSlice(row), image)) return false;
  if (use == ValuesFor::Whole) c->wholeRecords = TRUE;
  return true;
}

RowValueBlock* MakeValuesPresent(TableCursor* c, CursorRow* row, ValuesFor use) {
  const bool whole = use == ValuesFor::Whole || use == ValuesFor::MissingField;
  RowValueBlock* block = row->values;
  if (block) {
    TouchBlock(c, block);
    if (!whole || GetValueImage(block)[0] != kSliceSomeFields ||
        ReadWholeValues(c, row, GetValueImage(block), use))
      return block;
    // Never serve the fields the image lacks.
    FreeValueBlock(c, block);
    row->values = nullptr;
    row->valueState = kRowValuesNone;
    return nullptr;
  }
  block = TakeValueBlock(c);
  if (!block) return nullptr;
  block->owner = row;
  row->values = block;
  BYTE* image = GetValueImage(block);
  bool present = use == ValuesFor::Write;
  if (!present && row->valueState == kRowValuesSpilled) {
    present = ReloadRowValues(c, block) != 0;
    if (present && whole && image[0] == kSliceSomeFields) present = ReadWholeValues(c, row, image, use);
  }
  if (!present && gRowReader) present = gRowReader(c->tableId, GetRowSlice(row), image) != 0;
  if (!present) {
    // Never serve what the block held for its last row.
    FreeValueBlock(c, block);
    row->values = nullptr;
    row->valueState = kRowValuesNone;
    return nullptr;
  }
  row->valueState = kRowValuesInBlock;
  return block;
}

// Calculated values may name a record whose row went: the cache is emptied. One holding no table yet
// (a walk that shows no calculated field) is empty already, so a prune of every few dozen rows
// costs no new pool then.
void ForgetCalcValues() {
  const ViewState* state = GetCurrentViewState();
  if (state && state->calcPool && !state->calcTree) return;
  ResetCalcValueCache();
}

void ReKeyRow(TableCursor* c, CursorRow* row, const BYTE* newSlice) {
  const WORD idLength = c->table->sliceLength - 1;
  RemoveKeyedRow(c, row);
  const BYTE* newId = newSlice + 1;
  // A row cached under the new key stood for the record before its key was given away.
  if (CursorRow* stale = FindKeyedRow(c, newId)) RemoveCachedRow(stale, c->tableId, FALSE);
  std::memcpy(GetRowRecordId(row), newId, idLength);
  InsertKeyedRow(c, row, nullptr);
}

}  // namespace

// --- The hash of record ids -----------------------------------------------------------------------

struct RowKeyTable {
  CursorRow** buckets;
  DWORD bucketCount;  // a power of two
  DWORD count;
};

namespace {

constexpr DWORD kFirstKeyBuckets = 256;

DWORD IdHash(const BYTE* id, WORD length) {
  if (length == 4) {
    // A record number: consecutive numbers fall into consecutive buckets.
    return static_cast<DWORD>(id[0] | (id[1] << 8) | (id[2] << 16)) | (static_cast<DWORD>(id[3]) << 24);
  }
  DWORD h = 2166136261u;
  for (WORD i = 0; i < length; ++i) h = (h ^ id[i]) * 16777619u;
  return h;
}

WORD IdLength(const TableCursor* c) {
  return c->table->sliceLength ? static_cast<WORD>(c->table->sliceLength - 1) : WORD{0};
}

CursorRow** BucketOf(const TableCursor* c, const BYTE* id) {
  const RowKeyTable* k = c->keyTable;
  return &k->buckets[IdHash(id, IdLength(c)) & (k->bucketCount - 1)];
}

CursorRow** NewBuckets(const TableCursor* c, DWORD count) {
  const SubmemPoolEntry* entry = GetSubmemPoolEntry(c->pool);
  if (!entry) return nullptr;
  const std::size_t size =
      count * sizeof(CursorRow*);  // NOLINT(bugprone-sizeof-expression): an array of links
  return static_cast<CursorRow**>(MemAllocPtr(entry->pool, size, MEM_ZEROINIT));
}

// Doubles the buckets once they hold more rows than buckets; without memory the chains grow instead.
void GrowKeyBuckets(TableCursor* c) {
  RowKeyTable* k = c->keyTable;
  if (k->count <= k->bucketCount) return;
  CursorRow** buckets = NewBuckets(c, k->bucketCount * 2);
  if (!buckets) return;
  CursorRow** old = k->buckets;
  const DWORD oldCount = k->bucketCount;
  k->buckets = buckets;
  k->bucketCount *= 2;
  for (DWORD i = 0; i < oldCount; ++i) {
    for (CursorRow* row = old[i]; row;) {
      CursorRow* next = row->right;
      CursorRow** bucket = BucketOf(c, GetRowRecordId(row));
      row->right = *bucket;
      *bucket = row;
      row = next;
    }
  }
  MemFreePtr(old);
}

}  // namespace

int CreateRowKeyTable(TableCursor* c) {
  if (!c || !c->pool) return 0;
  auto* k = static_cast<RowKeyTable*>(AllocSubmem(GMEM_ZEROINIT, sizeof(RowKeyTable), c->pool));
  if (!k) return 0;
  k->buckets = NewBuckets(c, kFirstKeyBuckets);
  if (!k->buckets) {
    FreeSubmem(k);
    return 0;
  }
  k->bucketCount = kFirstKeyBuckets;
  c->keyTable = k;
  return 1;
}

namespace {

// A free row left under its last record's id holds no record.
CursorRow* FindInBucket(CursorRow* first, const BYTE* recordId, WORD length) {
  for (CursorRow* row = first; row; row = row->right) {
    if (SameKeyBytes(GetRowRecordId(row), recordId, length) && GetRowSlice(row)[0] != kSliceRetired)
      return row;
  }
  return nullptr;
}

void UnlinkFromBucket(CursorRow** bucket, CursorRow* row) {
  for (CursorRow** link = bucket; *link; link = &(*link)->right) {
    if (*link == row) {
      *link = row->right;
      row->right = nullptr;
      return;
    }
  }
}

}  // namespace

int KeyTakenRow(TableCursor* c, CursorRow* row, const BYTE* id, CursorRow** existing) {
  RowKeyTable* k = c->keyTable;
  if (!k) return 0;
  const WORD length = IdLength(c);
  CursorRow** bucket = BucketOf(c, id);
  if (CursorRow* held = FindInBucket(*bucket, id, length)) {
    *existing = held;
    return 0;
  }
  BYTE* slice = GetRowSlice(row);
  if (slice[0] == kSliceRetired) {
    UnlinkFromBucket(BucketOf(c, slice + 1), row);
  } else {
    ++k->count;
  }
  slice[0] = kSlicePresent;
  CopyKeyBytes(slice + 1, id, length);
  row->right = *bucket;
  *bucket = row;
  if (k->count > k->bucketCount) GrowKeyBuckets(c);
  return 1;
}

void UnkeyTakenRow(TableCursor* c, CursorRow* row) {
  BYTE* slice = GetRowSlice(row);
  if (slice[0] != kSliceRetired || !c->keyTable) return;
  UnlinkFromBucket(BucketOf(c, slice + 1), row);
  --c->keyTable->count;
  slice[0] = kSliceNoRecord;
}

CursorRow* FindKeyedRow(TableCursor* c, const BYTE* recordId) {
  if (!c || !c->keyTable || !recordId) return nullptr;
  return FindInBucket(*BucketOf(c, recordId), recordId, IdLength(c));
}

int InsertKeyedRow(TableCursor* c, CursorRow* row, CursorRow** existing) {
  if (!c || !c->keyTable || !row) return 0;
  const BYTE* id = GetRowRecordId(row);
  // One bucket look-up finds a row holding the id already or takes the new one.
  CursorRow** bucket = BucketOf(c, id);
  if (CursorRow* held = FindInBucket(*bucket, id, IdLength(c))) {
    if (existing) *existing = held;
    return 0;
  }
  row->right = *bucket;
  *bucket = row;
  ++c->keyTable->count;
  GrowKeyBuckets(c);
  return 1;
}

void RemoveKeyedRow(TableCursor* c, CursorRow* row) {
  if (!c || !c->keyTable || !row) return;
  CursorRow** bucket = BucketOf(c, GetRowRecordId(row));
  for (const CursorRow* held = *bucket; held; held = held->right) {
    if (held == row) {
      UnlinkFromBucket(bucket, row);
      --c->keyTable->count;
      return;
    }
  }
}

RowReaderProc SetRowReader(RowReaderProc reader) {
  RowReaderProc previous = gRowReader;
  gRowReader = reader;
  return previous;
}

JoinKeyCompareProc SetJoinKeyCompare(JoinKeyCompareProc compare) {
  JoinKeyCompareProc previous = gJoinKeyCompare;
  gJoinKeyCompare = compare;
  return previous;
}

void SetRowKeyTable(const TableDescriptor* table) {
  gKeyTable = table;
}

SHORT CompareRowKey(const BYTE* recordId, const CursorRow* row) {
  const WORD length = gKeyTable && gKeyTable->sliceLength ? gKeyTable->sliceLength - 1 : 0;
  const BYTE* other = GetRowSlice(row) + 1;
  // Record ids are a few bytes: a plain loop beats a call.
  for (WORD i = 0; i < length; ++i) {
    if (recordId[i] != other[i]) return static_cast<SHORT>(recordId[i] < other[i] ? -1 : 1);
  }
  return 0;
}

void TouchValueBlock(TableCursor* c, RowValueBlock* block) {
  if (c && IsValueBlock(block)) TouchBlock(c, block);
}

void FreeValueBlock(TableCursor* c, RowValueBlock* block) {
  if (!c || !IsValueBlock(block)) return;
  UnlinkBlock(c, block);
  block->owner = nullptr;
  block->older = c->freeValueBlocks;
  c->freeValueBlocks = block;
}

namespace {

// A spill file that lost rows of a run holds values no row may trust: it goes, and every row
// spilled to it reads its record from its table again.
void DropSpillFile(TableCursor* c) {
  for (CursorRow* row = c->newestRow; IsRealRow(row); row = row->older) {
    if (row->valueState == kRowValuesSpilled) row->valueState = kRowValuesNone;
  }
  const UINT capacity = c->spillRun.capacity;
  FreeSpillRowRun(&c->spillRun);
  c->spillRun.capacity = capacity;
  _lclose(c->tempFile);
  DosDelete(c->tempFileName);
  c->tempFile = HFILE_ERROR;
  c->tempFileName[0] = '\0';
}

}  // namespace

int EvictRowValues(TableCursor* c, RowValueBlock* block) {
  CursorRow* row = IsValueBlock(block) ? block->owner : nullptr;
  if (!c || !row) return 1;
  if (row->valueState == kRowValuesRetired) {
    // A free row's image stands for no record: nothing to keep.
    row->values = nullptr;
    row->valueState = kRowValuesNone;
    block->owner = nullptr;
    return 1;
  }
  const UINT length = c->table->recordLength;
  if (c->tempFile == HFILE_ERROR) c->tempFile = CreateRowSpillFile(length, c->tempFileName);
  const bool written =
      c->tempFile != HFILE_ERROR &&
      WriteSpillRowToRun(c->tempFile, &c->spillRun, row->fileSlot, GetValueImage(block), length);
  if (!written && c->tempFile != HFILE_ERROR) DropSpillFile(c);
  // Unwritten values are lost to the cache: the row is read again from its table when next needed.
  row->valueState = written ? kRowValuesSpilled : kRowValuesNone;
  if (written) row->slotDigest = ImageDigest(GetValueImage(block), length);
  row->values = nullptr;
  block->owner = nullptr;
  return written ? 1 : 0;
}

namespace {

RowValueBlock* TakeBlock(TableCursor* c) {
  RowValueBlock* block = c->freeValueBlocks;
  if (IsValueBlock(block)) {
    c->freeValueBlocks = block->older;
  } else {
    block = c->oldestValueBlock;
    if (!IsValueBlock(block)) return nullptr;
    EvictRowValues(c, block);
    UnlinkBlock(c, block);
  }
  block->owner = nullptr;
  PushNewestBlock(c, block);
  return block;
}

}  // namespace

RowValueBlock* TakeValueBlock(TableCursor* c) {
  if (!c) return nullptr;
  return TakeBlock(c);
}

RowValueBlock* TakeRowValueBlock(TableCursor* c, RowValueBlock* kept) {
  if (!kept) return TakeBlock(c);
  TouchBlock(c, kept);
  kept->owner = nullptr;
  return kept;
}

int ReloadRowValues(TableCursor* c, RowValueBlock* block) {
  CursorRow* row = IsValueBlock(block) ? block->owner : nullptr;
  if (!c || !row || c->tempFile == HFILE_ERROR) return 0;
  const UINT length = c->table->recordLength;
  BYTE* image = GetValueImage(block);
  return ReadSpillRowFromRun(c->tempFile, &c->spillRun, row->fileSlot, image, length) &&
                 ImageDigest(image, length) == row->slotDigest
             ? 1
             : 0;
}

namespace {

CursorRow* FindRowOf(TableCursor* c, WORD tableId, const BYTE* slice) {
  const WORD sliceLength = c->table->sliceLength;
  CursorRow* current = c->currentRow;
  if (IsRealRow(current) && current != c->editRow) {
    // The cursor's own table: the comparison of slices without looking the table up again.
    const BYTE* held = GetRowSlice(current);
    const bool same = tableId != c->tableId ? SlicesEqual(slice, held, tableId) != 0
                      : slice[0] == kSlicePresent
                          ? SameKeyBytes(slice, held, sliceLength)
                          : (slice[0] == kSliceNoRecord || slice[0] == kSlicePendingNew) &&
                                (held[0] == kSliceNoRecord || held[0] == kSlicePendingNew);
    if (same) return current;
  }
  if (slice[0] != kSlicePresent) return nullptr;
  // Stepping and placing a batch ask mostly for a neighbour of the current row or for the row taken
  // last: those answer before the hash, which holds the same rows.
  const auto holds = [&](CursorRow* row) {
    if (!IsRealRow(row) || row == c->editRow) return false;
    return SameKeyBytes(GetRowSlice(row), slice, sliceLength);
  };
  if (IsRealRow(current)) {
    if (holds(current->next)) return current->next;
    if (holds(current->previous)) return current->previous;
  }
  if (holds(c->newestRow)) return c->newestRow;
  return c->keyTable ? FindInBucket(*BucketOf(c, slice + 1), slice + 1, IdLength(c)) : nullptr;
}

}  // namespace

CursorRow* FindCachedRow(TableCursor* c, WORD tableId, const BYTE* slice) {
  return c && slice ? FindRowOf(c, tableId, slice) : nullptr;
}

int AccessRowCache(const BYTE* slice, WORD tableId, BYTE* buffer, WORD operation) {
  ViewState* state = GetCurrentViewState();
  // Every field read of a step comes here: the cursor from the state at hand, not looked up again.
  if (!state || !state->cursors || tableId < 1 || tableId > state->cursorCount || !buffer) return 0;
  TableCursor* c = &state->cursors[tableId - 1];
  CursorRow* row = slice ? FindRowOf(c, tableId, slice) : nullptr;
  if (!row) return 0;
  const ValuesFor use = operation == kRowCacheWrite         ? ValuesFor::Write
                        : operation == kRowCacheReadSome    ? ValuesFor::Field
                        : operation == kRowCacheReadMissing ? ValuesFor::MissingField
                                                            : ValuesFor::Whole;
  RowValueBlock* block = MakeValuesPresent(c, row, use);
  if (!block) return 0;
  if (row->useCount < 0 || (row->useCount == 0 && !state->directRead)) {
    ReportCallerError("AccessRowCache", tableId);
    if (tableId == state->mainTable) AddRowUse(row, tableId, 1);
  }
  BYTE* image = GetValueImage(block);
  const WORD length = c->table->recordLength;
  switch (operation) {
    case kRowCacheRead:
    case kRowCacheReadSome:
    case kRowCacheReadMissing:
      std::memcpy(buffer, image, length);
      return 1;
    case kRowCacheCompare:
      return std::memcmp(buffer, image, length) == 0 ? 1 : 0;
    case kRowCacheWrite:
      break;
    default:
      return 0;
  }
  std::memcpy(image, buffer, length);
  ResetChildLinks(Cursors(), row, tableId);
  const WORD sliceLength = c->table->sliceLength;
  // The image begins with its record's slice: a changed record id (a key edited) moves the row.
  if (sliceLength > 1 && buffer[0] == kSlicePresent &&
      std::memcmp(buffer + 1, GetRowRecordId(row), sliceLength - 1u) != 0) {
    if (c->table->typeId == 8 && row == c->topLast && tableId == state->mainTable) {
      if (!c->rekeyedSlices) {
        c->rekeyedSlices =
            static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(2u * sliceLength), c->pool));
      }
      if (c->rekeyedSlices) {
        std::memcpy(c->rekeyedSlices, buffer, sliceLength);
        std::memcpy(c->rekeyedSlices + sliceLength, GetRowSlice(row), sliceLength);
      }
    }
    ReKeyRow(c, row, buffer);
  }
  return 1;
}

namespace {

// The row's block joins the run of free rows' blocks at the oldest end, unless it stands there already
// (in a walk the rows go oldest first), so that a block is taken from a free row before any values in
// use are evicted.
void RetireValueBlock(TableCursor* c, RowValueBlock* block) {
  const RowValueBlock* older = block->older;
  if (IsValueBlock(older) && !(older->owner && older->owner->valueState == kRowValuesRetired)) {
    UnlinkBlock(c, block);
    PushBlock(c, block, false);
  }
}

void ReleaseRow(TableCursor* c, CursorRow* row) {
  if (row->values) {
    RetireValueBlock(c, row->values);
    row->valueState = kRowValuesRetired;
  } else {
    row->valueState = kRowValuesNone;
  }
  BYTE* slice = GetRowSlice(row);
  if (slice[0] == kSlicePresent) slice[0] = kSliceRetired;
  if (IsRealRow(row->newer)) {
    row->newer->older = row->older;
  } else if (c->newestRow == row) {
    c->newestRow = row->older;
  }
  if (IsRealRow(row->older)) row->older->newer = row->newer;
  row->newer = RowLinkEnd();
  row->older = RowLinkEnd();
  row->left = c->freeRows;
  c->freeRows = row;
  if (c->currentRow == row) c->currentRow = RowLinkUnknown();
}

}  // namespace

void FreeCachedRow(TableCursor* c, CursorRow* row) {
  ReleaseRow(c, row);
}

void RemoveCachedRow(CursorRow* row, WORD tableId, BOOL flag) {
  TableCursor* c = GetTableCursor(tableId);
  if (!c || !IsRealRow(row) || row == c->editRow) {
    ReportCallerError("RemoveCachedRow", tableId);
    return;
  }
  if (row->useCount < 0) {
    ReportCallerError("RemoveCachedRow", tableId);
  } else if (row->useCount > 0) {
    AddRowUse(row, tableId, static_cast<SHORT>(-row->useCount));
  }
  UnlinkCachedRow(row, Cursors(), tableId, flag);
  FreeCachedRow(c, row);
  ForgetCalcValues();
}

void DropCachedRow(const BYTE* record, WORD tableId) {
  TableCursor* c = GetTableCursor(tableId);
  if (!c || !record) return;
  CursorRow* row = FindCachedRow(c, tableId, GetCurrentRecordSlice(const_cast<BYTE*>(record), tableId));
  if (row) RemoveCachedRow(row, tableId, FALSE);
}

void UnlinkCachedRow(CursorRow* row, TableCursor* cursors, WORD tableId, BOOL flag) {
  if (!IsRealRow(row) || !cursors || tableId < 1 || tableId > CursorCount()) return;
  auto kept = [flag](CursorRow* link) { return flag && link == RowLinkEnd() ? RowLinkUnknown() : link; };
  CursorRow* previous = row->previous;
  CursorRow* next = row->next;
  if (IsRealRow(previous)) previous->next = kept(next);
  if (IsRealRow(next)) next->previous = kept(previous);
  row->previous = RowLinkUnknown();
  row->next = RowLinkUnknown();
  row->position = kRowPositionUnknown;
  CursorRow* before = IsRealRow(previous) ? previous : RowLinkUnknown();
  CursorRow* after = IsRealRow(next) ? next : RowLinkUnknown();
  TableCursor* c = &cursors[tableId - 1];
  if (c->parent) {
    TableCursor* parent = &cursors[c->parent - 1];
    for (CursorRow* p = parent->newestRow; IsRealRow(p); p = p->older) {
      if (!p->childLinks) continue;
      ChildRowLinks& links = p->childLinks[c->childIndex];
      if (links.first == row) links.first = after;
      if (links.last == row) links.last = before;
    }
  } else {
    if (c->topFirst == row) c->topFirst = after;
    if (c->topLast == row) c->topLast = before;
  }
}

namespace {

// A row of a pruned list that is no longer needed for its record becomes the gap after the row kept
// before it.
void MakeGapRow(TableCursor* c, CursorRow* row) {
  if (GetRowSlice(row)[0] == kSlicePresent) {
    RemoveKeyedRow(c, row);
    row->left = nullptr;
  }
  if (row->values) {
    FreeValueBlock(c, row->values);
    row->values = nullptr;
  }
  row->valueState = kRowValuesNone;
  BYTE* slice = GetRowSlice(row);
  slice[0] = kSliceNoRecord;
  std::memset(slice + 1, 0, c->table->sliceLength - 1u);
  row->position = kRowPositionUnknown;
  for (WORD i = 0; i < c->children; ++i) row->childLinks[i] = {RowLinkUnknown(), RowLinkUnknown()};
  if (c->currentRow == row) c->currentRow = RowLinkUnknown();
}

}  // namespace

void PruneChildRowList(TableCursor* block, CursorRow** first, CursorRow** last, WORD tableId) {
  if (!block || !first || !last || tableId < 1 || tableId > CursorCount()) return;
  TableCursor* c = &block[tableId - 1];
  CursorRow* row = *first;
  if (!IsRealRow(row)) return;
  row = FirstRowOfRun(row, TRUE);
  const CursorRow* startLink = row->previous;
  CursorRow* kept = nullptr;  // the last row kept so far
  CursorRow* gap = nullptr;   // the gap waiting after it
  bool dropped = false;       // rows went since the last kept row (or the start)
  bool removed = false;       // a record's row went: calculated values may have named it
  CursorRow* newFirst = nullptr;
  CursorRow* endLink = RowLinkUnknown();
  while (IsRealRow(row)) {
    CursorRow* next = row->next;
    if (!IsRealRow(next)) endLink = next;
    const bool inUse = row->useCount != 0 && !IsGapRow(row);
    if (inUse) {
      if (!kept) {
        newFirst = row;
        row->previous = dropped ? RowLinkUnknown() : const_cast<CursorRow*>(startLink);
      } else if (dropped) {
        kept->next = gap;
        gap->previous = kept;
        gap->next = row;
        row->previous = gap;
      } else {
        kept->next = row;
        row->previous = kept;
      }
      kept = row;
      gap = nullptr;
      dropped = false;
    } else {
      removed = removed || !IsGapRow(row);
      if (kept && !gap) {
        if (!IsGapRow(row)) MakeGapRow(c, row);
        gap = row;
      } else {
        ReleaseRow(c, row);
      }
      dropped = true;
    }
    row = next;
  }
  // A gap after the last kept row stands between nothing.
  if (gap) ReleaseRow(c, gap);
  if (removed) ForgetCalcValues();
  if (kept) kept->next = dropped ? RowLinkUnknown() : endLink;
  *first = newFirst ? newFirst : RowLinkUnknown();
  *last = kept ? kept : RowLinkUnknown();
  // Another parent row (the edit row takes a cached row's pairs) may still name a row that went: a taken
  // row always has an older one (the edit row is the oldest), a freed one none.
  if (c->parent && IsRealRow(c->newestRow)) {
    auto went = [c](const CursorRow* r) {
      return IsRealRow(r) && r != c->editRow && r->older == RowLinkEnd();
    };
    for (CursorRow* p = block[c->parent - 1].newestRow; IsRealRow(p); p = p->older) {
      if (!p->childLinks) continue;
      ChildRowLinks& links = p->childLinks[c->childIndex];
      if (&links.first != first && (went(links.first) || went(links.last))) {
        links = {RowLinkUnknown(), RowLinkUnknown()};
      }
    }
  }
}

void CompactCursorRows(RecordSet* set, TableCursor* cursor, WORD tableId) {
  (void)set;
  const ViewState* state = GetCurrentViewState();
  if (!cursor || !state || !state->cursors || cursor != &state->cursors[tableId - 1]) return;
  PruneChildRowList(state->cursors, &cursor->topFirst, &cursor->topLast, tableId);
}

void ResetChildLinkEntry(TableCursor* cursors, CursorRow* row, WORD childTableId) {
  if (!cursors || !row || !row->childLinks || childTableId < 1 || childTableId > CursorCount()) return;
  row->childLinks[cursors[childTableId - 1].childIndex] = {RowLinkUnknown(), RowLinkUnknown()};
}

void ResetChildLinks(TableCursor* cursors, CursorRow* row, WORD tableId) {
  const WORD n = CursorCount();
  if (!cursors || !row) return;
  for (WORD s = 1; s <= n; ++s) {
    if (s != tableId && cursors[s - 1].parent == tableId) ResetChildLinkEntry(cursors, row, s);
  }
}

void ResetEditRowChildLinks(WORD tableId, WORD childTableId) {
  TableCursor* c = GetTableCursor(tableId);
  if (c && c->editRowHoldsSlice && c->editRow) ResetChildLinkEntry(Cursors(), c->editRow, childTableId);
}

void ReleaseEditRow(WORD tableId) {
  TableCursor* c = GetTableCursor(tableId);
  if (!c) return;
  if (c->editRowHoldsSlice && c->children && c->editRow) ResetChildLinks(Cursors(), c->editRow, tableId);
  c->editRowHoldsSlice = 0;
}

void LoadEditRow(WORD tableId, const BYTE* slice) {
  TableCursor* c = GetTableCursor(tableId);
  if (!c || !c->editRow || !slice) return;
  if (c->editRowHoldsSlice) ReleaseEditRow(tableId);
  c->editRowHoldsSlice = 1;
  CursorRow* edit = c->editRow;
  BYTE* own = GetRowSlice(edit);
  const WORD sliceLength = c->table->sliceLength;
  own[0] = slice[0];
  CursorRow* cached = nullptr;
  if (slice[0] == kSlicePresent) {
    if (sliceLength > 1) std::memcpy(own + 1, slice + 1, sliceLength - 1u);
    cached = FindCachedRow(c, tableId, slice);
  } else if (sliceLength > 1) {
    std::memset(own + 1, 0, sliceLength - 1u);
  }
  if (cached) {
    edit->position = cached->position;
    if (c->children) std::memcpy(edit->childLinks, cached->childLinks, c->children * sizeof(ChildRowLinks));
  } else {
    edit->position = kRowPositionUnknown;
    for (WORD i = 0; i < c->children; ++i) edit->childLinks[i] = {RowLinkUnknown(), RowLinkUnknown()};
  }
}

namespace {

int DropUnusedChild(CursorRow* row, WORD /*one*/, void* data) {
  const WORD table = *static_cast<const WORD*>(data);
  if (row->useCount > 0) AddRowUse(row, table, static_cast<SHORT>(-row->useCount));
  if (row->useCount == 0) RemoveCachedRow(row, table, FALSE);
  return 1;
}

void DropChildRows(WORD parentTableId, const BYTE* image, WORD childTableId, bool withNoRecord) {
  TableCursor* a = GetTableCursor(parentTableId);
  TableCursor* cc = GetTableCursor(childTableId);
  if (!a || !cc || cc->parent != parentTableId) return;
  const WORD index = cc->childIndex;
  auto drop = [&](CursorRow* p) {
    ChildRowLinks& links = p->childLinks[index];
    WORD child = childTableId;
    ForEachCachedRow(&links.first, DropUnusedChild, &child);
    links = {RowLinkUnknown(), RowLinkUnknown()};
  };
  auto matches = [&](CursorRow* p) {
    CursorRow* first = p->childLinks[index].first;
    if (!IsRealRow(first)) return false;
    if (IsGapRow(first) && !withNoRecord) return false;
    RowValueBlock* block = MakeValuesPresent(cc, first, ValuesFor::Whole);
    return block && gJoinKeyCompare &&
           gJoinKeyCompare(parentTableId, image, childTableId, GetValueImage(block));
  };
  // The edit row stands in the age list too; it matches only while it carries the pending slice.
  for (CursorRow* p = a->newestRow; IsRealRow(p);) {
    CursorRow* older = p->older;
    if (p->childLinks && (p != a->editRow || a->editRowHoldsSlice) && (p == a->editRow || matches(p)))
      drop(p);
    p = older;
  }
}

}  // namespace

void ResetChildListsForKey(WORD parentTableId, const BYTE* image, WORD childTableId) {
  DropChildRows(parentTableId, image, childTableId, false);
}

void ResetChildListsForKeyAll(WORD parentTableId, const BYTE* image, WORD childTableId) {
  DropChildRows(parentTableId, image, childTableId, true);
}

LONG CountRowsBetween(const BYTE* from, const BYTE* to, WORD tableId) {
  ViewState* state = GetCurrentViewState();
  if (!state || !from || !to) return -1;
  if (IsFindMode(state)) {
    const std::size_t at = 1 + std::size_t{4} * (tableId - 1u);
    const auto p = static_cast<SHORT>(from[at] | (from[at + 1] << 8));
    const auto q = static_cast<SHORT>(to[at] | (to[at + 1] << 8));
    return LONG{q} - LONG{p};
  }
  TableCursor* c = GetTableCursor(tableId);
  if (!c) return -1;
  const BYTE* p = GetCurrentRecordSlice(const_cast<BYTE*>(from), tableId);
  const BYTE* q = GetCurrentRecordSlice(const_cast<BYTE*>(to), tableId);
  if (!p || !q) return -1;
  CursorRow* row = p[0] == kSlicePendingNew ? c->topLast : FindCachedRow(c, tableId, p);
  if (!IsRealRow(row)) return -1;
  c->currentRow = row;
  const bool toPending = q[0] == kSlicePendingNew;
  SetRowKeyTable(c->table);
  LONG count = 0;
  for (; IsRealRow(row); row = row->next) {
    if (!toPending && CompareRowKey(q + 1, row) == 0) return count;
    ++count;
  }
  return toPending ? count : -1;
}
