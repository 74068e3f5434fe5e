#include "resource/views/labelprintsetup.h"

#include "kernel.h"

UINT_PTR CALLBACK LabelPrintSetupHook(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return 0;
  for (int id : {IDC_PRINTDLG_PORTRAIT, IDC_PRINTDLG_LANDSCAPE, IDC_PRINTDLG_ORIENTATION_PICTURE,
                 IDC_PRINTDLG_ORIENTATION_GROUP})
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, FALSE);
  return 1;
}

DWORD RunPrintSetupDialog(HGLOBAL* devMode, BOOL* changed, WORD viewKind, HWND owner) {
  if (changed) *changed = FALSE;
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner;
  pd.hDevMode = devMode ? *devMode : nullptr;
  pd.Flags = PD_PRINTSETUP;
  if (viewKind == kViewKindMailingLabels) {
    pd.Flags |= PD_ENABLESETUPHOOK;
    pd.lpfnSetupHook = LabelPrintSetupHook;
  }
  const BOOL chosen = PrintDlg(&pd);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  if (devMode)
    *devMode = pd.hDevMode;
  else if (pd.hDevMode)
    GlobalFree(pd.hDevMode);
  if (changed) *changed = chosen;
  return chosen ? 0 : CommDlgExtendedError();
}
