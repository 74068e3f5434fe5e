// The table of open files and the companion file opener.
#include "datamgr/builtin/openfiles.h"

#include <cstring>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/localheap.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/outsideindex.h"
#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/enginestatus.h"
#include "kernel/file.h"
#include "utils/dosfile.h"

namespace {

struct FileTable {
  OpenFileSlot* entries = nullptr;  // the shared entries, two beside each of them, the work files'
  WORD count = 0;                   // the shared entries
  DWORD useCounter = 0;
  BOOL exists = FALSE;
  RecordListCloser recordListCloser = nullptr;
} g_files;

// The first work file entry.
int WorkBase() {
  return 3 * g_files.count;
}

int WorkEntries() {
  return g_files.count > 0 ? kWorkFileSlots : 0;
}

// Every entry, the shared ones, those beside them and the work files'.
int AllEntries() {
  return WorkBase() + WorkEntries();
}

OpenFileSlot* EntryAt(SHORT index) {
  return index >= 0 && index < AllEntries() ? &g_files.entries[index] : nullptr;
}

// The entry beside a table's own entry for its companion or memo file.
SHORT BesideEntry(SHORT tableSlot, WORD kind) {
  return static_cast<SHORT>(g_files.count + 2 * tableSlot + (kind == kSlotMemo ? 1 : 0));
}

void FreeEntry(OpenFileSlot* slot) {
  std::memset(slot, 0, sizeof *slot);
}

void CloseHandleWord(HFILE* handle) {
  if (handle != nullptr && *handle >= 0) {
    _lclose(*handle);
    *handle = HFILE_ERROR;
  }
}

// The companion file's own entry and handle, closed.
void CloseCompanionOf(OpenTableRecord* table) {
  if (OpenFileSlot* slot = EntryAt(table->companionSlot)) FreeEntry(slot);
  CloseHandleWord(&table->companionHandle);
  table->companionSlot = -1;
}

void CloseMemoOf(OpenTableRecord* table) {
  if (OpenFileSlot* slot = EntryAt(table->memoSlot)) FreeEntry(slot);
  CloseHandleWord(&table->memoHandle);
  table->memoSlot = -1;
}

// Checks the companion header just opened: 0 (kept), 1 (to be created under ".OYZ" in place of a
// foreign file), 2 (an old layout to be replaced), or kCompanionTooNew.
SHORT CheckCompanionHeader(OpenTableRecord* t) {
  // An open that holds the companion's start reads its areas with the header.
  BYTE start[kCompanionStartSize];
  const UINT wanted = HoldsCompanionStart(t) ? kCompanionStartSize : kCxHeaderSize;
  UINT got = 0;
  const SHORT read = ReadAtWithWait(t->companionHandle, 0, start, wanted, &got, TRUE);
  if ((read != kEngineOk && read != kEngineNothingDone) || got < kCxHeaderSize) return 1;
  const BYTE* header = start;
  WORD version = ReadLE16(header + kCxVersion);
  if (version > 256) return 1;
  if (version >= 3 && std::memcmp(header + kCxSignature, "VELQ", 4) != 0) return 1;
  if (version < 3) return 2;
  if (version > 3) return kCompanionTooNew;
  t->branchPageSize = ReadLE16(header + kCxBlockSize);
  t->leafPageSize = ReadLE16(header + kCxLeafSize);
  t->companionSlotCount = ReadLE16(header + kCxSlotCount);
  KeepCompanionStart(t, start, got);
  return 0;
}

// Takes a free entry of the count from the first, else closes the least recently used one that may
// be taken back.
SHORT AllocFrom(int first, int count) {
  SHORT oldest = -1;
  SHORT taken = -1;
  for (int i = first; i < first + count; ++i) {
    OpenFileSlot& s = g_files.entries[i];
    if (s.lastUse == 0) {
      taken = static_cast<SHORT>(i);
      break;
    }
    if (!s.inUse && (oldest < 0 || s.lastUse <= g_files.entries[oldest].lastUse))
      oldest = static_cast<SHORT>(i);
  }
  if (taken < 0) {
    if (oldest < 0) return kAllFileSlotsInUse;
    SHORT status = CloseFileSlot(oldest);
    if (status != kEngineOk) return status;
    taken = oldest;
  }
  OpenFileSlot& s = g_files.entries[taken];
  FreeEntry(&s);
  s.lastUse = ++g_files.useCounter;
  s.inUse = 0;
  return taken;
}

}  // namespace

