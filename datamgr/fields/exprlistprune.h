// Compiled expression lists (sort, index and find keys) through the running field-reference pass.
#pragma once

#include "expr/velqexpr.h"
#include "wintypes.h"

// Walks every reference of the list with the pass's visitor (context: a ReferenceContext, 0 for the
// current document), removes each expression left with an invalid reference and re-applies the case
// rule of the others; a list with no valid reference left is freed and *list becomes null. Nonzero
// when some reference survived.
int PruneExpressionList(ExprList** list, ExprContext context);

// The same for a list held by its handle: the list's own handle word may be a stale one from the
// file, so it is set before the list is pruned (which may free or rebuild it). The holder takes the
// list's handle afterwards, null when it was freed; nonzero when a list is left.
int PruneHeldExpressionList(HGLOBAL* holder);
