// The program's message dialogs: the dialog classes their templates name, the dialog procedure that
// lays out icon, text, buttons and help line for the text shown, and the runner the common services
// show their messages through.
#pragma once

#include "user.h"

// Registers the classes "OrvexDialogNC01" and "OrvexDialog01" and installs the message runner.
// Answers FALSE when a class could not be registered (messages then keep their queued answers).
BOOL InstallMessageDialogs();

// Shows text (ampersands shown as such) with the buttons and icon of style, captioned caption, over
// owner. Answers the button id, 0 when the dialog could not be made.
int ShowMessageDialog(HWND owner, LPCSTR text, LPCSTR caption, UINT style, UINT id);
