// Record lists, temporary sort indexes and the collection buffer.
#include "datamgr/records/recordlists.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "datamgr/builtin/keysorter.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/enginestatus.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/records/recordset.h"
#include "expr/velqexpr.h"
#include "heap.h"
#include "kernel/memory.h"
#include "utils/memory.h"

namespace {

// The sorter's size hint: it spills beyond what memory holds, so more keys are fine.
constexpr DWORD kExpectedSortKeys = 50000;
constexpr WORD kLargestCollectionBuffer = 32766;
constexpr WORD kSmallestCollectionBuffer = 510;

ScanStateRelease g_scanStateRelease = nullptr;

SHORT OpenErrorStatus(UINT dosError) {
  return dosError == kDosTooManyOpenFiles ? kTooManyOpenFiles : kTempFileOpenFailed;
}

SHORT CreateErrorStatus(UINT dosError) {
  return dosError == kDosAccessDenied ? kEngineNoPermission : OpenErrorStatus(dosError);
}

BOOL WriteBytes(HFILE file, const void* bytes, DWORD count) {
  return count == 0 || _hwrite(file, bytes, static_cast<LONG>(count)) == static_cast<LONG>(count);
}

BOOL SeekTo(HFILE file, std::uint64_t offset) {
  return offset <= 0x7FFFFFFF &&
         _llseek(file, static_cast<LONG>(offset), FILE_BEGIN) == static_cast<LONG>(offset);
}

void CloseAndDelete(HFILE* file, const TempFilePath& path) {
  if (*file >= 0) _lclose(*file);
  *file = HFILE_ERROR;
  if (path.fullPath[0] != 0) DosDelete(path.fullPath);
}

// Appends to a list's file are gathered in a block of about this size and written together.
constexpr DWORD kPendingBytes = 32768;

WORD PendingCapacity(const EngineRecordList& e) {
  return static_cast<WORD>(std::clamp<DWORD>(kPendingBytes / std::max<WORD>(e.itemLength, 1), 1, 0xFFFF));
}

void FreePendingItems(EngineRecordList& e) {
  if (e.pending != nullptr) FreeGlobalBlock(e.pending);
  e.pending = nullptr;
  e.pendingItems = 0;
}

// Enters the list's open file in the table of open files as a record-list file: 0 or the slot's error.
SHORT EnterListFile(HGLOBAL handle, RecordList* list) {
  const SHORT slot = AllocWorkFileSlot();
  if (slot < 0) return slot;
  OpenFileSlot* s = GetFileSlot(slot);
  s->kind = kSlotRecordList;
  s->inUse = 0;
  s->owner = list;
  s->handleWord = &list->engine.file;
  s->memoryHandle = handle;
  return kEngineOk;
}

bool HoldsList(SHORT slot, HGLOBAL handle) {
  const OpenFileSlot* s = GetFileSlot(slot);
  return s != nullptr && s->lastUse != 0 && s->kind == kSlotRecordList && s->memoryHandle == handle;
}

// The entry found last: a list appended or read item after item is found there again without a walk
// through the table. A list has one entry at most, so the hint finds the entry the walk would.
SHORT g_listSlotHint = -1;

// The entry of the table of open files that holds the list, -1 none.
SHORT FindListSlot(HGLOBAL handle) {
  if (HoldsList(g_listSlotHint, handle)) return g_listSlotHint;
  const SHORT slot = FindRecordListSlot(handle);
  if (slot >= 0) g_listSlotHint = slot;
  return slot;
}

// A list made here but not handed out: its file and its record go.
void DiscardNewList(HGLOBAL handle, RecordList* list) {
  const SHORT slot = FindListSlot(handle);
  if (slot >= 0) std::memset(GetFileSlot(slot), 0, sizeof(OpenFileSlot));
  CloseAndDelete(&list->engine.file, list->filePath);
  if (list->engine.memory != nullptr) FreeGlobalBlock(list->engine.memory);
  FreePendingItems(list->engine);
  if (GetCurrentRecordList() == handle) SetCurrentRecordList(nullptr);
  UnlockAndFreeGlobal(handle);
}

// The engine closes a list's file to make room; the list keeps its name and opens it on next selection.
SHORT CloseListFile(void* /*owner*/, HGLOBAL handle) {
  auto* list = static_cast<RecordList*>(GlobalLock(handle));
  if (list == nullptr) return kRecordListCloseFailed;
  if (WritePendingListItems(&list->engine) != kEngineOk ||
      (list->engine.file >= 0 && _lclose(list->engine.file) != 0)) {
    GlobalUnlock(handle);
    return kRecordListCloseFailed;
  }
  list->engine.file = HFILE_ERROR;
  GlobalUnlock(handle);
  return kEngineOk;
}

// Makes the list current when its file holds an entry of the table of open files (touched as used).
bool SelectBySlot(HGLOBAL handle) {
  const SHORT slot = FindListSlot(handle);
  if (slot < 0) return false;
  TouchFileSlot(slot);
  SetCurrentRecordList(handle);
  return true;
}

// SelectRecordList with the list's record locked by the caller. A list in memory has no file entry.
SHORT SelectLockedList(HGLOBAL handle, RecordList* list) {
  if (list->engine.memory == nullptr) {
    if (SelectBySlot(handle)) return kEngineOk;
    if (list->engine.file < 0) {
      char name[kDosMaxPath] = {};
      if (list->opened == 1) {
        std::memcpy(name, list->filePath.fullPath, sizeof name);
      } else if (list->engine.unique == 0 || MakeTempFileName("VLQ", list->engine.unique, name) == 0) {
        return kTempFileOpenFailed;
      }
      // Exclusive as when it was made: the file is this program's alone.
      const HFILE file = _lopen(name, OF_READWRITE | OF_SHARE_EXCLUSIVE);
      if (file == HFILE_ERROR) return OpenErrorStatus(GetLastDosError());
      list->engine.file = file;
      if (list->opened != 1) {
        std::memcpy(list->filePath.fullPath, name, sizeof name);
        list->opened = 1;
      }
    }
    const SHORT status = EnterListFile(handle, list);
    if (status != kEngineOk) {
      _lclose(list->engine.file);
      list->engine.file = HFILE_ERROR;
      return status;
    }
  }
  SetCurrentRecordList(handle);
  return kEngineOk;
}

// The ends of a sort: the engine's key sorter, or, without a key, the records straight to the file.
struct SortSink {
  KeySorter* sorter = nullptr;
  HFILE file = HFILE_ERROR;
  WORD recordLength = 0;
  DWORD count = 0;
  std::vector<BYTE> pending;

