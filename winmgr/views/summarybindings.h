// The calculated fields summarised on a summary band: each keeps the band in its summary definition
// (the view, the band's layout by its number in the view's layout tree, the band's id), so a band
// that moves or goes takes its fields' bindings with it.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// Every calculated field of the view's document summarised on the band of the layout gets the new
// band id; with new band id 0 it loses its binding (the definition freed, the field then summarised
// where it is placed). The number of fields changed; 0 without the view or the layout in its tree.
int ReleaseBandSummaryFields(HANDLE view, const BandLayout* layout, WORD bandId, WORD newBandId);
// Every band of the layout and of each layout inside it losing its fields' bindings, before the
// layout is taken out of the view: the bindings to layouts numbered after it are numbered as they
// will be once it is gone.
int ReleaseLayoutSummaryFields(HANDLE view, const BandLayout* layout);
