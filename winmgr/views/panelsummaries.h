// What the summaries of a report ask of its summary panels: a summary field's value for the group
// row of a record, computed once a group, and the sort that keeps each grouped panel's records
// together when the view has no sort of its own.
#pragma once

#include "expr/velqexpr.h"
#include "wintypes.h"

// The flag byte and value of the summary field for the record's group row; null when no summary
// panel of the current view computes it or the row has no group yet. A second look-up for a record
// of the same group answers the same cell without computing it again.
BYTE* GetSummaryFieldValue(DWORD fieldId, const BYTE* record);

// The break fields of the current view's grouped summary bands, outer layouts first and each once,
// as an ascending sort list (the caller frees it); null when no band groups by a field.
ExprList* BuildBreakFieldSortList();

// Installs both as the summaries' hooks, keeping whatever else is installed.
void InstallPanelSummaries();
