// Device contexts: where drawing goes, the attributes drawing uses, clipping and coordinates.
#pragma once

#include <cairo.h>

#include "wintypes.h"

// ---- Contexts on a surface owned by someone else (the window layer) ----

// A context drawing into part of `surface`: device point (0,0) is surface point (originX, originY),
// and nothing outside `clip` (surface coordinates; null = the whole surface) is touched. The surface
// must outlive the context. Released with DeleteDC.
HDC CreateSurfaceDC(cairo_surface_t* surface, int originX, int originY, const RECT* clip);
// The same with a clip region in surface coordinates (null = the whole surface); the region is copied.
HDC CreateSurfaceDCRgn(cairo_surface_t* surface, int originX, int originY, HRGN clip);
// Replaces the clip a surface context was made with (surface coordinates; null = the whole surface).
BOOL SetSurfaceDCClipRegion(HDC hdc, HRGN clip);
// Moves a surface context's device origin (surface coordinates).
BOOL SetSurfaceDCOrigin(HDC hdc, int originX, int originY);
// Points a surface context at another surface (the screen's, once replaced at a new size), keeping
// its selected objects and settings.
BOOL SetSurfaceDCSurface(HDC hdc, cairo_surface_t* surface);
// The screen's size as the information and display contexts report it (default 1024 x 768).
void SetScreenDeviceSize(int width, int height);
// The cairo context a context draws with, for a component with a text engine of its own: user space
// is the device coordinates, the clip what the context may touch. Null for a context that cannot be
// drawn on now (an information context, a printer outside a page). The caller saves and restores the
// cairo state around its drawing.
cairo_t* GetDCCairoContext(HDC hdc);

// ---- Other contexts ----

// Printer and device settings: the Windows 3.1 DEVMODE. dmFields says which of the fields after
// dmFields a driver uses.
#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_SCALE 0x00000010L
#define DM_COPIES 0x00000100L
#define DM_DEFAULTSOURCE 0x00000200L
#define DM_PRINTQUALITY 0x00000400L
#define DM_COLOR 0x00000800L
#define DM_DUPLEX 0x00001000L
#define DM_YRESOLUTION 0x00002000L
#define DM_TTOPTION 0x00004000L
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A4 9
#define DMPAPER_USER 256
#define CCHDEVICENAME 32
#define DM_SPECVERSION 0x030A
struct DEVMODE {
  char dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  SHORT dmOrientation;
  SHORT dmPaperSize;
  SHORT dmPaperLength;  // tenths of a millimetre
  SHORT dmPaperWidth;   // tenths of a millimetre
  SHORT dmScale;
  SHORT dmCopies;
  SHORT dmDefaultSource;
  SHORT dmPrintQuality;
  SHORT dmColor;
  SHORT dmDuplex;
  SHORT dmYResolution;
  SHORT dmTTOption;
};
// The stored size of the fields above (dmSize of a DEVMODE without driver extra bytes).
#define DEVMODE_STORED_SIZE 68
// The fields read from a stored DEVMODE (little-endian, as a document or a driver keeps it): FALSE
// when size is below DEVMODE_STORED_SIZE or the record claims more bytes (dmSize + dmDriverExtra)
// than size holds.
BOOL ReadStoredDevMode(const BYTE* bytes, DWORD size, DEVMODE* mode);
// The fields written in the stored form (DEVMODE_STORED_SIZE bytes), dmSize as given.
void WriteStoredDevMode(const DEVMODE& mode, BYTE* bytes);
using LPDEVMODE = DEVMODE*;

// CreateDC("DISPLAY", ...) gives a screen-like context drawing into a scratch surface.
// CreateDC("PDF", device, "file.pdf", devmode) gives the PDF printer (driver or device "PDF", "PDF.DRV"
// or "PDF Printer"): drawing between StartPage and EndPage goes to a page of the file named at CreateDC
// or in DOCINFO; a port such as "LPT1:" or "FILE:" names no file, and StartDoc fails without one. The
// PDF printer is a 300 dpi device; its page size comes from devmode (US Letter without one).
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devmode);
// A context for measuring only (fonts, device caps); drawing on it is refused.
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devmode);
// A memory context with a 1 x 1 monochrome bitmap selected; select a bitmap to draw into it.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// Answers the new save level (>= 1) or 0.
int SaveDC(HDC hdc);
// level > 0: back to that saved state; level < 0: that many states back.
BOOL RestoreDC(HDC hdc, int level);

