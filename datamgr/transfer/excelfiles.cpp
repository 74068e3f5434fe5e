#include "datamgr/transfer/excelfiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "datamgr/fields/driverfieldentry.h"
#include "expr/velqexpr.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/intl.h"
#include "utils/status.h"

namespace {

ExcelFileState* g_current = nullptr;

constexpr WORD kHeaderSize = 4;
// The most of a record's body the cell reader looks at; the rest is passed over.
constexpr WORD kBodyRoom = biff::kLabelBodyLimit + 2;
constexpr WORD kTextLimit = kExcelValueSize - 1;
constexpr WORD kNameLimit = 32;
constexpr WORD kFormulaTextResult = 0xFFFF;

bool ReadExactly(HFILE file, void* buffer, UINT count) {
  return count == 0 || _lread(file, buffer, count) == count;
}

// Copies count bytes of the file from position, through the read-ahead: false when they are not
// all there.
bool ReadAt(ExcelFileState* s, DWORD position, BYTE* to, WORD count) {
  while (count > 0) {
    const DWORD end = s->aheadStart + s->aheadLength;
    if (position >= s->aheadStart && position < end) {
      const auto n = static_cast<WORD>(std::min<DWORD>(count, end - position));
      std::memcpy(to, s->ahead + (position - s->aheadStart), n);
      to += n;
      position += n;
      count = static_cast<WORD>(count - n);
      continue;
    }
    s->aheadLength = 0;
    if (_llseek(s->handle, static_cast<LONG>(position), FILE_BEGIN) == HFILE_ERROR) return false;
    const UINT got = _lread(s->handle, s->ahead, sizeof s->ahead);
    if (got == 0 || got > sizeof s->ahead) return false;
    s->aheadStart = position;
    s->aheadLength = static_cast<WORD>(got);
  }
  return true;
}

// Reads the record at the read position: its header and the first `room` bytes of its body; the
// read position then names the next record. False when the bytes are not there.
bool ReadRecord(ExcelFileState* s, WORD* type, WORD* length, BYTE* body, WORD room, WORD* read) {
  BYTE header[kHeaderSize];
  if (!ReadAt(s, s->readPosition, header, sizeof header)) return false;
  *type = ReadLE16(header);
  *length = ReadLE16(header + 2);
  *read = std::min(*length, room);
  if (!ReadAt(s, s->readPosition + kHeaderSize, body, *read)) return false;
  s->readPosition += kHeaderSize + DWORD{*length};
  return true;
}

// The CODEPAGE record's rule: text is OEM only when it names the system's DOS code page.
WORD IsOemCodePage(WORD codePage) {
  return codePage != biff::kWindowsCodePage && codePage == GetSystemCodePage() ? 1 : 0;
}

// RK: a 30-bit integer or the top 30 bits of a double, hundredths when bit 0 is set.
double RkValue(DWORD rk) {
  double value = 0;
  if (rk & 2) {
    value = static_cast<double>(static_cast<LONG>(rk) >> 2);
  } else {
    const unsigned long long bits = static_cast<unsigned long long>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 1) ? value / 100 : value;
}

WORD XfKind(const ExcelFileState* s, WORD xf) {
  return xf < kExcelXfRoom ? s->xfKind[xf] : kCellPlain;
}

void SetFormatKind(ExcelFileState* s, WORD number, LPCSTR text, WORD length) {
  if (number < kExcelFormatRoom)
    s->formatKind[number] = static_cast<BYTE>(ClassifyNumberFormat(text, length));
}

void AddXf(ExcelFileState* s, WORD format) {
  if (s->xfCount < kExcelXfRoom)
    s->xfKind[s->xfCount] = format < kExcelFormatRoom ? s->formatKind[format] : BYTE{kCellPlain};
  ++s->xfCount;
}

// A decoded cell: its place and its value as the description and buffer carry it.
struct Cell {
  WORD row;
  WORD column;
  WORD type;
  WORD length;
};

void PutNumber(Cell* cell, BYTE* value, double number, WORD kind) {
  cell->type = EXPR_NUMBER;
  cell->length = 8;
  std::memcpy(value, &number, sizeof number);
  WriteLE16(value + 8, kind);
}

void PutText(Cell* cell, BYTE* value, const BYTE* text, std::size_t n) {
  n = std::min<std::size_t>(n, kTextLimit);
  cell->type = EXPR_TEXT;
  cell->length = static_cast<WORD>(n);
  std::memcpy(value, text, n);
  value[n] = 0;
}

void PutBoolean(Cell* cell, BYTE* value, BYTE flag) {
  cell->type = EXPR_BOOLEAN;
  cell->length = 2;
  WriteLE16(value, flag ? 1 : 0);
}

// A formula's cached result: a number, a boolean, or a text the next STRING record brings. 1 when it
// is a cell, 0 for nothing to deliver.
int PutFormulaResult(ExcelFileState* s, Cell* cell, BYTE* value, const BYTE* result, WORD xf, DWORD start) {
  if (ReadLE16(result + 6) != kFormulaTextResult) {
    double number = 0;
    std::memcpy(&number, result, sizeof number);
    PutNumber(cell, value, number, XfKind(s, xf));
    return 1;
  }
  switch (result[0]) {
    case 0:
      s->lastFormula = start;
      s->formulaRow = cell->row;
      s->formulaColumn = cell->column;
      return 0;
    case 1:
      PutBoolean(cell, value, result[2]);
      return 1;
    default:
      return 0;
  }
}

// Decodes a cell record. 1 with the cell, 0 for a record that is no cell, -1 for a body too short
// for its kind.
int DecodeCell(ExcelFileState* s, WORD type, const BYTE* b, WORD n, DWORD start, Cell* cell, BYTE* value) {
  auto need = [n](WORD size) { return n >= size; };
  if (type == biff::kString) {
    if (s->lastFormula == 0) return 0;
    if (!need(2)) return -1;
    cell->row = s->formulaRow;
    cell->column = s->formulaColumn;
    PutText(cell, value, b + 2, std::min<std::size_t>(ReadLE16(b), n - 2u));
    return 1;
  }
  switch (type) {
    case biff::kNumber:
    case biff::kRk:
    case biff::kLabel:
    case biff::kBoolErr:
    case biff::kFormula3:
    case biff::kFormula4:
    case biff::kNumber2:
    case biff::kInteger2:
    case biff::kLabel2:
    case biff::kBoolErr2:
    case biff::kFormula2:
      break;
    default:
      return 0;
  }
  if (!need(4)) return -1;
  cell->row = ReadLE16(b);
  cell->column = ReadLE16(b + 2);
  const WORD xf = ReadLE16(b + 4);
  const WORD xf2 = n > 4 ? b[4] & 0x3F : 0;
  switch (type) {
    case biff::kNumber: {
      if (!need(14)) return -1;
      double number = 0;
      std::memcpy(&number, b + 6, sizeof number);
      PutNumber(cell, value, number, XfKind(s, xf));
      return 1;
    }
    case biff::kRk:
      if (!need(10)) return -1;
      PutNumber(cell, value, RkValue(ReadLE32(b + 6)), XfKind(s, xf));
      return 1;
    case biff::kLabel:
      if (!need(biff::kLabelHead)) return -1;
      PutText(cell, value, b + 8, std::min<std::size_t>(ReadLE16(b + 6), n - 8u));
      return 1;
    case biff::kBoolErr:
      if (!need(8)) return -1;
      if (b[7] != 0) return 0;
      PutBoolean(cell, value, b[6]);
      return 1;
    case biff::kFormula3:
    case biff::kFormula4:
      if (!need(14)) return -1;
      return PutFormulaResult(s, cell, value, b + 6, xf, start);
    case biff::kNumber2: {
      if (!need(15)) return -1;
      double number = 0;
      std::memcpy(&number, b + 7, sizeof number);
      PutNumber(cell, value, number, XfKind(s, xf2));
      return 1;
    }
    case biff::kInteger2:
      if (!need(9)) return -1;
      PutNumber(cell, value, ReadLE16(b + 7), XfKind(s, xf2));
      return 1;
    case biff::kLabel2:
      if (!need(8)) return -1;
      PutText(cell, value, b + 8, std::min<std::size_t>(b[7], n - 8u));
      return 1;
    case biff::kBoolErr2:
      if (!need(9)) return -1;
      if (b[8] != 0) return 0;
      PutBoolean(cell, value, b[7]);
      return 1;
    default:  // kFormula2, which Excel 5 lays out as Excel 3 and 4 do
      if (s->biffVersion >= 5) {
        if (!need(14)) return -1;
        return PutFormulaResult(s, cell, value, b + 6, xf, start);
      }
      if (!need(15)) return -1;
      return PutFormulaResult(s, cell, value, b + 7, xf2, start);
  }
}

// A beginning record: the version, and for a workbook whether a worksheet follows. True when it is one.
bool ReadBeginning(ExcelFileState* s, WORD type, const BYTE* b, WORD n) {
  switch (type) {
    case biff::kBof2:
      s->biffVersion = 2;
      return true;
    case biff::kBof3:
      s->biffVersion = 3;
      return true;
    case biff::kBof4:
      s->biffVersion = 4;
      return true;
    case biff::kBof5:
      s->biffVersion = 5;
      s->otherSubstream = n >= 4 && ReadLE16(b + 2) != biff::kWorksheetSubstream ? 1 : 0;
      return true;
    default:
      return false;
  }
}

// The cell of a MULRK record (row, first column, 6-byte XF and RK pairs, last column) the run index
// names; the index moves on to the next, back to 0 after the last. 1 with the cell, 0 for an empty
// run, -1 for a cut one.
int DecodeRunCell(ExcelFileState* s, WORD length, const BYTE* b, WORD n, DWORD start, Cell* cell,
                  BYTE* value) {
  if (n < 4 || length < 6) return -1;
  const WORD cells = static_cast<WORD>((length - 6) / 6);
  if (cells == 0 || s->runIndex >= cells) {
    s->runIndex = 0;
    return 0;
  }
  BYTE pair[6];
  if (!ReadAt(s, start + kHeaderSize + 4 + DWORD{s->runIndex} * 6, pair, sizeof pair)) return -1;
  cell->row = ReadLE16(b);
  cell->column = static_cast<WORD>(ReadLE16(b + 2) + s->runIndex);
  PutNumber(cell, value, RkValue(ReadLE32(pair + 2)), XfKind(s, ReadLE16(pair)));
  s->runIndex = s->runIndex + 1u < cells ? static_cast<WORD>(s->runIndex + 1) : WORD{0};
  return 1;
}

// The formats and XF records, which give number cells their kind.
bool ReadStyleRecord(ExcelFileState* s, WORD type, const BYTE* b, WORD n) {
  switch (type) {
    case biff::kFormat:
      if (n >= 1)
        SetFormatKind(s, s->formatCount, reinterpret_cast<LPCSTR>(b + 1), std::min<WORD>(b[0], n - 1));
      ++s->formatCount;
      return true;
    case biff::kFormat4:
      if (n >= 3) SetFormatKind(s, ReadLE16(b), reinterpret_cast<LPCSTR>(b + 3), std::min<WORD>(b[2], n - 3));
      return true;
    case biff::kXf2:
      AddXf(s, n >= 3 ? b[2] & 0x3F : 0);
      return true;
    case biff::kXf3:
    case biff::kXf4:
      AddXf(s, n >= 2 ? b[1] : 0);
      return true;
    case biff::kXf5:
      AddXf(s, n >= 4 ? ReadLE16(b + 2) : 0);
      return true;
    case biff::kCodePage:
      if (n >= 2) s->oemText = IsOemCodePage(ReadLE16(b));
      return true;
    default:
      return false;
  }
}

}  // namespace

