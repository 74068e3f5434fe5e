// Where the parts of the window layer built on top of this core plug in (menus first): the core
// calls these when they are set and does the least without them.
#pragma once

#include "wintypes.h"

struct UserExtensions {
  // SC_KEYMENU and SC_MOUSEMENU reach the menu loop: wParam the command, lParam the character
  // (SC_KEYMENU) or the screen point (SC_MOUSEMENU). Without one, a mnemonic that nothing takes beeps.
  void (*menuLoop)(HWND hwnd, WPARAM command, LPARAM lParam) = nullptr;
  // Draws the menu bar of a top-level window into its band (window coordinates of hdc).
  void (*drawMenuBar)(HWND hwnd, HDC hdc, const RECT* band) = nullptr;
  // The height of a top-level window's menu bar at a window width (a bar wraps when narrow).
  // Without one the bar is one line (SM_CYMENU).
  int (*menuBarHeight)(HWND hwnd, int windowWidth) = nullptr;
};

void UserSetExtensions(const UserExtensions& ext);
const UserExtensions& UserGetExtensions();
