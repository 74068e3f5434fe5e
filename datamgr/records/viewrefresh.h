// Refreshing the tables of the current view: each open table's cached state dropped, query tables
// optionally run again, the view's cursors and record count read anew and its find applied again.
#pragma once

#include "wintypes.h"

// Each open table is refreshed under the hourglass. With reopenQueries each query table is opened again
// through its driver (its statement runs again) and the new open table replaces the old one, which is closed;
// a query that fails to open keeps the old one. The main table's marked rows are discarded, the fields'
// cached state cleared, the view's cursors built afresh, the main table's record count read again (-1 when
// that fails) and the view's stored find and sort applied again.
void RefreshViewTables(BOOL reopenQueries);