void SetRecordListCloser(RecordListCloser closer) {
  g_files.recordListCloser = closer;
}

OpenFileSlot* GetFileSlot(SHORT index) {
  if (index >= g_files.count && index < WorkBase()) return nullptr;
  return EntryAt(index);
}

SHORT GetWorkFileSlotBase() {
  return static_cast<SHORT>(g_files.exists ? WorkBase() : -1);
}

SHORT FindRecordListSlot(HGLOBAL list) {
  for (int i = WorkBase(); i < AllEntries(); ++i) {
    const OpenFileSlot& s = g_files.entries[i];
    if (s.lastUse != 0 && s.kind == kSlotRecordList && s.memoryHandle == list) return static_cast<SHORT>(i);
  }
  return -1;
}

WORD GetFileSlotCount() {
  return g_files.count;
}

SHORT AllocFileSlot() {
  return AllocFrom(0, g_files.count);
}

SHORT AllocWorkFileSlot() {
  return AllocFrom(WorkBase(), WorkEntries());
}

SHORT TakeFileSlotFor(OpenTableRecord* owner, WORD kind, HFILE* handleWord) {
  SHORT index = AllocFileSlot();
  if (index == kAllFileSlotsInUse && owner->dbfSlot >= 0 && owner->dbfSlot < g_files.count) {
    index = BesideEntry(owner->dbfSlot, kind);
    // Whatever the entry still holds is the owner's own file of that kind, closed before it opens anew.
    SHORT status = CloseFileSlot(index);
    if (status != kEngineOk) return status;
    g_files.entries[index].lastUse = ++g_files.useCounter;
  }
  if (index < 0) return index;
  OpenFileSlot& s = g_files.entries[index];
  s.kind = kind;
  s.inUse = 0;
  s.owner = owner;
  s.handleWord = handleWord;
  return index;
}

void TouchFileSlot(SHORT index) {
  if (OpenFileSlot* s = EntryAt(index)) s->lastUse = ++g_files.useCounter;
}

SHORT CloseFileSlot(SHORT index) {
  OpenFileSlot* entry = EntryAt(index);
  if (entry == nullptr || entry->lastUse == 0) return kEngineOk;
  OpenFileSlot& s = *entry;
  // An entry taken but not yet filled in holds nothing to close.
  if (s.kind != kSlotPlainHandle && s.owner == nullptr) {
    FreeEntry(&s);
    return kEngineOk;
  }
  switch (s.kind) {
    case kSlotTableFile: {
      auto* table = static_cast<OpenTableRecord*>(s.owner);
      if (table->bufferCount > 0 && FlushRecordBuffers(table) != kEngineOk) DiscardRecordBuffers(table);
      if (GetCurrentTable() == table) ClearCurrentTable();
      CloseCompanionOf(table);
      table->recordCount = kUnknownCount;
      CloseMemoOf(table);
      if (table->dbfHandle >= 0 && _lclose(table->dbfHandle) != 0) return kEngineCloseFailed;
      table->dbfHandle = HFILE_ERROR;
      FreeEntry(&s);
      table->dbfSlot = -1;
      return kEngineOk;
    }
    case kSlotRecordList: {
      if (g_files.recordListCloser != nullptr) {
        SHORT status = g_files.recordListCloser(s.owner, s.memoryHandle);
        if (status != kEngineOk) return kRecordListCloseFailed;
      }
      FreeEntry(&s);
      return kEngineOk;
    }
    case kSlotCompanion:
      CloseCompanionOf(static_cast<OpenTableRecord*>(s.owner));
      return kEngineOk;
    case kSlotMemo:
      CloseMemoOf(static_cast<OpenTableRecord*>(s.owner));
      return kEngineOk;
    case kSlotPlainHandle:
      CloseHandleWord(s.handleWord);
      FreeEntry(&s);
      return kEngineOk;
    default:
      // A temporary index file stays open: its owner closes it.
      return static_cast<SHORT>(s.kind - 4);
  }
}

SHORT CloseAllFileSlots() {
  ClearCurrentTable();
  for (int i = 0; i < AllEntries(); ++i) {
    SHORT status = CloseFileSlot(static_cast<SHORT>(i));
    if (status != kEngineOk) return status;
  }
  g_files.useCounter = 0;
  return kEngineOk;
}

