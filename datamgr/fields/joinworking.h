// The working copies of a document's joins while the Join dialog runs: each join shown gets its
// valid pairs appended again after its committed ones (the base pair count says where the copies
// start) and a copy of its options; the dialog edits only the copies, OK commits them and Cancel
// clears them, CompactJoins (joins.h) then dropping what was cleared.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// The number of the join between tables a and b in either order, 0 when none.
WORD FindJoinBetween(const DocumentData* document, WORD a, WORD b);
// Working options from the options, base pair count from the pair count, each valid pair appended
// again as a working pair (a pair on a field without descriptor or on an empty formula is skipped).
// 1 when a copied pair names a calculated field, 0 when none; -1000 without memory; 0 for join 0.
int PrepareJoinWorkingPairs(DocumentData* document, WORD join);
// The number of the last working pair holding the two fields in either order; 0 when none.
WORD JoinPairExists(const DocumentData* document, WORD join, DWORD fieldA, DWORD fieldB);
// Whether a valid working pair of the join uses the field on either side.
bool JoinWorkingPairUses(const DocumentData* document, WORD join, DWORD fieldId);
// Whether the join still has a valid working pair.
bool HasWorkingPair(const DocumentData* document, WORD join);
// 1 when a valid working pair holds the field as table's field (table matched against either side).
int IsFieldInJoinPairs(const DocumentData* document, WORD join, WORD table, DWORD fieldId);
// Stores each table's working options in the side of that table, whichever side it is. 0; 1 when
// there is no such join or the tables are not its sides.
int SetJoinWorkingOptions(DocumentData* document, WORD join, WORD table, WORD options, WORD other,
                          WORD otherOptions);
// The working options of table's side of the join, 0 when it is not a side.
WORD GetJoinWorkingOptions(const DocumentData* document, WORD join, WORD table);
// Clears pairs 1 to the base count (OK: the copies replace them) or the copies after it (Cancel), in
// every join.
void ClearCommittedJoinPairs(DocumentData* document);
void ClearWorkingJoinPairs(DocumentData* document);
