// The clipboard: one set of formats, each held as global memory handed over by its owner.
#pragma once

#include "user/window.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_DSPBITMAP 0x0082
#define CF_DSPMETAFILEPICT 0x0083
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

// The block of CF_METAFILEPICT: the mapping mode, the picture's size (in 0.01 mm under
// MM_ANISOTROPIC and MM_ISOTROPIC) and the metafile, which goes with the block.
struct METAFILEPICT {
  LONG mm;
  LONG xExt;
  LONG yExt;
  HMETAFILE hMF;
};

// Fails while another window has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees every format held and makes the window that opened it the owner.
BOOL EmptyClipboard();
// Takes ownership of the handle (global memory, or a GDI object for CF_BITMAP and CF_PALETTE);
// a null handle promises the data on WM_RENDERFORMAT. Answers the handle, null when not open.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard still owns what it answers. CF_TEXT and CF_OEMTEXT answer each other's data.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// Answers the format after `format` (0 for the first), 0 after the last.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
// Shared ids 0xC000 and up for a name (case-insensitive).
UINT RegisterClipboardFormat(LPCSTR name);
int GetClipboardFormatName(UINT format, LPSTR buffer, int size);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
