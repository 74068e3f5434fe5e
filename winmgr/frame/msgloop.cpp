#include "winmgr/frame/msgloop.h"

#include <cstdio>
#include <string>

#include "datamgr/engine/dispatch.h"
#include "display.h"
#include "user.h"
#include "winmgr/frame/startup.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/views/viewwindow.h"

namespace {

RApplication* g_application = nullptr;
HWND g_modelessDialog = nullptr;
PreTranslateStepHook g_stepHook = nullptr;
std::string g_snapshotPath;

void Step(const char* name) {
  if (g_stepHook) g_stepHook(name);
}

}  // namespace

RApplication::RApplication() : CWinApp(nullptr) {
  g_application = this;
  RebuildButtonFaceBrush();
}

RApplication::~RApplication() {
  delete m_ownedObject;
  if (m_buttonFaceBrush) DeleteObject(m_buttonFaceBrush);
  if (g_application == this) g_application = nullptr;
}

void RApplication::RebuildButtonFaceBrush() {
  if (m_buttonFaceBrush) DeleteObject(m_buttonFaceBrush);
  m_buttonFaceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

BOOL RApplication::PreTranslateMessage(MSG* pMsg) {
  Step("CallExecEndAll");
  CallExecEndAll();
  Step("IsModelessDialogMessage");
  if (IsModelessDialogMessage(pMsg)) return TRUE;
  Step("TranslateMDISysAccel");
  if (MDIClientWindow && TranslateMDISysAccel(MDIClientWindow, pMsg)) return TRUE;
  Step("RunQueuedMacros");
  RunQueuedMacros(ActiveViewWindow);
  Step("CWinApp::PreTranslateMessage");
  if (CWinApp::PreTranslateMessage(pMsg)) return TRUE;
  if (HACCEL accelerators = GetAcceleratorTable()) {
    Step("TranslateAccelerator");
    if (TranslateAccelerator(MainFrameWindow, accelerators, pMsg)) return TRUE;
  }
  return FALSE;
}

BOOL RApplication::OnIdle(LONG lCount) {
  if (PendingRefresh.mainBar) RefreshMainBarStates();
  if (PendingRefresh.drawingBar) RefreshDrawingBarStates();
  if (PendingRefresh.menu) SwitchViewMenuBar();
  if (PendingRefresh.status) {
    PendingRefresh.status = 0;
    RefreshStatusBar();
  }
  // The splash disables the frame as it closes; the start-up work enables it again.
  const bool started = SplashWindow == nullptr && MainFrameWindow && IsWindowEnabled(MainFrameWindow);
  if (!g_snapshotPath.empty() && started) {
    const std::string path = g_snapshotPath;
    g_snapshotPath.clear();
    if (DisplaySaveScreenPNG(path.c_str())) {
      std::printf("Screen written to %s\n", path.c_str());
      std::fflush(stdout);
    }
  }
  return CWinApp::OnIdle(lCount);
}

int RApplication::ExitInstance() {
  return static_cast<int>(m_msgCur.wParam);
}

RApplication* TheApplication() {
  return g_application;
}

int RunMessageLoop() {
  RApplication* app = TheApplication();
  if (!MainFrameWindow) {
    // The frame was closed before its loop could run (under a start-up message): the quit its end
    // posted is this loop's, not the next one's.
    MSG quit;
    return PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) ? static_cast<int>(quit.wParam) : 0;
  }
  if (!app) return 0;
  CWnd frame;
  frame.Attach(MainFrameWindow);
  app->m_pMainWnd = &frame;
  const int exitCode = app->Run();
  app->m_pMainWnd = nullptr;
  if (frame.m_hWnd) frame.Detach();
  return exitCode;
}

// The dialog manager takes only messages for the dialog and its controls (and dispatches those
// itself), so keys meant for the frame or a view pass on.
BOOL IsModelessDialogMessage(MSG* msg) {
  for (HWND window = g_modelessDialog; window && window != MainFrameWindow; window = GetParent(window)) {
    if (!IsWindow(window)) return FALSE;
    if (IsDialogMessage(window, msg)) return TRUE;
  }
  return FALSE;
}

void SetCurrentModelessDialog(HWND dialog) {
  g_modelessDialog = dialog;
}

HWND GetCurrentModelessDialog() {
  return g_modelessDialog;
}

// Documents and their macro arrays are not built yet, so no view has macros queued.
BOOL RunQueuedMacros(HWND) {
  return 0;
}

void SetPreTranslateStepHook(PreTranslateStepHook hook) {
  g_stepHook = hook;
}

void SetFirstScreenSnapshot(const char* path) {
  g_snapshotPath = path ? path : "";
}
