// The modal runners every modal dialog of the program goes through: for the time of the dialog they
// switch off the properties panel, both icon bars, the field picker and (unless the dialog belongs to
// the frame or a view) the frame, and afterwards put back what each nesting level found. Also the
// switches themselves and the placement of a dialog over its owner.
#pragma once

#include "user.h"

// The windows of the program the runners switch; the window side installs the answers (any may be
// left null, which answers "none").
struct DialogHost {
  HWND (*mainFrame)() = nullptr;
  HWND (*activeViewWindow)() = nullptr;
  // The current view's drawing window.
  HWND (*drawingWindow)() = nullptr;
  // The current view state's field picker window; 0 without a view state or picker.
  HWND (*fieldPicker)() = nullptr;
  HWND (*propertiesPanel)() = nullptr;
  // Icon bar 0 (main) or 1 (drawing tools): its manager window and bar id, FALSE when the manager does
  // not know the bar.
  BOOL (*iconBar)(int bar, HWND* manager, WPARAM* barId) = nullptr;
  // The window a dialog without an owner belongs to.
  HWND (*activeOwnerWindow)() = nullptr;
};
// Copies the answers (null: none); also binds the class library's DoModal to the runners.
void SetDialogHost(const DialogHost* host);
// Binds CDialog::DoModal to RunDialogBox and RunDialogBoxIndirect.
void BindClassLibraryDialogs();
const DialogHost& GetDialogHost();
// The owner of a message or a dialog without one: the host's answer, else the active window.
HWND ActiveOwnerWindow();

inline constexpr int kMainIconBar = 0;
inline constexpr int kDrawingIconBar = 1;

extern "C" {
// Export ordinals 190 to 193. Each answers EndDialog's result, or -1 when the dialog could not be
// made (every switch is restored then too). The two with a template name or id set the frame's
// dialog template property to the id for the time of the dialog.
INT_PTR RunDialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
INT_PTR RunModalDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR RunDialogBoxIndirect(HINSTANCE instance, HGLOBAL templateHandle, HWND owner, DLGPROC proc);
INT_PTR RunModalDialogIndirect(HINSTANCE instance, HGLOBAL templateHandle, HWND owner, DLGPROC proc,
                               LPARAM param);
}
// The runner of an export ordinal (190 to 193), null for any other.
void* ModalRunnerByOrdinal(WORD ordinal);

// Remembers whether the panel was enabled (0 when there is no panel), enables or disables it, and
// answers the remembered state: giving it back restores the panel.
BOOL EnablePropertiesPanel(BOOL enable);
// Bar kMainIconBar or kDrawingIconBar: the manager's answer to kIcnEnableBar or kIcnDisableBar (the
// icon-bar component's messages); 0 (nothing sent) when the manager does not know the bar or for
// another bar number.
LRESULT EnableIconBar(int bar, BOOL enable);

// Moves the window, keeping its size, to the centre of the first visible ancestor-or-self of owner
// that lies on the desktop (else the desktop), kept on the desktop.
void CenterWindowOnOwner(HWND window, HWND owner, BOOL repaint);

// The switches a dialog turned off, for putting them back (the runners keep one per nesting level).
struct DialogSwitches {
  BOOL panelState = FALSE;
  LRESULT mainBarAnswer = 0;
  LRESULT drawingBarAnswer = 0;
  BOOL fieldPickerDisabled = FALSE;
};
// Steps shared with the super dialog: the panel, both bars and the field picker off / back on.
DialogSwitches DisableDialogSurroundings();
void RestoreDialogSurroundings(const DialogSwitches& switches);
