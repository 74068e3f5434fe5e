// The text-control component: a window holding formatted text (paragraphs of runs, each run with its
// own face, size, style and colour; each paragraph with its alignment, spacing, indents and tab
// stops) laid out and drawn with Pango over cairo. The program binds its two entries by name
// ("CreateTextControl", "GetErrorCode") and drives the control with messages.
//
// The formatted text crosses the messages as a block whose layout formattedtext.h gives: a header,
// the plain text and its NUL, then a table of runs, fonts and paragraphs, all little-endian. Blocks
// of the first format ("VQTX", paragraphs of runs) still load. A block in neither is taken as plain
// ANSI text (after the header when another writer's table follows its text); a table that does not
// hold together leaves the plain text. No load reads past the length it is given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wintypes.h"

inline constexpr char kTextControlClass[] = "VelqTextCtl";
inline constexpr char kTextControlFile[] = "VELQSTTX.DLL";

// Messages of the control.
inline constexpr UINT kTcmSetUp = 1157;           // wParam the set-up flags
inline constexpr UINT kTcmSetPalette = 2031;      // wParam the palette
inline constexpr UINT kTcmSetRotation = 1165;     // wParam tenths of a degree
inline constexpr UINT kTcmLoad = 2027;            // wParam the block's length, lParam the block
inline constexpr UINT kTcmGetSize = 2025;         // answers the formatted text's length in bytes
inline constexpr UINT kTcmCopyOut = 2024;         // lParam a buffer of that length; answers the bytes
inline constexpr UINT kTcmSelect = 1158;          // wParam start, lParam end; end -1: to the end
inline constexpr UINT kTcmGetSelection = 1132;    // lParam DWORD[2] that receives start and end
inline constexpr UINT kTcmReplace = 1193;         // lParam a plain text replacing the selection
inline constexpr UINT kTcmGetExtent = 1134;       // answers MAKELONG(width, height) in pixels
inline constexpr UINT kTcmDrawInto = 2028;        // wParam a device context, lParam a RECT (logical)
inline constexpr UINT kTcmSetZoom = 2030;         // wParam percent
inline constexpr UINT kTcmSetFont = 1164;         // wParam points, lParam the face (null: kept)
inline constexpr UINT kTcmSetColour = 1168;       // lParam the COLORREF
inline constexpr UINT kTcmGetStyle = 1126;        // answers the style bits at the selection's start
inline constexpr UINT kTcmSetStyle = 1154;        // wParam style bits, with kTcStyleClear to clear
inline constexpr UINT kTcmSetAlignment = 1155;    // wParam a kTcAlign value
inline constexpr UINT kTcmSetLineSpacing = 1161;  // wParam hundredths of a line (0: single)
inline constexpr UINT kTcmGetRotation = 1146;     // answers the rotation in tenths of a degree
// The format at the selection's start (the caret's): the size in tenths of a point, the face copied
// to lParam (LF_FACESIZE bytes, null: not asked); the text colour; the paragraph's kTcAlign value and
// line spacing in hundredths of a line (0 single).
inline constexpr UINT kTcmGetFont = 1136;
inline constexpr UINT kTcmGetColour = 1138;
inline constexpr UINT kTcmGetAlignment = 1135;
inline constexpr UINT kTcmGetLineSpacing = 1141;
// The selected paragraphs' tab stops: lParam a table of 14 three-byte entries (a kind byte, 1 a left
// stop and 0 an unused entry, then the position in pixels of the screen from the text's left edge);
// null puts back the 14 stops every half inch a new paragraph has.
inline constexpr UINT kTcmSetTabStops = 1159;
// The selected paragraphs' indents: lParam three words, the left and right indents and the first
// line's offset from the left one (signed), in twips; kTcNotGiven leaves one as it is.
inline constexpr UINT kTcmSetIndents = 1163;
// lParam three words receiving the indents of the paragraph at the selection's start.
inline constexpr UINT kTcmGetIndents = 1144;
// lParam a table of 14 three-byte entries receiving the stops of the paragraph at the selection's
// start: a kind byte (kTcLeftStop, 0 for an unused entry, which ends the stops) and the position in
// twips from the text's left edge. Answers the number of stops.
inline constexpr UINT kTcmGetTabStops = 1133;
// The pixels per inch the control lays its text out at (before its zoom).
inline constexpr int kTcPixelsPerInch = 96;
inline constexpr WORD kTcNotGiven = 0x8000;
// Answers the number of runs (stretches of one format) in the low word and, in the high word, 1 when
// a paragraph is formatted otherwise than the first or than the default.
inline constexpr UINT kTcmCountFormats = 2032;
// WM_SETTEXT replaces the whole text by a plain one in the run format at its start, its paragraphs
// in the defaults.
// Typing: WM_CHAR replaces the selection by the character (Enter a line feed, Tab a tab), Backspace
// takes the selection or the character before it. The arrow keys, Home and End move the caret (with
// Ctrl by words, or to the text's ends), with Shift the selection's end; a press of the mouse puts the
// caret at the character under it, a drag selects, a double click selects the word. WM_COPY, WM_CUT
// and WM_PASTE (and Ctrl+C, X, V; Ctrl+A selects all) take the clipboard's CF_TEXT, lines ended by
// a carriage return and a line feed. The window shows its caret and selection while it has the focus.

