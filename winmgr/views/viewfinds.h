// The view code's find over several tables: a find whose conditions lie on tables of the view's join
// tree is solved by walking the tree from the main table, request by request, and the records found
// become the view's record set. Installed into the find driver at start-up.
#pragma once

#include "datamgr/finds/findscans.h"
#include "datamgr/finds/joinpairs.h"
#include "wintypes.h"

struct ExprList;

// Finds the main table's records of the condition set (each request's walk united with the others')
// and leaves the scan state in *state and the record list in *list: sorted by keys (the joined tables'
// fields through pairs, which stays the caller's) or, without keys, read as the view moves on. 0,
// kStrategyDeclined when the set cannot be walked (a request without conditions, a join on a
// calculated field), or a failure.
SHORT FindOverJoins(HGLOBAL conditions, FindScanState** state, ScanRowProducer producer, void* context,
                    WORD recordSize, HGLOBAL* list, const ExprList* keys, JoinPairList* pairs);

// Installs FindOverJoins as the find driver's multi-table find.
void InstallMultiTableFind();
