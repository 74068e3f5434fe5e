/*
 * Shows Print Setup over settings the caller owns and reports a dialog failure to the user. For
 * mailing labels a hook disables the orientation controls as the dialog opens. After the dialog
 * its error is read first, then reported with the printer names, and only then is the names block
 * freed.
 */
#include "resource/views/labelprintsetup.h"

#include <cstring>
#include <string>

#include "kernel.h"
#include "utils/errreport.h"
#include "utils/resource_ids.h"

UINT_PTR CALLBACK LabelPrintSetupHook(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return 0;
  for (int id : {IDC_PRINTDLG_PORTRAIT, IDC_PRINTDLG_LANDSCAPE, IDC_PRINTDLG_ORIENTATION_PICTURE,
                 IDC_PRINTDLG_ORIENTATION_GROUP})
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, FALSE);
  return 1;
}

namespace {

// A dialog that failed says why in the program's words: the error reporter picks the message for the
// known printer errors (no printers, no default printer, a printer that cannot be set up) and names
// the printer the dialog handed back.
void ReportSetupFailure(DWORD error, HGLOBAL names) {
  std::string texts[3];
  const auto* bytes = names ? static_cast<const BYTE*>(GlobalLock(names)) : nullptr;
  const size_t size = names ? GlobalSize(names) : 0;
  // The block starts with four 16-bit offsets, 8 bytes in all, of which the first three lead to
  // strings; bytes 08 00 give offset 8. A string is cut at the block's end if no terminator comes
  // before it.
  for (size_t i = 0; bytes && size >= 8 && i < 3; ++i) {
    const size_t at = bytes[2 * i] | (size_t{bytes[2 * i + 1]} << 8);
    if (at < size)
      texts[i] = std::string(reinterpret_cast<const char*>(bytes + at),
                             strnlen(reinterpret_cast<const char*>(bytes + at), size - at));
  }
  if (bytes) GlobalUnlock(names);
  ErrorInfo info{};
  info.code = -900;
  info.messageId = IDS_ERR_DIALOG_INTERNAL;
  info.detailNumber = error;
  info.name = bytes ? texts[0].c_str() : nullptr;
  info.secondName = bytes ? texts[1].c_str() : nullptr;
  info.thirdName = bytes ? texts[2].c_str() : nullptr;
  ReportError(&info);
}

}  // namespace

DWORD RunPrintSetupDialog(HGLOBAL* devMode, BOOL* changed, WORD viewKind, HWND owner) {
  if (changed) *changed = FALSE;
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner;
  pd.hDevMode = devMode ? *devMode : nullptr;
  pd.Flags = PD_PRINTSETUP | PD_HIDEPRINTTOFILE;
  if (viewKind == kViewKindMailingLabels) {
    pd.Flags |= PD_ENABLESETUPHOOK;
    pd.lpfnSetupHook = LabelPrintSetupHook;
  }
  const BOOL chosen = PrintDlg(&pd);
  const DWORD error = chosen ? 0 : CommDlgExtendedError();
  if (error) ReportSetupFailure(error, pd.hDevNames);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  // The dialog may replace the settings block, so the caller's handle is overwritten even after
  // Cancel; with no caller to take it, the block is freed here.
  if (devMode)
    *devMode = pd.hDevMode;
  else if (pd.hDevMode)
    GlobalFree(pd.hDevMode);
  if (changed) *changed = chosen;
  return error;
}
