// The front end of the speller: the Spell Check dialog, which asks what to check, and the Speller
// Options dialog, whose four options the program keeps as "iSpellerOptions". Both change the
// speller's request in place as the user clicks.
#pragma once

#include "resource/small/spellcheck_ids.h"
#include "resource/small/speller.h"
#include "user.h"

extern "C" {
// Ends with 1 (OK) or 0 (Cancel); the request (lParam of WM_INITDIALOG) is kept in DWLP_USER.
INT_PTR CALLBACK SpellCheckDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SpellerOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// Runs Speller Options on the request: after OK the low four flag bits are written as
// "iSpellerOptions", after Cancel the flags word is put back. The dialog's result, 0 when it could
// not be made (after the low-memory message).
int RunSpellerOptionsDialog(SpellCheckRequest* request);

// What RunSpellCheck is asked to check: the data of the current view (browse) or its texts
// (design), and whether a selection exists.
inline constexpr WORD kSpellCheckData = 0;
inline constexpr WORD kSpellCheckViewTexts = 1;

// Makes the request (scope 1 with a selection, else 2; the saved options, memo only for data), runs
// Spell Check and, after OK, the installed checker: its answer, kNoSpeller without one; 0 after
// Cancel or when the dialog could not be made.
int RunSpellCheck(WORD what, BOOL hasSelection);
