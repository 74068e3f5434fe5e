// The view window: the MDI child of class "FFchild" (or the hidden "FSHd" window of a document shown
// nowhere), its drawing pane and the window procedure that hands the pane's messages to the handler
// of the view's mode.
#pragma once

#include "user.h"
#include "wintypes.h"

// Registers "FFchild"; FALSE when it cannot be registered.
BOOL RegisterViewWindowClass(HINSTANCE instance);
// The window of a new view: with show a maximised MDI child titled "Untitled", else the hidden
// window; 0 when it could not be made or the palette's resources are missing (reported).
HWND CreateViewWindow(BOOL show);
LRESULT CALLBACK ViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of the hidden "FSHd" window: the plain edit control's, but that its going closes the
// view it holds.
LRESULT CALLBACK HiddenViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Places the pane and the bars inside the MDI child.
void LayoutViewWindow(HWND child);
// The commands the view window answers itself; FALSE for any other.
BOOL HandleViewCommand(HWND child, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Where the rulers put the pane in design mode.
inline constexpr int kRulerBandHeight = 37;
inline constexpr int kRulerBandWidth = 24;
// The private message that suspends (wParam 0) or resumes (1) a view's painting.
inline constexpr UINT kViewRedrawMessage = 1032;
