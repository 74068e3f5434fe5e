// The strip of view tabs at the top of a view window: one tab per view of the document that is not
// hidden, in the document's order; a tab clicked shows its view, a tab dragged moves its view in the
// document's list, a double click in design renames it. Below the strip lie the find bar (in find
// mode) and the pane with, in design, its rulers; the heights here place them.
#pragma once

#include "user.h"
#include "wintypes.h"

inline constexpr char kTabBarClass[] = "TabBarVelquist";
// The strip's child id in its view window and its tab box's inside it.
inline constexpr int kTabBarId = 30;
inline constexpr int kViewTabBoxId = 234;
// The strip is a scroll bar's height and this much more.
inline constexpr int kTabBarExtraHeight = 6;
// The find bar's height while it shows.
inline constexpr int kFindBarHeight = 25;
// The tab font's height (logical units).
inline constexpr int kTabFontHeight = 8;

// Registers the class once; 1 when it exists or was registered.
BOOL RegisterTabBarClass(HINSTANCE instance);
// Makes the view window's strip, hidden, with its tab box; null when it could not be made.
HWND CreateTabBar(HWND child);
LRESULT CALLBACK ViewTabBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The strip and its tab box of a view window (the MDI child), null when missing.
HWND GetTabBar(HWND child);
HWND GetViewTabBox(HWND child);

// Rebuilds the tabs of the view window: the view shown is the selected tab (none when it is
// hidden); the first tab shown and the scroll offset stay when they still can. When the strip's
// visibility no longer matches its height the window is laid out again instead.
void RefreshViewTabs(HWND child);

// The strip's height for the view window: SM_CYHSCROLL + 6, or 0 when its document hides view tabs;
// the full height without a document.
int GetTabBarHeight(HWND child);
// The find bar's height: kFindBarHeight while the bar shows (the find code shows it in find mode
// while the view's display flag 0x0400 asks for it), else 0.
int GetFindBarHeight(HWND child);

// Place the strip (the client's top, its width by the height), the find bar below it and the rulers
// below the strip; each does nothing when a window is missing.
void PlaceTabBar(HWND child, BOOL repaint);
void PlaceFindBar(HWND child, BOOL repaint);
void PlaceRulers(HWND child, BOOL repaint);
// Shows the strip (not activated) when its height is above 0, else hides it.
void UpdateTabBarVisibility(HWND child);
void InvalidateTabBar(HWND child);
// Scrolls the selected tab into sight: a tab cut at the right by its right edge's overhang past the
// usable width (less the scroll button), one cut at the left by its left edge. The amount scrolled,
// 0 when none, -1 without a selected tab.
int ScrollSelectedTabIntoView(HWND child);
// Marks the tab box for design (its tabs may then be dragged), or clears the mark.
void SetTabBoxDesignStyle(HWND child, BOOL design);
// Show View Tabs: the window's document shows its view tabs, or hides them when it showed them;
// every window of the document is laid out again. The document is marked changed.
void ToggleViewTabs(HWND child);
