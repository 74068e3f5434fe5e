// The running summaries of a view: each accumulation level of the view's summaries is brought up to
// the record a page shows (the summary groups fed each record with the record that follows it), the
// inner levels reading on while their group needs further records, under the hourglass. The data
// side's summaries and group steps reach them through the hooks installed here.
#pragma once

#include "wintypes.h"

// Brings the current view's accumulators up to the record.
void UpdateViewRunningSummaries(BYTE* record);

// Installs them as the summaries' running summaries and the group steps' hooks.
void InstallRunningSummaries();
