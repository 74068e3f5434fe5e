// The settings keys and messages of the grids and charts (strings of grids.rc).
#pragma once

// Whether worksheet and crosstab headings may be dragged to reorder them (default 1).
#define IDS_KEY_WORKSHEET_DRAG 8798
#define IDS_KEY_CROSSTAB_DRAG 8799

// The chart link's messages and the caption they are shown under.
#define IDS_CHART_ENGINE_FAILED 38004
#define IDS_CHART_ERROR_CAPTION 38008
