// "TabBoxVelquist": a row of trapezoid tabs of which one is current, built on the system list box,
// which keeps the captions and each tab's block. A scroll button at the right end scrolls tabs that
// do not fit; tabs can be dragged, the strip scrolling by itself near its ends.
#pragma once

#include "user.h"

inline constexpr char kTabBoxClass[] = "TabBoxVelquist";

// Style bits of the control (list box style bits reused).
inline constexpr DWORD kTabNotify = 0x0001;
inline constexpr DWORD kTabRedrawOff = 0x0004;
inline constexpr DWORD kTabAlwaysFocusFrame = 0x0010;
inline constexpr DWORD kTabHanging = 0x0080;
inline constexpr DWORD kTabAlwaysButton = 0x0200;
inline constexpr DWORD kTabButtonWhenWide = 0x0800;
inline constexpr DWORD kTabFrame = 0x1000;
inline constexpr DWORD kTabDraggable = 0x8000;

// Notification codes (WM_COMMAND to the parent).
inline constexpr int kTabSelChanged = 1;
inline constexpr int kTabDoubleClick = 2;
inline constexpr int kTabRightButton = 3;
inline constexpr int kTabFocusGained = 4;
inline constexpr int kTabFocusLost = 5;
inline constexpr int kTabDropped = 111;  // the low word of lParam holds the release point's x

inline constexpr int kTabScrollButtonId = 1234;
inline constexpr int kTabMaxCaption = 89;
inline constexpr int kTabScrollStep = 10;
inline constexpr UINT kTabScrollFirstDelay = 250;
inline constexpr UINT kTabScrollRepeat = 50;
inline constexpr int kTabScrollMargin = 15;

// Registers the class once at start-up; a second call does nothing and answers 1.
BOOL RegisterTabBoxClass();
LRESULT CALLBACK TabBoxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The tab box's own words behind the list box's extra bytes.
struct TabBoxState {
  int first;      // first visible tab, -1 none
  int offset;     // pixels of the first visible tab scrolled out to the left
  int current;    // current tab, -1 none
  int rowHeight;  // tallest tab so far
  bool hasButton;
};
BOOL GetTabBoxState(HWND hWnd, TabBoxState* pState);
// Makes the tab `step` places on (back when negative, round from either end) current and notifies
// the change as a click would (Ctrl+Tab and Ctrl+Shift+Tab of a paged dialog); FALSE without tabs.
BOOL StepTabBox(HWND hWnd, int step);
// Whether a tab drag is in progress (one at a time in the whole program), and its marker.
BOOL IsTabDragActive(int* pMarkerX, BOOL* pMarkerShown);

// A vertical 6-pixel line in light grey over the window's client height, XORed, so that a second call
// at the same x erases it.
void DrawTabDropMarker(HWND hWnd, int x);
