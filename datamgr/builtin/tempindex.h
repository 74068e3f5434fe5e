// Temporary index files and record-list files of the find and sort engine: creating and deleting a
// scan's temporary index file ("VIDX" in the temporary folder), taking the entry last returned out of
// a scan, and closing a record list with its "VLQ" file. The scan work record and the record list
// belong to the record sets; the engine touches only the fields declared here.
#pragma once

#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct IndexDescriptor;

inline constexpr WORD kTempIndexPageSize = 512;

// The in-memory page store of one temporary index file.
struct TempPageStore {
  DWORD blockCounter;
  DWORD freeOneBlock;    // head of the one-block free list, 0xFFFFFFFF for none
  DWORD freeMultiBlock;  // head of the multi-block free list
  WORD blockSize;
  WORD leafSize;
  HFILE file;
};

// The part of a scan work record that holds its two temporary index files.
struct TempIndexFiles {
  HFILE handles[2];
  TempPageStore stores[2];
};

// Creates temporary index file which (0 or 1): takes an entry of the table of open files (kind 5, in
// use; a negative result is returned as it is), names and creates the file, opens it and sets up its
// page store. 0 with the entry and the unique number, or -1 when the file cannot be opened (no file
// and no entry stay behind).
SHORT CreateTempIndexFile(TempIndexFiles* work, SHORT* entry, WORD* unique, WORD which);
// Closes and deletes the file (the entry in the low word of entryAndUnique, the unique number in the
// high word) and clears its entry; errors are ignored. 0.
SHORT DeleteTempIndexFile(TempIndexFiles* work, DWORD entryAndUnique, WORD which);
// Cuts the store's file back to the blocks in use (block counter x kTempIndexPageSize bytes), so that
// pages a finished index no longer needs give their disk space back. 0, or -1 when positioning or
// writing the file fails.
SHORT TruncateTempIndexFile(TempPageStore* store);

// A scan's bit set: the byte and bit (1 to 8; 0 stands for bit 7 of the byte before) just past the
// record last returned, the count of marked records and the bits (bit k of a byte is 1 << (k - 1)).
struct ScanBitSet {
  DWORD byteIndex;
  WORD bitIndex;
  DWORD marked;
  BYTE* bits;
};
// Where a scan stands: in a temporary index (readsTempIndex: the leaf page, group and reference of
// the entry last returned, and its record number) or in a bit set.
struct ScanPosition {
  WORD readsTempIndex;
  IndexDescriptor* index;
  ScanBitSet bitSet;
  DWORD page;
  SHORT group;
  WORD reference;
  DWORD record;
};
// Takes the record last returned out of the scan. A temporary index: the entry is deleted from the
// tree with the engine's index working state kept as it was; 0, kEndOfIndex when the entry is no longer
// where the scan left it, or a page code. A bit set: its bit is cleared (and the count lowered)
// when it was set; 0.
SHORT RemoveScanEntry(ScanPosition* position);

// The leading fields of a record list, the part the engine reads and writes (the list record's global
// block begins with them). Item n lies at (n - 1) x itemLength in the memory block or the file: the
// record first, then keyLength bytes of sort key.
struct EngineRecordList {
  DWORD count;
  BYTE* memory;  // the items in memory (a global block of AllocGlobalBlock), or null when in the file
  WORD keyLength;
  WORD itemLength;
  WORD unique;  // of the "VLQ" temporary file
  HFILE file;   // open handle of that file, HFILE_ERROR while closed
  WORD recordLength;
  // Items appended to a file-backed list and not written yet (counted in count), a block of
  // AllocGlobalBlock or null: written before the list's file is read, written item by item or closed.
  BYTE* pending;
  WORD pendingItems;
};

// The ANSI name of a temporary file from its prefix and unique number, in the temporary folder. With
// unique 0 a number of a file that does not exist yet is chosen and the file created empty. The number
// used, 0 on failure. Every "VIDX" and "VLQ" name is made here, so that a file is found again by its number.
UINT MakeTempFileName(LPCSTR prefix, UINT unique, LPSTR name);

// Makes the list current (the record sets' SelectRecordList, which opens a list file closed to make
// room); 0 or a status.
using RecordListSelector = SHORT (*)(HGLOBAL list);
void SetRecordListSelector(RecordListSelector selector);

// Writes the list's gathered appends to its open file: 0, or kTempFileWriteFailed with them kept.
SHORT WritePendingListItems(EngineRecordList* list);

// The current record list, which item reads and writes use; null for none.
void SetCurrentRecordList(HGLOBAL list);
HGLOBAL GetCurrentRecordList();
// Makes the list current through the installed selector (without one the list simply becomes current)
// and writes its gathered appends, for whoever selects a list reads or writes its file: 0, the
// selector's status, kTempFileWriteFailed, or kNoCurrentRecordList when no list ended up current.
SHORT SelectEngineRecordList(HGLOBAL list);

// Closes the record list (its global handle): clears its entry in the table of open files, frees its
// memory block or closes and deletes its "VLQ" file, frees the list record and leaves no list current. 0;
// kNoCurrentRecordList for a null handle or no list. A list whose file cannot be selected again (deleted
// behind its back) is freed all the same, and the selection's status answered.
SHORT CloseEngineWorkFile(HGLOBAL list, WORD unused);
