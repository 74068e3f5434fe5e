// The three host procedures the formula library calls back (start-up hands them to EXPRINIT): whether
// the evaluated record is the last of the view's record set, whether a field's table yields one value
// per record of another table, and the code of a calculated field or summary key.
#pragma once

#include "expr/velqexpr.h"

// 1 when the context's record (a FormulaContext) is the last of its view's main table, or has none.
SHORT QueryIsLastRecord(ExprContext context);
// *table becomes the table the field's values belong to (a calculated field's expression table, the
// main table for a variable); 1 when that table is tableId, lies on tableId's join path toward the
// main table, or lies below tableId through steps that each give one record per parent record: a
// one-to-one step, or a table the view shows no rows of its own for (its first related record).
SHORT QueryTableRelated(WORD tableId, DWORD fieldId, WORD* table);
// The code of the calculated field's or summary key's formula, null for none.
FormulaCode* GetCalcFieldCode(DWORD fieldId);
