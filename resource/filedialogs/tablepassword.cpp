/*
 * Asks for a table's password in a modal dialog and hands it back masked. AskTablePassword passes
 * a request through the dialog's init parameter, and the procedure keeps its address as a window
 * property until WM_DESTROY. OK masks the typed text into the caller's buffer before the dialog
 * closes; Cancel leaves that buffer alone.
 */
#include "resource/filedialogs/tablepassword.h"

#include <cstring>
#include <string>

#include "datamgr/builtin/opentable.h"
#include "datamgr/enginestatus.h"
#include "kernel.h"
#include "resource/framework/modalrunners.h"
#include "utils/dosfile.h"

namespace {

constexpr char kRequestProp[] = "VelqTablePassword";

TablePasswordRequest* RequestOf(HWND dialog) {
  return static_cast<TablePasswordRequest*>(GetProp(dialog, kRequestProp));
}

void InitDialog(HWND dialog, TablePasswordRequest* request) {
  SetProp(dialog, kRequestProp, request);
  CenterWindowOnOwner(dialog, GetWindow(dialog, GW_OWNER), FALSE);
  std::string shown(std::strlen(request->tableFile) + 7, '\0');
  ShortenPath(request->tableFile, shown.data());
  SetDlgItemText(dialog, IDC_TABLE_PASSWORD_FILE, shown.c_str());
  // The same limit sizes the buffer in TakePassword, so the typed text and its terminator fit
  // there uncut.
  SendDlgItemMessage(dialog, IDC_TABLE_PASSWORD_EDIT, EM_LIMITTEXT, kMaxTablePasswordLength, 0);
}

void ClearPassword(HWND dialog) {
  SetDlgItemText(dialog, IDC_TABLE_PASSWORD_EDIT, "");
  // Drops the undo text too, so that an undo cannot bring the password back.
  SendDlgItemMessage(dialog, IDC_TABLE_PASSWORD_EDIT, EM_EMPTYUNDOBUFFER, 0, 0);
}

// Takes the typed text into the caller's buffer in its masked form and leaves no copy of it behind:
// neither here nor in the edit field.
void TakePassword(HWND dialog, TablePasswordRequest* request) {
  char typed[kMaxTablePasswordLength + 1] = {};
  GetDlgItemText(dialog, IDC_TABLE_PASSWORD_EDIT, typed, sizeof typed);
  MaskTablePassword(typed, request->maskedPassword);
  // A plain memset on a buffer about to go out of scope may be optimised away; explicit_bzero is
  // not.
  explicit_bzero(typed, sizeof typed);
  ClearPassword(dialog);
}

}  // namespace

extern "C" INT_PTR CALLBACK EnterDbasePasswordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog, reinterpret_cast<TablePasswordRequest*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        if (TablePasswordRequest* request = RequestOf(dialog)) TakePassword(dialog, request);
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        ClearPassword(dialog);
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      RemoveProp(dialog, kRequestProp);
      return FALSE;
    default:
      return FALSE;
  }
}

SHORT AskTablePassword(LPCSTR tableFile, BYTE* maskedPassword) {
  // The request can live on the stack because the modal call returns only after the dialog has
  // ended.
  TablePasswordRequest request{tableFile, maskedPassword};
  const INT_PTR answer =
      RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_TABLE_PASSWORD), ActiveOwnerWindow(),
                     EnterDbasePasswordProc, reinterpret_cast<LPARAM>(&request));
  if (answer == 1) return kEngineOk;
  // Anything but 1 or 0 means the dialog did not run, and is reported as kOutOfMemory.
  return answer == 0 ? kCancelled : kOutOfMemory;
}
