// Find Special: the pass that follows a find and sort by the Find Special keys and keeps, of the main
// table's sorted records, only the duplicates or only one record per distinct key. The kind and the
// key list travel in a stored find (StoredFind::specialKind, StoredFind::specialKeys); the find plan
// copies them into its first step (FindPlanStep::specialKind, FindPlanStep::keys), whose records arrive
// sorted by those keys, so that records with equal keys are adjacent.
#pragma once

#include "wintypes.h"

struct DocumentData;
struct ExprList;
struct FindPlanStep;

// Find Special kinds: the stored find's and the step's kind word.
inline constexpr WORD kFindSpecialNone = 0;
// Every record of each group of two or more records with equal keys.
inline constexpr WORD kFindSpecialDuplicates = 1;
// As kFindSpecialDuplicates, without the first record of each group.
inline constexpr WORD kFindSpecialDuplicatesButFirst = 2;
// The first record of each group: one record per distinct key.
inline constexpr WORD kFindSpecialDistinct = 3;

// Whether the word is one of the three kinds a pass runs.
constexpr bool IsFindSpecialKind(WORD kind) {
  return kind >= kFindSpecialDuplicates && kind <= kFindSpecialDistinct;
}

// The key list: an ExprList (expr/velqexpr.h: one movable global block whose locked address is the list
// and whose handle word names the block) of compiled field references of one table, the view's main
// table, each entry ascending. A stored find holds it by that handle (StoredFind::specialKeys, null for
// none; a list with no entries counts as none); whoever stores a list there gives up the list, which the
// stored find frees with its block. The find plan runs on its own copy (CopyGlobalBlock).
using FindSpecialKeyList = ExprList;

// Runs the pass over the step's main-table entry (the view's main table), which the step has just
// found and sorted by its keys: the entry takes the new list of the records kept and its count, the
// step's found count becomes the records kept (0 when none is kept: the plan then reports no records
// found). An open scan of the entry is completed first; a failure there ends the pass with its status.
// Hidden rows and records that cannot be read are left out; a record delivered twice in a row (by a
// join) is kept twice and counted once. The old list is closed only once the new one is complete; on
// failure the entry keeps it. 0, kFindSpecialCancelled, the error of a record-list or read routine, or
// kEngineNoTable for a step of another table than the main table or keys on another table's fields.
inline constexpr SHORT kFindSpecialCancelled = -999;
SHORT RunFindSpecialStep(FindPlanStep* step);

// Evaluates the key list for one table record image of the document (the table's record as read by
// id) into key (EXPRSIZES(keys) bytes): the list's fields are resolved, the value of each entry comes
// through the table-record value procedure (datamgr/records/formulaeval.h), and a memo value fetched
// on the way is released. 0, or the library's evaluation status (key is then left zero-filled).
SHORT EvaluateKeyList(const FindSpecialKeyList* keys, const BYTE* image, DocumentData* document, WORD tableId,
                      BYTE* key);

// Nonzero while EvaluateKeyList runs, for the value callbacks that behave differently for a key.
BOOL IsEvaluatingKeyList();
