// Sheetrix worksheet files (.WKS/.WRK, .WK1/.WR1, .WK3/.WK4) as an import source and an export
// target: the open file's state and the cell writers of an export (one record a row).
#pragma once

#include "datamgr/driverapi.h"
#include "wintypes.h"

// File kinds, by the extension the file was opened with.
inline constexpr WORD kSheetrixKindWks = 1;  // text in the DOS character set
inline constexpr WORD kSheetrixKindWk1 = 2;  // the .WK1 character set
inline constexpr WORD kSheetrixKindWk3 = 3;  // character groups

// Worksheet record opcodes and the format bytes of number cells.
inline constexpr WORD kSheetrixOpBof = 0;
inline constexpr WORD kSheetrixOpEof = 1;
inline constexpr WORD kSheetrixOpNumber = 14;
inline constexpr WORD kSheetrixOpLabel = 15;
inline constexpr WORD kSheetrixOpFormula = 16;
inline constexpr BYTE kSheetrixFormatPlain = 0xFF;
inline constexpr BYTE kSheetrixFormatDate = 0xF9;
inline constexpr BYTE kSheetrixFormatTime = 0xFB;

// The longest text a label cell carries; a longer one is cut (and counted).
inline constexpr WORD kSheetrixLabelLimit = 239;
inline constexpr WORD kSheetrixNoRow = 0xFFFF;

// One open worksheet file. The head is the open-table record's: field entries (51 bytes: value type
// at 0, slot offset at 41), memory record length, path.
struct SheetrixFileState {
  OpenTableHead head;
  WORD endOfFile;
  WORD writeMode;   // 1: made by CreateTable, an export target
  WORD currentRow;  // kSheetrixNoRow after create, 0 while the heading row is written
  HFILE handle;
  WORD fileKind;      // kSheetrixKind*
  WORD groupNumber;   // .WK3/.WK4: the file's default character group (byte 16 of its beginning record)
  const BYTE* table;  // the translation table; for .WK3/.WK4 the group resource's first table
  const BYTE* groupOffsets;  // .WK3/.WK4: the group resource (its 32 offsets)
  WORD firstDataRow;         // rows above it hold column titles
  DWORD cutTexts;            // export texts cut to kSheetrixLabelLimit characters so far
};

// The state the cell writers and readers work on: the one the type's last entry call made current.
void SetCurrentSheetrixState(SheetrixFileState* state);
SheetrixFileState* GetCurrentSheetrixState();

// A number record (opcode 14, length 13: format byte, column, current row, value) in the current file:
// 0, or kBlankWriteFailed when fewer bytes were written.
SHORT WriteSheetrixNumberCell(WORD column, BYTE format, double value);
// A label record (opcode 15, length n + 7: 0xFF, column, current row, "'", the text through the
// state's table, a zero byte) in the current file. A text longer than kSheetrixLabelLimit is cut and
// counted in the state. 0, or kBlankWriteFailed.
SHORT WriteSheetrixLabelCell(WORD column, LPCSTR text);
// The INSERTRECORD entry: the record as the next row, its fields' cells by field position (blank
// fields none, dates as serials, times as fractions of a day, booleans as the formula library's yes
// and no words). 0, -3001 for a state made for reading, or the first cell writer's failure (the
// cells before it stay written, the row stays counted).
SHORT WriteSheetrixRow(OpenTableHead* state, BYTE* record);

// At an export's end: tells the user once how many texts were cut (nothing when none were). The
// count is then cleared.
void ReportCutSheetrixTexts(SheetrixFileState* state);
