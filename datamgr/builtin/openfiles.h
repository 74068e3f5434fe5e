// The table of open files of the built-in engine: every DOS file the engine opens holds an entry;
// table files keep theirs while the table is open, the others may be closed to make room (least
// recently used first) and are opened again on demand. Also the opener of the companion file.
//
// Once every entry holds a table file (a document of 50 tables) no entry can be had for the tables'
// companion and memo files. Each table entry therefore has two entries beside it, past the shared
// ones, that its own companion and memo file take when nothing in the shared entries can be closed
// for room: they are never taken back for others and go with the file or its table.
#pragma once

#include "wintypes.h"

struct OpenTableRecord;

enum : WORD {
  kSlotTableFile = 0,
  kSlotRecordList = 1,
  kSlotCompanion = 2,
  kSlotMemo = 3,
  kSlotPlainHandle = 4,
  kSlotTempIndex = 5,
};

constexpr WORD kOpenFileSlots = 50;
// The work files' entries: more temporary indexes at once than the finds of one window use.
constexpr WORD kWorkFileSlots = 50;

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
// An entry for a work file (kSlotTempIndex, kSlotRecordList), taken among the work files' own entries
// as AllocFileSlot takes a shared one: the index, or kAllFileSlotsInUse / the failure of closing the
// evicted file.
SHORT AllocWorkFileSlot();
void TouchFileSlot(SHORT index);
SHORT CloseFileSlot(SHORT index);
SHORT CloseAllFileSlots();
SHORT FreeFileTable();
// An entry for a companion (kSlotCompanion) or memo (kSlotMemo) file of an open table, filled in for
// the owner and its handle word: a shared entry, else the one beside the table's entry. The index,
// or kAllFileSlotsInUse / the failure of closing the evicted file. The current table may change.
SHORT TakeFileSlotFor(OpenTableRecord* owner, WORD kind, HFILE* handleWord);
// The shared or work file entry (null for any other index) and the number of shared entries.
OpenFileSlot* GetFileSlot(SHORT index);
WORD GetFileSlotCount();
// The index of the first work file entry (kWorkFileSlots follow from it), -1 without a table.
SHORT GetWorkFileSlotBase();
// The entry that holds the record list's file, -1 none.
SHORT FindRecordListSlot(HGLOBAL list);

// Makes sure the current table's companion index file is open: 0, kCompanionUnavailable, kCompanionTooNew,
// kTooManyOpenFiles, kAllFileSlotsInUse.
SHORT OpenCompanionFile();
