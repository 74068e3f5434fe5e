// The sort commands of a report in design: Ascending and Descending sort the records by the fields
// of the selected column objects, left to right; Define Sort opens the view's Sort dialog. A form
// is not sorted from design.
#pragma once

#include "user.h"

// 4398, 4399 or 4408 in a report's design. TRUE when the records were sorted.
BOOL SortReportBySelection(HWND pane, UINT id);

// The fields of the selected objects of the record line's columns, left to right, at most max
// (those without a field left out): their count.
WORD GetSelectedColumnFields(DWORD* fields, WORD max);
