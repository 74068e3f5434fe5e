// How big a served view is on the screen, for the view objects that report its extent to containers:
// all its objects (forms and letters) or its area, in the view window's device pixels at 100 %.
#pragma once

#include "user.h"
#include "wintypes.h"

// FALSE when the view record cannot be read or a form holds no object.
BOOL MeasureServedView(HANDLE view, BOOL objectsOnly, SIZE* pixels);