void InitExcelFileState(ExcelFileState* s) {
  s->endOfFile = 0;
  s->currentRow = kExcelNoRow;
  s->readPosition = 0;
  s->lastFormula = 0;
  s->biffVersion = 4;
  s->otherSubstream = 0;
  s->runIndex = 0;
  s->aheadStart = 0;
  s->aheadLength = 0;
  s->formatCount = 0;
  s->xfCount = 0;
  std::memset(s->formatKind, 0, sizeof s->formatKind);
  std::memset(s->xfKind, 0, sizeof s->xfKind);
  for (WORD f = 14; f <= 17; ++f) s->formatKind[f] = kCellDate;
  for (WORD f = 18; f <= 21; ++f) s->formatKind[f] = kCellTime;
  s->formatKind[22] = kCellDateTime;
  for (WORD f = 45; f <= 47; ++f) s->formatKind[f] = kCellTime;
}

void SetCurrentExcelState(ExcelFileState* state) {
  g_current = state;
}

ExcelFileState* GetCurrentExcelState() {
  return g_current;
}

WORD ClassifyNumberFormat(LPCSTR format, WORD length) {
  bool date = false;
  bool time = false;
  bool month = false;
  for (WORD i = 0; i < length; ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
    if (c == '"') {
      while (++i < length && format[i] != '"') {
      }
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      // [h] and [mm] are elapsed times; colours and conditions are not.
      if (i + 1 < length && std::strchr("hms", std::tolower(static_cast<unsigned char>(format[i + 1]))))
        time = true;
      while (++i < length && format[i] != ']') {
      }
    } else if (c == 'y' || c == 'd') {
      date = true;
    } else if (c == 'h' || c == 's') {
      time = true;
    } else if (c == 'm') {
      month = true;
    }
  }
  // An m beside hours or seconds is minutes.
  if (month && !time) date = true;
  return static_cast<WORD>((date ? kCellDate : 0) | (time ? kCellTime : 0));
}

