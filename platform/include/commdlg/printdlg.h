// The Print and Print Setup common dialogs: PrintDlg over the 3.1 PRINTDLG record, with a hook for
// each dialog and the standard control ids of the Print Setup dialog that a hook works on.
//
// The printer is the one of WIN.INI [windows] "device" ("name,driver,port"). The record's hDevMode
// and hDevNames are global blocks (a DEVMODE, a DEVNAMES with its texts behind it) that PrintDlg
// allocates when they are null and fills on OK; the caller frees them. PD_RETURNDEFAULT fills them
// without a dialog. A hook (PD_ENABLEPRINTHOOK, PD_ENABLESETUPHOOK) gets WM_INITDIALOG once the dialog
// has been filled, with lParam the caller's PRINTDLG, and from then on every message first: a nonzero
// answer stops the dialog's own handling of it.
#pragma once

#include "commdlg/ids.h"
#include "gdi.h"
#include "user.h"

// ---- Flags (PRINTDLG.Flags) ----
#define PD_ALLPAGES 0x00000000L
#define PD_SELECTION 0x00000001L
#define PD_PAGENUMS 0x00000002L
#define PD_NOSELECTION 0x00000004L
#define PD_NOPAGENUMS 0x00000008L
#define PD_COLLATE 0x00000010L
#define PD_PRINTTOFILE 0x00000020L
#define PD_PRINTSETUP 0x00000040L
#define PD_NOWARNING 0x00000080L
#define PD_RETURNDC 0x00000100L
#define PD_RETURNIC 0x00000200L
#define PD_RETURNDEFAULT 0x00000400L
#define PD_SHOWHELP 0x00000800L
#define PD_ENABLEPRINTHOOK 0x00001000L
#define PD_ENABLESETUPHOOK 0x00002000L
#define PD_ENABLEPRINTTEMPLATE 0x00004000L
#define PD_ENABLESETUPTEMPLATE 0x00008000L
#define PD_USEDEVMODECOPIES 0x00040000L
#define PD_DISABLEPRINTTOFILE 0x00080000L
#define PD_HIDEPRINTTOFILE 0x00100000L

// Offsets of the three texts behind the record, from its start.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;  // DN_DEFAULTPRN when the names are the default printer's
};
#define DN_DEFAULTPRN 0x0001

using LPPRINTHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLG {
  DWORD lStructSize;  // sizeof(PRINTDLG)
  HWND hwndOwner;
  HGLOBAL hDevMode;   // a DEVMODE, or null
  HGLOBAL hDevNames;  // a DEVNAMES, or null
  HDC hDC;            // PD_RETURNDC / PD_RETURNIC: the context made on OK
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;  // the module of the templates named below
  LPARAM lCustData;     // the caller's, untouched
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
using LPPRINTDLG = PRINTDLG*;

// TRUE after OK (or PD_RETURNDEFAULT); FALSE when cancelled (CommDlgExtendedError 0) or failed.
BOOL PrintDlg(LPPRINTDLG pd);

// Extended errors of PrintDlg besides the general ones.
#define PDERR_PRINTERCODES 0x1000
#define PDERR_SETUPFAILURE 0x1001
#define PDERR_NODEFAULTPRN 0x1008
#define PDERR_PRINTERNOTFOUND 0x100B