// The formatted block as others may read it: a header of kTcBlockHeader bytes, the plain text and
// its NUL, then a table: its size (32 bits) and the counts of its runs, font records, other records
// and paragraph records (16 bits each), a head of kTcTableHead bytes in all, then the records of each
// kind in that order. A paragraph record is kTcParagraphWords words (the first its style reference,
// kTcNoStyle none) and kTcTabStops stops of three bytes (a kind byte, kTcLeftStop or 0 unused, then
// the position in twips).
inline constexpr std::size_t kTcBlockHeader = 6;
inline constexpr std::size_t kTcTableHead = 22;
inline constexpr std::size_t kTcLeastTable = 12;
inline constexpr std::size_t kTcRunRecord = 16;
inline constexpr std::size_t kTcFontRecord = 50;
inline constexpr std::size_t kTcOtherRecord = 6;
inline constexpr std::size_t kTcParagraphRecord = 56;
inline constexpr std::size_t kTcParagraphWords = 6;
inline constexpr int kTcTabStops = 14;
inline constexpr WORD kTcTabSpacing = 720;
inline constexpr BYTE kTcLeftStop = 1;
inline constexpr WORD kTcNoStyle = 0xC000;

// Set-up bits: the control paints no background, so that what lies under it shows.
inline constexpr DWORD kTcSetUpTransparent = 0x0040;

// Style bits of a run.
inline constexpr WORD kTcStylePlain = 0x0002;  // with kTcmSetStyle: every style cleared first
inline constexpr WORD kTcStyleBold = 0x0004;
inline constexpr WORD kTcStyleItalic = 0x0008;
inline constexpr WORD kTcStyleUnderline = 0x0010;
inline constexpr WORD kTcStyleStrikeout = 0x0020;
inline constexpr WORD kTcStyleClear = 0x0200;
inline constexpr WORD kTcStyleMask = kTcStyleBold | kTcStyleItalic | kTcStyleUnderline | kTcStyleStrikeout;

enum TcAlign : WORD { kTcAlignLeft = 1, kTcAlignRight = 2, kTcAlignCentre = 3, kTcAlignJustified = 4 };

// Error codes "GetErrorCode" answers for the last failed creation.
inline constexpr int kTcErrNone = 0;
inline constexpr int kTcErrNoParent = 1;
inline constexpr int kTcErrNoWindow = 2;

// The entries bound by name.
using CreateTextControlProc = HWND (*)(HWND parent, int id, const RECT* rect, DWORD style, DWORD flags);
using GetErrorCodeProc = int (*)();

using TextControlEntry = void (*)();
// The entry of a name, null for a name the component does not have.
TextControlEntry TextControlEntryByName(LPCSTR name);
// The entry of an ordinal: 1 registers the window class, as loading the library would.
TextControlEntry TextControlEntryByOrdinal(WORD ordinal);

// ---- The formatted text, for the component's own tests and the fuzz harness ----

struct TcRunInfo {
  WORD style;
  WORD tenthsOfPoint;
  COLORREF colour;
  char face[32];
};

// Reads a block as a load would, answering the number of paragraphs read; the plain text (paragraphs
// joined by line feeds) goes to `text` when given, cut to `size` bytes with a terminating NUL.
int TcReadBlock(const void* block, std::size_t length, LPSTR text, int size);

// ---- Test hooks ----

// Faces resolve among the pinned font files only (null unpins them all: fontconfig's own choice), so
// that pictures are the same on every machine.
void TcPinFontFile(LPCSTR path);
// The next `count` creations fail with kTcErrNoWindow.
void TcFailNextCreations(int count);
// Called with every zoom the control is given.
using TcZoomHook = void (*)(HWND control, int percent);
void TcSetZoomHook(TcZoomHook hook);
// The rotation, in tenths of a degree, the control was last given.
int TcRotation(HWND control);
// The run at a character position of the control's text; FALSE past its end.
BOOL TcRunAt(HWND control, int position, TcRunInfo* info);
// The alignment and line spacing of the paragraph holding a character position.
BOOL TcParagraphAt(HWND control, int position, WORD* alignment, WORD* spacing);