SHORT ReadExcelCell(BYTE* description, BYTE* value) {
  ExcelFileState* s = g_current;
  if (!s) return kImportReadFailed;
  WriteLE16(description + fieldentry::kNumber, kExcelNoColumn);
  const DWORD start = s->readPosition;
  WORD type = 0;
  WORD length = 0;
  WORD n = 0;
  BYTE body[kBodyRoom];
  if (!ReadRecord(s, &type, &length, body, sizeof body, &n)) return kImportReadFailed;
  if (type == biff::kEof) {
    // A workbook's globals come before its first worksheet.
    if (s->otherSubstream) {
      s->otherSubstream = 0;
      return 0;
    }
    s->endOfFile = 1;
    return kExcelRowEnded;
  }
  if (ReadBeginning(s, type, body, n) || ReadStyleRecord(s, type, body, n) || s->otherSubstream) return 0;
  Cell cell{};
  int decoded = 0;
  if (type == biff::kMulRk) {
    decoded = DecodeRunCell(s, length, body, n, start, &cell, value);
    // The run's later cells come from the same record.
    if (decoded >= 0 && s->runIndex != 0) s->readPosition = start;
  } else {
    decoded = DecodeCell(s, type, body, n, start, &cell, value);
  }
  if (decoded < 0) return kImportReadFailed;
  if (decoded == 0) return 0;
  if (cell.row < s->firstDataRow) {
    if (type == biff::kString) s->lastFormula = 0;
    return 0;
  }
  if (s->currentRow == kExcelNoRow) {
    s->currentRow = cell.row;
  } else if (cell.row != s->currentRow) {
    // This cell starts the next record: read it again then.
    s->readPosition = start;
    if (type == biff::kMulRk) s->runIndex = s->runIndex == 0 ? 0 : static_cast<WORD>(s->runIndex - 1);
    return kExcelRowEnded;
  }
  if (type == biff::kString) s->lastFormula = 0;
  WriteLE16(description + fieldentry::kType, cell.type);
  WriteLE16(description + fieldentry::kLength, cell.length);
  WriteLE16(description + fieldentry::kDecimals, 0);
  WriteLE16(description + fieldentry::kNumber, cell.column);
  return 0;
}

