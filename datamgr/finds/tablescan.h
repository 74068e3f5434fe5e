// Scan records of the find engine: how a table's records are reached (a set of record positions, a
// temporary index, or a driver's index), their creation and start, the per-table record buffers of a
// multi-table find, and the re-reading of the current record after a find. The walks through a
// started scan belong to the find engine.
#pragma once

#include <cstddef>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/tempindex.h"
#include "wintypes.h"

struct OpenTableHead;
struct ExprList;

enum : WORD { kScanPositionSet = 0, kScanTempIndex = 1, kScanDriverIndex = 2 };
inline constexpr SHORT kScanWholeTable = -1;
inline constexpr SHORT kScanDriverIndexNumber = -2;
inline constexpr UINT kPositionSetHeaderSize = 32;
inline constexpr UINT kDriverEntryBufferBytes = 16384;

// The fields every kind begins with.
struct ScanHead {
  WORD kind;
  WORD tableId;
  WORD words[2];  // 0 at creation
  OpenTableHead* table;
};

// Kind 0: a block of record count / 8 + 33 bytes, the header and one bit per record position.
struct PositionSetScan {
  ScanHead head;
  DWORD bitBytes;  // record count / 8 + 1
  DWORD recordCount;
  DWORD bitPosition;  // set by the start
  WORD firstStep;
  WORD reserved;
  BYTE bits[1];
};
static_assert(offsetof(PositionSetScan, bits) == kPositionSetHeaderSize);

// Kind 1: a temporary index in a work file of the condition set.
struct TempIndexScan {
  ScanHead head;
  IndexDescriptor* index;  // the descriptor below
  IndexDescriptor descriptor;
  BYTE* work;            // the work area inside the record
  TempPageStore* store;  // of the condition set's work file
  DWORD page;            // the cursor, once started: the entry last read (or the first one)
  SHORT group;
  WORD reference;
  WORD atEnd;
  BYTE workArea[kMaxKeyLength];  // the key of the cursor's entry
  DWORD record;                  // the record number of the cursor's entry
  WORD pending;                  // the cursor's entry is still to be read, or was taken out
};

// Kind 2: the driver's index through SearchIdx.
struct DriverIndexScan {
  ScanHead head;
  WORD indexNumber;               // filled in by the find engine
  const ExprList* keyExpression;  // likewise; null for record ids
  BYTE* entries;                  // once started
  WORD entrySize;
  WORD capacity;
  WORD filled;
  WORD readPosition;
};

// Creates the scan record for a table of the find (index -2: the driver's index; -1 with a built-in
// table: a position set sized from its record count; otherwise a temporary index keyed by the key
// expression (index 0) or the record id). store: the condition set's page store for a temporary
// index. 0, or kOutOfMemory without memory.
SHORT CreateTableScan(TempPageStore* store, WORD tableId, OpenTableHead* table, SHORT index,
                      const ExprList* keyExpression, void** scan);
// Frees a scan record and what its start allocated.
void FreeTableScan(void* scan);
// Starts the scan: 0, kOutOfMemory, a driver's status, or kind - 2 for an unknown kind. A temporary index
// scan is put on its first entry (an empty index leaves it at its end).
SHORT StartTableScan(void* scan);

// The temporary index of a scan, used with the engine's index working state kept as it was: adding
// a (key, record number) pair while the find fills it; reading the record numbers in key order (0
// with the next, kEndOfIndex at the end); and taking the entry last read out again (0, kEndOfIndex when there
// is none, or a page code), after which reading goes on with the entry that followed it.
SHORT AddTempIndexScanKey(TempIndexScan* scan, const BYTE* key, DWORD record);
SHORT ReadTempIndexScan(TempIndexScan* scan, DWORD* record);
SHORT RemoveTempIndexScanEntry(TempIndexScan* scan);

// One table's record buffer of a multi-table find.
struct RecordBufferEntry {
  BYTE* buffer;
  BYTE* current;
  WORD count;
  WORD length;  // the table's memory record length
  WORD tableId;
  WORD owner;  // the entry owns the block that holds the buffers
};
struct RecordBufferList {
  WORD count;
  WORD spare;
  RecordBufferEntry entries[1];
};
// A pair of tables of the find (42 bytes each in the find's request) and the buffers the join uses.
struct JoinPairEntry {
  WORD firstTable;
  WORD secondTable;
  BYTE* firstBuffer;
  BYTE* secondBuffer;
};
// The memory record length of a document table (the table descriptors are the documents'): 0 when
// the current document has no such table.
using TableRecordLength = WORD (*)(WORD tableId);
void SetTableRecordLength(TableRecordLength lookup);

// An empty list with room for three entries: 0, or kOutOfMemory.
SHORT NewRecordBufferList(RecordBufferList** list);
// Appends an entry for the table (with count records of buffer when count is given), making the list
// when there is none; 0 or kOutOfMemory.
SHORT AddRecordBuffer(RecordBufferList** list, WORD tableId, const WORD* count);
// The current record the list holds for the table, or null.
BYTE* FindRecordBufferEntry(RecordBufferList* list, WORD tableId);
void FreeRecordBufferList(RecordBufferList* list);

// Adds the second table of every pair to the list, gives every table without a buffer one memory
// record (all in one block, owned by the first such entry) and stores each pair's two buffers. An
// empty or missing pair list does nothing; kOutOfMemory without memory.
SHORT PrepareJoinBuffers(RecordBufferList** list, JoinPairEntry* pairs, WORD pairCount);

// The record sets' side of re-reading the current record after a find.
struct RereadServices {
  void (*resetRecordSet)();
  // Reads the main table's slice of the composite record again: 1 on success, 0 when it cannot.
  SHORT (*reloadMainSlice)(BYTE* compositeRecord);
};
void SetRereadServices(const RereadServices* services);
// 1 when the record was read again, 0 when it could not be (also without record sets).
SHORT RereadCurrentRecord(BYTE* compositeRecord);
