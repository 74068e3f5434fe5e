/*
 * Remembers whether the status bar counts as shown, though no window is made and its height stays
 * 0, and puts the program's title back on the frame after a command hint.
 */
#include "winmgr/statusbar.h"

#include "kernel.h"
#include "user.h"
#include "utils/resource_ids.h"
#include "winmgr/mainframe.h"
#include "winmgr/startup.h"

namespace {
bool g_shown = true;
}

BOOL CreateStatusBar(HWND) {
  g_shown = true;
  return 1;
}

void DestroyStatusBar() {}

int GetStatusBarHeight() {
  return 0;
}

BOOL SetStatusBarShown(int show) {
  const bool was = g_shown;
  if (show >= 0) g_shown = show != 0;
  return was;
}

void RepositionStatusBar() {}

void ResetFrameTitle() {
  // Without a frame nothing is done, and CaptionHintId keeps its value.
  if (!MainFrameWindow) return;
  KillTimer(MainFrameWindow, kHintTimerId);
  CaptionHintId = 0;
  char title[80];
  if (LoadString(ProgramInstance, IDS_PRODUCT_TITLE, title, sizeof title))
    SetWindowText(MainFrameWindow, title);
  // The hint was painted over the caption: have it drawn again.
  RedrawWindow(MainFrameWindow, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}
