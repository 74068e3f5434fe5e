// What every part of the window side shares: the program's instance and its main windows, the login
// values of the command line, the database types, the frame's custom messages and extra bytes, and
// the refreshes the application's idle step owes the bars and the menu bar. Set by start-up and the
// frame; read everywhere below them.
#pragma once

#include "datamgr/engine/dbtypes.h"
#include "user.h"
#include "wintypes.h"

extern HINSTANCE ProgramInstance;
// Where the program's resources are found: its instance, else (before start-up sets it, as in the
// tests) the executable's module.
HINSTANCE ResourceInstance();
extern HWND SplashWindow;
extern HWND MainFrameWindow;  // class "FilerWClass"
extern HWND MDIClientWindow;  // class "FSClient"
// 1 when the user controls the program; 0 for an automation or embedding start until the user opens
// or creates a document or closes a view through the frame.
extern WORD UserControl;
// The "/USER=" and "/PWD=" values of the command line (heap strings), or null.
extern char* LoginUserName;
extern char* LoginPassword;
extern DatabaseType* DatabaseTypes;
extern WORD DatabaseTypeCount;
// The compiled "Today()" and "CurrTime()" in one global block (two records: result type, code
// length, code), or null.
extern void* ClockFormulas;
// The window procedure "FSReg" had at registration, kept for the field editors.
extern WNDPROC FieldEditBaseProc;

// The frame's custom messages.
inline constexpr UINT kOpenFileMessage = 1026;
inline constexpr UINT kPrintFileMessage = 1027;
inline constexpr UINT kStartupWorkMessage = 1028;
inline constexpr UINT kEnableFrameMessage = 1030;

inline constexpr int kMdiClientId = 3244;
inline constexpr int kFieldEditWindowId = 11112;
// The band of the icon bars above the MDI client.
inline constexpr int kIconBandHeight = 30;
inline constexpr UINT_PTR kHintTimerId = 2;
inline constexpr UINT_PTR kMailTimerId = 44;

// The frame's extra bytes: the colour-table pointer and the palette handle (each a LONG_PTR, set by
// the first view window: winmgr/views/viewpalette.h), then the pending-settings flags (a WORD).
inline constexpr int kFrameColourTableOffset = 0;
inline constexpr int kFramePaletteOffset = 8;
inline constexpr int kFrameFlagsOffset = 16;
inline constexpr int kFrameExtraBytes = 18;
inline constexpr WORD kFrameSettingsPending = 0x0001;

// What the next idle step refreshes: the main icon bar's and the drawing tools' button states, the
// menu bar of the active view, and the status bar's indicators. Whoever changes what they show sets
// the word; the refresh clears it.
struct IdleRefreshRequests {
  WORD mainBar = 0;
  WORD drawingBar = 0;
  WORD menu = 0;
  WORD status = 0;
};
extern IdleRefreshRequests PendingRefresh;
