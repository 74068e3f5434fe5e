// The three host procedures handed to the formula library at start: the last-record test, the
// table-relation test and the compiled code of a calculated field or variable. Record sets and
// calculated fields are not built yet: no record is the last, no table is related, no field has code.
#pragma once

#include "expr/velqexpr.h"

SHORT QueryIsLastRecord(ExprContext context);
SHORT QueryTableRelated(WORD tableId, DWORD fieldId, WORD* table);
FormulaCode* GetCalcFieldCode(DWORD fieldId);
