// The values of summary columns: the value lists of a group's grouping fields (one per column: a
// 32-bit count, then one 32-bit entry per value whose low word is the offset of the value's slot in
// the list's block), the text of one value, the group of the same grouping for a field's table, and
// the values a crosstab cell's key is evaluated with.
#pragma once

#include "datamgr/records/summarysortkeys.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

// The text of the row's value of the column (a grouping field's position) in the display format, at
// most size - 1 characters; empty for no group, key description, value list or row beyond the list;
// "<CIRCULAR>" for a calculated column whose formula refers to itself.
void FormatSummaryValue(LPSTR out, WORD size, const SummaryGroup* group, WORD column, DWORD row, WORD format);
// The group of the view (from the second on) grouping by the same fields, in the same order, on the
// field's table; the given group when none does.
const SummaryGroup* FindSummaryGroupForField(const SummaryGroup* group, DWORD fieldId);
// The values in the column's list of that group, 1 when there is no group, key description or list.
DWORD CountSummaryValues(const SummaryGroup* group, WORD column);

// What a crosstab cell hands GroupKeyValueProc: the sort key of the cell's group and the cell's row
// in each grouping field's value list.
struct GroupCellContext {
  const SummarySortKey* entry;
  const DWORD* rows;
};
// The FieldValueProc over a GroupCellContext: a grouping field's value at the cell's row, blank for a
// row beyond its list and for every other field. 0.
SHORT GroupKeyValueProc(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context);
