// The field callback the current document hands a driver with each query it builds, so that the
// driver can tell which open table and field a formula's or key list's reference names.
#pragma once

#include "datamgr/driverapi.h"
#include "wintypes.h"

// Without a given open table: the open table of the current document's table and the field's index
// in it (field number less one). With one (a reference the formula made local to the query's own
// table): that open table and the field number unchanged. 0, or -1 when the current document has no
// such open table or field (the outputs are then null and 0).
SHORT DriverQueryFieldCallback(WORD table, WORD field, OpenTableHead** openTable, WORD* fieldIndex,
                               OpenTableHead* given);
