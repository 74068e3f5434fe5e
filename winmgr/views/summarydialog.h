// Summary panels: the Summary dialog that sets a summary band's kind (every n records, records
// grouped by a field, all records), alignment, place before or after its records and page break;
// and the texts that name a summary panel in the "summarized on" lists.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "user.h"
#include "wintypes.h"

struct DocumentData;

// Runs the Summary dialog over the band's options word and value; table is the table a panel of all
// records summarises (and the one the field list starts on unless the band groups by a field of a
// table). 1 after OK with the band changed, 0 after Cancel or when the dialog cannot be made.
INT_PTR RunSummaryDialog(DocumentData* document, BandEntry* band, WORD table);

extern "C" INT_PTR CALLBACK SummaryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);  // 18

// The string that describes a band of these options (IDS_SUMMARY_PANEL_FIRST to _LAST).
UINT SummaryPanelStringId(WORD summaryFlags);
// The text naming the band of the view's layout: its view's name, then for every n the number and
// the layout's table, for a grouped band the break field, for all records the band's table. FALSE
// (text empty) when the band is no summary band.
BOOL DescribeSummaryBand(DocumentData* document, const ViewRecord* view, const BandLayout* layout,
                         const BandEntry* band, LPSTR text, int size);

// The layout of the view's layout tree holding the band of that id (the main layout first, then its
// children), null when none does.
const BandLayout* FindSummaryBandLayout(const ViewRecord* view, WORD bandId);

// Installs the view host's descriptions of summary panels and the views' panel tables.
void InstallSummaryPanels();
