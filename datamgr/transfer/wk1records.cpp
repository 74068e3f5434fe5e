#include "datamgr/transfer/wk1records.h"

#include <cstring>

#include "datamgr/transfer/sheetrixfiles.h"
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
