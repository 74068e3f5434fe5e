// The Import Setup dialog's window procedure (template 32692): it routes the dialog's messages to the
// import's handlers (datamgr/transfer/importexport.h), sets the cursors over the mapping lists and
// scrolls the four lists together.
#pragma once

#include "datamgr/transfer/importexport.h"
#include "user.h"

// Cursor resources shown over the lists: dragging field names (list 105) and clicking marks (the
// include and match columns 104 and 102).
inline constexpr UINT kFieldDragCursor = IDCUR_FIELD_DRAG;
inline constexpr UINT kColumnMarkCursor = IDCUR_COLUMN_MARK;
// The program's one handle of either cursor (null for another id).
HCURSOR MappingCursor(UINT id);

extern "C" {
// Export ordinal 91: the handler run through the program's dialog shell.
INT_PTR CALLBACK ImportSetupDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}
// The dialog's messages by kind; the state is read from the window's property of PropertyAtoms word 0.
LRESULT ImportSetupDlgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_VSCROLL: the bar's new position from the code (paging moves to the previous or next multiple of
// MappingPageRows), kept within its range, and the four lists' top row set to it (102, 103, 104, 105).
// Ending a scroll gives the focus back to the dialog.
void ScrollMappingLists(ImportSetupState* state, HWND bar, int code, int position);
// Installs the procedure as the import's Import Setup procedure (SetTransferServices).
void InstallImportSetupDialog();
