/*
 * Lets the user pick one field from the tables of the current document. The caller's DWORD pointer
 * travels as the dialog parameter into DWLP_USER, where End finds it and writes the answer. A
 * change of table refills the field list through FillFields, which finishes with EnableOk, so OK
 * is enabled only while a field is selected.
 */
#include "resource/views/chartaxisfields.h"

#include "kernel.h"
#include "resource/framework/docaccess.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/views/chartaxisfields_ids.h"
#include "utils/fieldfilter.h"

namespace {

constexpr DWORD kAxisFieldFilter = kFieldListNoPicture;

DWORD* FieldOf(HWND dialog) {
  return reinterpret_cast<DWORD*>(GetWindowLongPtr(dialog, DWLP_USER));
}

void EnableOk(HWND dialog) {
  const LRESULT at = SendDlgItemMessage(dialog, IDC_AXIS_FIELDS, LB_GETCURSEL, 0, 0);
  EnableWindow(GetDlgItem(dialog, IDOK), at != LB_ERR ? TRUE : FALSE);
}

void FillFields(HWND dialog) {
  HWND tables = GetDlgItem(dialog, IDC_AXIS_TABLES);
  const LRESULT at = SendMessage(tables, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) {
    SendDlgItemMessage(dialog, IDC_AXIS_FIELDS, LB_RESETCONTENT, 0, 0);
  } else {
    const auto data = static_cast<DWORD>(SendMessage(tables, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    // The high word of a table entry's item data is what names the table here.
    FillFieldList(GetCurrentDocument(), HIWORD(data), dialog, IDC_AXIS_FIELDS, kAxisFieldFilter);
  }
  EnableOk(dialog);
}

void End(HWND dialog, bool ok) {
  // The result is zeroed first, so Cancel, or OK with no selection, leaves 0.
  if (DWORD* field = FieldOf(dialog)) {
    *field = 0;
    const LRESULT at = SendDlgItemMessage(dialog, IDC_AXIS_FIELDS, LB_GETCURSEL, 0, 0);
    if (ok && at != LB_ERR)
      *field = static_cast<DWORD>(
          SendDlgItemMessage(dialog, IDC_AXIS_FIELDS, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  }
  EndDialog(dialog, ok ? IDOK : IDCANCEL);
}

}  // namespace

INT_PTR CALLBACK ChartAxisFieldsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      HWND tables = GetDlgItem(dialog, IDC_AXIS_TABLES);
      FillTableList(GetCurrentDocument(), tables, 0);
      SendMessage(tables, LB_SETCURSEL, 0, 0);
      // LB_SETCURSEL sends no LBN_SELCHANGE, so the first table's fields must be filled in by
      // hand.
      FillFields(dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      const int code = HIWORD(wParam);
      switch (LOWORD(wParam)) {
        case IDC_AXIS_TABLES:
          if (code == LBN_SELCHANGE) FillFields(dialog);
          return TRUE;
        case IDC_AXIS_FIELDS:
          if (code == LBN_SELCHANGE) EnableOk(dialog);
          // Without the selection test, a double click with nothing selected would end in OK with
          // field 0.
          if (code == LBN_DBLCLK && SendDlgItemMessage(dialog, IDC_AXIS_FIELDS, LB_GETCURSEL, 0, 0) != LB_ERR)
            End(dialog, true);
          return TRUE;
        case IDOK:
          // A command can be sent whatever the button's state, so the state is tested again.
          if (IsWindowEnabled(GetDlgItem(dialog, IDOK))) End(dialog, true);
          return TRUE;
        case IDCANCEL:
          End(dialog, false);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

BOOL RunChartAxisFieldsDialog(DWORD* field) {
  if (field == nullptr) return FALSE;
  *field = 0;
  const INT_PTR answer =
      RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_CHART_AXIS_FIELDS), GetActiveWindow(),
                     &ChartAxisFieldsDlgProc, reinterpret_cast<LPARAM>(field));
  // A dialog that fails to start never reaches End; its answer is not IDOK, and the field was
  // already cleared above.
  return answer == IDOK ? TRUE : FALSE;
}
