// Storing typed cell text into the record a grid shows.
#include "datamgr/grids/cellsources.h"

#include <cstring>

#include "datamgr/records/entering.h"
#include "datamgr/records/recordservices.h"
#include "kernel/memory.h"

int RecordCellSource::StoreCellText(const ValueItem*, const ValueItem* column, LPCSTR text) {
  if (column == nullptr || text == nullptr) return 0;
  const DWORD fieldId = column->Field(-1);
  BYTE* shown = ShownRecord();
  if ((column->flags & kItemKindMask) != kItemKindMemo) {
    BOOL changed = FALSE;
    return StoreFieldText(shown, fieldId, text, &changed) ? 1 : 0;
  }
  const DWORD length = static_cast<DWORD>(std::strlen(text));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length + 1);
  auto* copy = block ? static_cast<LPSTR>(GlobalLock(block)) : nullptr;
  if (copy == nullptr) {
    if (block) GlobalFree(block);
    return 0;
  }
  std::memcpy(copy, text, length + 1);
  GlobalUnlock(block);
  if (GetRecordServices().StoreMemoFieldValue(fieldId, shown, block, length)) return 1;
  GlobalFree(block);
  return 0;
}
