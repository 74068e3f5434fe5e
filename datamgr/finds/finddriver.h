// The find driver: how the records of one table that meet a condition set are found and put in order
// for a step of a find plan. It tries the table's driver, its indexes and a sequential pass
// (findstrategies.h) and falls back on a record pass that tests every record in the program; a
// sort without conditions reads an index of the one sort field or sorts through a temporary index.
// It leaves a scan state that can deliver more records later and the record list found so far. Also
// the pieces the record passes share: collecting unsorted records into a list, the join pairs the
// formulas of conditions need, completing a result list at browse time, the text of a condition and
// the conversion of a condition's operand.
#pragma once

#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findscans.h"
#include "datamgr/finds/findstrategies.h"
#include "datamgr/records/recordlists.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

struct FieldDescriptor;
struct FindPlanStep;
struct JoinPairList;

// RunFindDriver's answers besides 0 and the strategies' errors.
inline constexpr SHORT kFindDriverNoTable = -1;  // no memory for the scan state, or no first condition
inline constexpr SHORT kFindDriverCancelled = -999;
inline constexpr SHORT kFindDriverRefused = -1046;  // a condition the index analysis refuses

// Bytes held back while a pass makes its record buffers, so that it keeps working memory.
inline constexpr WORD kRecordPassReserve = 5120;

// Finds the records of conditions (null: a sort of the view's root table only) and sorts them by
// keys (null: delivery order). *state and *list start empty and receive the scan state and the
// record list of items made by producer (recordSize bytes each). 0, kFindDriverNoTable,
// kFindDriverCancelled, kFindDriverRefused or another error; on an error nothing made stays.
SHORT RunFindDriver(HGLOBAL conditions, FindScanState** state, ScanRowProducer producer, void* context,
                    WORD recordSize, HGLOBAL* list, const ExprList* keys);

// The strategies' arguments; every other member zero.
FindStrategyArgs MakeStrategyArgs(HGLOBAL conditions, FindCondition* first, WORD tableId,
                                  FindScanState** state, ScanRowProducer producer, void* context,
                                  WORD recordSize, HGLOBAL* list, const ExprList* keys, JoinPairList* pairs);

// The view code's find over joined tables, for conditions on several tables of the view's join tree
// (none of them calculated fields or summary keys): the same slots as RunFindDriver, the root table's
// part of the keys and the join pair list they need (pairs stays the caller's). Without one
// installed such finds take the record pass over the root table.
using MultiTableFindProc = SHORT (*)(HGLOBAL conditions, FindScanState** state, ScanRowProducer producer,
                                     void* context, WORD recordSize, HGLOBAL* list, const ExprList* keys,
                                     JoinPairList* pairs);
// Installs proc (null: none): the one installed before.
MultiTableFindProc SetMultiTableFind(MultiTableFindProc proc);

// Sorts every record of the view's root table by keys (the table's part of the sort): through the
// index of a rising first sort key's field when it can be made ready (a scan that reads it, the count
// unknown; more keys sort each run of its equal keys, and only when the field has its index already),
// else through a temporary index into a finished scan. joinPairs: the join pair list that lets keys use
// joined tables' fields, or null. 0 or an error (the scan state freed).
SHORT SortWholeTable(FindScanState** state, ScanRowProducer producer, void* context, WORD recordSize,
                     HGLOBAL* list, const ExprList* keys, JoinPairList* joinPairs);

// Sets the scan state up to read the sort field's index (indexNumber, ascending or not): kind 3 in the
// index's order with one key, kind 4 in batches sorted by the other keys with more (a copy of keys
// without the first, and pairs, which the state keeps). The count becomes unknown. 0 or an error.
SHORT StartIndexRead(FindScanState* state, WORD tableId, const FieldDescriptor* field, WORD indexNumber,
                     WORD ascending, const ExprList* keys, JoinPairList* pairs);

// Passes over every record of a table, testing the conditions in the program. The table is the view's
// root table with rootTable, else first's. With state a finished scan state is made; with list the
// matching records' items are sorted by keys (or collected in delivery order) into it, without one
// the producer fills the table scan's position set. tableScan: the table scan to use, made here on
// the table's own order when it holds none and keepScan is clear, and freed again unless keepScan.
// passFlags go to the record producer (the more-requests flag). 0 or an error.
SHORT FindByRecordPass(HGLOBAL conditions, FindCondition* first, FindScanState** state,
                       ScanRowProducer producer, void* context, WORD recordSize, HGLOBAL* list,
                       const ExprList* keys, JoinPairList* joinPairs, BOOL keepScan, void** tableScan,
                       WORD passFlags, BOOL rootTable);

// Adds to *joinPairs (made when null) the pairs that reach every table the set's conditions use, those
// inside calculated fields' and summary keys' formulas included, from the view's root table. 0 or an
// error.
SHORT BuildFormulaJoinPairs(HGLOBAL conditions, WORD tableId, JoinPairList** joinPairs);

// Collects the (key, record) pairs producer delivers (none without one) in delivery order into a new
// current record list of records followed by their keys: 0 with *list, or an error (nothing made
// stays).
SHORT CollectIntoRecordList(RecordProducer producer, void* context, WORD keyLength, WORD recordLength,
                            HGLOBAL* list);

// Reads again the rows of the step's result-table list that the record set does not mark, each
// inserted as a copy into the browse table of find mode's saved browse context, scanning on while the
// entry's list is open; the entry gets the new list, its scan is finished and the count stored in the
// entry and the step. The views keep no saved browse context yet, so there is no browse table to
// complete into: 0, the list left as found (kFindDriverNoTable without a step).
SHORT CompleteBrowseRecordList(FindPlanStep* step);

// The text of the condition as find mode shows it ("<> 5", "1...9", "~Smith", "if (...)"), written
// into out (size bytes with the terminating zero, the text cut to fit): its length.
WORD ConditionText(const BYTE* set, const FindCondition* condition, LPSTR out, WORD size);

// Converts the first (operand 1) or second operand of condition index to the value type of target,
// a text result stored in the set's value area: 1, or 0 when the value does not convert or the set
// has no room left.
WORD ConvertConditionOperand(HGLOBAL* set, WORD index, WORD operand, const ExprValueDesc* target);
