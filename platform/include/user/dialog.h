// Dialog boxes from templates (the RT_DIALOG layouts of kernel/resource.h), the dialog manager's
// keyboard interface and the dialog-item helpers.
#pragma once

#include "user/message.h"

using INT_PTR = std::intptr_t;
// Answers TRUE for a message it handled (with the result in DWLP_MSGRESULT where one is needed),
// FALSE to leave it to the dialog manager. WM_INITDIALOG answers TRUE to have the focus set to the
// first tab stop (wParam), FALSE when it set the focus itself.
using DLGPROC = INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// The bytes of a compiled dialog template; reached by casting them.
struct DLGTEMPLATE;
using LPCDLGTEMPLATE = const DLGTEMPLATE*;

#define DS_ABSALIGN 0x0001L
#define DS_SYSMODAL 0x0002L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_LOCALEDIT 0x0020L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_NOIDLEMSG 0x0100L
#define DS_SETFOREGROUND 0x0200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
// DM_GETDEFID answers MAKELONG(id, DC_HASDEFID), or 0 when there is no default push button.
#define DC_HASDEFID 0x534B

// The dialog class; its windows keep DLGWINDOWEXTRA bytes for the dialog manager. A class of the
// program's own that stands in for it gives cbWndExtra = DLGWINDOWEXTRA and calls DefDlgProc.
#define WC_DIALOG "#32770"
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DWL_MSGRESULT DWLP_MSGRESULT
#define DWL_DLGPROC DWLP_DLGPROC
#define DWL_USER DWLP_USER
#define DLGWINDOWEXTRA 32

// Modal: runs its own message loop with the owner disabled until EndDialog; answers EndDialog's
// result, or -1 when the dialog could not be made.
INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirect(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc,
                               LPARAM param);
// Modeless: the caller's loop passes messages through IsDialogMessage.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc);
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc,
                               LPARAM param);
// Ends a modal dialog once its loop regains control (the window is hidden at once and destroyed then).
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Handles the dialog keys of a message meant for the dialog or one of its controls; answers whether
// it took the message (which then needs no TranslateMessage or DispatchMessage).
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// Dialog units: MAKELONG(average character width, height) of the system font.
LONG GetDialogBaseUnits();
// From the dialog's units (its template font) to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rc);

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
// Reads a decimal number (signed when asked) from the item; *ok FALSE and 0 for anything else.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// The next (or previous) control with WS_TABSTOP, visible and enabled, wrapping round.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) control of the control's WS_GROUP group, wrapping within the group.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