SHORT AddExcelColumn(WORD /*row*/, WORD column, WORD /*xfIndex*/, WORD /*textLength*/, SHORT valueType,
                     LPCSTR name) {
  ExcelFileState* s = g_current;
  if (!s) return kImportReadFailed;
  OpenTableHead& h = s->head;
  WORD at = 0;
  while (at < h.fieldCount &&
         EntryWordAt(h.fieldEntries + std::size_t{at} * kDriverFieldEntrySize, fieldentry::kNumber) < column)
    ++at;
  BYTE* entry = h.fieldEntries + std::size_t{at} * kDriverFieldEntrySize;
  if (at == h.fieldCount || EntryWordAt(entry, fieldentry::kNumber) != column) {
    void* grown = std::realloc(h.fieldEntries, (std::size_t{h.fieldCount} + 1) * kDriverFieldEntrySize);
    if (!grown) return kOutOfMemory;
    h.fieldEntries = static_cast<BYTE*>(grown);
    entry = h.fieldEntries + std::size_t{at} * kDriverFieldEntrySize;
    std::memmove(entry + kDriverFieldEntrySize, entry,
                 static_cast<std::size_t>(h.fieldCount - at) * kDriverFieldEntrySize);
    std::memset(entry, 0, kDriverFieldEntrySize);
    ++h.fieldCount;
    SetEntryWordAt(entry, fieldentry::kNumber, column);
  }
  SetEntryWordAt(entry, fieldentry::kType, static_cast<WORD>(valueType));
  char* to = EntryNameAt(entry);
  std::strncpy(to, name, kNameLimit);
  to[kNameLimit] = '\0';
  return 0;
}

