// Printing a view window, or a dialog window that draws itself on a printer DC: the Print dialog (or
// a macro's stored settings), print to file, copies and collation, the printer opened with a status
// dialog whose Cancel stops the job, and the pages: a form's design pages in design mode, a form's
// records in browse mode, and otherwise the pages of the paged layout the preview shows.
#pragma once

#include <string>

#include "commdlg.h"
#include "gdi.h"
#include "user.h"
#include "winmgr/views/viewunits.h"
#include "wintypes.h"

// PrintView's flags. Window printing: the window draws itself on message kPrintWindowContents; the
// Field Definition and Join dialogs pass kPrintFieldDefinition and kPrintJoinInformation.
inline constexpr WORD kPrintWindowBits = 0x001C;
inline constexpr WORD kPrintFieldDefinition = 0x000C;
inline constexpr WORD kPrintJoinInformation = 0x0014;
// Any other bit skips the Print dialog; this one prints the current record only.
inline constexpr WORD kPrintCurrentRecord = 0x0001;
// The frame's print of a file named on the command line or by a second instance.
inline constexpr WORD kPrintWithoutDialog = 0x0002;
// Sent to a window being printed: wParam the printer DC.
inline constexpr UINT kPrintWindowContents = 1224;
// The status dialog's template.
inline constexpr WORD kPrintStatusTemplate = 32723;
// The job name's most characters.
inline constexpr int kPrintJobNameLength = 31;

// Prints the window with the flags and, for a macro's Print step, its stored settings (its DEVMODE
// and DEVNAMES pass to the print: the caller's record is left with 0 in both). 0 when the view's
// pending changes could not be committed or the job did not end; else 1.
BOOL PrintView(HWND window, WORD flags, PRINTDLG* stored);
// While set, prints go to this PDF file, without the Print dialog unless a runner is installed
// (null: the dialog asks, and print to file asks for the name).
void SetPrintViewOutput(LPCSTR path);
// What runs the Print dialog: PrintDlg unless another is installed (null puts PrintDlg back), as a
// script or a test answers it.
using PrintDialogRunner = BOOL (*)(PRINTDLG* pd);
void SetPrintDialogRunner(PrintDialogRunner runner);

// The job's name: the program's title, "/" and the document's file name (for window printing the
// window's own title), at most kPrintJobNameLength characters.
std::string PrintJobName(WORD flags);

// The pages of browse mode and the paged layout; from and to both 0 print the current record only.
// Nonzero when printing stopped (cancelled, or a page could not be ended).
int PrintRecordPages(WORD from, WORD to, WORD copies);
// Ends the printed page: nonzero when it failed or the job was cancelled.
int EndPrintPage(HDC dc);
// The view point that the printer DC's point (0, 0) shows: the page's printable corner. 1.
int GetPrintOrigin(ViewPoint* out, HDC dc);
// Draws the objects of the current design page that meet the rectangle (view units).
void DrawDesignPageObjects(const LongRect& rect, DWORD paintFlags);

// The modeless status dialog: nonzero when a modeless dialog is open afterwards.
BOOL OpenPrintStatusDialog(WORD templateId, DLGPROC function, HWND owner);
void ClosePrintStatusDialog();
// The status dialog while a job runs, else null.
HWND GetPrintStatusDialog();
// The abort procedure: nonzero to go on printing.
BOOL CALLBACK PrintAbortProc(HDC dc, int code);
// Dispatches the messages waiting while the job runs (no accelerators: nothing closes or changes a
// view mid-job): 1 to go on, 0 when cancelled.
int PumpPrintMessages();
