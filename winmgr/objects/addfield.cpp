#include "winmgr/objects/addfield.h"

#include "datamgr/documents/documentdata.h"
#include "kernel.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "winmgr/objects/addfield_ids.h"
#include "winmgr/program/programglobals.h"

namespace {

DWORD SelectedField(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_ADD_FIELD_LIST);
  const auto item = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (item < 0) return 0;
  return static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
}

INT_PTR CALLBACK AddFieldProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      FillFieldList(GetCurrentDocumentData(), 0, dialog, IDC_ADD_FIELD_LIST, 0);
      SendDlgItemMessage(dialog, IDC_ADD_FIELD_LIST, LB_SETCURSEL, 0, 0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == IDC_ADD_FIELD_LIST && HIWORD(wParam) == LBN_DBLCLK)) {
        EndDialog(dialog, static_cast<INT_PTR>(SelectedField(dialog)));
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

DWORD RunAddFieldDialog(HWND owner) {
  if (!GetCurrentDocumentData()) return 0;
  HINSTANCE instance = ProgramInstance ? ProgramInstance : GetModuleHandle(nullptr);
  const INT_PTR chosen = RunModalDialog(instance, MAKEINTRESOURCE(IDD_ADD_FIELD), owner, &AddFieldProc, 0);
  return chosen > 0 ? static_cast<DWORD>(chosen) : 0;
}
