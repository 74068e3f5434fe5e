// The class factories: the application's (hands out the running application object), the
// document's and the views' (make an untitled document, in-process through the embedding helper).
#pragma once

#include "ole.h"
#include "wintypes.h"

// Each comes with one reference (null when memory is short).
IClassFactory* NewApplicationFactory();
IClassFactory* NewDocumentFactory(bool inProcess);
IClassFactory* NewViewFactory(WORD viewKind, bool inProcess);
