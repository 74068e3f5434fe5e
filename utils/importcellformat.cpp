/*
 * Finds a cell's format code by borrowing the running import's open file for a one-byte read and
 * then restoring its position. The import's state is kept by pointer, not copied, so it must stay
 * alive until another pointer or null is set.
 */
#include "utils/importcellformat.h"

namespace {

constexpr DWORD kCellSlotSize = 16;
constexpr DWORD kFormatByteInSlot = 5;
constexpr DWORD kSlotNumberMask = 0xFFF;

const WorksheetImportState* g_import = nullptr;

BOOL SeekTo(HFILE file, DWORD offset) {
  return _llseek(file, static_cast<LONG>(offset), FILE_BEGIN) == static_cast<LONG>(offset);
}

}  // namespace

void SetCurrentWorksheetImport(const WorksheetImportState* state) {
  g_import = state;
}

const WorksheetImportState* GetCurrentWorksheetImport() {
  return g_import;
}

SHORT ReadImportCellFormat(DWORD reference, WORD* code) {
  *code = 0;
  const WorksheetImportState* import = g_import;
  if (import == nullptr || !import->hasFormatTable) return 0;
  // Higher reference bits are dropped: with the table at 1000, reference 0x1003 means slot 3 and
  // reads the byte at 1000 + 3 * 16 + 5 = 1053.
  const DWORD at =
      import->formatTableOffset + (reference & kSlotNumberMask) * kCellSlotSize + kFormatByteInSlot;
  BYTE format = 0;
  const BOOL read = SeekTo(import->file, at) && _lread(import->file, &format, 1) == 1;
  // The import reads on from its own position whatever happened here.
  const BOOL back = SeekTo(import->file, import->position);
  if (!read || !back) return kImportReadFailed;
  for (WORD i = 0; i < import->formatPairCount; ++i) {
    if (import->formatPairs[i].format == format) {
      *code = import->formatPairs[i].code;
      break;
    }
  }
  return 0;
}
