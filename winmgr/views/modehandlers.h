// The handlers of a view pane's messages by mode: grid, design (designmessages.cpp), and browse
// (browsemessages.cpp, which serves find mode and the preview too). Each answers whether it handled
// the message and, when it did, the window result. Until a mode's handling is built its handler
// takes nothing and the view window's own handling and the default processing see every message.
#pragma once

#include "user.h"
#include "wintypes.h"

using ViewModeHandler = BOOL (*)(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct ViewModeHandlers {
  ViewModeHandler grid;
  ViewModeHandler design;
  ViewModeHandler browse;
};

BOOL HandleGridMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
BOOL ViewMessageHandler(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
BOOL HandleBrowseMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// TRUE while the program is busy and a view shows the hourglass over itself.
BOOL WantsBusyCursor();

// The handlers the view window offers messages to; answers the previous ones. Null restores the
// three above.
ViewModeHandlers SetViewModeHandlers(const ViewModeHandlers* handlers);
const ViewModeHandlers& GetViewModeHandlers();
