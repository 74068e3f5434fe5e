// Delete in design with a panel highlighted: a repeating panel (its record line or its whole
// extent) goes with its bands, the repeating panels inside it and every object placed in any of
// them, and the calculated fields summarised on their bands lose that binding; a summary band of the
// main layout goes with the objects placed in it (its summary fields among them) and the bindings
// of the fields summarised on it. Page areas and the main layout's record line are not deleted this way.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "user.h"

// Deletes the highlighted panel when it is a repeating panel or a main layout's summary band: the
// selection cleared, the panel table rebuilt, the pane repainted and the document marked changed.
// TRUE when a panel was deleted.
BOOL DeleteHighlightedPanel(HWND pane);
