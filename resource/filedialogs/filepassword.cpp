/*
 * Runs modal password prompts and, for confirmation, compares a retyped password with the one the
 * caller holds. The caller's PasswordPrompt travels through the dialog parameter into a window
 * property, and OK copies the edit text and check box back into it. Both confirming functions
 * share one helper, which answers 1 only for OK with a matching password.
 */
#include "resource/filedialogs/filepassword.h"

#include <cstring>

#include "datamgr/documents/documentpassword.h"
#include "kernel.h"
#include "resource/framework/modalrunners.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/settings.h"

namespace {

constexpr int kMaxPasswordLength = 16;

LPCSTR RequestProperty() {
  return PropertyAtomName(kWindowDatumAtom);
}

PasswordPrompt* RequestOf(HWND dialog) {
  return static_cast<PasswordPrompt*>(GetProp(dialog, RequestProperty()));
}

// The typed text leaves the edit with OK or Cancel: neither the field nor its undo keeps it.
void ClearEdit(HWND dialog) {
  SetDlgItemText(dialog, IDC_FILE_PASSWORD_EDIT, "");
  SendDlgItemMessage(dialog, IDC_FILE_PASSWORD_EDIT, EM_EMPTYUNDOBUFFER, 0, 0);
}

// One procedure serves templates with and without the check box, so its presence is tested first;
// a null prompt just leaves the box alone.
void InitDialog(HWND dialog, PasswordPrompt* prompt) {
  CenterWindowOnOwner(dialog, GetParent(dialog), FALSE);
  SendDlgItemMessage(dialog, IDC_FILE_PASSWORD_EDIT, EM_LIMITTEXT, kMaxPasswordLength, 0);
  SetProp(dialog, RequestProperty(), prompt);
  if (GetDlgItem(dialog, IDC_FILE_PASSWORD_SHORT_MENUS) && prompt)
    CheckDlgButton(dialog, IDC_FILE_PASSWORD_SHORT_MENUS, prompt->checkState ? BST_CHECKED : BST_UNCHECKED);
}

void TakeRequest(HWND dialog) {
  PasswordPrompt* prompt = RequestOf(dialog);
  if (!prompt) return;
  GetDlgItemText(dialog, IDC_FILE_PASSWORD_EDIT, prompt->text, sizeof prompt->text);
  if (GetDlgItem(dialog, IDC_FILE_PASSWORD_SHORT_MENUS))
    prompt->checkState = IsDlgButtonChecked(dialog, IDC_FILE_PASSWORD_SHORT_MENUS) == BST_CHECKED ? 1 : 0;
}

// Runs the retype prompt and compares; the retyped text is wiped before the answer.
int Confirm(UINT templateId, LPCSTR password, WORD* checkState) {
  // The prompt lives on this stack frame, which works because the dialog is modal. Every path
  // falls through to the wipe below, so no early return belongs in between.
  PasswordPrompt prompt{};
  if (checkState) prompt.checkState = *checkState;
  int result = 0;
  if (RunFilePasswordPrompt(templateId, &prompt) == 1) {
    if (SamePassword(password, prompt.text)) {
      if (checkState) *checkState = prompt.checkState;
      result = 1;
    } else {
      // A mismatch is reported once and answers 0, as Cancel does; the prompt is not run again.
      ShowMessage(IDS_PASSWORDS_DONT_MATCH, kMessageIconExclamation);
    }
  }
  explicit_bzero(&prompt, sizeof prompt);
  return result;
}

}  // namespace

extern "C" INT_PTR CALLBACK FilePasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(dialog, reinterpret_cast<PasswordPrompt*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // The text must be taken before the edit is cleared, or the caller would receive an empty
        // password.
        TakeRequest(dialog);
        ClearEdit(dialog);
        EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        ClearEdit(dialog);
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // Only the property goes; the prompt belongs to the caller.
      RemoveProp(dialog, RequestProperty());
      return FALSE;
    default:
      return FALSE;
  }
}

int RunFilePasswordPrompt(UINT templateId, PasswordPrompt* prompt) {
  const INT_PTR answer =
      RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(templateId), ActiveOwnerWindow(),
                     FilePasswordDialogProc, reinterpret_cast<LPARAM>(prompt));
  // A dialog that could not run answers 0 after the message, so callers see it as a cancel.
  if (answer == -1) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  return answer == 1 ? 1 : 0;
}

int ConfirmPassword(LPCSTR password) {
  return Confirm(IDD_CONFIRM_PASSWORD, password, nullptr);
}

int ConfirmDocumentPassword(LPCSTR password, BOOL* shortMenus) {
  WORD state = ReadIniInt(IDS_KEY_SHORT_MENUS, 0) ? 1 : 0;
  // Cancel or a mismatch leaves both the stored setting and the caller's flag unchanged.
  if (!Confirm(IDD_CONFIRM_FILE_PASSWORD, password, &state)) return 0;
  WriteIniInt(IDS_KEY_SHORT_MENUS, static_cast<SHORT>(state));
  if (shortMenus) *shortMenus = state;
  return 1;
}
