// The rulers of a view window in design mode: child windows of class "FFruler" beside the pane, told
// apart by their control ids (the corner box, the vertical ruler along the left, the horizontal ruler
// along the top). They measure from the page's top-left corner in inches or centimetres at the view's
// zoom, follow its scrolling, and carry one position mark each while objects are dragged or sized.
//
// The marks are drawn inverting, so drawing the same mark again takes it away and no paint happens
// while the mouse moves; a ruler's paint takes the marks away first. The view state keeps the marks
// shown (rulerMarkers: the horizontal ruler's x and y, then the vertical ruler's; (0, 0) none).
#pragma once

#include "user.h"
#include "wintypes.h"

inline constexpr char kRulerClassName[] = "FFruler";
inline constexpr int kVerticalRulerId = 20;
inline constexpr int kHorizontalRulerId = 21;
inline constexpr int kRulerCornerId = 22;
// GetRulerUnits's answers.
inline constexpr WORD kRulerCentimetres = 0;
inline constexpr WORD kRulerInches = 1;

// Registers "FFruler"; FALSE when it cannot be registered.
BOOL RegisterRulerClass(HINSTANCE instance);
LRESULT CALLBACK RulerWndProc(HWND ruler, UINT message, WPARAM wParam, LPARAM lParam);
// Makes the three ruler windows of a view window (hidden until the view shows rulers) unless it has
// them; FALSE when one could not be made.
BOOL CreateViewRulers(HWND viewWindow);
// Shows and places the rulers of a view window as its state asks (rulers shown in design mode), top
// pixels below the client's top (under the view tabs), or hides them.
void LayoutViewRulers(HWND viewWindow, int top);

// kRulerCentimetres or kRulerInches by the document's measure; inches when it cannot be read.
WORD GetRulerUnits(HWND viewWindow);
// Repaints the rulers of the active view window: 0 both, WM_VSCROLL the vertical, WM_HSCROLL the
// horizontal.
void InvalidateRulers(UINT which);

// The drag's marks on the current view's rulers. ShowRulerMarks takes away the marks shown and draws
// them at the point of the pane (device pixels: x on the horizontal ruler, y on the vertical), keeping
// it; called again as the mouse moves it moves them. EraseRulerMarks takes them away at the drag's
// end (and before a ruler paints). Nothing happens while the view shows no rulers.
void ShowRulerMarks(POINT panePoint);
void EraseRulerMarks();
// Inverts one mark line on each ruler at ruler coordinates (x on the horizontal, y on the vertical).
void ToggleRulerMarks(int x, int y);
