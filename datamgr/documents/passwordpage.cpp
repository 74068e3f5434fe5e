// The page is empty until the documents' password handling fills it: it keeps its work area and
// refuses nothing.
#include "datamgr/documents/passwordpage.h"

INT_PTR CALLBACK PasswordPageProc(HWND page, UINT msg, WPARAM, LPARAM lParam) {
  if (msg != WM_INITDIALOG) return FALSE;
  if (auto* area = reinterpret_cast<PasswordWorkArea*>(lParam)) area->page = page;
  return TRUE;
}

WORD ConfirmPendingPassword(WORD, PasswordWorkArea*) {
  return 1;
}
