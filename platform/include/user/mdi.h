// The multiple-document interface: the "MDICLIENT" window class, its children, and the default
// procedures of MDI frames and children.
#pragma once

#include "user/menu.h"

// lpCreateParams of the "MDICLIENT" window.
struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;  // the menu the children's titles are listed in (may be null)
  UINT idFirstChild;  // the first child's id; later children take the ids after it
};
using LPCLIENTCREATESTRUCT = CLIENTCREATESTRUCT*;

// lParam of WM_MDICREATE; the child's CREATESTRUCT lpCreateParams points at it.
struct MDICREATESTRUCT {
  LPCSTR szClass;
  LPCSTR szTitle;
  HINSTANCE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
};
using LPMDICREATESTRUCT = MDICREATESTRUCT*;

// A client style: children keep the styles they are created with.
#define MDIS_ALLCHILDSTYLES 0x0001

// WM_MDITILE wParam: VERTICAL puts the children side by side, HORIZONTAL one above the other.
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002

// Messages to the client (Win32 packing):
//   WM_MDICREATE    lParam MDICREATESTRUCT*; answers the child.
//   WM_MDIDESTROY   wParam the child.
//   WM_MDIACTIVATE  wParam the child to activate. The children hear WM_MDIACTIVATE with wParam the one
//                   losing activation and lParam the one gaining it.
//   WM_MDIGETACTIVE lParam BOOL* (may be null) set to whether the active child is maximised.
//   WM_MDINEXT      wParam the child (null: the active one), lParam non-zero for the previous.
//   WM_MDIMAXIMIZE, WM_MDIRESTORE  wParam the child.
//   WM_MDICASCADE, WM_MDITILE (wParam MDITILE_), WM_MDIICONARRANGE.
//   WM_MDISETMENU   wParam the frame menu, lParam the window menu (null: keep); answers the old frame menu.
//   WM_MDIREFRESHMENU  rebuilds the window list; answers the frame menu.

// Default processing for the frame of an MDI client: window-menu choices, sizing the client, focus.
LRESULT DefFrameProc(HWND hwnd, HWND client, UINT msg, WPARAM wParam, LPARAM lParam);
// Default processing for an MDI child: activation, maximising, closing, titles.
LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes the active child; Ctrl+F6 and Ctrl+Tab go to the next (with Shift the previous).
BOOL TranslateMDISysAccel(HWND client, MSG* msg);
