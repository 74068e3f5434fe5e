/*
 * Allocates, resizes, locks and frees the movable local block that holds a layout, and cuts single
 * fields out of a text line.
 */
#include "datamgr/transfer/fixedlengthlayout.h"

#include <cstring>

#include "kernel.h"

HLOCAL AllocLayoutArray(int count) {
  if (count <= 0) return nullptr;
  return LocalAlloc(LHND, static_cast<UINT>(count) * sizeof(FixedLengthField));
}

HLOCAL ResizeLayoutArray(HLOCAL array, int count) {
  if (!array) return AllocLayoutArray(count);
  // The old block is not freed here; it still belongs to the caller.
  if (count <= 0) return nullptr;
  return LocalReAlloc(array, static_cast<UINT>(count) * sizeof(FixedLengthField),
                      LMEM_MOVEABLE | LMEM_ZEROINIT);
}

FixedLengthField* LayoutEntries(HLOCAL array) {
  return array ? static_cast<FixedLengthField*>(LocalLock(array)) : nullptr;
}

void FreeSetupLayout(FixedTextSetup* setup) {
  if (setup->fields) LocalFree(setup->fields);
  setup->fields = nullptr;
  setup->fieldCount = 0;
}

int CopyFixedLengthField(LPCSTR line, int lineLength, const FixedLengthField& entry, LPSTR out, int size) {
  if (size <= 0) return 0;
  // Starts count from 1, and a start of 0 is read as 1.
  const int first = entry.start > 0 ? entry.start - 1 : 0;
  int count = 0;
  if (first < lineLength) {
    // With 12 characters in the line, start 11 and width 10, first is 10 and only 2 characters are
    // copied.
    count = lineLength - first < entry.width ? lineLength - first : entry.width;
    if (count > size - 1) count = size - 1;
    std::memcpy(out, line + first, static_cast<size_t>(count));
  }
  out[count] = '\0';
  return count;
}