void FreeExcelColumns(ExcelFileState* state) {
  std::free(state->head.fieldEntries);
  state->head.fieldEntries = nullptr;
  state->head.fieldCount = 0;
}

SHORT ReadExcelHeadingRecord() {
  ExcelFileState* s = g_current;
  if (!s) return kImportReadFailed;
  BYTE header[kHeaderSize];
  if (!ReadExactly(s->handle, header, sizeof header)) return kImportReadFailed;
  const WORD type = ReadLE16(header);
  const WORD length = ReadLE16(header + 2);
  const DWORD next = s->readPosition + kHeaderSize + length;
  WORD read = 0;
  if (type == biff::kEof) {
    if (s->otherSubstream)
      s->otherSubstream = 0;
    else
      s->endOfFile = 1;
  } else if (type == biff::kBof5) {
    BYTE beginning[4];
    if (length < 4 || !ReadExactly(s->handle, beginning, sizeof beginning)) return kImportReadFailed;
    read = 4;
    s->otherSubstream = ReadLE16(beginning + 2) != biff::kWorksheetSubstream ? 1 : 0;
  } else if (type == biff::kCodePage) {
    BYTE page[2];
    if (length < 2 || !ReadExactly(s->handle, page, sizeof page)) return kImportReadFailed;
    read = 2;
    s->oemText = IsOemCodePage(ReadLE16(page));
  } else if (type == biff::kLabel && !s->otherSubstream) {
    BYTE body[biff::kLabelBodyLimit + 1];
    if (length > biff::kLabelBodyLimit || length < biff::kLabelHead || !ReadExactly(s->handle, body, length))
      return kImportReadFailed;
    read = length;
    const WORD row = ReadLE16(body);
    if (s->currentRow == kExcelNoRow) {
      s->currentRow = row;
      s->firstDataRow = static_cast<WORD>(row + 1);
    }
    if (row != s->currentRow) {
      s->endOfFile = 1;
    } else {
      // The stated length never reaches past the body.
      const WORD n = std::min<WORD>(ReadLE16(body + 6), length - biff::kLabelHead);
      char* text = reinterpret_cast<char*>(body + biff::kLabelHead);
      if (s->oemText) OemToAnsiBuff(text, text, n);
      text[n] = '\0';
      const SHORT added = AddExcelColumn(row, ReadLE16(body + 2), ReadLE16(body + 4), n, -1, text);
      if (added != 0) return added;
    }
  }
  s->readPosition = next;
  if (read < length && _llseek(s->handle, static_cast<LONG>(next), FILE_BEGIN) == HFILE_ERROR)
    return kImportReadFailed;
  return 0;
}

SHORT WriteExcelLabelCell(WORD column, LPCSTR text) {
  ExcelFileState* s = g_current;
  if (!s) return kBlankWriteFailed;
  const auto n = static_cast<WORD>(std::min<std::size_t>(std::strlen(text), kTextLimit));
  BYTE record[kHeaderSize + biff::kLabelHead + kTextLimit];
  WriteLE16(record, biff::kLabel);
  WriteLE16(record + 2, static_cast<WORD>(n + biff::kLabelHead));
  WriteLE16(record + 4, s->currentRow);
  WriteLE16(record + 6, column);
  WriteLE16(record + 8, biff::kLabelXfIndex);
  WriteLE16(record + 10, n);
  std::memcpy(record + 12, text, n);  // NOLINT(bugprone-not-null-terminated-result): LABEL texts carry none
  const UINT size = kHeaderSize + biff::kLabelHead + n;
  return _lwrite(s->handle, record, size) == size ? SHORT{0} : kBlankWriteFailed;
}
