// Query files (.QRY): a server database and one SELECT statement, opened as a read-only table.
#pragma once

#include "datamgr/driverapi.h"

// The built-in Query type's OpenTable: (path, out open-table record, 12-byte open options) -> status.
SHORT OpenQueryFile(LPCSTR path, OpenTableHead** record, BYTE* options);
