// The OK check of the file dialogs: what a chosen name resolves to, decided before a dialog closes.
#pragma once

#include "wintypes.h"

struct FileDialogState;

// Checks the dialog's choice and, when it is taken, fills the caller's request and ends the dialog
// with it (IDABORT, lParam 1). Nonzero keeps the dialog open until then. For now the typed name is
// taken as a document as it stands.
int CheckOpenDialogChoice(FileDialogState* state);
