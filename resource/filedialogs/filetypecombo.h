// The file-type combo box of the program's file dialogs: the database types of the type table follow
// the plain file types unless the dialog's record asks for none.
#pragma once

#include "user.h"

// Subclasses the combo box; the previous procedure is kept in the atom 3 and 4 properties.
void SubclassFileTypeCombo(HWND combo);
// The record's flag that leaves the database types out.
inline constexpr BYTE kFileTypeOmitDatabases = 0x80;

extern "C" {
LRESULT CALLBACK FileTypeComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // 65
}