SHORT InitFileTable(WORD entries) {
  EmptyOpenTableChain();
  OpenFileSlot* block = nullptr;
  const std::size_t bytes = (std::size_t{3} * entries + kWorkFileSlots) * sizeof(OpenFileSlot);
  if (entries > 0) {
    block = bytes <= 0xFFFF ? static_cast<OpenFileSlot*>(AllocLocalBlock(static_cast<WORD>(bytes))) : nullptr;
    if (block == nullptr) return kOutOfMemory;
  }
  if (g_files.exists) {
    SHORT status = CloseAllFileSlots();
    if (status != kEngineOk) {
      FreeLocalBlock(block);
      return status;
    }
    FreeLocalBlock(g_files.entries);
  }
  if (block != nullptr) std::memset(block, 0, bytes);
  g_files.entries = block;
  g_files.count = entries;
  g_files.useCounter = 0;
  g_files.exists = entries > 0;
  ResetEngineSharing();
  InitOutsideIndexModules(&g_files.entries, &g_files.count, &g_files.useCounter);
  return kEngineOk;
}

SHORT FreeFileTable() {
  if (g_files.exists) {
    SHORT status = CloseAllFileSlots();
    if (status != kEngineOk) return status;
    FreeLocalBlock(g_files.entries);
  }
  FreeCompanionScratch();
  g_files.entries = nullptr;
  g_files.count = 0;
  g_files.exists = FALSE;
  return kEngineOk;
}

SHORT OpenCompanionFile() {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kCompanionUnavailable;
  if (t->companionSlot >= 0) {
    TouchFileSlot(t->companionSlot);
    return kEngineOk;
  }
  if (t->companionUnusable) return kCompanionUnavailable;
  SHORT index = TakeFileSlotFor(t, kSlotCompanion, &t->companionHandle);
  // The eviction may have closed the current table's own files: it stays current here.
  SelectTable(t);
  if (index < 0) return index;
  t->companionSlot = index;

  char base[kTablePathSize];
  std::memcpy(base, t->path, kTablePathSize);
  char name[kTablePathSize + 8];
  SHORT status = kEngineOk;
  BOOL create = FALSE;
  static const char* const kExtensions[] = {".OYZ", ".VDX"};
  for (int e = 0; e < 2 && status == kEngineOk && !create && t->companionHandle < 0; ++e) {
    t->companionExtension = kExtensions[e];
    ReplaceFileExtension(name, base, t->companionExtension);
    // Most tables have no ".OYZ": its folder's listing tells so without an open.
    HFILE file = e == 0 ? DosOpenOftenMissing(name, OF_READWRITE | OF_SHARE_DENY_NONE)
                        : _lopen(name, OF_READWRITE | OF_SHARE_DENY_NONE);
    if (file != HFILE_ERROR) {
      t->companionReadOnly = 0;
      t->companionHandle = file;
      break;
    }
    switch (GetLastDosError()) {
      case kDosAccessDenied:
        file = _lopen(name, OF_READ | OF_SHARE_DENY_NONE);
        if (file == HFILE_ERROR) {
          status = kCompanionUnavailable;
        } else {
          t->companionReadOnly = 1;
          t->companionHandle = file;
        }
        break;
      case kDosTooManyOpenFiles:
        status = kTooManyOpenFiles;
        break;
      case kDosSharingViolation: {
        BYTE find[kFindRecordSize];
        if (DosFindFirstEntry(name, 0x27, find) == 0)
          status = kCompanionUnavailable;
        else if (e == 1)
          create = TRUE;
        break;
      }
      case kDosFileNotFound:
      case kDosPathNotFound:
        if (e == 1) create = TRUE;
        break;
      default:
        status = kCompanionUnavailable;
        break;
    }
  }

  for (int round = 0; status == kEngineOk && round < 3; ++round) {
    if (!create) {
      SHORT check = CheckCompanionHeader(t);
      if (check == 0) break;
      CloseHandleWord(&t->companionHandle);
      if (check < 0) {
        status = check;
        break;
      }
      // A foreign file under the name is never written: the companion moves to ".OYZ".
      if (check == 1) t->companionExtension = ".OYZ";
      ReplaceFileExtension(name, base, t->companionExtension);
    }
    status = CreateCompanionFile(name);
    if (status != kEngineOk) {
      // A companion that could not be written is tried again when next needed: the disk may have room.
      if (status != kEngineWriteFailed) t->companionUnusable = 1;
      break;
    }
    t->companionReadOnly = 0;
    create = FALSE;
  }

  if (status != kEngineOk) {
    CloseHandleWord(&t->companionHandle);
    FreeEntry(&g_files.entries[index]);
    t->companionSlot = -1;
  }
  return status;
}
