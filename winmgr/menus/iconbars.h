// The icon bars: the main bar, whose buttons follow the mode of the active view, and the drawing
// tools shown in design. The icon-bar component draws and runs them; this side supplies the button
// table, the sets, the icon library, the button states and the saved positions, and answers the
// component's requests.
#pragma once

#include "resource/framework/modalrunners.h"
#include "wintypes.h"

// Mode codes of the main bar.
enum IconBarMode : WORD {
  kIconModeNoView = 1,
  kIconModeBrowse = 2,
  kIconModeDesign = 4,
  kIconModeFind = 6,
  kIconModePreview = 8,
  kIconModeReport = 10,
  kIconModeWorksheet = 12,
  kIconModeCrosstab = 14,
  kIconModeLetter = 1028,
};

// Kinds of view the mode depends on.
enum IconViewKind : WORD {
  kIconViewForm = 0,
  kIconViewReport = 1,
  kIconViewReportChart = 2,
  kIconViewLetter = 3,
  kIconViewWorksheet = 4,
  kIconViewCrosstab = 5,
};

// 1, or 0 after undoing everything; the frame then goes on without icon bars.
BOOL CreateIconBarManagers(HWND frame);
void DestroyIconBarManagers();
// kMainIconBar or kDrawingIconBar: creates the bar; answers the descriptions option.
int CreateIconBar(int kind);
// The mode of view mode flags (1 design, 2 browse, 4 find, 0x10 macro, 0x20 grid, 0x40 preview; 0
// for no view), of the view's kind and of the design preview.
WORD IconBarModeOf(WORD modeFlags, WORD viewKind, BOOL designPreview);
// Switches the bars to the view's mode: sets, pictures, shown bars; the leaving mode's state is saved.
LRESULT SelectIconBarsForMode(WORD modeFlags, WORD viewKind, BOOL designPreview);
// Lets the bars take the state of the frame with no view.
void SetIconBarsForEmptyFrame();
void RelayoutIconBars();
void RefreshMainBarStates();
void RefreshDrawingBarStates();
void SelectTool(WORD command, BOOL post);
void SaveIconBarState();
BOOL SetIconLibrary(BYTE size, WPARAM value, BOOL force);
int RunIconBarDialog();
// 1 when the bar (kMainIconBar, kDrawingIconBar) has its shown bit.
BOOL IsIconBarShown(int kind);
// The height of the band the docked main bar takes above the MDI client (0 while it is hidden).
int GetIconBandHeight();
// The pixels the docked main bar takes from each edge of the screen (left, top, right, bottom of the
// answer; all 0 while it is hidden). A bar that names no edge lies in the band above the MDI client.
RECT GetDockedIconBarBands();
// Disables or enables both bars (the modal runners, while a dialog is up).
void EnableIconBars(BOOL enable);
// The manager and the bar id of a bar (kMainIconBar, kDrawingIconBar), for the modal runners' switches; FALSE
// while that bar does not exist.
BOOL GetIconBarId(int kind, HWND* manager, WPARAM* barId);
// The manager window of a bar (kMainIconBar, kDrawingIconBar), 0 when the bars do not exist.
HWND GetIconBarManager(int kind);
WORD GetIconBarMode();
// The command now selected in a button group (1 tools, 2 preview, 3 mode, 4 find).
WORD GetIconGroupSelection(int group);

// Sets the frame's drawing-tools switch, which the drawing-tools bar follows.
void SetDrawingToolsShown(HWND frame, BOOL shown);
