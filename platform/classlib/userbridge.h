// The window-layer services the class library reaches through one place: menus, accelerators and
// the MDI default procedures.
#pragma once

#include "user.h"

namespace classlib {

// Menus: -1 items (no menu), id 0, no submenu; changing an item does nothing.
int MenuItemCount(HMENU hMenu);
UINT MenuItemID(HMENU hMenu, int nPos);
HMENU MenuSubMenu(HMENU hMenu, int nPos);
void MenuEnableItem(HMENU hMenu, UINT nPos, BOOL bEnable);
void MenuCheckItem(HMENU hMenu, UINT nPos, BOOL bCheck);
void MenuSetItemText(HMENU hMenu, UINT nPos, LPCSTR lpszText);
// Null: no menu resources yet.
HMENU MenuLoad(HINSTANCE hInst, LPCSTR lpszName);
BOOL MenuDestroy(HMENU hMenu);

// Accelerators: none load, none translate.
HACCEL AccelLoad(HINSTANCE hInst, LPCSTR lpszName);
BOOL AccelTranslate(HWND hWnd, HACCEL hAccel, MSG* pMsg);

// The MDI default procedures: the plain default procedure until the window layer has MDI.
LRESULT MdiDefFrameProc(HWND hWnd, HWND hWndMDIClient, UINT nMsg, WPARAM wParam, LPARAM lParam);
LRESULT MdiDefChildProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
BOOL MdiTranslateSysAccel(HWND hWndClient, MSG* pMsg);

}  // namespace classlib
