// The page is empty until the phone dialer is linked: there are no phone settings to show or store.
#include "winmgr/commands/dialerpage.h"

INT_PTR CALLBACK DialerPageProc(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG;
}
