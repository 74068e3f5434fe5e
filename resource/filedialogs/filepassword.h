// The file password prompts: one dialog procedure over three templates (the design password, the
// retype of a password and the retype of a document password with its short-menus box), and the
// retype checks the file dialogs and the password page run.
#pragma once

#include "resource/filedialogs/filepassword_ids.h"
#include "user.h"

// The request of FilePasswordDialogProc, its initialisation parameter.
struct PasswordPrompt {
  WORD checkState;  // in and out: box 105, where the template has it
  char text[17];    // out: the typed password, at most 16 characters
};

extern "C" {
// Ends with 1 after OK (the request filled) and 0 after Cancel (the request's text untouched).
INT_PTR CALLBACK FilePasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// Runs a password template over the request: 1 after OK, 0 after Cancel or when the dialog could not
// be made (after the low-memory message).
int RunFilePasswordPrompt(UINT templateId, PasswordPrompt* prompt);

// Asks the password to be typed again: nonzero when the retyped text matches (without case, cut to
// 16 characters); a mismatch shows "The two passwords don't match." first.
int ConfirmPassword(LPCSTR password);
// The same with the short-menus box, whose start is "iShortMenus" and whose state is written back
// there and to *shortMenus when the passwords match.
int ConfirmDocumentPassword(LPCSTR password, BOOL* shortMenus);
