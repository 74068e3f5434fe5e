// Record producers: the sources a collector (SortIntoTempIndex, a plain record list) calls again and
// again for the next found record of one table and its sort key, one kind of scan each. Also reading
// the joined tables' records for a record under test, and the rows of the record buffers.
//
// Every producer has the collectors' RecordProducer form: argument is a ProducerScan, key the address
// for the sort key (null when no key is wanted), record the address for the delivered record (the
// row producer's item, or the table's record when the scan has none). 0 with a record,
// kNoMoreRecords when none is left, or a failure of the driver or the formula library.
#pragma once

#include "datamgr/driverapi.h"
#include "datamgr/finds/joinpairs.h"
#include "datamgr/finds/tablescan.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/recordlists.h"
#include "wintypes.h"

struct ExprList;
struct OpenTableHead;

inline constexpr SHORT kNoMoreRecords = 1000;
// Every byte of a joined table's record when the parent's record has no match.
inline constexpr BYTE kBlankRecordByte = 0x80;

// Makes the delivered item of a record the scan found (the slice producer of a plan step): 0 with
// *item pointing at it, or a failure that ends the scan.
using FoundRecordProc = SHORT (*)(const BYTE* record, BYTE** item, void* context);

// What CopyFoundRecord works with: the scanned table, the count of matches and the buffer (a
// composite record of the current document) it hands back.
struct FoundRecordCopy {
  WORD tableId;
  DWORD* matches;
  BYTE* record;
};
// The record-found callback of record scans (context: a FoundRecordCopy): the buffer zero-filled
// over a composite record, given status byte 1 and the found image (the table's record length less
// one bytes) behind it, handed back through item; the matches rise by one. 0.
SHORT CopyFoundRecord(const BYTE* record, BYTE** item, void* context);

// A part of a sort key read straight from a field slot of the scanned table (see ProducerScan).
struct DirectKeyPart {
  WORD field;      // the field's number in the table, from 0
  WORD type;       // the field's and the part's value type
  WORD keyLength;  // the part's value bytes
  WORD valueSize;  // the bytes the field's slot hands over
};
inline constexpr WORD kMostDirectKeyParts = 8;
inline constexpr WORD kMostDirectKeyBytes = 512;

// The argument record of every producer. Zero-fill it, then set what the scan uses.
struct ProducerScan {
  // What is read.
  WORD tableId;
  OpenTableHead* table;
  void* positions;  // the set walked (position, set and table producers), null: the table itself
  // The filter: a locked condition set tested from the table's first condition, else a condition set
  // whose every request is tested (TestAllRequests); none without either.
  BYTE* conditions;
  WORD firstCondition;
  HGLOBAL conditionSet;
  WORD moreRequests;
  WORD skipCovered;
  WORD removeFailing;  // a record that fails is taken out of positions
  // What is delivered.
  FoundRecordProc rowProducer;  // null: the table's record itself
  void* rowContext;
  void* target;          // a set that gets each delivered position with its key, null none
  const ExprList* keys;  // the sort key list, null: an empty key
  JoinPairList* joinPairs;
  RecordBufferList* buffers;  // the table's record buffer and the joined tables'
  ScanValueContext values;    // for keys and conditions: buffers and the memo buffer
  DWORD delivered;
  // The reading (set up by the producer at its first call).
  BYTE* record;  // the table's current record in buffers
  WORD recordLength;
  WORD batchRows;  // rows the last batch brought
  WORD batchNext;  // the next row of the batch
  WORD started;
  WORD atEnd;
  DWORD position;    // of the current record
  WORD indexNumber;  // index group: the index read; search: the driver's query or index
  WORD searchMode;   // search: the driver's search code (16 for a query)
  const BYTE* searchKey;
  BYTE* entries;  // index group: a batch of 32-bit positions each followed by its key
  WORD entrySize;
  WORD entryCapacity;
  BYTE* groupKey;                // index group: the key of the group delivered (entrySize - 4 bytes)
  WORD groupOpen;                // a group key is held
  const PositionSetScan* match;  // index group: entries not in this bitmap are passed over
  BYTE keyArea[4];               // an empty key
  const ReadFieldList* fields;   // the fields a read in record order decodes, null: every field
  struct PositionBatch* batch;   // set while ProduceCandidateRecords reads a set's records in batches
  // A key list whose every part is a bare stored field of this table (text, number, date, time or
  // boolean, of the part's type) is put together from the record's slots as the formula library would
  // evaluate it, without the library: planned for directKeysOf at the first key.
  const ExprList* directKeysOf;
  WORD directParts;  // 0: the library evaluates the keys
  DirectKeyPart directPart[kMostDirectKeyParts];
  BYTE directKey[kMostDirectKeyBytes];
};

// Points the table's current record at a row of its batch buffer: 0, or -1 when the list has no such
// table or row.
SHORT SelectBufferRow(RecordBufferList* list, WORD tableId, WORD row);

// The parent record's join key for the pair (parentRecord null: read from the list; none at all: a
// blank key): 0 with *key pointing at it (valid until the next call), or a formula library code.
SHORT BuildJoinKey(RecordBufferList* buffers, const JoinPair* pair, const BYTE* parentRecord, BYTE** key);
// Converts the key in place into the child's form when the pair asks for it (into buffer, which must
// hold the conversion's key size). 0.
SHORT ConvertJoinKey(const JoinPair* pair, BYTE** key, BYTE* buffer);
// Reads into the record buffers the joined records under parentTable for its current record: a
// child without a matching record, and every table below it, reads as all blank bytes. 0 or a failure.
SHORT ReadJoinedRecords(RecordBufferList* buffers, JoinPairList* pairs, WORD parentTable);

// The producers.
SHORT ProducePositionRecord(void* scan, const BYTE** key, const BYTE** record);
SHORT ProduceTableRecord(void* scan, const BYTE** key, const BYTE** record);
SHORT ProduceIndexGroupRecord(void* scan, const BYTE** key, const BYTE** record);
SHORT ProduceSearchRecord(void* scan, const BYTE** key, const BYTE** record);
SHORT ProduceRecordOrderRecord(void* scan, const BYTE** key, const BYTE** record);
SHORT ProduceSetRecord(void* scan, const BYTE** key, const BYTE** record);

// Reads the record at position into the scan's record buffer, tests it against the scan's filter and
// hands it on as the producers do: 0 delivered, kRecordNotDelivered when it fails the filter or is
// gone, or a failure. For producers of other scans that find their positions themselves.
inline constexpr SHORT kRecordNotDelivered = 1;
SHORT DeliverRecordAt(ProducerScan* scan, DWORD position, const BYTE** key, const BYTE** record);

// Runs ProducePositionRecord over the scan's set from its start: with list, the records sorted by the
// scan's keys into a new list (keys null: in set order) of records recordLength long; without, until
// the set is used up (which fills the target set). Unless failing records leave the set, they are read
// many a call in the set's order (one by one from a driver that reads one record a call); a record
// gone meanwhile is passed over. Record buffers for the table and the joined tables
// are made here when the scan has none, and freed again with the memo buffer. 0 or a failure.
SHORT ProduceCandidateRecords(ProducerScan* scan, WORD recordLength, HGLOBAL* list);

// Frees the scan's memo buffer (the record buffers stay the caller's).
void FinishProducerScan(ProducerScan* scan);
