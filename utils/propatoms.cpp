#include "utils/propatoms.h"

#include "kernel.h"
#include "utils/memory.h"

WORD* PropertyAtoms = nullptr;

WORD* CreatePropertyAtoms() {
  auto* table = static_cast<WORD*>(AllocZeroMemory(kPropertyAtomCount * sizeof(WORD)));
  if (!table) return nullptr;
  for (int i = 0; i < kPropertyAtomCount; ++i) table[i] = GlobalAddAtom(MAKEINTATOM(i + 1));
  return table;
}

void DeletePropertyAtoms(WORD* table) {
  if (!table) return;
  for (int i = 0; i < kPropertyAtomCount; ++i) GlobalDeleteAtom(table[i]);
  FreeMemory(table);
}

LPCSTR PropertyAtomName(int n) {
  if (!PropertyAtoms || n < 1 || n > kPropertyAtomCount) return nullptr;
  return MAKEINTATOM(PropertyAtoms[n - 1]);
}
