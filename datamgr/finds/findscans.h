// Find scans: the state a find driver leaves in a table's record-set entry so that further records are
// found only when the view moves past those found so far, and the batch reader that delivers them
// into the entry's record list. A scan walks the position set of a find strategy, searches through a
// driver (a query or an index), or reads an index in batches sorted by the keys the index does not
// cover.
#pragma once

#include "datamgr/driverapi.h"
#include "datamgr/finds/joinpairs.h"
#include "datamgr/finds/tablescan.h"
#include "wintypes.h"

struct ExprList;
struct OpenTableHead;

// kind of FindScanState.
inline constexpr WORD kScanStateNew = 1000;  // nothing set up yet
inline constexpr WORD kScanStateFinished = 0;
inline constexpr WORD kScanStatePositions = 1;    // the position set of a find strategy
inline constexpr WORD kScanStateSearch = 3;       // a driver search (query or index)
inline constexpr WORD kScanStateSortedIndex = 4;  // an index read in batches, sorted by the remaining keys

// ScanRecordsForFind's answers besides an error status.
inline constexpr SHORT kScanMore = 0;
inline constexpr SHORT kScanDone = 1000;

// comparison of the search kind: a driver query, or forward and backward through an index.
inline constexpr WORD kSearchQuery = searchmode::kQuery;
inline constexpr WORD kSearchForward = 5;
inline constexpr WORD kSearchBackward = 6;

// The largest batch buffer of a scan.
inline constexpr WORD kScanBufferBytes = 65534;

struct PositionScanData {
  void* positionSet;   // a scan block of CreateTableScan, stepped by NextPosition
  HGLOBAL conditions;  // whose temporary index file the position set may hold
};

struct SearchScanData {
  ExprList* lastKeys;  // evaluated for the batch's last record and kept behind it; null none
  WORD handle;         // the driver query's handle or the index's field number
  WORD firstCall;      // 1 until the first search
  OpenTableHead* table;
  WORD perBuffer;  // records per buffer
  BYTE* buffer;    // a global block: the batch, its first record the last one of the batch before
  WORD recordLength;
  WORD comparison;         // kSearchQuery, kSearchForward or kSearchBackward
  PositionSetScan* match;  // a record whose bit is clear is skipped; null takes every record
  WORD tableId;            // the document's table, whose fields lastKeys names
};

// The index's entries come in batches; each run of equal index keys is sorted by the remaining keys
// before it is delivered, the run that reaches the end of a batch carried into the next.
struct SortedIndexScanData {
  BYTE* buffer;  // a global block of capacity entries and the spare slot behind them
  BYTE* spare;
  void* positionSet;
  ExprList* remainingKeys;  // owned
  RecordBufferList* buffers;
  BYTE* tableBuffer;        // the table's record in buffers
  JoinPairList* joinPairs;  // owned
  WORD recordLength;
  WORD capacity;  // entries a batch; a nonzero value set before the first call bounds it
  WORD read;      // record ids the last search brought
  WORD position;  // the next record id of the batch to sort
  WORD tableId;
  WORD indexNumber;
  WORD recordIdSize;
  WORD searchMode;  // kSearchForward or kSearchBackward
  WORD firstCall;
  WORD entrySize;  // a batch entry: the record id and the index key behind it
  WORD atEnd;      // the index has no entries beyond the batch
};

// A zero-filled global block.
struct FindScanState {
  HGLOBAL resultList;  // the RecordList that receives the delivered records
  WORD kind;
  LONG delivered;  // -1 while the driver has not counted them
  union {
    PositionScanData positions;
    SearchScanData search;
    SortedIndexScanData sorted;
  };
};

// Makes the list item of a record the scan found: 0 with *item pointing at a record of the result
// list's length, or an error that ends the scan. It makes the item only: it selects, reads or closes no
// record list and opens no file, so that the items of one batch go to the list under one selection.
using ScanRowProducer = SHORT (*)(const BYTE* record, BYTE** item, void* context);

// A zero-filled state of kind kScanStateNew, or null without memory.
FindScanState* NewFindScanState();
// Frees what the kind holds (position sets with their temporary index, buffers, a driver query,
// key lists, record-buffer lists), then the block. Null is ignored.
void FreeScanState(FindScanState* state);
// Frees the kind's data and leaves the state finished.
void ReleaseScanStateData(FindScanState* state);
// Frees a scan block of CreateTableScan; a plain pass first deletes the driver index it holds.
void FreeScanWorkBlock(void* positionSet);

// Delivers the next batch into the state's result list: kScanMore, kScanDone (the state finished,
// its data freed) or an error (likewise freed). countLimit, when given and nonzero, asks a driver
// search for at most that many records into buffer and receives the number searched for.
SHORT ScanRecordsForFind(FindScanState* state, ScanRowProducer producer, void* context, WORD* countLimit,
                         BYTE* buffer);
