// The New View assistants: a dialog per view kind whose view definition builds the view. Form, report,
// form letter, worksheet and chart run theirs here (a chart view needs the chart engine).
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Runs the assistant of the kind for the document: after Done the filled view definition builds
// the new view, which the view windows show; the new view, null when none was made (Cancel included).
HANDLE CreateViewFromAssistant(DocumentData* document, WORD kind);
