// The ways a find on one table can be done faster than a record pass: a query the table's driver
// runs, a search through the table's indexes, and a sequential pass over an index's keys. Each
// answers kStrategyDeclined when it cannot do the find, which sends the find driver on to the next
// way. Until they are built every one declines, so finds take the record pass.
#pragma once

#include "datamgr/finds/conditionsets.h"
#include "datamgr/records/findscans.h"
#include "wintypes.h"

struct ExprList;

// The strategy cannot do this find; the caller tries the next one.
inline constexpr SHORT kStrategyDeclined = -1;

// The arguments every strategy takes: the condition set, the table's first condition, the table,
// the scan-state slot, the item producer and its context, the item size, the record-list slot, the
// table's part of the sort keys and the join pair list (joinpairs.h) or null.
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
};

// A query run by the table's driver: 0, kStrategyDeclined, -999, or an error.
SHORT FindThroughDriverQuery(const FindStrategyArgs* args);
// A search through the table's indexes into a position set (positionSet in/out, collect asks for the
// candidates only, analysis only counts): 0, kStrategyDeclined, -999, -1046 or an error.
SHORT FindThroughIndexes(const FindStrategyArgs* args, BOOL collect, void** positionSet, BOOL analysis);
// A pass over one index's keys within the conditions' key ranges (positionSet the set to refine,
// outSet the slot for a new one, lastRow the last-row flag): 0, kStrategyDeclined, or an error.
SHORT FindBySequentialPass(const FindStrategyArgs* args, void* positionSet, void** outSet, BOOL lastRow);

// The strategies the find driver tries, in its order. They can be replaced (the tests check the
// driver's order with strategies of their own); null puts the ones above back.
struct FindStrategyProcs {
  SHORT (*driverQuery)(const FindStrategyArgs* args);
  SHORT (*indexes)(const FindStrategyArgs* args, BOOL collect, void** positionSet, BOOL analysis);
  SHORT (*sequentialPass)(const FindStrategyArgs* args, void* positionSet, void** outSet, BOOL lastRow);
};
const FindStrategyProcs* GetFindStrategies();
void SetFindStrategies(const FindStrategyProcs* procs);
