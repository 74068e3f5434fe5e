#include "datamgr/transfer/wk1records.h"

#include <cmath>
#include <cstring>

#include "datamgr/fields/driverfieldentry.h"
#include "datamgr/transfer/sheetrixcharsets.h"
#include "datamgr/transfer/sheetrixfiles.h"
#include "expr/velqexpr.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/status.h"

namespace {

constexpr WORD kRecordHeaderSize = 4;
constexpr WORD kLabelTextLimit = kLabelBufferSize - 1;

bool ReadExactly(HFILE file, void* buffer, UINT count) {
  return count == 0 || _lread(file, buffer, count) == count;
}

bool Skip(HFILE file, LONG count) {
  return count == 0 || _llseek(file, count, FILE_CURRENT) != HFILE_ERROR;
}

// The row check every cell makes: 0 when the cell belongs to the row being assembled (the first cell
// starts it); kWorksheetNewRow after stepping back over the header and the bytes read.
SHORT CheckRow(SheetrixFileState* s, WORD row, WORD bytesRead) {
  if (s->currentRow == kSheetrixNoRow) {
    s->currentRow = row;
    return 0;
  }
  if (row == s->currentRow) return 0;
  if (_llseek(s->handle, -LONG{kRecordHeaderSize + bytesRead}, FILE_CURRENT) == HFILE_ERROR)
    return kImportReadFailed;
  s->currentRow = row;
  return kWorksheetNewRow;
}

}  // namespace

SHORT ReadLabelRecord(BYTE* buffer, SHORT* column, WORD length) {
  SheetrixFileState* s = GetCurrentSheetrixState();
  BYTE head[kLabelBodyHead];
  // A body too short for its own head would make the rest's length negative.
  if (!s || length < kLabelBodyHead || !ReadExactly(s->handle, head, sizeof head)) return kImportReadFailed;
  const WORD row = ReadLE16(head + 3);
  const WORD rest = length - kLabelBodyHead;
  if (row < s->firstDataRow) {
    *column = -1;
    return Skip(s->handle, rest) ? SHORT{0} : kImportReadFailed;
  }
  const SHORT check = CheckRow(s, row, kLabelBodyHead);
  if (check != 0) return check;
  *column = static_cast<SHORT>(ReadLE16(head + 1));
  if (rest <= kLabelBufferSize) {
    if (!ReadExactly(s->handle, buffer, rest)) return kImportReadFailed;
    // The stored NUL is trusted only where it is: a text without one ends at the buffer's room.
    if (!std::memchr(buffer, 0, rest)) buffer[rest < kLabelBufferSize ? rest : kLabelTextLimit] = 0;
    return 0;
  }
  if (!ReadExactly(s->handle, buffer, kLabelTextLimit) || !Skip(s->handle, rest - kLabelTextLimit))
    return kImportReadFailed;
  buffer[kLabelTextLimit] = 0;
  return 0;
}

SHORT ReadFormulaRecord(BYTE* buffer, SHORT* column, WORD length, BYTE* format) {
  SheetrixFileState* s = GetCurrentSheetrixState();
  BYTE head[kFormulaBodyHead];
  if (!s || length < kFormulaBodyHead || !ReadExactly(s->handle, head, sizeof head)) return kImportReadFailed;
  const SHORT check = CheckRow(s, ReadLE16(head + 3), kFormulaBodyHead);
  if (check != 0) return check;
  *column = static_cast<SHORT>(ReadLE16(head + 1));
  *format = head[0];
  std::memmove(buffer, head + 5, 8);
  return Skip(s->handle, length - kFormulaBodyHead) ? SHORT{0} : kImportReadFailed;
}

