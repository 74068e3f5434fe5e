// The design-mode handler of a view pane's messages (ViewMessageHandler, declared with the other mode
// handlers in modehandlers.h): what it answers itself, what it hands to the browse handler while the
// design shows data, its own scrolling in the plain design, and the table of design commands. The
// view window procedure has made the view current before it calls the handler.
#pragma once

#include "user.h"
#include "winmgr/views/modehandlers.h"
#include "wintypes.h"

// The auto-scroll timer of a design drag, and the private messages the handler answers.
inline constexpr UINT_PTR kDesignAutoScrollTimer = 1234;
inline constexpr UINT kObjectNoticeMessage = 1029;
inline constexpr UINT kRenderFormatMessage = 1031;

// The objects of every design page of the current view prepared once per view record.
void PrepareDesignObjects();

// WM_HSCROLL and WM_VSCROLL of the plain design (and of a caller outside design mode): a line a sixth
// of the page, a page, the thumb's position, either end; thumb tracking does not move. The pane's
// pixels and the rulers follow.
void ScrollDesignView(UINT message, int code, int position);

// WM_COMMAND in design: TRUE when the command was handled (the frame then gets 1540 with 1 once).
BOOL HandleDesignCommand(HWND pane, WPARAM wParam, LPARAM lParam);
