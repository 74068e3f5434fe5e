// The ways a find on one table can be done faster than a record pass: a query the table's driver
// runs, a search through the table's indexes, and a sequential pass over an index's keys. Each
// answers kStrategyDeclined when it cannot do the find, which sends the find driver on to the next
// way, and at last to the record pass.
#pragma once

#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findscans.h"
#include "wintypes.h"

struct ExprList;

// The strategy cannot do this find; the caller tries the next one.
inline constexpr SHORT kStrategyDeclined = -1;

// The arguments every strategy takes: the condition set, the table's first condition, the table,
// the scan-state slot, the item producer and its context, the item size, the record-list slot, the
// table's part of the sort keys and the join pair list (joinpairs.h) or null. oneRequest (zero when
// left out of an initializer) limits the strategies to the request of first; without it they take
// every request of the table's conditions from first.
struct FindStrategyArgs {
  HGLOBAL conditions;
  FindCondition* first;
  WORD tableId;
  FindScanState** state;
  ScanRowProducer producer;
  void* context;
  WORD recordSize;
  HGLOBAL* list;
  const ExprList* keys;
  void* joinPairs;
  WORD oneRequest;
};

// A query run by the table's driver: 0, kStrategyDeclined, -999, or an error.
SHORT FindThroughDriverQuery(const FindStrategyArgs* args);
// A search through the table's indexes (the key ranges of the conditions, keyranges.h): 0,
// kStrategyDeclined, -999, -1046 or an error; nothing made stays on a failure. The result by what is
// asked:
// - a scan state (args->state, with args->list): the matches sorted by the keys (without keys: in
//   record order) into the list, the state finished with their count.
// - no scan state, collect clear: *positionSet (freed when there is one) is replaced by the matches.
// - no scan state, collect set: every match is added to *positionSet (with its key, for a set keyed
//   by a join side).
// analysis: no temporary index file is made for a table of another driver. The candidate sets on such
// a table are B-tree sets whose pages go to the condition set's current level slot
// (ConditionSetRuntime::levelSlots[currentSlot]); a file is opened there for the find when the slot
// has none, cut back when the find succeeds and deleted when it fails or nothing holds it.
SHORT FindThroughIndexes(const FindStrategyArgs* args, BOOL collect, void** positionSet, BOOL analysis);
// A pass over the index of the first request's best field within the conditions' key ranges, each
// record read tested against the rest of the request: 0, kStrategyDeclined, -999 or an error. With
// args->list the matches are sorted by the keys (without keys: in record order) into it and a
// finished scan state made; without one they are added to positionSet, or, when that is null and
// outSet is given, to a new set handed out in *outSet (declined when *outSet holds one already).
// lastRow: the table is the last of its request's walk (kept for the joined finds; the pass treats
// every table alike).
SHORT FindBySequentialPass(const FindStrategyArgs* args, void* positionSet, void** outSet, BOOL lastRow);

// Deletes the temporary index file FindThroughIndexes opened for the condition set, if it did (a scan
// state of kind 1 over a B-tree set calls it when it is freed).
void ReleaseFindTempIndexFile(HGLOBAL conditions);

// The strategies the find driver tries, in its order. They can be replaced (the tests check the
// driver's order with strategies of their own); null puts the ones above back.
struct FindStrategyProcs {
  SHORT (*driverQuery)(const FindStrategyArgs* args);
  SHORT (*indexes)(const FindStrategyArgs* args, BOOL collect, void** positionSet, BOOL analysis);
  SHORT (*sequentialPass)(const FindStrategyArgs* args, void* positionSet, void** outSet, BOOL lastRow);
};
const FindStrategyProcs* GetFindStrategies();
void SetFindStrategies(const FindStrategyProcs* procs);
