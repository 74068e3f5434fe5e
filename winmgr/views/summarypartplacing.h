// The assistants' summary parts placed on a new report: summary bands inserted into the main layout
// on the side of the records the part's rectangle lies, holding the summary field under the record
// line's field, the field the records are grouped by and, for grouped summaries, a grand total.
#pragma once

#include "resource/assistants/summaryparts.h"

// The band kind word of a summary part: its side from where it lies against the fields part (above
// when there is none), trailing when the fields part starts above it, breaking on the group field or
// over all records.
WORD SummaryBandKind(const SummaryPartPlacement& part);
// Adds the part's bands and fields to the current view.
void PlaceSummaryPart(const SummaryPartPlacement& part);
// Installs it as the assistants' summary-part builder.
void InstallSummaryPartPlacing();
