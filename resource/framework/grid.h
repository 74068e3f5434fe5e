// "tvGrid": the program's editable grid of text cells. Columns carry a caption, a width, a text limit,
// an optional editor control, an optional fixed text and a read-only mark; rows carry a height; every
// cell holds a text and a 32-bit value and may be locked. The current cell has an in-place editor (an
// EDIT child, or the column's own editor control) unless its column is read-only, the cell is locked
// or it shows its column's fixed text.
//
// Moves: the grid's messages move the current cell silently (they never send the cell-changed notice:
// the dialogs move the grid while they handle that notice and send it to themselves when they want
// it). Moves made by the user (mouse click, arrow keys, Page Up/Down, Home/End with Ctrl, Enter, Tab
// and Shift+Tab) send kGridNoticeCellChanged after the move; a result of 0 puts the grid back on the
// cell it left. The editor's text is written into its cell before any move, on kGridEndEdit and on
// kGridFinishEdit.
//
// Row rearrangement (style kGridRowDrag with kGridRowHeaders): dragging a row by its row header to
// another row sends kGridNoticeRowsMoving once the pointer reaches another row, then, after the row is
// dropped at its new place, kGridNoticeRowsMoved.
#pragma once

#include "user.h"

inline constexpr char kGridClass[] = "tvGrid";

// Style bits (low word of the window style).
inline constexpr DWORD kGridRowHeaders = 0x0001;  // a narrow header column marking the current row
inline constexpr DWORD kGridRowDrag = 0x0002;     // rows rearranged by dragging their row headers
inline constexpr DWORD kGridTabNotify = 0x0004;   // Tab and Shift+Tab ask the parent first (4105)
inline constexpr DWORD kGridLines = 0x0020;       // lines between cells
// Further bits the dialogs pass (0x0200, 0x2000, 0x4000) are accepted and have no effect.

// Messages (wParam, lParam) -> result.
inline constexpr UINT kGridAddColumn = 1124;  // (width in pixels, -1 the rest; caption) -> index
inline constexpr UINT kGridAppendRow =
    1125;  // (height, 0 the cell font's + margin) -> index, made current (column 0)
inline constexpr UINT kGridRowCount = 1126;     // -> rows
inline constexpr UINT kGridFirstRow = 1127;     // go to the first cell
inline constexpr UINT kGridNextColumn = 1128;   // -> 1 moved, 0 already on the last column
inline constexpr UINT kGridNextRow = 1129;      // -> 1 moved, 0 already on the last row
inline constexpr UINT kGridSetColumn = 1130;    // (index, 1 repaint; -1 or -2 read) -> previous column
inline constexpr UINT kGridSetRow = 1131;       // (index, 1 repaint; -1 or -2 read) -> previous row
inline constexpr UINT kGridInsertRow = 1132;    // (height) a row above the current one, made current -> index
inline constexpr UINT kGridSetCellText = 1136;  // (length + 1 or 0, text)
inline constexpr UINT kGridGetCellText = 1137;  // (buffer size, buffer) -> length
inline constexpr UINT kGridSetEditor = 1138;    // (kind, control): 1 drop-down list combo, 0 other
inline constexpr UINT kGridGetEditor = 1139;    // -> the current column's editor control or 0
inline constexpr UINT kGridSetHeaderFont = 1140;   // (0, MAKELONG(points, style word))
inline constexpr UINT kGridSetCellFont = 1141;     // (0, MAKELONG(points, style word))
inline constexpr UINT kGridSetCellData = 1142;     // (0, value)
inline constexpr UINT kGridGetCellData = 1143;     // -> value
inline constexpr UINT kGridEndEdit = 1144;         // (1 keep the editor's text, 0 discard it)
inline constexpr UINT kGridSetFixedText = 1145;    // (0, text or null) the current column's fixed text
inline constexpr UINT kGridDeleteRow = 1146;       // -> rows left
inline constexpr UINT kGridPrint = 1148;           // (device context) -> 1 printed, 0 failed
inline constexpr UINT kGridSetScrollRange = 1149;  // (rows) vertical scroll range 0 .. rows
inline constexpr UINT kGridColumnsDone = 1150;     // sent once after the columns are added
inline constexpr UINT kGridClearRows = 1152;       // drops every row
inline constexpr UINT kGridShowCurrent = 1153;   // (1 start editing) scroll into view, place editor, repaint
inline constexpr UINT kGridSetTextLimit = 1154;  // (limit) the current column's text limit
inline constexpr UINT kGridVisibleRows = 1155;   // -> whole rows that fit below the header
inline constexpr UINT kGridSetReadOnly = 1156;   // makes the current column read-only
inline constexpr UINT kGridFinishEdit = 1157;    // -> 1, 0 when the editor refuses to finish
inline constexpr UINT kGridTextExtent =
    1158;  // (0 cell font, 1 header font; text) -> MAKELONG(cx with the cell padding, cy)
inline constexpr UINT kGridScroll = 1160;        // (0, MAKELONG(0, top row))
inline constexpr UINT kGridFirstVisible = 1161;  // -> MAKELONG(first column, top row)
inline constexpr UINT kGridLockCell = 1162;      // locks the current cell

// Notices sent to the parent; wParam is the grid window except for kGridNoticeTab.
inline constexpr UINT kGridNoticeCellChanged = 4096;  // lParam MAKELONG(column, row); 0 refuses
inline constexpr UINT kGridNoticeEditChanged = 4097;  // the editor's text changed
inline constexpr UINT kGridNoticeEditKilled = 4098;   // the editor lost the focus
inline constexpr UINT kGridNoticeEscape = 4099;       // Esc (posted)
inline constexpr UINT kGridNoticeRowsMoving = 4100;   // a row drag begins
inline constexpr UINT kGridNoticeRowsMoved = 4102;    // the dragged row was dropped
inline constexpr UINT kGridNoticeInternal = 4104;     // the editor was placed on a new cell; result ignored
inline constexpr UINT kGridNoticeTab =
    4105;  // wParam 16 Shift+Tab, 0 Tab; lParam MAKELONG(column, row); 0 handled
inline constexpr WPARAM kGridTabShift = 16;

// The in-place EDIT child's control id (its commands stay in the grid); the commands of an attached
// editor control reach the parent as they come (WM_COMMAND with the control's own id).
inline constexpr int kGridEditorId = 0x7FF0;
// Pixels added to the cell font's height for a row of height 0, and of the header row's height.
inline constexpr int kGridRowMargin = 4;
// The face of both fonts comes from this string id.
inline constexpr UINT kGridFaceStringId = 8201;

// Font style word: 0x0020 bold, 0x0040 italic, 0x0008 underline; its other bits (the pitch and family
// of the packed form) leave the face as it is.
inline constexpr WORD kGridFontBold = 0x0020;
inline constexpr WORD kGridFontItalic = 0x0040;
inline constexpr WORD kGridFontUnderline = 0x0008;

// Registers the class once (CS_CLASSDC | CS_DBLCLKS, 4 extra bytes); later calls answer 1.
BOOL RegisterGridClass();
// A new child grid over the rectangle (parent's client coordinates) with the style (WS_CHILD is
// added), the class registered on first use; 0 on failure.
HWND CreateGridWindow(HWND parent, const RECT* rect, DWORD style);
LRESULT CALLBACK GridWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Passes a command up: WM_COMMAND to the window with wParam MAKEWPARAM(id, code) and the control in
// lParam. The grid hands its attached editors' commands to its parent this way.
LRESULT SendCommandToWindow(HWND window, int code, int id, HWND control);
