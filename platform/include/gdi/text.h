// Fonts and text. Strings are ANSI (cp1252) bytes; a count of -1 means "up to the terminating zero".
#pragma once

#include "wintypes.h"

#define LF_FACESIZE 32

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// In TEXTMETRIC's tmPitchAndFamily the pitch bit is set for a VARIABLE pitch font, as documented.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

struct LOGFONT {
  LONG lfHeight;  // < 0: character (em) height; > 0: cell height; 0: a default size
  LONG lfWidth;   // 0: the face's own proportions; else the average character width
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
using LPLOGFONT = LOGFONT*;

struct TEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
using LPTEXTMETRIC = TEXTMETRIC*;

// Face names map to installed faces: Arial, Helv, Helvetica, MS Sans Serif and System to a sans
// metric-compatible with Arial; Times New Roman, Tms Rmn and MS Serif to a serif; Courier and
// Courier New to a mono; any other name by pitch and family, else the default face.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONT* lf);
// Directs a face name to a font file (for tests that pin their fonts); null file removes the mapping.
// A name ending ",bold", ",italic" or ",bold italic" directs only that style of the face.
BOOL SetFontFileForFace(LPCSTR faceName, const char* fontFile);

#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
using FONTENUMPROC = int(CALLBACK*)(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD fontType, LPARAM lParam);
// family null: one call per face (the faces programs ask for by name, then the installed families);
// otherwise one call per style of that face. Stops when the callback answers 0; answers the last
// callback's value (0 when there was nothing to enumerate).
int EnumFontFamilies(HDC hdc, LPCSTR family, FONTENUMPROC proc, LPARAM lParam);
int EnumFonts(HDC hdc, LPCSTR face, FONTENUMPROC proc, LPARAM lParam);

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
// The face actually drawn with; answers the length copied.
int GetTextFace(HDC hdc, int size, LPSTR face);
// Extents are whole units: the sum of each character's advance (plus the character extra), so the
// extent of "AB" is the extent of "A" plus that of "B". Win16 form: MAKELONG(cx, cy).
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size);
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, SIZE* size);
BOOL GetCharWidth(HDC hdc, UINT first, UINT last, INT* widths);
// How many characters fit within maxExtent (fit), and the extent after each character (dx); either may
// be null.
BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int count, int maxExtent, INT* fit, INT* dx, SIZE* size);
// Spreads `extra` logical units over the next `breaks` break characters (spaces) of each string drawn
// or measured; SetTextJustification(hdc, 0, 0) ends it.
BOOL SetTextJustification(HDC hdc, int extra, int breaks);
int SetTextCharacterExtra(HDC hdc, int extra);
int GetTextCharacterExtra(HDC hdc);

#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
// dx: the advance of each character in logical units (null: the font's own).
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count, const INT* dx);
// Tab stops in logical units from `tabOrigin` (a single stop repeats; none: every 8 average widths).
// Answers MAKELONG(width, height) of the text.
LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabs, const INT* tabStops,
                   int tabOrigin);
DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabs, const INT* tabStops);

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define DT_INTERNAL 0x1000
// Answers the height of the text drawn; with DT_CALCRECT only measures, widening or narrowing rc.
int DrawText(HDC hdc, LPCSTR text, int count, RECT* rc, UINT format);
