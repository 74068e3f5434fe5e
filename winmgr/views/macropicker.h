// The macro list dialog ("More Macros"): the document's macros by name, one of them chosen.
// Design mode's macro command attaches the chosen macro to the selection; browse mode's More Macros
// runs it.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "user.h"

// The dialog over the document's macros with the first choice selected (-1 none): the macro chosen
// (its number, 0-based), -1 after Cancel, with no macro chosen or when the dialog cannot start.
int RunMacroPickerDialog(const DocumentData* document, int firstChoice);
// The same for the current document, as design mode's runner.
int RunCurrentMacroPicker(int firstChoice);

extern "C" {
// The dialog's procedure; its parameter is the MacroPickerRequest it answers in.
INT_PTR CALLBACK MacroPickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// What the procedure is started with and answers in.
struct MacroPickerRequest {
  const DocumentData* document;
  int choice;
};
