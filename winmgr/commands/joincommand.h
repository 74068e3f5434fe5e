// The main frame's Join command: the Join dialog run on the current document with the view's record
// committed, the dialog component in the Join dialog's look, and the view shown again afterwards.
#pragma once

#include "wintypes.h"

// 1 after OK, 0 after Cancel or without a current document.
int RunJoinDialog();
// The window side's answers to the Join dialog (the document marked changed after OK).
void InstallJoinDialogServices();
