// The status bar and the title-bar command hints. The status-bar component is not there yet: the
// frame has no status bar (height 0) until it is.
#pragma once

#include "wintypes.h"

// 1 when the frame may go on (no bar is made yet, which is no failure of the frame).
BOOL CreateStatusBar(HWND frame);
void DestroyStatusBar();
int GetStatusBarHeight();
// -1 asks; otherwise shows (1) or hides (0). Answers whether it was shown before.
BOOL SetStatusBarShown(int show);
void RepositionStatusBar();
// Puts the frame's own title back after a command hint and stops timer 2.
void ResetFrameTitle();
