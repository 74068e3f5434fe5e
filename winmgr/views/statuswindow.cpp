#include "winmgr/views/statuswindow.h"

#include "datamgr/records/summaryview.h"
#include "resource/framework/progress.h"
#include "user.h"
#include "winmgr/views/printview.h"

namespace {

// The windows the last hide took away, to be shown again: a window the operation had not shown yet
// (the progress window waits three seconds) stays hidden.
HWND g_hidden[2] = {};

}  // namespace

void ShowOperationStatusWindows(BOOL show) {
  if (!show) {
    const HWND windows[2] = {GetProgressWindow(), GetPrintStatusDialog()};
    for (int i = 0; i < 2; ++i) {
      g_hidden[i] = windows[i] && IsWindowVisible(windows[i]) ? windows[i] : nullptr;
      if (g_hidden[i]) ShowWindow(g_hidden[i], SW_HIDE);
    }
    return;
  }
  for (HWND& window : g_hidden) {
    if (window && IsWindow(window)) ShowWindow(window, SW_SHOWNA);
    window = nullptr;
  }
}

void InstallStatusWindowHook() {
  static SummaryViewHooks hooks{};
  const SummaryViewHooks* previous = SetSummaryViewHooks(&hooks);
  if (previous && previous != &hooks) hooks = *previous;
  hooks.showStatusWindow = &ShowOperationStatusWindows;
}
