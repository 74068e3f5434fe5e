// Finds over joined tables: a request with conditions on several tables of the view's join tree is
// solved table by table, children first. Each table's records that meet its own conditions and have a
// matching record in every child with conditions are found, then carried up to the parent as a set
// keyed by the join fields, until the main table's records remain. A table whose driver runs queries
// gets its part (and its children's, when the driver joins them) done as one driver query.
//
// The results wait on the condition set's scan stack (ConditionSetRuntime) until the parent takes
// them. A table at depth d of the tree makes its keyed sets in level slot d mod 2 (the page store of
// a temporary index file); the other slot's three values are saved when its walk begins and put back
// when it ends, so that its children's pages are used again by the next table.
#pragma once

#include "datamgr/builtin/tempindex.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findscans.h"
#include "datamgr/finds/joinpairs.h"
#include "wintypes.h"

struct ExprList;
struct JoinRecord;
struct JoinSide;

// A table's side of its join toward another table, as the find reads it: the key list of its join
// fields over the document's record buffers (made for the side, freed by FreeJoinedFindSide unless a
// keyed set took it over) and the index the driver has on them (0 none: the side's own index for a
// join of several pairs, else the index request of its one join field).
struct JoinedFindSide {
  const JoinRecord* join;
  const JoinSide* side;       // this table's side
  const JoinSide* otherSide;  // the other table's side
  WORD tableId;
  WORD otherTable;
  ExprList* keyList;
  WORD keySize;
  WORD indexNumber;
};

// The side of tableId's join toward other: 0, kFindDriverNoTable when the two are not joined or the
// side is a calculated field's, -999 when the index build was cancelled, or an error of the formula
// library.
SHORT GetJoinedFindSide(WORD tableId, WORD other, JoinedFindSide* side);
void FreeJoinedFindSide(JoinedFindSide* side);

// Frees a scan of the find (a keyed set with the key list it took over).
void FreeJoinedScan(void* scan);

// The two temporary index files whose page stores are the condition set's level slots while a find
// over joined tables runs. 0, or the engine's failure (nothing stays open).
struct JoinedFindFiles {
  TempIndexFiles work;
  SHORT entries[2];
  WORD uniques[2];
  WORD open[2];
};
SHORT OpenJoinedFindFiles(HGLOBAL conditions, JoinedFindFiles* files);
// Closes and deletes the files and frees what is left on the scan stack.
void CloseJoinedFindFiles(HGLOBAL conditions, JoinedFindFiles* files);

// The scan stack of the condition set: push, the entry n from the top (0 the top), and pop (the
// entry is the caller's then). Push answers kOutOfMemory when the stack is full.
SHORT PushJoinedScan(HGLOBAL conditions, void* scan);
void* JoinedScanAt(HGLOBAL conditions, WORD fromTop);
void* PopJoinedScan(HGLOBAL conditions);
WORD JoinedScanDepth(HGLOBAL conditions);

// Solves the request for tableId and the tables below it (parents: the main table's join parent
// array, parents[t - 1] table t's parent; parentTable 0 for the main table). *hasConditions is set
// when the table or a table below it has conditions in the request. The result goes to *outScan when
// given (the main table's position set, or a driver query scan), else onto the scan stack for the
// parent. 0 or a failure.
SHORT FindOverJoinTree(HGLOBAL conditions, WORD tableId, WORD parentTable, const WORD* parents, WORD request,
                       BOOL* hasConditions, void** outScan, WORD depth);

// One table of the walk once its children are done: childCount results of its children with
// conditions on the stack; ownConditions when it has conditions of its own in the request. 0 or a
// failure.
SHORT FindTableOfRequest(HGLOBAL conditions, WORD tableId, WORD parentTable, WORD childCount,
                         BOOL ownConditions, WORD request, void** outScan);

// Narrows the table's records by its own conditions of the request: the index search, the sequential
// pass and the record pass tried in turn. *outScan holds the set to narrow when not null (the
// children's result) and receives the result. With a side the result is keyed for the parent. 0,
// kStrategyDeclined when the table has no condition in the request, or a failure.
SHORT ScanOwnConditions(HGLOBAL conditions, WORD tableId, WORD request, void** outScan, JoinedFindSide* side);

// Keeps the table's records that match every one of the childCount child results on the stack (each
// a set keyed by the child's join key), popping and freeing them: *outScan the table's position set.
// Through the table's join index (search code 18) when it can be had, else through a pass over the
// table keyed by its join key. 0 or a failure.
SHORT SemiJoinChildren(HGLOBAL conditions, WORD tableId, WORD childCount, void** outScan);

// Turns a position set of the table into a set keyed by the side's key for the parent, pushed on the
// stack (positions is freed). 0 or a failure.
SHORT KeyedSetFromPositions(HGLOBAL conditions, WORD tableId, void* positions, JoinedFindSide* side);

// Builds the table's part as a driver query: its own conditions' formula (or null), and the childCount
// child queries on the stack joined in. The query scan goes to *outScan or onto the stack. 0 or a
// failure (the query dropped).
SHORT DriverJoinQuery(HGLOBAL conditions, WORD tableId, WORD childCount, BYTE* formula, void** outScan,
                      JoinedFindSide* side);

// The records of a driver query scan as a position set of its table (the query dropped, *scan the set
// afterwards): 0 or a failure.
SHORT PositionsFromQuery(HGLOBAL conditions, void** scan);

// Hands the main table's result set to the record set: a new scan state in *state, finished, and the
// set's records in the record list *list, sorted by keys (joined tables' fields through pairs) or in
// the set's order without. *scan is taken over (null afterwards). 0 or a failure (the state freed).
SHORT MakeSetScanState(HGLOBAL conditions, void** scan, FindScanState** state, ScanRowProducer producer,
                       void* context, WORD recordSize, HGLOBAL* list, const ExprList* keys,
                       JoinPairList* pairs);
// The same for a driver query scan: its records are read now (the query dropped), sorted by keys or
// in the driver's order. 0, kOutOfMemory or a failure.
SHORT MakeQueryScanState(void** queryScan, FindScanState** state, ScanRowProducer producer, void* context,
                         WORD recordSize, HGLOBAL* list, const ExprList* keys, JoinPairList* pairs);
