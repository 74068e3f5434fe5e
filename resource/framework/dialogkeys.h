// The keyboard of dialogs that host pages: Tab and Shift+Tab run through the host's and the current
// page's controls as one cycle, mnemonics reach buttons and labels of both; the tab shepherds that
// lead Tab into and out of a page embedded in an ordinary dialog; and the Tab of the worksheet's
// in-place editor.
#pragma once

#include "user.h"

// The character a control's text marks with its last single "&" (upper-cased), 0 for none. "&&"
// stands for an ampersand and never marks one.
char GetMnemonicChar(LPCSTR text);

// The pre-translation of a page: TRUE when it took the message.
BOOL PreTranslatePageKeys(HWND page, MSG* msg);

// Whether a child of a host is a page, and how a page pre-translates (its object's own routine).
using PageWindowTest = BOOL (*)(HWND child);
using PageTranslator = BOOL (*)(HWND page, MSG* msg);
// The first visible, enabled child of the host that is a page; null for none.
HWND FindCurrentPage(HWND host, PageWindowTest isPage);
// The pre-translation of a host; a null translator uses PreTranslatePageKeys.
BOOL PreTranslateHostKeys(HWND host, MSG* msg, PageWindowTest isPage, PageTranslator translate);

// Hands both routines to the program's page and host dialog classes.
void InstallDialogKeyboard();

// Property names of a shepherd pair's record (low and high halves of its address).
inline constexpr char kTabShepherdLowProp[] = "tabShepherdLOFZFY";
inline constexpr char kTabShepherdHighProp[] = "tabShepherdHIFZFY";

// Subclasses the two shepherd controls of a dialog ("Tab In" before the embedded page, "Tab Out"
// after it). Does nothing for a null, unknown or repeated window.
void InstallTabShepherd(HWND first, HWND second);
LRESULT CALLBACK TabShepherdProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// When the focus arrives at a shepherd, its parent receives WM_COMMAND with the shepherd's id and
// the shepherd as control. The parent answers with the embedded page; the window that lost the focus
// is the shepherd's own (TabShepherdLostFocus).
void AnswerTabShepherd(HWND shepherd, HWND page);
HWND TabShepherdLostFocus(HWND shepherd);

// The grid's in-place editor: answers every dialog key for itself and turns Tab (Shift+Tab) into a
// move to the next (previous) cell and editing there. The previous procedure is kept in the
// properties of atoms 3 and 4.
inline constexpr UINT kGridCellPositionMessage = 1130;
inline constexpr UINT kGridStartEditMessage = 1153;
void SubclassInPlaceEditor(HWND editor);
LRESULT CALLBACK InPlaceEditorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
