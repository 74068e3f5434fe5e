// Reading an Excel worksheet's rows as records: the ReadFirst and ReadNext entries of the Excel file
// type. One record a row, its cells bound to the fields by column, date and time cells converted to
// the program's day counts and hundredths of a second.
#pragma once

#include "datamgr/driverapi.h"
#include "wintypes.h"

// The program's day count of worksheet serial 0 (30 December 1899) and hundredths of a second a day.
inline constexpr DWORD kExcelSerialZeroDay = 693594;
inline constexpr DWORD kHundredthsPerDay = 8640000;

// ReadFirst: rewinds (kImportReadFailed when that fails), clears the end-of-file flag, the read
// position and the last formula, and reads as ReadExcelRows. The index number is not used.
SHORT ReadExcelRowsFromStart(OpenTableHead* state, WORD index, WORD* count, BYTE* buffer);
// ReadNext: up to *count records (the buffer's room) into buffer, one after another, each the memory
// record length long; *count gets the number delivered, 0 after the last row. Rows whose cells bind
// to no field are no records. -3001 for a state made for export; the cell reader's and the value
// conversion's failures as they come (the count then unchanged). Index, key and position unused.
SHORT ReadExcelRows(OpenTableHead* state, WORD index, const BYTE* key, const DWORD* position, WORD* count,
                    BYTE* buffer);
