// The Dialer page of Preferences (template 26487: modem port, baud rate, dial prefix and suffix,
// hang-up and initialisation strings, access code, numbers not to dial, tone or pulse dialling).
#pragma once

#include "user.h"

// Reads the phone settings into the controls at WM_INITDIALOG and stores them at WM_COMMAND.
INT_PTR CALLBACK DialerPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
