#include "winmgr/objects/addfield.h"

#include "datamgr/documents/documentdata.h"
#include "kernel.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/widelistbox.h"
#include "winmgr/objects/addfield_ids.h"
#include "winmgr/program/programglobals.h"

namespace {

DWORD SelectedField(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_PICKER_FIELDS);
  const auto item = SendMessage(list, LB_GETCARETINDEX, 0, 0);
  if (item < 0 || SendMessage(list, LB_GETSEL, static_cast<WPARAM>(item), 0) <= 0) return 0;
  return static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
}

void FillFieldsOfChosenTable(HWND dialog) {
  const LONG data = GetSelectedItemData(GetDlgItem(dialog, IDC_PICKER_TABLES));
  const WORD table = data > 0 ? HIWORD(data) : WORD{1};
  FillFieldList(GetCurrentDocumentData(), table, dialog, IDC_PICKER_FIELDS, 0);
  SendDlgItemMessage(dialog, IDC_PICKER_FIELDS, LB_SETSEL, TRUE, 0);
  SendDlgItemMessage(dialog, IDC_PICKER_FIELDS, LB_SETCARETINDEX, 0, 0);
}

// The picker's own buttons have no part in choosing one field.
INT_PTR CALLBACK AddFieldProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      for (int id : {IDC_PICKER_DEFINE, IDC_PICKER_SHOW_ALL, IDC_PICKER_SHOW_NEW})
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
      FillTableList(GetCurrentDocumentData(), GetDlgItem(dialog, IDC_PICKER_TABLES), 0);
      SendDlgItemMessage(dialog, IDC_PICKER_TABLES, CB_SETCURSEL, 0, 0);
      FillFieldsOfChosenTable(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_PICKER_TABLES && HIWORD(wParam) == CBN_SELCHANGE) {
        FillFieldsOfChosenTable(dialog);
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == IDC_PICKER_FIELDS && HIWORD(wParam) == LBN_DBLCLK)) {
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
  RegisterHListBoxClasses(instance);
  const INT_PTR chosen = RunModalDialog(instance, MAKEINTRESOURCE(IDD_ADD_FIELD), owner, &AddFieldProc, 0);
  return chosen > 0 ? static_cast<DWORD>(chosen) : 0;
}
