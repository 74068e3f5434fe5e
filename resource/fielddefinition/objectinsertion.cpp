#include "resource/fielddefinition/objectinsertion.h"

namespace {

InsertableClassLister g_lister = nullptr;

}  // namespace

InsertableClassLister SetInsertableClassLister(InsertableClassLister lister) {
  InsertableClassLister previous = g_lister;
  g_lister = lister;
  return previous;
}

BOOL IsObjectInsertionAvailable() {
  // Asked through a list nobody sees, so that one lister answers both questions.
  if (!g_lister) return FALSE;
  HWND probe = CreateWindow("LISTBOX", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!probe) return FALSE;
  const int count = g_lister(probe);
  DestroyWindow(probe);
  return count > 0;
}

int ListInsertableObjectClasses(HWND list) {
  return g_lister ? g_lister(list) : 0;
}
