// Local copies of server tables: a server table that cannot be browsed, or the rows of a query file's
// statement, are downloaded into a temporary local dBASE IV table that stands in for them, read-only.
// The local table is a temporary table of the engine: it goes with its last close.
#pragma once

#include <vector>

#include "datamgr/driverapi.h"

// The option flags a downloaded table is handed back with (the open options' first word).
inline constexpr DWORD kDownloadedOpenFlags = 0x01 | 0x02 | 0x08;

// (type index, connection, out open-table record, SELECT statement, 12-byte open options) -> 0 and the
// local table, or a status (kOutOfMemory, the driver's or the engine's code). The selection is closed
// in every case; on a failure no local table is left.
SHORT DownloadServerTable(int typeIndex, DWORD connection, OpenTableHead** record, LPCSTR select,
                          BYTE* options);

// Creates the temporary local table for a selection's fields (51-byte entries; number fields become
// doubles) with the first database type of code 7, subtype 0: 0 or a status.
SHORT CreateLocalCopyTable(WORD fieldCount, const BYTE* fields, OpenTableHead** record);

// The driver's statement that selects every row of the table, zero-terminated: 0 or its status.
SHORT MakeTableSelect(int typeIndex, DWORD connection, LPCSTR name, std::vector<char>* select);

// Appends every row of the server's table to an open local table whose fields are the table's in
// their order (memo and picture values written after each row): 0 or a status (kFieldTypeInvalid
// when the field counts differ). The selection is closed in every case.
SHORT CopyServerTableInto(int typeIndex, DWORD connection, LPCSTR name, OpenTableHead* local);

// The same from an open table of any driver, its rows read in position order.
SHORT CopyTableRowsInto(OpenTableHead* source, OpenTableHead* local);