namespace {

// The program's day number of worksheet serial 0, and hundredths of a second a day.
constexpr double kSerialZeroDay = 693594;
constexpr double kHundredthsPerDay = 8640000;

// What a cell's format byte makes of its value: the special formats (type 7) D1 to D5 are dates,
// T1 to T4 times.
enum class CellKind { kNumber, kDate, kTime };
CellKind KindOfFormat(BYTE format) {
  if (((format >> 4) & 7) != 7) return CellKind::kNumber;
  switch (format & 0x0F) {
    case 2:
    case 3:
    case 4:
    case 9:
    case 10:
      return CellKind::kDate;
    case 7:
    case 8:
    case 11:
    case 12:
      return CellKind::kTime;
    default:
      return CellKind::kNumber;
  }
}

void Describe(BYTE* description, WORD type, WORD length, WORD decimals, SHORT column) {
  WriteLE16(description, type);
  WriteLE16(description + 2, length);
  WriteLE16(description + 4, decimals);
  WriteLE16(description + fieldentry::kNumber, static_cast<WORD>(column));
}

// A value as its format shows it: a number, or a day number or time of day within their ranges
// (else a blank number).
void PutValue(BYTE* description, BYTE* buffer, SHORT column, BYTE format, double value) {
  switch (KindOfFormat(format)) {
    case CellKind::kDate:
      if (value > -kSerialZeroDay && value < 3000000.0 - kSerialZeroDay) {
        WriteLE32(buffer, static_cast<DWORD>(static_cast<LONG>(std::floor(value) + kSerialZeroDay)));
        Describe(description, EXPR_DATE, 4, 0, column);
        return;
      }
      break;
    case CellKind::kTime:
      if (value >= 0 && value < 3000000.0) {
        WriteLE32(buffer, static_cast<DWORD>(std::lround((value - std::floor(value)) * kHundredthsPerDay)));
        Describe(description, EXPR_TIME, 4, 0, column);
        return;
      }
      break;
    default:
      std::memcpy(buffer, &value, sizeof value);
      Describe(description, EXPR_NUMBER, 8, kFreeDecimals, column);
      return;
  }
  Describe(description, EXPR_NUMBER, 8, kFreeDecimals, -1);
}

void TranslateLabel(const SheetrixFileState* s, BYTE* buffer) {
  auto* text = reinterpret_cast<char*>(buffer);
  switch (s->fileKind) {
    case kSheetrixKindWks:
      OemToAnsi(text, text);
      break;
    case kSheetrixKindWk3:
      TranslateGroupText(text, text);
      break;
    default:
      TranslateThroughTable(text, text);
      break;
  }
}

// Integer (13) and number (14) bodies: format, column, row, then the value. Rows above the first to
// import hold titles, as for labels.
SHORT ReadValueRecord(SheetrixFileState* s, WORD type, WORD length, BYTE* description, BYTE* buffer) {
  const WORD size = type == kSheetrixOpInteger ? 7 : 13;
  BYTE body[13];
  if (length < size || !ReadExactly(s->handle, body, size) || !Skip(s->handle, length - size))
    return kImportReadFailed;
  const WORD row = ReadLE16(body + 3);
  if (row < s->firstDataRow) {
    Describe(description, EXPR_NUMBER, 8, kFreeDecimals, -1);
    return 0;
  }
  const SHORT check = CheckRow(s, row, length);
  if (check != 0) return check;
  double value = 0;
  if (type == kSheetrixOpInteger)
    value = static_cast<SHORT>(ReadLE16(body + 5));
  else
    std::memcpy(&value, body + 5, sizeof value);
  PutValue(description, buffer, static_cast<SHORT>(ReadLE16(body + 1)), body[0], value);
  return 0;
}

}  // namespace

SHORT ReadWorksheetRecord(BYTE* description, BYTE* buffer) {
  SheetrixFileState* s = GetCurrentSheetrixState();
  BYTE header[kRecordHeaderSize];
  if (!s || !ReadExactly(s->handle, header, sizeof header)) return kImportReadFailed;
  const WORD type = ReadLE16(header);
  const WORD length = ReadLE16(header + 2);
  SHORT column = -1;
  switch (type) {
    case kSheetrixOpEof:
      s->endOfFile = 1;
      return kWorksheetNewRow;
    case kSheetrixOpInteger:
    case kSheetrixOpNumber:
      return ReadValueRecord(s, type, length, description, buffer);
    case kSheetrixOpLabel: {
      const SHORT status = ReadLabelRecord(buffer, &column, length);
      if (status != 0) return status;
      if (column >= 0) TranslateLabel(s, buffer);
      Describe(description, EXPR_TEXT, kLabelBufferSize - 1, 0, column);
      return 0;
    }
    case kSheetrixOpFormula: {
      BYTE format = 0;
      const SHORT status = ReadFormulaRecord(buffer, &column, length, &format);
      if (status != 0) return status;
      double value = 0;
      std::memcpy(&value, buffer, sizeof value);
      PutValue(description, buffer, column, format, value);
      return 0;
    }
    default:
      Describe(description, 0, 0, 0, -1);
      return Skip(s->handle, length) ? SHORT{0} : kImportReadFailed;
  }
}
