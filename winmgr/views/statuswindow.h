// The status windows of a long operation, the progress window and the print status dialog, hidden
// while the operation asks the user a question and shown again once it is answered; installed as the
// summaries' status-window hook.
#pragma once

#include "wintypes.h"

// FALSE hides the status windows that show; TRUE shows again those it hid, and no other.
void ShowOperationStatusWindows(BOOL show);
void InstallStatusWindowHook();
