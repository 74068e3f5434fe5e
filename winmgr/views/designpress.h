// The design-mode presses of a view pane: the left (or middle) press that starts a drag by the
// current tool and what lies under the pointer, the press with Ctrl that takes the selection tool
// and the panel under it, the double clicks that open an object or a panel's dialog, and the right
// press that clicks and then shows the context menu. The drag the press starts runs on in
// designmouse.h (moves, release, the auto-scroll timer) from the state it leaves (designstate.h).
#pragma once

#include "user.h"
#include "wintypes.h"

// The auto-scroll timer's period while the button is held.
inline constexpr UINT kDesignAutoScrollPeriod = 100;

// The press: the point in the pane's pixels, the key flags as the message gives them (bit 15: a
// dropped field). Starts at most one drag, captures the mouse for it and starts the auto-scroll
// timer; Shift or Ctrl afterwards ask the frame to redisplay (1540).
void DesignMouseDown(HWND pane, LPARAM point, WPARAM keys);

// WM_LBUTTONDOWN and WM_MBUTTONDOWN, WM_RBUTTONDOWN, and the three double clicks: FALSE (not
// handled) as the window goes on with them.
BOOL DesignButtonPress(HWND pane, WPARAM wParam, LPARAM lParam);
BOOL DesignRightPress(HWND pane, WPARAM wParam, LPARAM lParam);
BOOL DesignDoubleClick(HWND pane, UINT message, LPARAM lParam);

// The selected object whose handle lies under the pane point (view-DC units), with the handle's
// number; 0 when none. A handle is found under other objects too.
WORD HitSelectionHandle(POINT dcPoint, WORD* handle);

// Where the press routine reaches the frame: the tool chosen (as the icon bars' SelectTool) and the
// context menu shown at the cursor. The frame installs them at start-up; until then the tool is kept
// for the design commands alone and no menu shows.
struct DesignFrameCalls {
  void (*selectTool)(WORD command, BOOL post) = nullptr;
  void (*showContextMenu)() = nullptr;
};
void SetDesignFrameCalls(const DesignFrameCalls* calls);
// The tool chosen as the frame's SelectTool does (the design's tool commands follow it).
void SelectDesignTool(WORD command, BOOL post);
