// Stand-ins for the window layer's menus, accelerators and MDI default procedures.
#include "userbridge.h"

namespace classlib {

int MenuItemCount(HMENU) {
  return -1;
}
UINT MenuItemID(HMENU, int) {
  return 0;
}
HMENU MenuSubMenu(HMENU, int) {
  return nullptr;
}
void MenuEnableItem(HMENU, UINT, BOOL) {}
void MenuCheckItem(HMENU, UINT, BOOL) {}
void MenuSetItemText(HMENU, UINT, LPCSTR) {}
HMENU MenuLoad(HINSTANCE, LPCSTR) {
  return nullptr;
}
BOOL MenuDestroy(HMENU) {
  return FALSE;
}

HACCEL AccelLoad(HINSTANCE, LPCSTR) {
  return nullptr;
}
BOOL AccelTranslate(HWND, HACCEL, MSG*) {
  return FALSE;
}

LRESULT MdiDefFrameProc(HWND hWnd, HWND, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}
LRESULT MdiDefChildProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}
BOOL MdiTranslateSysAccel(HWND, MSG*) {
  return FALSE;
}

}  // namespace classlib
