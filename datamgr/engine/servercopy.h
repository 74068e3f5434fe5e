// Local copies of server tables: a server table that cannot be browsed is downloaded into a temporary
// local table that stands in for it.
#pragma once

#include "datamgr/driverapi.h"

// (type index, connection, out open-table record, SELECT statement, 12-byte open options) -> 0 and the
// local table, or a status.
SHORT DownloadServerTable(int typeIndex, DWORD connection, OpenTableHead** record, LPCSTR select,
                          BYTE* options);
