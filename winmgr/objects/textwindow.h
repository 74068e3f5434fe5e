// The text-control library and the one text window the whole program shares for formatted text. The
// library is loaded on first use and stays loaded until shut-down or a failed load; between uses the
// window is empty, hidden and a child of the main frame, and each user loads, uses and empties it
// within one call.
#pragma once

#include <string>

#include "user.h"
#include "wintypes.h"

inline constexpr int kTextEditWindowId = 11111;
// The set-up value the shared window is given once made.
inline constexpr WPARAM kTextEditSetUp = 0x8040;

// A new control window of the library, or 0 when the library or one of its entries is missing. A
// failed creation is tried once more after asking the library for its error code.
HWND CreateTextControlWindow(HWND parent, int id, const RECT* rect, DWORD style, DWORD flags);
// The shared window, resized to the view before each use without redraw; 0 when it cannot be made,
// and then no formatted text can be edited or drawn.
HWND GetTextEditWindow();
// The window's own procedure, for those that subclass it (null before it exists).
WNDPROC GetTextEditWindowProc();
// The library's error code, 0 when it is not loaded.
int GetTextControlError();
// The plain text a control window holds.
std::string TextControlText(HWND window);
// Destroys the shared window and frees the library (shut-down).
void UnloadTextControlLibrary();
