// The table of open files of the built-in engine: every DOS file the engine opens holds an entry;
// table files keep theirs while the table is open, the others may be closed to make room (least
// recently used first) and are opened again on demand. Also the opener of the companion file.
#pragma once

#include "wintypes.h"

enum : WORD {
  kSlotTableFile = 0,
  kSlotRecordList = 1,
  kSlotCompanion = 2,
  kSlotMemo = 3,
  kSlotPlainHandle = 4,
  kSlotTempIndex = 5,
};

constexpr WORD kOpenFileSlots = 50;

struct OpenFileSlot {
  DWORD lastUse;  // 0: free
  WORD kind;
  WORD inUse;  // 1: never taken back to make room
  void* owner;
  HFILE* handleWord;
  HGLOBAL memoryHandle;
};

// What the owner of a record-list entry (kind 1) does when its file is closed to make room:
// 0, or kRecordListCloseFailed when the file cannot be closed.
using RecordListCloser = SHORT (*)(void* recordList, HGLOBAL data);
void SetRecordListCloser(RecordListCloser closer);

SHORT InitFileTable(WORD entries);
// The entry index, or kAllFileSlotsInUse / the failure of closing the evicted file.
SHORT AllocFileSlot();
void TouchFileSlot(SHORT index);
SHORT CloseFileSlot(SHORT index);
SHORT CloseAllFileSlots();
SHORT FreeFileTable();
// The entry (null for an index beyond the table) and the number of entries.
OpenFileSlot* GetFileSlot(SHORT index);
WORD GetFileSlotCount();

// Makes sure the current table's companion index file is open: 0, kCompanionUnavailable, kCompanionTooNew,
// kTooManyOpenFiles, kAllFileSlotsInUse.
SHORT OpenCompanionFile();
