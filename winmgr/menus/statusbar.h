// The status bar at the bottom of the frame, run by the status-bar component: its fields per view
// mode from the layout resource, their texts, pictures, lists and clicks; and the command hints the
// frame paints into its title bar for five seconds.
#pragma once

#include "wintypes.h"

// What the fields show of the active view, as the installed source (SetStatusViewSource) reports
// it; without a source the fields stay empty as they do when no view is active.
struct StatusViewInfo {
  char viewName[64];
  WORD modeFlags;      // 1 design, 2 browse, 4 find, 0x10 macro running, 0x20 grid, 0x40 preview
  BOOL crosstab;       // the grid is a crosstab
  BOOL designPreview;  // design shown as a preview
  BOOL editing;        // the record is being edited
  BOOL hasFoundSet;
  BOOL countKnown;
  DWORD recordNumber;  // 0: not known
  DWORD foundCount;
  DWORD totalCount;
  WORD pageNumber;  // preview and design; 0 the title page
  WORD zoomPercent;
  char caption[256];  // worksheet or crosstab caption
};
using StatusViewSource = BOOL (*)(StatusViewInfo* info);
// The source of the view windows: the active view window's state, made current for the call.
BOOL ActiveViewStatus(StatusViewInfo* info);
void SetStatusViewSource(StatusViewSource source);
// The active view as the source reports it; FALSE (and a zeroed record) without an active view.
BOOL GetStatusViewInfo(StatusViewInfo* info);

// Field ids.
enum StatusField : WORD {
  kFieldZoom = 1,
  kFieldView = 2,
  kFieldMode = 3,
  kFieldFontName = 4,
  kFieldFontSize = 5,
  kFieldBold = 6,
  kFieldItalic = 7,
  kFieldUnderline = 8,
  kFieldStyle = 9,
  kFieldPosition = 10,
  kFieldFound = 11,
  kFieldRecord = 12,
  kFieldMail = 13,
  kFieldIconSets = 14,
  kFieldPrevious = 15,
  kFieldNext = 16,
  kFieldCaption = 17,
};

// 1, or 0 after the failure was reported (the frame is then not created).
BOOL CreateStatusBar(HWND frame);
void DestroyStatusBar();
int GetStatusBarHeight();
// -1 asks for the visibility; 0 hides; 1 shows (and takes the active view's layout).
BOOL SetStatusBarShown(int show);
void RepositionStatusBar();
// The MDI client gets the frame's client area less the icon band and the status bar.
void RepositionMdiClient();
// Switches the fields to the layout of the view's mode flags (0x1000 added for a crosstab) when it
// differs from the current one.
void SetStatusBarMode(WORD modeFlags, BOOL crosstab);
// The field ids of the current layout, left to right; answers how many.
int GetStatusBarFields(WORD* ids, int max);
int GetStatusBarFieldWidth(WORD field);
// The text a field shows now (empty for picture fields).
void GetStatusFieldText(WORD field, LPSTR buffer, int size);
// With line 0 the number of lines the text needs in the field; else MAKELONG(offset, length) of line n.
DWORD FitStatusBarText(LPCSTR text, WORD field, int line);
// The bar's window, 0 without a bar.
HWND GetStatusBarWindow();
// Repaints every field (the idle refresh).
void RefreshStatusBar();
// Repaints the one field (its id, as the enumeration above names it); every field when the bar does
// not show it.
void RefreshStatusBarField(WORD field);

// Paints the hint of the command (or the text) into the title bar for five seconds; the same id
// again only restarts the five seconds.
void ShowTitleHint(UINT id, LPCSTR text);
// Puts the frame's own title back after a command hint and stops timer 2; answers 1.
BOOL ResetFrameTitle();
BOOL IsStatusHintShown();

// The command hint now shown in the title bar (0 when none).
extern UINT CaptionHintId;
// Paints a command hint into the title bar: the given text, else the hint of that command id.
BOOL PaintCaptionHint(UINT id, LPCSTR text);
