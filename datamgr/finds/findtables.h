// The tables a find and a sort use, for planning the scans: which tables a condition set and a sort
// key list reach (with the join paths to the view's main table), and the deepest of them.
#pragma once

#include "expr/velqexpr.h"
#include "wintypes.h"

// A table's entry in the mark array.
inline constexpr WORD kFindTableMarked = 0x8000;

// marks holds the current view's main table at [0] and table t's mark at [t] (table count + 1
// words); the main table, each table a condition of the set (a locked condition set, or null) or a
// sort key uses, and each table on its join path to the main table, get kFindTableMarked. A
// calculated field or summary key brings the tables of its own formula, unless that formula uses
// summaries or is circular. With wanted (wanted[t - 1] nonzero: table t wanted) and more than one
// table, each wanted table not marked yet is marked with its join path. 1 when no calculated field or
// summary key was met, else 0; the same in *noCalculated when given.
int MarkFindTables(WORD* marks, BYTE* set, ExprList* sortKeys, WORD* noCalculated, const BYTE* wanted);

// The table farthest from the view's main table along the join tree among those the set's conditions
// use; the main table when they use none.
WORD DeepestConditionTable(BYTE* set);
