// What a new report takes from the option its assistant chose: columns of fields, a grouped layout,
// summaries only, or a plain report; each with a taller page header.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

inline constexpr WORD kReportOptionColumns = 411;
inline constexpr WORD kReportOptionGrouped = 412;
inline constexpr WORD kReportOptionSummariesOnly = 413;
inline constexpr WORD kReportOptionPlain = 414;
// The page header of a new report grows by 500 twips.
inline constexpr LONG kReportHeaderGrowth = 8000;
// The display flag of a view in column arrangement.
inline constexpr WORD kDisplayColumnArrangement = 0x0080;

// Applies the option to the current view, a report just made, its fields the document's. Columns:
// the fields across under their headings; grouped: the fields down, each with its label at its left;
// plain: across under their headings with the header boxed. Summaries only: the record line takes no
// height and the Summary dialog runs for a new summary panel; confirmed, the fields go across under
// their headings into the current repeating panel, or the record line without one; cancelled, the
// view is deleted and FALSE answered (TRUE when it could not be, being the document's only view).
// Other options: TRUE.
BOOL ApplyReportOption(ViewRecord* view, WORD option);

// Makes the page header (and the title page's) taller by the length, the body's records starting
// that much lower.
void GrowPageHeader(ViewRecord* view, LONG by);
