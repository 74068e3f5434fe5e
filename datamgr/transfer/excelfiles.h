// Excel worksheet files (the BIFF record stream of Excel 2 to 4: a 4-byte header of record type and
// body length, then the body, little-endian) as an import source and an export target: the open
// file's state, the cell reader, the heading-row scan and the text cell writer. The workbook stream
// of Excel 5 and 7 (its "Book" stream, out of its compound file) reads too: its first worksheet.
#pragma once

#include "datamgr/driverapi.h"
#include "wintypes.h"

namespace biff {
inline constexpr WORD kEof = 0x000A;
inline constexpr WORD kCodePage = 0x0042;
inline constexpr WORD kWindowsCodePage = 0x8001;  // CODEPAGE's value for the Windows character set
inline constexpr WORD kBof2 = 0x0009;
inline constexpr WORD kBof3 = 0x0209;
inline constexpr WORD kBof4 = 0x0409;
inline constexpr WORD kBof5 = 0x0809;  // Excel 5 and later: the substream's kind follows the version
inline constexpr WORD kWorksheetSubstream = 0x0010;
inline constexpr WORD kXf5 = 0x00E0;
inline constexpr WORD kMulRk = 0x00BD;  // a run of RK cells of one row
inline constexpr WORD kInteger2 = 0x0002;
inline constexpr WORD kNumber2 = 0x0003;
inline constexpr WORD kLabel2 = 0x0004;
inline constexpr WORD kBoolErr2 = 0x0005;
inline constexpr WORD kFormula2 = 0x0006;
inline constexpr WORD kFormat = 0x001E;   // Excel 2 and 3: formats numbered in their order
inline constexpr WORD kFormat4 = 0x041E;  // Excel 4: with their number
inline constexpr WORD kXf2 = 0x0043;
inline constexpr WORD kXf3 = 0x0243;
inline constexpr WORD kXf4 = 0x0443;
inline constexpr WORD kNumber = 0x0203;
inline constexpr WORD kLabel = 0x0204;
inline constexpr WORD kBoolErr = 0x0205;
inline constexpr WORD kFormula3 = 0x0206;
inline constexpr WORD kFormula4 = 0x0406;
inline constexpr WORD kString = 0x0207;
inline constexpr WORD kRk = 0x027E;
// A LABEL body: row, column, XF index, text length, then at most 510 characters.
inline constexpr WORD kLabelHead = 8;
inline constexpr WORD kLabelBodyLimit = 518;
inline constexpr WORD kLabelXfIndex = 15;  // the XF of the labels an export writes
}  // namespace biff

// Number-format kinds a number cell's value carries behind its 8 bytes.
inline constexpr WORD kCellPlain = 0;
inline constexpr WORD kCellDate = 1;
inline constexpr WORD kCellTime = 2;
inline constexpr WORD kCellDateTime = 3;

inline constexpr WORD kExcelNoRow = 0xFFFF;
// A cell description's column for a record the reader passes over.
inline constexpr WORD kExcelNoColumn = 0xFFFF;
// The cell reader's value buffer.
inline constexpr WORD kExcelValueSize = 256;
// Room kept for formats and XF records; later ones read as plain numbers.
inline constexpr WORD kExcelFormatRoom = 256;
inline constexpr WORD kExcelXfRoom = 4096;
// The cell reader reads the file this many bytes at a time.
inline constexpr WORD kExcelReadAhead = 8192;
// A cell of a row other than the current one, or the file's end record.
inline constexpr SHORT kExcelRowEnded = 1000;

// One open Excel file. The head is the open-table record's: field entries (51 bytes, ascending
// column order; the worksheet column at 39, 0x8000 and up for a field without one; the slot offset
// at 41), memory record length, record-id size 0, path.
struct ExcelFileState {
  OpenTableHead head;
  WORD endOfFile;
  WORD writeMode;   // 1: made by CreateTable, an export target
  WORD currentRow;  // kExcelNoRow: none yet
  WORD firstDataRow;
  HFILE handle;
  DWORD readPosition;  // the file offset of the next record
  WORD oemText;        // 1: the file's text is in the DOS character set
  WORD headingRow;     // 1: the first row names the columns
  DWORD lastFormula;   // offset of the last formula whose text result a STRING record brings; 0 none
  WORD formulaColumn;
  WORD formulaRow;
  WORD biffVersion;     // 2 to 5, by the last beginning record
  WORD otherSubstream;  // 1 inside a workbook substream that is no worksheet (its globals, a chart)
  WORD runIndex;        // the next cell of a MULRK record
  WORD formatCount;     // Excel 2 and 3 number their formats in order
  WORD xfCount;
  BYTE formatKind[kExcelFormatRoom];  // kCell* by format number
  BYTE xfKind[kExcelXfRoom];          // kCell* by XF index
  // The cell reader's bytes of the file from aheadStart; the file's own position is not kept.
  DWORD aheadStart;
  WORD aheadLength;
  BYTE ahead[kExcelReadAhead];
};

// Clears the state's reading fields and fills the kinds of the built-in formats (14 to 22, 45 to 47).
// The cell reader reads at the read position whatever the file's own position.
void InitExcelFileState(ExcelFileState* state);
// The state the cell routines work on: the one the type's last entry call made current.
void SetCurrentExcelState(ExcelFileState* state);
ExcelFileState* GetCurrentExcelState();

// The kind of a number format's text: kCellDate, kCellTime, both, or kCellPlain.
WORD ClassifyNumberFormat(LPCSTR format, WORD length);

// Reads the next record of the current file. 0 with the cell's value type, length and decimals at
// bytes 0, 2 and 4 of the description (a field entry's layout) and its column at 39, kExcelNoColumn
// there for a record to pass over (among them cells above the first data row); the value in value
// (kExcelValueSize bytes; a number is its 8 bytes and the number-format kind). kExcelRowEnded at the
// end record (the end-of-file flag set) and for a cell of another row than the current one (the read
// position back at its header); the current row is set at a row's first cell. kImportReadFailed when a
// read or seek fails.
SHORT ReadExcelCell(BYTE* description, BYTE* value);

// Adds a column to the import's field list (ascending column order, an existing column renamed) with
// the name cut to 32 characters; valueType -1 leaves its type to the data cells. 0 or -1000.
SHORT AddExcelColumn(WORD row, WORD column, WORD xfIndex, WORD textLength, SHORT valueType, LPCSTR name);
// Frees the field list AddExcelColumn grew.
void FreeExcelColumns(ExcelFileState* state);

// The heading-row scan: one record at the file's position. CODEPAGE sets the OEM-text flag when it
// names the system's DOS code page; the row of the first LABEL is the heading row, its labels name
// columns, a label of a later row (or EOF) ends the scan (end-of-file flag). 0, kImportReadFailed (a
// short header or body, a LABEL body longer than 518 bytes, a failed seek), or AddExcelColumn's code.
SHORT ReadExcelHeadingRecord();

// One LABEL record (type 516, length n + 8: current row, column, XF 15, n, the text; n at most 255)
// in the current file: 0, or kBlankWriteFailed on a short write.
SHORT WriteExcelLabelCell(WORD column, LPCSTR text);
