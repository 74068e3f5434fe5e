// The Print Setup dialog of a view: a mailing-label view keeps its paper orientation, since its label
// sheet is laid out for one.
#pragma once

#include "commdlg.h"

// The view kind of mailing labels.
inline constexpr WORD kViewKindMailingLabels = 0x40;

// The setup hook of a mailing-label view's Print Setup dialog: at WM_INITDIALOG the orientation
// buttons, their group and picture are disabled (answers 1); every other message is answered 0.
extern "C" UINT_PTR CALLBACK LabelPrintSetupHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);  // 78

// Runs Print Setup for the current printer over the view's settings (*devMode: a DEVMODE block or
// null, replaced by the dialog's); *changed tells whether OK was pressed. The hook above is installed
// for a view of kind kViewKindMailingLabels. 0, or the dialog's extended error (cancel: 0, unchanged).
DWORD RunPrintSetupDialog(HGLOBAL* devMode, BOOL* changed, WORD viewKind, HWND owner);
