// The cell records of a Sheetrix worksheet import (.WK1 family), read at the file's position in the
// current state (GetCurrentSheetrixState): one record with its header, and the label and formula
// bodies after their header.
#pragma once

#include "wintypes.h"

// The value buffer of a label: its text, cut to 255 characters and always NUL-terminated.
inline constexpr WORD kLabelBufferSize = 256;
// Bytes of a label body before its text (format, column, row, alignment character), and of a formula
// body before its code (format, column, row, 8-byte result).
inline constexpr WORD kLabelBodyHead = 6;
inline constexpr WORD kFormulaBodyHead = 13;
// A cell of a row other than the one being assembled: the position is back at its header.
inline constexpr SHORT kWorksheetNewRow = 1000;

// Label (type 15): 0 with the column and the text in buffer (kLabelBufferSize bytes), the column -1
// for a row above the first to import (the body passed over); kWorksheetNewRow; kImportReadFailed for
// a short read, a failed seek or a body shorter than kLabelBodyHead.
SHORT ReadLabelRecord(BYTE* buffer, SHORT* column, WORD length);
// Formula (type 16): 0 with the column, the format byte and the 8-byte result at the buffer's start
// (at least 13 bytes), the formula's code passed over; rows above the first to import are returned
// too. kWorksheetNewRow; kImportReadFailed, also for a body shorter than kFormulaBodyHead.
SHORT ReadFormulaRecord(BYTE* buffer, SHORT* column, WORD length, BYTE* format);

// Record types of the cells.
inline constexpr WORD kSheetrixOpInteger = 13;
// Cell descriptions: the decimals of a number shown as it comes.
inline constexpr WORD kFreeDecimals = 0xFFFF;

// The next record: its header, then by type. 0 with the cell in the description (value type, length
// and decimals at bytes 0, 2 and 4, column at 39; -1 there for a record passed over) and its value in
// buffer (kLabelBufferSize bytes): a label as text in the Windows character set (the file's kind
// decides the translation), an integer, number or formula result by its cell format as a number, a
// date (the program's day number) or a time (hundredths of a second). kWorksheetNewRow for a cell of
// another row (read again next time); the end record sets the end-of-file flag and gives
// kWorksheetNewRow too; kImportReadFailed.
SHORT ReadWorksheetRecord(BYTE* description, BYTE* buffer);
