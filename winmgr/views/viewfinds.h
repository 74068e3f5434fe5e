// The view code's find over several tables: a find whose conditions lie on tables of the view's join
// tree is solved by walking the tree from the main table, request by request, and the records found
// become the view's record set. Installed into the find driver at start-up.
#pragma once

#include "datamgr/finds/findscans.h"
#include "datamgr/finds/joinpairs.h"
#include "wintypes.h"

struct ExprList;

// Finds the main table's records of the condition set, request by request, each walked over the join
// tree from the main table; a record any request finds is found once. Requests a driver answers are
// united on its side (the first request's query keeps the others as alternatives), the others as sets
// of positions; a driver that keeps no alternatives has its queries read as positions. The scan state
// goes to *state and the record list to *list, sorted by keys (the joined tables' fields through
// pairs, which stay the caller's) or in record order. Both temporary index files are gone afterwards,
// also after a failure. 0, kStrategyDeclined when the set cannot be walked (a request without
// conditions, a join on a calculated field), or a failure.
SHORT RunFindRequests(HGLOBAL conditions, FindScanState** state, ScanRowProducer producer, void* context,
                      WORD recordSize, HGLOBAL* list, const ExprList* keys, JoinPairList* pairs);

// Installs RunFindRequests as the find driver's multi-table find.
void InstallMultiTableFind();
