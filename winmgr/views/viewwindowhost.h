// The view windows' least form: an MDI child of class "FFchild" (or a hidden child of the frame)
// that holds its document and the view to show, paints nothing of its own, and frees the document
// when it goes.
#pragma once

#include "wintypes.h"

struct DocumentData;

// Registers the window class and installs the host the documents side makes view windows through.
BOOL InstallViewWindowHost(HINSTANCE instance);
// The document a view window holds (null: none, or not a view window).
DocumentData* GetViewWindowDocument(HWND window);
