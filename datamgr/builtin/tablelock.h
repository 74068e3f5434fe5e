// Region locks of built-in tables: record regions, the file range, the three markers, the index
// groups with their reader slots, the index-group area and the companion semaphore, in the two lock
// styles, with the engine-wide lock wait.
#pragma once

#include "wintypes.h"

struct OpenTableRecord;
struct IndexDescriptor;

// The engine-wide lock wait in hundredths of a second (initially 100).
void SetLockWait(DWORD hundredths);
DWORD GetLockWait();

struct LockRegion {
  DWORD offset;
  DWORD length;
};

enum LockMarker { kMemoMarker = 0, kReadersMarker = 1, kAppendMarker = 2 };
enum : WORD { kReadersMarkerBit = 1, kAppendMarkerBit = 2, kMemoMarkerBits = 3 };

constexpr DWORD kIndexGroupBase = 0xF1000000;
constexpr DWORD kIndexGroupSize = 32;
constexpr DWORD kIndexGroupAreaSize = 8192;
constexpr DWORD kCompanionSemaphore = 0xF2000000;
constexpr WORD kReaderSlots = 32;

// Regions for a lock style (0 dBASE III+, 1 dBASE IV) and the table's header and record lengths.
LockRegion RecordRegion(WORD style, WORD headerLength, WORD recordLength, DWORD position);
LockRegion FileRangeRegion(WORD style, WORD headerLength);
LockRegion MarkerRegion(WORD style, LockMarker marker);

// 0 or the DOS error: retried every 30 hundredths while another holds the region, until the lock
// wait has passed since the first pause (then 33). Length 0 succeeds at once.
WORD LockWithWait(HFILE file, DWORD offset, DWORD length);
WORD UnlockRegion(HFILE file, DWORD offset, DWORD length);
// 0 for a full read, kEngineNothingDone for a short one (the bytes read in *got), kEngineBusy when a lock
// kept the read from the bytes past the lock wait, kEngineFileError for another failure.
SHORT ReadWithWait(HFILE file, void* buffer, UINT count, UINT* got = nullptr);
// The same at a position of the file (pread: the handle's own position stays where it was). With
// shortIsEnd a read that comes back short is taken as the file's end, as it is for a file on disk,
// without asking once more: for a first page that may be longer than the file.
SHORT ReadAtWithWait(HFILE file, DWORD offset, void* buffer, UINT count, UINT* got = nullptr,
                     BOOL shortIsEnd = FALSE);
// Tells the system that the bytes at offset will be read soon, so that it can fetch them meanwhile.
void ReadAheadHint(HFILE file, DWORD offset, DWORD count);
// ReadAtWithWait, first asking for the bytes only as far as the system's cache holds them: *cached
// tells that all of them came from it, so that no read of the disk is under way to help along.
SHORT ReadAtFromCache(HFILE file, DWORD offset, void* buffer, UINT count, UINT* got, BOOL* cached);

// Each answers 0 or kEngineBusy and does nothing while the table's locking is not active.
SHORT LockRecord(OpenTableRecord* table, DWORD position);
SHORT UnlockRecordLock(OpenTableRecord* table, DWORD position);
// "UnlockRecord": releases the record lock the table holds.
SHORT UnlockRecord(OpenTableRecord* table);
SHORT LockReadersMarker(OpenTableRecord* table, BOOL checkFileRange);
SHORT UnlockReadersMarker(OpenTableRecord* table);
SHORT LockMemoMarker(OpenTableRecord* table, BOOL checkFileRange);
SHORT UnlockMemoMarker(OpenTableRecord* table);
SHORT LockAppendMarker(OpenTableRecord* table);
SHORT UnlockAppendMarker(OpenTableRecord* table);
SHORT LockIndexReader(OpenTableRecord* table, IndexDescriptor* index);
SHORT LockIndexWriter(OpenTableRecord* table, IndexDescriptor* index);
SHORT ReleaseIndexLock(OpenTableRecord* table, IndexDescriptor* index);
SHORT LockIndexGroupArea(OpenTableRecord* table);
SHORT UnlockIndexGroupArea(OpenTableRecord* table);
SHORT LockCompanionSemaphore(OpenTableRecord* table);
SHORT UnlockCompanionSemaphore(OpenTableRecord* table);
