#include "utils/fieldorder.h"

#include <cstring>

#include "utils/fieldlayout.h"
#include "utils/status.h"
#include "utils/submem.h"

namespace {

DWORD IdAt(LPCVOID list, int i) {
  return ReadLE32(static_cast<const BYTE*>(list) + std::ptrdiff_t{4} * i);
}

}  // namespace

int CountFieldIds(LPCVOID list) {
  if (!list) return 0;
  int capacity = static_cast<int>(GetSubmemSize(list) / 4);
  int n = 0;
  while (n < capacity && IdAt(list, n) != 0) ++n;
  return n;
}

int InsertFieldInOrder(DWORD fieldId, LPCVOID referenceList, LPVOID* holder, WORD pool) {
  LPVOID list = *holder;
  int count = CountFieldIds(list);
  for (int i = 0; i < count; ++i)
    if (IdAt(list, i) == fieldId) return 0;

  // The reference place: reference fields before this one that the list holds in the same order.
  int place = 0;
  bool inReference = false;
  for (int r = 0, n = CountFieldIds(referenceList); r < n; ++r) {
    DWORD ref = IdAt(referenceList, r);
    if (ref == fieldId) {
      inReference = true;
      break;
    }
    if (place < count && IdAt(list, place) == ref) ++place;
  }

  DWORD size = static_cast<DWORD>(count + 2) * 4;
  if (size > 0xFFFF) return kOutOfMemory;
  LPVOID grown = list ? ReallocSubmem(list, static_cast<WORD>(size), 0x40)
                      : AllocSubmem(0x40, static_cast<WORD>(size), pool);
  if (!grown) return kOutOfMemory;
  *holder = grown;
  auto* ids = static_cast<BYTE*>(grown);
  int at = count;
  if (inReference) {
    at = place;
  } else if (FieldLayout& layout = GetFieldLayout(); layout.IsLayoutOrderedField(fieldId)) {
    while (at > place && layout.CompareFieldLayoutPlaces(fieldId, IdAt(grown, at - 1)) != -1) --at;
  }
  auto slot = [ids](std::ptrdiff_t n) { return ids + 4 * n; };
  std::memmove(slot(at + 1), slot(at), 4 * static_cast<std::size_t>(count - at));
  WriteLE32(slot(at), fieldId);
  WriteLE32(slot(count + 1), 0);
  return 0;
}
