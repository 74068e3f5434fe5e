// A summary panel made or edited in design: the Summary dialog over a new band of the highlighted
// panel's layout (the main layout's record line when none is highlighted), or over the highlighted
// summary band itself.
#pragma once

#include "wintypes.h"

// With isNew, or without a highlighted summary band, a new band (all records, trailing, below) is
// offered; otherwise the highlighted band is edited. 1 when the dialog was confirmed and the band
// made or changed, 0 when it was cancelled or no band could be had.
int EditSummaryPanel(BOOL isNew, BOOL useHighlight);
