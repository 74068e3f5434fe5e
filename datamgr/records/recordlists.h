// Record lists: long runs of fixed-length items (composite-record images, a sort key behind each when
// asked) numbered from 1, held in a memory block or a "VLQ" temporary file. A list is made by a sort
// through a temporary index (every sort, and an empty list), or by collecting unsorted records through
// a collection buffer. Its global handle names it everywhere; the engine reads, overwrites and closes
// its items (datamgr/builtin/recordlistitems.h, CloseEngineWorkFile). Also the temporary files of
// lists, locked global blocks, and the freeing of a record set with the lists it owns.
#pragma once

#include <cstddef>
#include <cstring>

#include "datamgr/builtin/tempindex.h"
#include "kernel/file.h"
#include "wintypes.h"

struct ExprList;
struct RecordSet;
struct RecordSetEntry;

// The full name of a list's temporary file, kept to open the file again after the engine closed it.
struct TempFilePath {
  char fullPath[kDosMaxPath];
};

// One moveable global block; its handle is the list's handle.
struct RecordList {
  EngineRecordList engine;
  WORD capacity;  // items that fit in the memory block
  WORD opened;    // 1 once the file was created or opened through this record: filePath holds its name
  TempFilePath filePath;
};

// A moveable, zero-filled global object of size bytes, locked: 0, or kOutOfMemory (nothing allocated).
SHORT AllocLockedGlobal(HGLOBAL* handle, void** pointer, DWORD size);
// Unlocks and frees it; 0.
SHORT UnlockAndFreeGlobal(HGLOBAL handle);

// Creates a new "VLQ" file in the temporary folder, opened exclusively for reading and writing: 0 with
// its handle, unique number and name; kTooManyOpenFiles, kEngineNoPermission (access denied) or
// kTempFileOpenFailed, no file left behind.
SHORT CreateUniqueTempFile(HFILE* handle, WORD* unique, TempFilePath* path);

// An empty file-backed list of records of that length, current; null on failure.
HGLOBAL CreateEmptyRecordList(WORD recordLength);

// Makes the list the engine's current list, opening its file again when the engine closed it to make
// room: 0, kOutOfMemory, kTooManyOpenFiles, kTempFileOpenFailed (the file is gone or unreadable), or the
// failure of taking a slot in the table of open files.
SHORT SelectRecordList(HGLOBAL list);

// Appends the record (record length bytes) as the next item: 0 with its number, kTempFileWriteFailed, a
// temporary-file error, or a selection error. A full memory block moves to the file once (a failed move
// leaves the items in memory); item numbers never change.
SHORT AppendRecordListItem(HGLOBAL list, DWORD* n, const BYTE* record);

// Appends item after item to one list as AppendRecordListItem does, each placed when appended, with
// the list's record locked once for the whole run (from the first append to End or the run's end).
// Whatever runs between the appends may read, select or close the list, not free it.
class RecordListRun {
 public:
  explicit RecordListRun(HGLOBAL list);
  ~RecordListRun();
  RecordListRun(const RecordListRun&) = delete;
  RecordListRun& operator=(const RecordListRun&) = delete;

  // AppendRecordListItem's statuses, and kOutOfMemory when the list's record cannot be locked.
  SHORT Append(DWORD* n, const BYTE* record);
  // Append for a caller that has run nothing since this run's last append that selects, reads or
  // closes a record list or opens a file: the selection that append made still stands, so the list is
  // neither made current nor touched in the table of open files again. The first append of a run, the
  // first after End or a failure, and one whose list file was closed meanwhile select as Append does.
  SHORT AppendFollowing(DWORD* n, const BYTE* record);
  // Unlocks the list's record; a later append locks it again.
  void End();

 private:
  SHORT AppendFollowingOutOfLine(DWORD* n, const BYTE* record);
  // Places the item in the selected list.
  SHORT Place(DWORD* n, const BYTE* record);

  HGLOBAL handle_;
  RecordList* list_ = nullptr;  // locked while not null
  bool selected_ = false;       // the last append selected the list and succeeded
  WORD pendingCapacity_ = 0;    // items gathered before a write, for the locked list's item length
};

inline SHORT RecordListRun::AppendFollowing(DWORD* n, const BYTE* record) {
  // An item gathered behind others in an open file's block, room left after it: no call.
  if (selected_) {
    EngineRecordList& e = list_->engine;
    if (e.pending != nullptr && e.file >= 0 && e.itemLength == e.recordLength &&
        e.pendingItems + 1u < pendingCapacity_) {
      std::memcpy(e.pending + std::size_t{e.pendingItems} * e.itemLength, record, e.recordLength);
      ++e.pendingItems;
      *n = ++e.count;
      return kEngineOk;
    }
  }
  return AppendFollowingOutOfLine(n, record);
}

// The source of a sort: 0 with the next key and record, a positive value at the end, a negative status on
// failure.
using RecordProducer = SHORT (*)(void* argument, const BYTE** key, const BYTE** record);

// Sorts the producer's records by their keys into a new file-backed list (records only, equal keys in
// arrival order), which becomes current. keys orders the key parts (ascending or descending each) of an
// expression key of keyLength bytes; null sorts the keys as unsigned bytes. keyLength 0 keeps the
// arrival order. 0 with the list; on any failure (the producer's status included) nothing made stays. The
// key list stays the caller's.
SHORT SortIntoTempIndex(RecordProducer producer, void* argument, WORD keyLength, WORD recordLength,
                        HGLOBAL* list, const ExprList* keys);

// Unsorted records collected in a buffer that spills whole to a temporary file when full.
struct CollectionBuffer {
  DWORD blocksWritten;
  BYTE* buffer;  // a global block (AllocGlobalBlock)
  WORD bufferSize;
  WORD items;
  WORD capacity;
  WORD itemLength;  // record length + key length
  WORD keyLength;
  WORD recordLength;
  HFILE file;   // HFILE_ERROR while there is none
  WORD unique;  // of the file, 0 none
  TempFilePath filePath;
};

// A buffer of the largest of 32766, 16382, ... 510 bytes that can be had (at least one item): 0, or
// kOutOfMemory.
SHORT CreateCollectionBuffer(WORD keyLength, WORD recordLength, CollectionBuffer** buffer);
// Adds the record and behind it the key (null for key length 0): 0, kTempFileWriteFailed or a
// temporary-file error.
SHORT AppendCollectedItem(CollectionBuffer* buffer, const BYTE* key, const BYTE* record);
// Makes the collected items a list of that item layout, current: memory-backed when they fit the one
// buffer, else file-backed. Frees the buffer in every case: 0 with the list, or a status (nothing made
// stays).
SHORT FinishCollection(CollectionBuffer* buffer, HGLOBAL* list);
// Frees the buffer and deletes its file; null is ignored.
void FreeCollectionBuffer(CollectionBuffer* buffer);

// Frees what a record set entry's scan state holds and its block; installed by the find scans.
using ScanStateRelease = void (*)(void* scanState);
void SetScanStateRelease(ScanStateRelease release);

// Frees everything the entry owns (record list, scan state, condition sets, key expressions, group
// array) and zeroes it; null is ignored.
void FreeRecordSetEntry(RecordSetEntry* entry);
// Frees a record set (made by CreateRecordSet) with everything its entries own: record lists, scan
// states, condition sets, key expressions and group arrays; then its stored find reference and sort keys.
// Null is ignored.
void FreeRecordSetCursors(RecordSet* set);

// Installs the engine's selection of lists and the closing of a list's file to make room (the list stays
// usable: its next selection opens the file again). Called at start-up.
void InstallRecordLists();
