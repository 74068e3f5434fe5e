// The list holds the names in the macros' order, so a list index is a macro's number.
#include "winmgr/views/macropicker.h"

#include "datamgr/documents/macrorecords.h"
#include "resource/framework/modalrunners.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/macropicker_ids.h"

namespace {

constexpr int kNoMacro = -1;

// Null until WM_INITDIALOG has stored the pointer, and also when the dialog was started without a
// request.
MacroPickerRequest* RequestOf(HWND dialog) {
  return reinterpret_cast<MacroPickerRequest*>(GetWindowLongPtr(dialog, DWLP_USER));
}

}  // namespace

INT_PTR CALLBACK MacroPickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Stored first, because the later WM_COMMAND messages do not carry the request and read it
      // back through RequestOf.
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      CenterWindowOnOwner(dialog, GetParent(dialog), FALSE);
      const auto* request = reinterpret_cast<const MacroPickerRequest*>(lParam);
      HWND list = GetDlgItem(dialog, IDC_MACRO_LIST);
      // A null request or document leaves the list empty and the dialog still opens.
      const RMacroArray* macros = request && request->document ? request->document->macros : nullptr;
      for (WORD i = 0; macros && i < macros->Count(); ++i)
        if (const Macro30* macro = macros->At(i))
          SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(MacroName(macro)));
      // Selected after the names are added, since the list box can only select an index that
      // already exists.
      if (request && request->choice >= 0)
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(request->choice), 0);
      return TRUE;
    }
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam);
      // For a control's notification the high word of wParam holds the code, so a double click on
      // a name counts as OK.
      const bool doubleClicked = id == IDC_MACRO_LIST && HIWORD(wParam) == LBN_DBLCLK;
      if (id == IDOK || doubleClicked) {
        if (MacroPickerRequest* request = RequestOf(dialog)) {
          // With nothing selected the list box answers LB_ERR, which is turned into kNoMacro even
          // though the dialog closes with IDOK.
          const LRESULT at = SendDlgItemMessage(dialog, IDC_MACRO_LIST, LB_GETCURSEL, 0, 0);
          request->choice = at == LB_ERR ? kNoMacro : static_cast<int>(at);
        }
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int RunMacroPickerDialog(const DocumentData* document, int firstChoice) {
  // The request lives on this stack frame, which lasts as long as the modal dialog that writes to
  // it.
  MacroPickerRequest request{document, firstChoice};
  const INT_PTR answer = RunModalDialog(ProgramInstance, MAKEINTRESOURCE(IDD_MACRO_PICKER), GetActiveWindow(),
                                        &MacroPickerProc, reinterpret_cast<LPARAM>(&request));
  // The answer must be tested because Cancel leaves choice untouched: started with 2 and
  // cancelled, request.choice is still 2 but the result is -1.
  return answer == IDOK ? request.choice : kNoMacro;
}

int RunCurrentMacroPicker(int firstChoice) {
  return RunMacroPickerDialog(GetCurrentDocumentData(), firstChoice);
}
