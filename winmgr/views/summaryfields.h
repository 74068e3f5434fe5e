// A report's summary fields: the design command that puts a summary of each selected field into
// every summary panel of its layout, and which panel of the previewed view a summary field is
// worked out for.
#pragma once

#include "wintypes.h"

// Commands 4425 to 4432 in a report's design: a summary field of the command's kind (10 characters
// wide) for each selected object showing a field, in every band above or below the record line of
// its layout, where the object stands in its own panel. 1 when any was added (the view laid out
// again unless it shows no data), else 0; a form, an empty selection or objects without fields add
// nothing.
int AddSummaryFields(WORD command);

// While the current view is previewed: the panel of the view whose records the summary field (a
// calculated field marked a summary) is worked out for, 0 when none. A formula over summary fields
// takes their one panel; two that have panels give 0, as does a chain of fields that comes back to
// itself.
WORD FindFieldPanelInView(DWORD fieldId);
