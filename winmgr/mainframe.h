// The main frame "FilerWClass" with its MDI client "FSClient": layout between the icon band and the
// status bar, the frame's own commands, the view commands passed to the active view window,
// the custom file messages, settings changes and command hints in the title bar.
#pragma once

#include "user.h"
#include "winmgr/command_ids.h"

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

// The frame's extra bytes: the colour-table pointer, the palette, the pending-settings flags.
inline constexpr int kFrameExtraBytes = 12;
inline constexpr int kFrameColourTableOffset = 0;
inline constexpr int kFramePaletteOffset = 8;
inline constexpr int kFrameFlagsOffset = 10;
inline constexpr WORD kFrameSettingsPending = 0x0001;

// The command hint now shown in the title bar (0 when none).
extern UINT CaptionHintId;

// Registers "FilerWClass" and "FSClient"; FALSE when either fails.
BOOL RegisterFrameClasses(HINSTANCE instance);
// Set once the frame has been shown: only a shown frame saves "Maximized".
void SetFrameShown(bool shown);

LRESULT CALLBACK MainFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MDIClientWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Kind 1 DefWindowProc, 2 the MDI child's default, 3 the frame's default (with the MDI client),
// 4 CallWindowProc of the previous procedure; 0 for any other kind.
LRESULT CallDefaultWindowProc(int kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              HWND clientWindow, WNDPROC previous);

// Paints a command hint into the title bar: the given text, else the hint of that command id.
BOOL PaintCaptionHint(UINT id, LPCSTR text);

// Sets the frame's drawing-tools switch, which the drawing-tools bar follows.
void SetDrawingToolsShown(HWND frame, BOOL shown);

void CloseAllViewWindows();
BOOL QueryCloseAllViewWindows();
void InvalidateAllViewWindows();
