// The Font common dialog: ChooseFont over the CHOOSEFONT record, on the program's own template
// (CF_ENABLETEMPLATE), modal or, for a page inside another dialog, modeless (CreateFontDialog).
//
// The template's standard controls are served under their ids: the face box (1136) lists the
// installed families and takes any typed name; the style box (1137) offers "Regular", "Italic",
// "Bold" and "Bold Italic", each with MAKELONG(weight, italic) as its data; the size box (1138) the
// usual point sizes (within nSizeMin to nSizeMax under CF_LIMITSIZE) and any typed size; the two
// effect boxes (1040 strike-out, 1041 underline) under CF_EFFECTS, and the sample (1092) drawn in the
// chosen font. Every change goes into the LOGFONT at once (its weight and italic byte, face name,
// height, effects), so a program may read and write the record between messages; a face typed or
// chosen (CBN_SELCHANGE, CBN_EDITCHANGE, CBN_EDITUPDATE of 1136) reselects the style from the
// record's weight and italic byte, a weight of FW_DONTCARE leaving no style selected. The hook
// (CF_ENABLEHOOK) sees every message first; a nonzero answer ends its handling. Every face the
// platform lists is scalable, so CF_SCALABLEONLY keeps them all.
#pragma once

#include "commdlg/ids.h"
#include "user.h"

using LPCFHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONT {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LOGFONT* lpLogFont;
  INT iPointSize;  // tenths of a point
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  HINSTANCE hInstance;
  LPSTR lpszStyle;
  WORD nFontType;
  INT nSizeMin;
  INT nSizeMax;
};
using LPCHOOSEFONT = CHOOSEFONT*;

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP 0x00000004
#define CF_ENABLEHOOK 0x00000008
#define CF_ENABLETEMPLATE 0x00000010
#define CF_ENABLETEMPLATEHANDLE 0x00000020
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_USESTYLE 0x00000080
#define CF_EFFECTS 0x00000100
#define CF_APPLY 0x00000200
#define CF_LIMITSIZE 0x00002000
#define CF_SCALABLEONLY 0x00020000
// The face, style or size box starts empty; the flag is cleared when the user makes that choice, so
// the record tells afterwards which of them were chosen.
#define CF_NOFACESEL 0x00080000
#define CF_NOSTYLESEL 0x00100000
#define CF_NOSIZESEL 0x00200000

// Sent to the dialog: copies its LOGFONT to lParam.
#define WM_CHOOSEFONT_GETLOGFONT (WM_USER + 1)

// Runs the dialog modally on the program's template: TRUE after OK with the record filled.
BOOL ChooseFont(LPCHOOSEFONT cf);
// Makes the dialog modeless inside parent on the program's template; the record must outlive it.
// Null when the template cannot be made.
HWND CreateFontDialog(LPCHOOSEFONT cf, HWND parent);
// The dialog's procedure, for dialogs made around it.
INT_PTR CALLBACK FontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
