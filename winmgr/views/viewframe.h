// What the view windows need of the frame above them: its status bar, icon bars, menu and start-up
// dialog. The frame installs these at start-up; until it does (in tests without a frame) each is
// skipped.
#pragma once

#include "wintypes.h"

struct ViewFrameServices {
  // Refreshes one status-bar pane, or redraws them all.
  void (*refreshStatusPane)(WORD pane) = nullptr;
  void (*redrawStatusBar)() = nullptr;
  // Builds the status-bar panes for the key: the crosstab bit 0x1000 with the mode bits 0x23.
  void (*buildStatusPanes)(WORD key) = nullptr;
  // Cancels the start-up dialog when it is up.
  void (*closeStartupDialog)() = nullptr;
  // The icon bars (and the status bar's layout) for a mode word.
  void (*selectIconBars)(WORD mode) = nullptr;
  // The frame's menu when no document is open.
  void (*noDocumentMenu)() = nullptr;
  // Puts the frame's caption back when a command's hint is shown in it.
  void (*restoreFrameCaption)() = nullptr;
  // The pixels the status bar and the docked icon bars take from each edge of the screen.
  RECT (*screenBands)() = nullptr;
  // The status bar's height in pixels (0 without one).
  int (*statusBarHeight)() = nullptr;
};

void SetViewFrameServices(const ViewFrameServices* services);
const ViewFrameServices& GetViewFrameServices();
