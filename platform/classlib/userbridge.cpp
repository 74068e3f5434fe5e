// The class library's calls into the window layer's menus, accelerators and MDI default procedures.
#include "userbridge.h"

namespace classlib {

int MenuItemCount(HMENU hMenu) {
  return GetMenuItemCount(hMenu);
}
UINT MenuItemID(HMENU hMenu, int nPos) {
  return GetMenuItemID(hMenu, nPos);
}
HMENU MenuSubMenu(HMENU hMenu, int nPos) {
  return GetSubMenu(hMenu, nPos);
}
void MenuEnableItem(HMENU hMenu, UINT nPos, BOOL bEnable) {
  EnableMenuItem(hMenu, nPos, MF_BYPOSITION | (bEnable ? MF_ENABLED : MF_GRAYED));
}
void MenuCheckItem(HMENU hMenu, UINT nPos, BOOL bCheck) {
  CheckMenuItem(hMenu, nPos, MF_BYPOSITION | (bCheck ? MF_CHECKED : MF_UNCHECKED));
}
void MenuSetItemText(HMENU hMenu, UINT nPos, LPCSTR lpszText) {
  const UINT state = GetMenuState(hMenu, nPos, MF_BYPOSITION);
  if (state == static_cast<UINT>(-1)) return;
  const UINT id = GetMenuItemID(hMenu, static_cast<int>(nPos));
  ModifyMenu(hMenu, nPos, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_CHECKED)), id, lpszText);
}
HMENU MenuLoad(HINSTANCE hInst, LPCSTR lpszName) {
  return LoadMenu(hInst, lpszName);
}
BOOL MenuDestroy(HMENU hMenu) {
  return DestroyMenu(hMenu);
}

HACCEL AccelLoad(HINSTANCE hInst, LPCSTR lpszName) {
  return LoadAccelerators(hInst, lpszName);
}
BOOL AccelTranslate(HWND hWnd, HACCEL hAccel, MSG* pMsg) {
  return TranslateAccelerator(hWnd, hAccel, pMsg) != 0;
}

LRESULT MdiDefFrameProc(HWND hWnd, HWND hWndMDIClient, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return DefFrameProc(hWnd, hWndMDIClient, nMsg, wParam, lParam);
}
LRESULT MdiDefChildProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  return DefMDIChildProc(hWnd, nMsg, wParam, lParam);
}
BOOL MdiTranslateSysAccel(HWND hWndClient, MSG* pMsg) {
  return TranslateMDISysAccel(hWndClient, pMsg);
}

}  // namespace classlib
