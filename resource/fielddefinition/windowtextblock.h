// A window's text read into a block of its own, for the formula editor.
#pragma once

#include "user.h"

// A new block of the default pool (freed with FreeMemory) holding the window's text; null for an
// empty text, and null after the low-memory message when memory fails.
LPSTR GetWindowTextBlock(HWND window);
