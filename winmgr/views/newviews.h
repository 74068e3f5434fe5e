// What a freshly made view receives by its kind. The view specifications the assistants fill are not
// built yet: a plain form is the default form, an empty form over the document's first table; the
// other kinds are left as they were made.
#pragma once

#include "wintypes.h"

// What an assistant fills for a new view (none is built yet: callers pass null).
struct ViewSpecification;

// For a plain form (kind 0x0010 without 0x0100) makes the default form in the current document and
// shows it in the current view window when that window shows the document: the view made, null
// without memory or for the other kinds.
HANDLE FillNewView(WORD kind, WORD option, const ViewSpecification* spec);
