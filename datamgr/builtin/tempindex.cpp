// Temporary index files and record-list files.
#include "datamgr/builtin/tempindex.h"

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

// The name of a temporary file from its prefix and unique number, in ANSI.
void TempName(LPCSTR prefix, WORD unique, LPSTR name) {
  GetTempFileName(GetTempDrive(0), prefix, unique, name);
  OemToAnsi(name, name);
}

}  // namespace

SHORT CreateTempIndexFile(TempIndexFiles* work, SHORT* entry, WORD* unique, WORD which) {
  SHORT slot = AllocFileSlot();
  if (slot < 0) return slot;
  char name[kDosMaxPath] = {};
  // GetTempFileName creates the file under a name nobody else holds.
  UINT number = GetTempFileName(GetTempDrive(0), "VIDX", 0, name);
  HFILE file = HFILE_ERROR;
  if (number != 0) {
    OemToAnsi(name, name);
    file = _lopen(name, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  }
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
  TempName("VIDX", HIWORD(entryAndUnique), name);
  DosDelete(name);
  OpenFileSlot* s = GetFileSlot(static_cast<SHORT>(LOWORD(entryAndUnique)));
  if (s != nullptr && s->kind == kSlotTempIndex && s->owner == work) std::memset(s, 0, sizeof *s);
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

SHORT CloseEngineWorkFile(HGLOBAL list, WORD /*unused*/) {
  if (list == nullptr) return kNoCurrentRecordList;
  if (g_selector != nullptr) {
    SHORT status = g_selector(list);
    if (status != kEngineOk) return status;
  }
  auto* record = static_cast<EngineRecordList*>(GlobalLock(list));
  if (record == nullptr) return kNoCurrentRecordList;
  for (WORD i = 0; i < GetFileSlotCount(); ++i) {
    OpenFileSlot* s = GetFileSlot(static_cast<SHORT>(i));
    if (s->lastUse != 0 && s->kind == kSlotRecordList && s->memoryHandle == list)
      std::memset(s, 0, sizeof *s);
  }
  if (record->memory != nullptr) {
    FreeGlobalBlock(record->memory);
    record->memory = nullptr;
  } else {
    if (record->file >= 0) _lclose(record->file);
    record->file = HFILE_ERROR;
    char name[kDosMaxPath] = {};
    TempName("VLQ", record->unique, name);
    DosDelete(name);
  }
  GlobalUnlock(list);
  GlobalFree(list);
  return kEngineOk;
}
