// Opening the screen the program runs on: the desktop, each top-level window a window of its own
// there, or headless.
#pragma once

#include "wintypes.h"

// Connects the window layer to the display's input and picks the backend (see
// DisplayChooseBackend: "--headless" on the command line keeps it headless). Call once at start-up,
// before the first window is made. Answers whether the desktop's windows are in use.
bool UserOpenScreen(int argc, char** argv, LPCSTR title);
// The same connection without choosing a backend (the window layer's handlers for a screen's size,
// attention and close button), for tests that feed display events themselves.
void UserConnectDisplay();

// Where the desktop's title bar stands in for a window's caption, shows `text` there in place of the
// window's text (a passing hint a program paints over its caption), until the window's text is set
// again or this is called with null. Headless, and for windows without a desktop window, nothing.
void UserShowDesktopTitle(HWND hwnd, LPCSTR text);
