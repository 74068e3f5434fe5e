// Laying out a sheet of mailing labels on a label view: the label's size and gaps, the body the labels
// fill, the columns across and the first label's place, all in view units from the sheet's own unit.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "resource/views/mailinglabelviews.h"
#include "wintypes.h"

// Lays the sheet out on the view: its label cell and gaps, body, page areas (of no height, at the
// body's edges), label columns and main layout (one label at the first label's place). label receives
// the first label's record line. Every length is converted by the sheet's unit
// (LabelLengthToViewUnits), the gaps as well as the label itself.
void ApplyLabelSheet(ViewRecord* view, const LabelDefinition& sheet, LongRect* label);

// The content area of the view's page, one label column wide when the view has label columns; the
// design page (0) is as tall as the second page's content.
LongRect GetLabelContentRect(const ViewRecord* view, WORD page);

// The Mailing Label Options dialog over the current labels view (the properties panel's label
// options): after OK the view takes the sheet, its columns and feed; nothing changes otherwise.
void RunLabelOptionsOnCurrentView();
// Installs the label layout the Mailing Label Options command asks for.
void InstallLabelSheets();
