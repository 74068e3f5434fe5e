/*
 * Shows a caller's request in a modal dialog and writes the answers back into it.
 * RunParadoxNetworkDialog hands the request over as the init parameter, InitDialog loads the
 * controls from it and keeps its address in g_request, and OK has TakeRequest read the controls
 * back through that address. Cancel ends the dialog without writing, so the request must stay
 * alive for the whole modal run.
 */
#include "resource/logins/paradoxconnect.h"

#include "kernel.h"
#include "resource/framework/modalrunners.h"
#include "utils/message.h"

namespace {

// One such dialog runs at a time.
ParadoxNetworkRequest* g_request = nullptr;

void InitDialog(HWND dialog, ParadoxNetworkRequest* request) {
  CenterWindowOnOwner(dialog, GetParent(dialog), FALSE);
  g_request = request;
  // One below the buffer size, so the terminating null still fits: 32 typed characters in the 33
  // bytes of user.
  SendDlgItemMessage(dialog, IDC_PARADOX_USER, EM_LIMITTEXT, kParadoxUserSize - 1, 0);
  SetDlgItemText(dialog, IDC_PARADOX_USER, request->user);
  // The text goes in before the limit, which binds typing only: a longer stored path is shown whole.
  SetDlgItemText(dialog, IDC_PARADOX_CONTROL_PATH, request->controlPath);
  SendDlgItemMessage(dialog, IDC_PARADOX_CONTROL_PATH, EM_LIMITTEXT, kParadoxTypedPathLength, 0);
  CheckRadioButton(
      dialog, IDC_PARADOX_VERSION_35, IDC_PARADOX_VERSION_4X,
      request->version == kParadoxNetworking35 ? IDC_PARADOX_VERSION_35 : IDC_PARADOX_VERSION_4X);
}

void TakeRequest(HWND dialog, ParadoxNetworkRequest* request) {
  GetDlgItemText(dialog, IDC_PARADOX_USER, request->user, sizeof request->user);
  GetDlgItemText(dialog, IDC_PARADOX_CONTROL_PATH, request->controlPath, sizeof request->controlPath);
  // With neither button checked the version stays as it came.
  if (IsDlgButtonChecked(dialog, IDC_PARADOX_VERSION_35) == BST_CHECKED) {
    request->version = kParadoxNetworking35;
  } else if (IsDlgButtonChecked(dialog, IDC_PARADOX_VERSION_4X) == BST_CHECKED) {
    request->version = kParadoxNetworking4x;
  }
}

}  // namespace

extern "C" INT_PTR CALLBACK ParadoxNetworkDialogProc(HWND dialog, UINT message, WPARAM wParam,
                                                     LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog, reinterpret_cast<ParadoxNetworkRequest*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        if (g_request != nullptr) TakeRequest(dialog, g_request);
        EndDialog(dialog, 1);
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

int RunParadoxNetworkDialog(ParadoxNetworkRequest* request) {
  // The pointer held before the run is put back afterwards, so g_request does not go on pointing
  // at a request whose dialog has ended.
  ParadoxNetworkRequest* outer = g_request;
  const INT_PTR answer =
      RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_PARADOX_NETWORK), ActiveOwnerWindow(),
                     ParadoxNetworkDialogProc, reinterpret_cast<LPARAM>(request));
  g_request = outer;
  if (answer == -1) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  return answer == 1 ? 1 : 0;
}
