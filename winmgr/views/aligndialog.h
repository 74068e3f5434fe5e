// The Align dialog: the two targets (each other, the grid), one horizontal and one vertical choice,
// and a sample of three shapes lined up as chosen. The choices are the program's option buttons
// (resource/framework/optionbutton.h), read and set through their own messages. It edits the program's
// alignment word (the bits AlignSelectionWith reads, designkeys.h).
#pragma once

#include "user.h"
#include "wintypes.h"

// Runs the dialog over the word (0 is taken as 3: to each other, nothing chosen): TRUE after OK with
// the word stored, FALSE after Cancel (the word as it was) or when the dialog cannot start.
BOOL RunAlignDialog(WORD* options);

// The buttons set from the word: FALSE, with the buttons left alone, when its horizontal or
// vertical part is none of the choices.
BOOL SetAlignButtons(HWND dialog, WORD options);
// The word the buttons stand for (always marked set).
WORD AlignWordFromButtons(HWND dialog);

extern "C" {
// The dialog's procedure; its parameter is the WORD* it edits.
INT_PTR CALLBACK AlignDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}
