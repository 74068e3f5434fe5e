// The Password page of Preferences (template 26488: file password, database name, read/write and
// read-only passwords).
#pragma once

#include "user.h"

// The page's work area, kept by the Preferences dialog for the dialog's lifetime.
struct PasswordWorkArea {
  HWND page;  // set when the page is made
};

// At WM_INITDIALOG the work area comes as the creation parameter; at WM_COMMAND 1 (OK) or 16661
// (Save Default) with lParam 0 it stores the passwords entered.
INT_PTR CALLBACK PasswordPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);

// Before OK or Save Default: 1 when nothing typed waits for confirmation (or the page was never
// made); 0 when a typed password was not confirmed (the field is reset and has the focus).
WORD ConfirmPendingPassword(WORD unused, PasswordWorkArea* area);
