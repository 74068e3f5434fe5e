// Painting: update regions, WM_PAINT, BeginPaint/EndPaint, window device contexts and scrolling.
#pragma once

#include "user/window.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // the background still needs erasing (WM_ERASEBKGND answered 0)
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Rectangles are in client coordinates; null means the whole client area. A parent without
// WS_CLIPCHILDREN passes the invalidation on to the children it covers.
void InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase);
void InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
void ValidateRect(HWND hwnd, const RECT* rc);
void ValidateRgn(HWND hwnd, HRGN rgn);
// Answers whether the update region is not empty; with erase, the background is erased at once.
BOOL GetUpdateRect(HWND hwnd, RECT* rc, BOOL erase);
// Copies the update region into an existing region; answers its complexity.
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
// Sends WM_PAINT at once when the window's update region is not empty.
BOOL UpdateWindow(HWND hwnd);

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

BOOL RedrawWindow(HWND hwnd, const RECT* rcUpdate, HRGN rgnUpdate, UINT flags);

// The context is clipped to the update region and to what is visible of the client area. The caret
// is hidden until EndPaint; the update region is empty afterwards.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// Contexts drawing into the screen surface: client area, whole window, or with extra clipping.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
#define DCX_WINDOW 0x00000001L
#define DCX_CACHE 0x00000002L
#define DCX_NORESETATTRS 0x00000004L
#define DCX_CLIPCHILDREN 0x00000008L
#define DCX_CLIPSIBLINGS 0x00000010L
#define DCX_PARENTCLIP 0x00000020L
#define DCX_EXCLUDERGN 0x00000040L
#define DCX_INTERSECTRGN 0x00000080L
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC hdc);
// Takes the window's update region out of the context's clipping (so drawing leaves it for WM_PAINT).
int ExcludeUpdateRgn(HDC hdc, HWND hwnd);
// The window a context from GetDC/GetWindowDC/BeginPaint belongs to.
HWND WindowFromDC(HDC hdc);
// Stops (FALSE) or resumes (TRUE) drawing into a window; resuming invalidates it.
BOOL LockWindowUpdate(HWND hwnd);

#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004

// Moves the client pixels (within rcScroll, or the whole client area) and invalidates what is
// uncovered; children move with the contents when rcScroll is null.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rcScroll, const RECT* rcClip);
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* rcScroll, const RECT* rcClip, HRGN rgnUpdate,
                   RECT* rcUpdate, UINT flags);
BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* rcScroll, const RECT* rcClip, HRGN rgnUpdate,
              RECT* rcUpdate);
