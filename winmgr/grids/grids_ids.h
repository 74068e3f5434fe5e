// The settings keys of the grids (strings of grids.rc).
#pragma once

// Whether worksheet and crosstab headings may be dragged to reorder them (default 1).
#define IDS_KEY_WORKSHEET_DRAG 8798
#define IDS_KEY_CROSSTAB_DRAG 8799
