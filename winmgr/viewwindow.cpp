#include "winmgr/viewwindow.h"

#include "winmgr/iconbars.h"

HWND ActiveViewWindow = nullptr;
HWND CurrentViewWindow = nullptr;

void ActivateViewWindow(HWND window, int, int) {
  ActiveViewWindow = window;
  if (!window) SetIconBarsForEmptyFrame();
}

void ReleaseCurrentView() {
  CurrentViewWindow = nullptr;
}

void SetupDefaultPrinter(int, int) {}

void ClearViewGlobals() {
  ActiveViewWindow = nullptr;
  CurrentViewWindow = nullptr;
}

BOOL InitPropPanelData() {
  return 1;
}

void ReleasePropertiesPanel() {}

HWND FindViewWindowOfFile(LPCSTR) {
  return nullptr;
}

HWND FindViewWindowOfSameFile(LPCSTR) {
  return nullptr;
}

BOOL IsCurrentViewRunningMacro() {
  return FALSE;
}