  SHORT Start(WORD keyLength, const ExprList* keys) {
    if (keyLength == 0) {
      pending.reserve(kLargestCollectionBuffer);
      return kEngineOk;
    }
    if (keys != nullptr && keys->count > 0)
      return StartKeySorter(file, keyLength, static_cast<WORD>(keyLength + recordLength), kExpectedSortKeys,
                            keys, -1, &sorter, nullptr);
    return StartByteKeySorter(file, keyLength, recordLength, kExpectedSortKeys, &sorter);
  }
  SHORT Add(const BYTE* key, const BYTE* record) {
    if (sorter != nullptr) return AddSorterKey(sorter, key, record);
    pending.insert(pending.end(), record, record + recordLength);
    ++count;
    return pending.size() >= kLargestCollectionBuffer ? Flush() : kEngineOk;
  }
  SHORT Flush() {
    const BOOL ok = WriteBytes(file, pending.data(), static_cast<DWORD>(pending.size()));
    pending.clear();
    return ok ? kEngineOk : kTempFileWriteFailed;
  }
  SHORT Finish() {
    if (sorter == nullptr) return Flush();
    SHORT status = FinishKeySorter(sorter);
    if (status != kEngineOk) return status;
    WORD length = 0;
    TakeSorterResult(sorter, &count, &length);
    sorter = nullptr;
    return kEngineOk;
  }
  ~SortSink() { FreeKeySorter(sorter); }
};

}  // namespace

SHORT AllocLockedGlobal(HGLOBAL* handle, void** pointer, DWORD size) {
  *handle = nullptr;
  *pointer = nullptr;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (h == nullptr) return kOutOfMemory;
  void* p = GlobalLock(h);
  if (p == nullptr) {
    GlobalFree(h);
    return kOutOfMemory;
  }
  *handle = h;
  *pointer = p;
  return kEngineOk;
}

SHORT UnlockAndFreeGlobal(HGLOBAL handle) {
  if (handle != nullptr) {
    GlobalUnlock(handle);
    GlobalFree(handle);
  }
  return kEngineOk;
}