struct DOCINFO {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
};
using LPDOCINFO = DOCINFO*;
#define SP_ERROR (-1)
// Answers a positive job id, or SP_ERROR.
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)
int StartDoc(HDC hdc, const DOCINFO* info);
int StartPage(HDC hdc);
// With an abort procedure set, EndPage asks it whether to go on; FALSE cancels the job (SP_APPABORT).
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
using ABORTPROC = BOOL(CALLBACK*)(HDC hdc, int error);
int SetAbortProc(HDC hdc, ABORTPROC proc);

// Printer escapes, the older way of printing: STARTDOC (input: the document name) starts the job and
// its first page, NEWFRAME ends a page (the next starts when drawn on), ENDDOC and ABORTDOC end the job,
// NEXTBAND hands out the whole page as one band and then an empty one to end the page.
#define NEWFRAME 1
#define ABORTDOC 2
#define NEXTBAND 3
#define FLUSHOUTPUT 6
#define DRAFTMODE 7
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13
#define GETSCALINGFACTOR 14
#define SETCOPYCOUNT 17
#define GETTECHNOLOGY 20
// Answers > 0 on success, 0 for an escape not supported, < 0 (SP_ codes) on failure.
int Escape(HDC hdc, int escape, int inCount, LPCSTR inData, LPVOID outData);

// ---- Device capabilities ----
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define CAPS1 94

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

// CAPS1: the device can leave the background colour's pixels of a source out of a blit.
#define C1_TRANSPARENT 0x0001

// Screen contexts: 96 dpi, 32 bits per pixel. PDF printer: 300 dpi. A memory context answers as the
// device it was made compatible with, except BITSPIXEL and NUMCOLORS, which follow the selected bitmap.
int GetDeviceCaps(HDC hdc, int index);

// ---- Attributes ----
#define TRANSPARENT 1
#define OPAQUE 2
// Text and lines as TRANSPARENT; a blit from a colour source also leaves out the source pixels of
// the destination's background colour.
#define NEWTRANSPARENT 3

#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

#define CLR_INVALID 0xFFFFFFFFu

// Each Set call answers the previous value (0 or CLR_INVALID for a bad handle).
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
// Win16 form: answers the previous origin packed as MAKELONG(x, y).
DWORD SetBrushOrg(HDC hdc, int x, int y);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL GetBrushOrgEx(HDC hdc, POINT* org);

// ---- Coordinates ----
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
// The Win16 forms answer the previous value packed as MAKELONG(x, y); the Ex forms fill `previous`.
DWORD SetWindowOrg(HDC hdc, int x, int y);
DWORD SetViewportOrg(HDC hdc, int x, int y);
DWORD SetWindowExt(HDC hdc, int x, int y);
DWORD SetViewportExt(HDC hdc, int x, int y);
DWORD GetWindowOrg(HDC hdc);
DWORD GetViewportOrg(HDC hdc);
DWORD GetWindowExt(HDC hdc);
DWORD GetViewportExt(HDC hdc);
DWORD OffsetWindowOrg(HDC hdc, int dx, int dy);
DWORD OffsetViewportOrg(HDC hdc, int dx, int dy);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous);
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous);
BOOL GetWindowOrgEx(HDC hdc, POINT* org);
BOOL GetViewportOrgEx(HDC hdc, POINT* org);
BOOL GetWindowExtEx(HDC hdc, SIZE* ext);
BOOL GetViewportExtEx(HDC hdc, SIZE* ext);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* previous);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous);
BOOL ScaleViewportExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous);
BOOL ScaleWindowExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, SIZE* previous);
DWORD ScaleViewportExt(HDC hdc, int xNum, int xDenom, int yNum, int yDenom);
DWORD ScaleWindowExt(HDC hdc, int xNum, int xDenom, int yNum, int yDenom);
// Converted in place, rounding to the nearest device or logical unit.
BOOL LPtoDP(HDC hdc, POINT* points, int count);
BOOL DPtoLP(HDC hdc, POINT* points, int count);

// ---- Clipping (logical coordinates unless said) ----

// The region is in device coordinates and copied; null removes the clip region.
int SelectClipRgn(HDC hdc, HRGN rgn);
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int dx, int dy);
// The bounding box of what can be drawn, in logical coordinates.
int GetClipBox(HDC hdc, RECT* rc);
// Copies the clip region (device coordinates) into an existing region: 1 if there is one, 0 if not,
// -1 on error.
int GetClipRgn(HDC hdc, HRGN rgn);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* rc);

// ---- Snapshots ----

BOOL SaveSurfacePNG(cairo_surface_t* surface, const char* path);
// The surface a context draws into (the selected bitmap of a memory context), or a bitmap.
BOOL SaveDCBitmapPNG(HDC hdc, const char* path);
BOOL SaveBitmapPNG(HBITMAP bitmap, const char* path);
