// Index key ranges: which conditions of a find compare a field with fixed values, the ranges of index
// keys those conditions leave for a field, reading an index over them into a position set, the
// candidate set of a whole find (fields intersected, requests united), and a scan of an index over
// the ranges in key order for a sorted result.
//
// Range kinds are also the comparison codes of the driver's index search (CallSearchIdx). Bounds
// point at operands inside the locked condition set, so ranges live only while it stays locked and
// does not grow. A condition the range (or the index search) implies gets the done-by-index mark
// (kOperandDoneByIndex) so that the record checks pass over it.
#pragma once

#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/recordproducers.h"
#include "wintypes.h"

struct TableDescriptor;

// Kinds of a range's ends.
inline constexpr SHORT kKeyGreater = 1;
inline constexpr SHORT kKeyAtLeast = 2;
inline constexpr SHORT kKeyLess = 3;
inline constexpr SHORT kKeyAtMost = 4;
inline constexpr SHORT kKeyOpen = 5;
inline constexpr SHORT kKeyEqual = 18;
inline constexpr SHORT kKeyBeginsWith = -4;
inline constexpr SHORT kKeyEmpty = -1;  // low kind only: the range can match nothing

// CombinePrefixBound's answers besides kKeyEmpty and kKeyBeginsWith: the bound stays as it is.
inline constexpr SHORT kKeyBoundKept = -3;

// Ranges of one field (one per alternative).
inline constexpr WORD kMaxKeyRanges = 30;
// Bytes of one batch of index entries.
inline constexpr WORD kKeyRangeBatchBytes = 8192;
// CollectRangePositions: the field's index cannot be had.
inline constexpr SHORT kKeyIndexUnavailable = 1000;
// IsKeyableCondition / CheckOperandFields: a formula operand reads another table.
inline constexpr SHORT kKeyOtherTableFormula = -1046;
// BuildFindCandidates: some request cannot use any index.
inline constexpr SHORT kNoKeyCandidates = -1;

struct KeyRange {
  SHORT lowKind;
  SHORT highKind;
  const ConditionOperand* lowBound;   // the low bound, the prefix or the equal value
  const ConditionOperand* highBound;  // the high bound
  FindCondition* firstCondition;      // of the alternative
  WORD prefixFlag;                    // a prefix range starts strictly after the prefix
  WORD checkFlag;                     // some condition of the alternative must be tested on each key
};

// Non-zero when the condition compares its field with fixed values usable in a key range, 0 when not,
// a negative code on failure (kKeyOtherTableFormula); types 12 and above answer their type.
// *otherField is set when a formula operand reads another field of the condition's table.
int IsKeyableCondition(BYTE* set, const FindCondition* condition, BOOL* otherField);
// 1 for an operand that is not a formula; a formula: kKeyOtherTableFormula when it reads another
// table (pseudo-table 32766 aside), 1 with *otherField set when it reads another field of the
// condition's table, else 0.
int CheckOperandFields(BYTE* set, const FindCondition* condition, const ConditionOperand* operand,
                       BOOL* otherField);
// The count of usable field groups over the requests from first (only the first request with
// oneRequest); 0 when any request has none. 0 or a failure.
int CountKeyableFields(BYTE* set, const FindCondition* first, WORD* count, BOOL oneRequest);
// The first condition of the field group an index-order scan should read: within the first request,
// the first usable group whose field has an index, else the first usable group; null with several
// requests (unless oneRequest) or none usable.
FindCondition* ChooseKeyField(const TableDescriptor* table, BYTE* set, const FindCondition* first,
                              BOOL oneRequest);
// The ranges of the field group at *condition (at most kMaxKeyRanges), empty and inverted ones
// dropped; *condition is left on the group's last condition. *unusable is set (and *count 0) when
// the field cannot be narrowed. 0 or a failure.
int BuildKeyRanges(BYTE* set, FindCondition** condition, KeyRange* ranges, WORD* count, BOOL* unusable);
// Narrows the range by one usable condition, marking it when the range implies it.
void NarrowKeyRange(BYTE* set, FindCondition* condition, KeyRange* range);
// A prefix against a bound of kind: kKeyEmpty, kKeyBoundKept (the bound is the tighter) or
// kKeyBeginsWith (the prefix is), *flag set when a greater-than bound equal to the prefix was folded.
SHORT CombinePrefixBound(const BYTE* set, const ConditionOperand* prefix, SHORT kind,
                         const ConditionOperand* bound, WORD* flag);
// -1, 0 or 1 as bound a lies below, on or above bound b (open bounds below everything as low ends,
// above as high ends).
int CompareKeyBounds(const BYTE* set, SHORT kindA, const ConditionOperand* a, BOOL aIsLow, SHORT kindB,
                     const ConditionOperand* b, BOOL bIsLow);
// Reads the table's index over the ranges into the position set. 0 or a failure (-1 when a prefix
// range reaches blank keys).
int ReadRangePositions(const TableDescriptor* table, WORD indexNumber, BYTE* set, WORD rangeCount,
                       const KeyRange* ranges, void* positions);
// Adds the field's positions to the request's set (made for the first field, intersected for later
// ones through the scratch set; a pending set intersected in and released). 0, a failure, -999, or
// kKeyIndexUnavailable.
int CollectRangePositions(const TableDescriptor* table, BYTE* set, FindCondition* field, WORD rangeCount,
                          const KeyRange* ranges, void** requestSet, void** scratchSet, BOOL firstField,
                          void** pendingSet);
// The candidate positions of the find from first: 0 with *positions (*check set when records must
// still be tested), kNoKeyCandidates when some request covers no field, or a failure (nothing made
// stays).
int BuildFindCandidates(const TableDescriptor* table, BYTE* set, FindCondition* first, BOOL* check,
                        void** positions, BOOL oneRequest);
// Removes from the set the records that fail the request from first (covered conditions passed
// over). 0 or a failure.
int FilterCandidates(const TableDescriptor* table, BYTE* set, FindCondition* first, void* positions);

// A sorted index scan over a field's ranges: the producer's argument. Zero-fill it, set the
// ProducerScan part (tableId, table, the filter: conditions with firstCondition and skipCovered, and
// what is delivered) and the ranges with the index to read. Record buffers are made when the
// ProducerScan has none. The ranges are walked in key order, a record in two of them delivered once.
struct KeyRangeScan {
  ProducerScan producer;
  const TableDescriptor* tableDescriptor;
  WORD indexNumber;
  const KeyRange* ranges;
  WORD rangeCount;
  // The walk (set up by ScanKeyRanges).
  WORD order[kMaxKeyRanges];  // the ranges by their low ends
  WORD step;                  // of order
  WORD rangeStarted;          // its first batch was asked
  WORD rangeEnded;
  BYTE* batch;  // entries of the range's current batch
  WORD batchCapacity;
  WORD batchCount;
  WORD batchNext;
  WORD keySize;  // flag byte and value
  WORD recordIdSize;
  WORD entrySize;
  void* delivered;  // the positions handed on so far
  RecordBufferList* ownBuffers;
  BYTE* memoBuffer;  // of the key tests
  DWORD memoSize;
};
// Sets the scan up to walk the ranges from the first. 0, kOutOfMemory, or a driver's failure.
int ScanKeyRanges(KeyRangeScan* scan);
// The next record of the scan in key order (RecordProducer form, argument a KeyRangeScan): 0,
// kNoMoreRecords after the last range, or a failure.
SHORT ProduceRangeRecord(void* scan, const BYTE** key, const BYTE** record);
// Frees what the walk holds (the scan's memo buffers included).
void FinishKeyRangeScan(KeyRangeScan* scan);
