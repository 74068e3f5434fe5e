// The main frame "FilerWClass" with its MDI client "FSClient": layout between the icon band and the
// status bar, the frame's own commands, the view commands passed to the active view window,
// the custom file messages, settings changes and command hints in the title bar.
#pragma once

#include "user.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/viewwindow.h"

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
