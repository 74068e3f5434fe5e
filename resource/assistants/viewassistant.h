// The New View assistants: a dialog per view kind whose specification builds the view. They are not
// built yet: no view is made and the caller's view stays as it was.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Runs the assistant of the kind for the document: the new view, null when none was made.
HANDLE CreateViewFromAssistant(DocumentData* document, WORD kind);
