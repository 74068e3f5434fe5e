// A summary panel made or edited in design: the Summary dialog over a new band of the highlighted
// panel's layout (the main layout's record line when none is highlighted), or over the highlighted
// summary band itself.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// With isNew, or without a highlighted summary band, a new band (all records, trailing, below) is
// offered; otherwise the highlighted band is edited. 1 when the dialog was confirmed and the band
// made or changed (the selection then cleared and the band highlighted; an edited band keeps its id,
// moved to its new side when the dialog changed it), 0 when it was cancelled or no band could be had.
int EditSummaryPanel(BOOL isNew, BOOL useHighlight);

// The record line always keeps this width (view units) beside the bands at its sides.
inline constexpr LONG kLeastRecordLineWidth = 3200;
// The width of a new band at the side of the layout's record line, asked for wanted: what the record
// line can give while keeping kLeastRecordLineWidth; when it has no more than that, the first band
// at the sides first gives up half of what it is wider than the record line, and the new band takes
// what that leaves over kLeastRecordLineWidth (0 when nothing).
LONG FitSideBand(BandLayout* layout, LONG wanted);