SHORT CreateUniqueTempFile(HFILE* handle, WORD* unique, TempFilePath* path) {
  *handle = HFILE_ERROR;
  char name[kDosMaxPath] = {};
  const UINT number = MakeTempFileName("VLQ", 0, name);
  if (number == 0) return CreateErrorStatus(GetLastDosError());
  const HFILE file = _lopen(name, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  if (file == HFILE_ERROR) {
    const UINT error = GetLastDosError();
    DosDelete(name);
    return CreateErrorStatus(error);
  }
  *handle = file;
  *unique = static_cast<WORD>(number);
  std::memcpy(path->fullPath, name, sizeof path->fullPath);
  path->fullPath[sizeof path->fullPath - 1] = 0;
  return kEngineOk;
}

HGLOBAL CreateEmptyRecordList(WORD recordLength) {
  ExprList* keys = nullptr;
  if (EXPRCREATES(&keys) != 0) return nullptr;
  HGLOBAL list = nullptr;
  const SHORT status = SortIntoTempIndex([](void*, const BYTE**, const BYTE**) -> SHORT { return 1; },
                                         nullptr, 0, recordLength, &list, keys);
  EXPRDELS(keys);
  return status == kEngineOk ? list : nullptr;
}

SHORT SelectRecordList(HGLOBAL handle) {
  if (SelectBySlot(handle)) return kEngineOk;
  auto* list = static_cast<RecordList*>(GlobalLock(handle));
  if (list == nullptr) return kOutOfMemory;
  const SHORT status = SelectLockedList(handle, list);
  GlobalUnlock(handle);
  return status;
}

RecordListRun::RecordListRun(HGLOBAL list) : handle_(list) {}

RecordListRun::~RecordListRun() {
  End();
}

void RecordListRun::End() {
  if (list_ != nullptr) GlobalUnlock(handle_);
  list_ = nullptr;
  selected_ = false;
}

SHORT RecordListRun::Append(DWORD* n, const BYTE* record) {
  selected_ = false;
  if (list_ == nullptr) {
    list_ = static_cast<RecordList*>(GlobalLock(handle_));
    if (list_ == nullptr) return kOutOfMemory;
    pendingCapacity_ = PendingCapacity(list_->engine);
  }
  const SHORT status = SelectLockedList(handle_, list_);
  if (status != kEngineOk) return status;
  return Place(n, record);
}

SHORT RecordListRun::AppendFollowingOutOfLine(DWORD* n, const BYTE* record) {
  // A file closed to make room has lost its entry: the list is selected again, which opens it.
  if (!selected_ || (list_->engine.memory == nullptr && list_->engine.file < 0)) return Append(n, record);
  selected_ = false;
  return Place(n, record);
}

SHORT RecordListRun::Place(DWORD* n, const BYTE* record) {
  RecordList* list = list_;
  EngineRecordList& e = list->engine;
  if (e.memory != nullptr && e.count < list->capacity) {
    std::memcpy(e.memory + std::size_t{e.count} * e.itemLength, record, e.recordLength);
    *n = ++e.count;
    selected_ = true;
    return kEngineOk;
  }
  SHORT status = kEngineOk;
  if (e.memory != nullptr) {
    // The block moves to the file whole; should that fail, the items stay where they are.
    HFILE file = HFILE_ERROR;
    WORD unique = 0;
    TempFilePath path{};
    status = CreateUniqueTempFile(&file, &unique, &path);
    if (status == kEngineOk && !WriteBytes(file, e.memory, e.count * DWORD{e.itemLength})) {
      CloseAndDelete(&file, path);
      status = kTempFileWriteFailed;
    }
    if (status != kEngineOk) return status;
    FreeGlobalBlock(e.memory);
    e.memory = nullptr;
    e.file = file;
    e.unique = unique;
    list->filePath = path;
    list->opened = 1;
    list->capacity = 0;
    // Without a slot the file is closed and opened again by the next selection.
    if (EnterListFile(handle_, list) != kEngineOk) {
      _lclose(e.file);
      e.file = HFILE_ERROR;
      status = SelectLockedList(handle_, list);
      if (status != kEngineOk) return status;
    }
  }
  const WORD capacity = pendingCapacity_;
  if (e.pending == nullptr && capacity > 1)
    e.pending = static_cast<BYTE*>(AllocGlobalBlock(DWORD{capacity} * e.itemLength));
  if (e.pending == nullptr) {
    // Without a block to gather in, the item goes to the file at once.
    if (!SeekTo(e.file, std::uint64_t{e.count} * e.itemLength) || !WriteBytes(e.file, record, e.recordLength))
      return kTempFileWriteFailed;
  } else {
    BYTE* item = e.pending + std::size_t{e.pendingItems} * e.itemLength;
    std::memcpy(item, record, e.recordLength);
    if (e.itemLength > e.recordLength) std::memset(item + e.recordLength, 0, e.itemLength - e.recordLength);
    ++e.pendingItems;
  }
  *n = ++e.count;
  status = e.pendingItems >= capacity ? WritePendingListItems(&e) : kEngineOk;
  if (status != kEngineOk) {
    // The item is not in the list: the others gathered stay for the next attempt.
    --e.pendingItems;
    --e.count;
    return status;
  }
  selected_ = true;
  return kEngineOk;
}

SHORT AppendRecordListItem(HGLOBAL handle, DWORD* n, const BYTE* record) {
  RecordListRun run(handle);
  return run.Append(n, record);
}

SHORT SortIntoTempIndex(RecordProducer producer, void* argument, WORD keyLength, WORD recordLength,
                        HGLOBAL* out, const ExprList* keys) {
  *out = nullptr;
  if (std::uint32_t{keyLength} + recordLength > 0xFFFF) return kSorterKeyTooLong;
  HGLOBAL handle = nullptr;
  void* block = nullptr;
  SHORT status = AllocLockedGlobal(&handle, &block, sizeof(RecordList));
  if (status != kEngineOk) return status;
  auto* list = static_cast<RecordList*>(block);
  list->engine.file = HFILE_ERROR;
  status = CreateUniqueTempFile(&list->engine.file, &list->engine.unique, &list->filePath);
  if (status != kEngineOk) {
    UnlockAndFreeGlobal(handle);
    return status;
  }
  list->opened = 1;
  {
    SortSink sink;
    sink.file = list->engine.file;
    sink.recordLength = recordLength;
    status = sink.Start(keyLength, keys);
    while (status == kEngineOk) {
      const BYTE* key = nullptr;
      const BYTE* record = nullptr;
      const SHORT produced = producer(argument, &key, &record);
      if (produced > 0) break;
      status = produced < 0 ? produced : sink.Add(key, record);
    }
    if (status == kEngineOk) status = sink.Finish();
    list->engine.count = sink.count;
  }
  if (status == kEngineOk) status = EnterListFile(handle, list);
  if (status != kEngineOk) {
    DiscardNewList(handle, list);
    return status;
  }
  list->engine.memory = nullptr;
  list->engine.keyLength = 0;
  list->engine.itemLength = recordLength;
  list->engine.recordLength = recordLength;
  SetCurrentRecordList(handle);
  GlobalUnlock(handle);
  *out = handle;
  return kEngineOk;
}

SHORT CreateCollectionBuffer(WORD keyLength, WORD recordLength, CollectionBuffer** out) {
  *out = nullptr;
  const DWORD itemLength = DWORD{keyLength} + recordLength;
  if (itemLength > 0xFFFF) return kSorterKeyTooLong;
  auto* b = static_cast<CollectionBuffer*>(AllocGlobalBlock(sizeof(CollectionBuffer)));
  if (b == nullptr) return kOutOfMemory;
  // Halving from 32766 keeps each size two below a power of two; the smallest still holds one item.
  DWORD size = kLargestCollectionBuffer;
  const DWORD smallest = itemLength > kSmallestCollectionBuffer ? itemLength : kSmallestCollectionBuffer;
  if (size < smallest) size = smallest;
  for (; size >= smallest && b->buffer == nullptr; size = (size + 2) / 2 - 2) {
    b->buffer = static_cast<BYTE*>(AllocGlobalBlock(size));
    if (b->buffer != nullptr) b->bufferSize = static_cast<WORD>(size);
  }
  if (b->buffer == nullptr) {
    FreeGlobalBlock(b);
    return kOutOfMemory;
  }
  b->itemLength = static_cast<WORD>(itemLength);
  b->capacity = itemLength == 0 ? 0xFFFF : static_cast<WORD>(b->bufferSize / itemLength);
  b->keyLength = keyLength;
  b->recordLength = recordLength;
  b->file = HFILE_ERROR;
  *out = b;
  return kEngineOk;
}

SHORT AppendCollectedItem(CollectionBuffer* b, const BYTE* key, const BYTE* record) {
  if (b->items == b->capacity) {
    if (b->file < 0) {
      const SHORT status = CreateUniqueTempFile(&b->file, &b->unique, &b->filePath);
      if (status != kEngineOk) return status;
    }
    if (!WriteBytes(b->file, b->buffer, b->items * DWORD{b->itemLength})) return kTempFileWriteFailed;
    ++b->blocksWritten;
    b->items = 0;
  }
  BYTE* item = b->buffer + std::size_t{b->items} * b->itemLength;
  std::memcpy(item, record, b->recordLength);
  if (b->keyLength > 0) std::memcpy(item + b->recordLength, key, b->keyLength);
  ++b->items;
  return kEngineOk;
}

SHORT FinishCollection(CollectionBuffer* b, HGLOBAL* out) {
  *out = nullptr;
  HGLOBAL handle = nullptr;
  void* block = nullptr;
  SHORT status = AllocLockedGlobal(&handle, &block, sizeof(RecordList));
  if (status != kEngineOk) {
    FreeCollectionBuffer(b);
    return status;
  }
  auto* list = static_cast<RecordList*>(block);
  EngineRecordList& e = list->engine;
  e.keyLength = b->keyLength;
  e.itemLength = b->itemLength;
  e.recordLength = b->recordLength;
  e.file = HFILE_ERROR;
  if (b->file < 0) {
    // Everything fits the one buffer: the list keeps it as its memory block.
    e.count = b->items;
    e.memory = b->buffer;
    list->capacity = b->capacity;
    b->buffer = nullptr;
  } else {
    if (!WriteBytes(b->file, b->buffer, b->items * DWORD{b->itemLength})) status = kTempFileWriteFailed;
    e.count = b->blocksWritten * b->capacity + b->items;
    e.file = b->file;
    e.unique = b->unique;
    list->filePath = b->filePath;
    list->opened = 1;
    b->file = HFILE_ERROR;
    b->filePath.fullPath[0] = 0;
    if (status == kEngineOk) status = EnterListFile(handle, list);
    if (status != kEngineOk) {
      FreeCollectionBuffer(b);
      DiscardNewList(handle, list);
      return status;
    }
  }
  FreeCollectionBuffer(b);
  SetCurrentRecordList(handle);
  GlobalUnlock(handle);
  *out = handle;
  return kEngineOk;
}

void FreeCollectionBuffer(CollectionBuffer* b) {
  if (b == nullptr) return;
  if (b->buffer != nullptr) FreeGlobalBlock(b->buffer);
  CloseAndDelete(&b->file, b->filePath);
  FreeGlobalBlock(b);
}

void SetScanStateRelease(ScanStateRelease release) {
  g_scanStateRelease = release;
}

void FreeRecordSetEntry(RecordSetEntry* e) {
  if (e == nullptr) return;
  if (e->recordList != nullptr) CloseEngineWorkFile(e->recordList, 1);
  // Until the find scans install their release, a scan state is the bare block they make it in.
  if (e->scanState != nullptr) {
    if (g_scanStateRelease != nullptr)
      g_scanStateRelease(e->scanState);
    else
      FreeGlobalBlock(e->scanState);
  }
  if (e->firstConditions != nullptr) FreeConditionSet(e->firstConditions);
  if (e->secondConditions != nullptr) FreeConditionSet(e->secondConditions);
  if (e->keyExpressions != nullptr) EXPRDELS(e->keyExpressions);
  if (e->groupArray != nullptr) FreeGlobalBlock(e->groupArray);
  *e = RecordSetEntry{};
}

void FreeRecordSetCursors(RecordSet* set) {
  if (set == nullptr) return;
  for (WORD t = 1; t <= set->tableCount; ++t) FreeRecordSetEntry(GetRecordSetEntry(set, t));
  ReleaseStoredFind(set->storedFind);
  if (set->sortKeys != nullptr) EXPRDELS(set->sortKeys);
  MemFree(set);
}

void InstallRecordLists() {
  SetRecordListSelector(&SelectRecordList);
  SetRecordListCloser(&CloseListFile);
}
