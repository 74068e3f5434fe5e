// The Field Definition command: the fields of the current document defined on a working copy, which
// the document takes over on OK (its table files restructured) and which is thrown away on Cancel.
// Also the window side's answers the dialog needs: the dialog component's look and printing a window
// that prints itself (PrintView).
#pragma once

#include "winmgr/views/printview.h"
#include "wintypes.h"

// The field of the dialog's current row (kNoField when none) after OK; 0 after Cancel, without a
// current document, or when the copy cannot be made (the low-memory message shown). beforeInstall,
// when given, runs after OK and before the document takes the new definition.
DWORD RunFieldDefinitionCommand(DWORD fieldId, WORD tableId, WORD flags, void (*beforeInstall)() = nullptr);

struct DocumentData;

// The dialog in its creating mode for a new database's table: 1 after OK, 0 after Cancel. The
// data side asks through it (SetNewTableFieldsRunner), which the services' installation sets.
int RunNewTableFieldsDialog(DocumentData* document, WORD tableId);

// Installs the dialog's services (the dialog style and printing a window); start-up calls it.
void InstallFieldDefinitionServices();

// Sets the dialog component's look for dialogs made afterwards; the previous mode (0 at first).
WORD SetDialogStyle(WORD mode, WORD highWord);
