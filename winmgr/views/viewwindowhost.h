// The documents side's way to the view windows: the host it makes, binds, activates and discards view
// windows through, the view services the dialogs use, and the data side's walk over the view states.
#pragma once

#include "wintypes.h"

struct DocumentData;

// Registers the window class, makes the list of view states and installs the host and services.
BOOL InstallViewWindowHost(HINSTANCE instance);
// The document a view window holds (null: none, or not a view window).
DocumentData* GetViewWindowDocument(HWND window);
