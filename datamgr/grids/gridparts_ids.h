// Ids of the grid parts' strings (datamgr/grids/gridparts.rc).
#pragma once

#define IDS_INVALID_CROSSTAB_GROUPING 33603  // "Invalid crosstab grouping field."
