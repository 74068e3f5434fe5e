// Temporary index files and record-list files.
#include "datamgr/builtin/tempindex.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "datamgr/builtin/indexcursor.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/openfiles.h"
#include "datamgr/enginestatus.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "kernel/memory.h"
#include "utils/memory.h"

namespace {

RecordListSelector g_selector = nullptr;
HGLOBAL g_currentList = nullptr;

}  // namespace

UINT MakeTempFileName(LPCSTR prefix, UINT unique, LPSTR name) {
  UINT number = GetTempFileName(GetTempDrive(0), prefix, unique, name);
  if (number != 0) OemToAnsi(name, name);
  return number;
}

SHORT CreateTempIndexFile(TempIndexFiles* work, SHORT* entry, WORD* unique, WORD which) {
  SHORT slot = AllocWorkFileSlot();
  if (slot < 0) return slot;
  char name[kDosMaxPath] = {};
  // GetTempFileName creates the file under a name nobody else holds.
  UINT number = MakeTempFileName("VIDX", 0, name);
  HFILE file = number != 0 ? _lopen(name, OF_READWRITE | OF_SHARE_EXCLUSIVE) : HFILE_ERROR;
  OpenFileSlot* s = GetFileSlot(slot);
  if (file == HFILE_ERROR) {
    std::memset(s, 0, sizeof *s);
    if (number != 0) DosDelete(name);
    return -1;
  }
  work->handles[which] = file;
  TempPageStore& store = work->stores[which];
  store.blockCounter = 0;
  store.freeOneBlock = 0xFFFFFFFF;
  store.freeMultiBlock = 0xFFFFFFFF;
  store.blockSize = kTempIndexPageSize;
  store.leafSize = kTempIndexPageSize;
  store.file = file;
  s->kind = kSlotTempIndex;
  s->inUse = 1;
  s->owner = work;
  s->handleWord = &work->handles[which];
  TouchFileSlot(slot);
  *entry = slot;
  *unique = static_cast<WORD>(number);
  return kEngineOk;
}

SHORT DeleteTempIndexFile(TempIndexFiles* work, DWORD entryAndUnique, WORD which) {
  if (work->handles[which] >= 0) _lclose(work->handles[which]);
  work->handles[which] = HFILE_ERROR;
  work->stores[which].file = HFILE_ERROR;
  char name[kDosMaxPath] = {};
  if (HIWORD(entryAndUnique) != 0 && MakeTempFileName("VIDX", HIWORD(entryAndUnique), name) != 0)
    DosDelete(name);
  OpenFileSlot* s = GetFileSlot(static_cast<SHORT>(LOWORD(entryAndUnique)));
  if (s != nullptr && s->kind == kSlotTempIndex && s->owner == work) std::memset(s, 0, sizeof *s);
  return kEngineOk;
}

SHORT TruncateTempIndexFile(TempPageStore* store) {
  if (store == nullptr || store->file == HFILE_ERROR) return -1;
  const LONG length = static_cast<LONG>(store->blockCounter) * kTempIndexPageSize;
  if (_llseek(store->file, length, FILE_BEGIN) != length) return -1;
  // A write of no bytes cuts the file at the position.
  if (_lwrite(store->file, "", 0) == static_cast<UINT>(HFILE_ERROR)) return -1;
  return kEngineOk;
}

SHORT RemoveScanEntry(ScanPosition* position) {
  if (position->readsTempIndex) {
    if (position->index == nullptr) return kNoSuchIndex;
    IndexWorkState saved = EnterIndexWorkState(position->index);
    SHORT status = RestoreIndexCursor(position->page, position->group, position->reference, position->record)
                       ? DeleteKeyEntry()
                       : kEndOfIndex;
    LeaveIndexWorkState(std::move(saved));
    return status;
  }
  ScanBitSet& set = position->bitSet;
  if (set.bits == nullptr) return kEngineOk;
  DWORD byte = set.byteIndex;
  WORD bit = set.bitIndex;
  if (bit == 0) {
    if (byte == 0) return kEngineOk;
    --byte;
    bit = 8;
  }
  BYTE mask = static_cast<BYTE>(1u << (bit - 1));
  if (set.bits[byte] & mask) {
    set.bits[byte] = static_cast<BYTE>(set.bits[byte] & ~mask);
    if (set.marked > 0) --set.marked;
  }
  return kEngineOk;
}

void SetRecordListSelector(RecordListSelector selector) {
  g_selector = selector;
}

void SetCurrentRecordList(HGLOBAL list) {
  g_currentList = list;
}

HGLOBAL GetCurrentRecordList() {
  return g_currentList;
}

SHORT WritePendingListItems(EngineRecordList* list) {
  if (list->pendingItems == 0) return kEngineOk;
  const std::uint64_t first = std::uint64_t{list->count - list->pendingItems} * list->itemLength;
  const LONG bytes = static_cast<LONG>(DWORD{list->pendingItems} * list->itemLength);
  if (list->file < 0 || first > 0x7FFFFFFF ||
      _llseek(list->file, static_cast<LONG>(first), FILE_BEGIN) != static_cast<LONG>(first) ||
      _hwrite(list->file, list->pending, bytes) != bytes)
    return kTempFileWriteFailed;
  list->pendingItems = 0;
  return kEngineOk;
}

SHORT SelectEngineRecordList(HGLOBAL list) {
  if (list == nullptr) return kNoCurrentRecordList;
  if (g_selector == nullptr) {
    g_currentList = list;
  } else {
    SHORT status = g_selector(list);
    if (status != kEngineOk) return status;
    if (g_currentList != list) return kNoCurrentRecordList;
  }
  auto* record = static_cast<EngineRecordList*>(GlobalLock(list));
  if (record == nullptr) return kNoCurrentRecordList;
  const SHORT status = WritePendingListItems(record);
  GlobalUnlock(list);
  return status;
}

SHORT CloseEngineWorkFile(HGLOBAL list, WORD /*unused*/) {
  if (list == nullptr) return kNoCurrentRecordList;
  // A list whose file cannot be opened again is still freed: its owner forgets the handle.
  const SHORT selected = SelectEngineRecordList(list);
  auto* record = static_cast<EngineRecordList*>(GlobalLock(list));
  if (record == nullptr) return kNoCurrentRecordList;
  if (OpenFileSlot* s = GetFileSlot(FindRecordListSlot(list))) std::memset(s, 0, sizeof *s);
  if (record->pending != nullptr) {
    FreeGlobalBlock(record->pending);
    record->pending = nullptr;
    record->pendingItems = 0;
  }
  if (record->memory != nullptr) {
    FreeGlobalBlock(record->memory);
    record->memory = nullptr;
  } else {
    if (record->file >= 0) _lclose(record->file);
    record->file = HFILE_ERROR;
    // Unique number 0 names no file: asking for it would create a new one.
    char name[kDosMaxPath] = {};
    if (record->unique != 0 && MakeTempFileName("VLQ", record->unique, name) != 0) DosDelete(name);
  }
  GlobalUnlock(list);
  GlobalFree(list);
  if (g_currentList == list) g_currentList = nullptr;
  return selected;
}
