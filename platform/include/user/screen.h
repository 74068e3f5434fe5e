// Opening the screen the program runs on: a real window on the desktop, or headless.
#pragma once

#include "wintypes.h"

// Connects the window layer to the display's input and picks the backend (see
// DisplayChooseBackend: "--headless" on the command line keeps it headless). Call once at start-up,
// before the first window is made. Answers whether a real window is in use.
bool UserOpenScreen(int argc, char** argv, LPCSTR title);
// The same connection without choosing a backend (the window layer's handlers for a screen's size,
// attention and close button), for tests that feed display events themselves.
void UserConnectDisplay();
