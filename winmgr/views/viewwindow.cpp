#include "winmgr/views/viewwindow.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "datamgr/documents/documentdata.h"
#include "kernel.h"
#include "user.h"
#include "winmgr/views/proppanelwindow.h"
#include "winmgr/views/viewframe.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewwindowhost.h"

HWND ActiveViewWindow = nullptr;
DocumentData* LastActiveDocument = nullptr;

namespace {

EmptyFrameHook g_emptyFrame = nullptr;

}  // namespace

void SetEmptyFrameHook(EmptyFrameHook hook) {
  g_emptyFrame = hook;
}

void ActivateViewWindow(HWND window, int redrawMenu, int) {
  // A pane stands for the MDI child it lies in.
  if (window && MDIClientWindow && GetParent(window) != MDIClientWindow)
    if (auto child = static_cast<HWND>(GetProp(window, kViewChildProperty))) window = child;
  ActiveViewWindow = window;
  if (!window) {
    if (g_emptyFrame) g_emptyFrame();
    return;
  }
  {
    SetCurrentView(window);
    SetFocus(window);
    RequestMenuUpdate(0, nullptr);
    LastActiveDocument = GetCurrentDocumentData();
    SyncPropertiesPanel(TRUE);
    // The icon bars follow the view's mode from the moment it is active: shown later from the View
    // menu they would otherwise stand empty until the first switch of mode.
    if (const ViewState* state = GetCurrentViewState())
      if (const auto select = GetViewFrameServices().selectIconBars) select(state->modeWord);
    SetStatusBarMode();
  }
  if (redrawMenu && MainFrameWindow) DrawMenuBar(MainFrameWindow);
}

void ClearViewGlobals() {
  ActiveViewWindow = nullptr;
  LastActiveDocument = nullptr;
  ReleaseCurrentView();
}

namespace {

// The first view window under the MDI client or the frame whose document's path satisfies same.
template <typename Same>
HWND FindViewWindow(Same same) {
  for (HWND parent : {MDIClientWindow, MainFrameWindow}) {
    if (!parent) continue;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const DocumentData* d = GetViewWindowDocument(child);
      if (d && d->path && same(d->path)) return child;
    }
  }
  return nullptr;
}

}  // namespace

HWND FindViewWindowOfFile(LPCSTR fileName) {
  if (!fileName) return nullptr;
  return FindViewWindow([fileName](LPCSTR path) { return std::strcmp(path, fileName) == 0; });
}

HWND FindViewWindowOfSameFile(LPCSTR fileName) {
  std::string wanted;
  if (!fileName || ResolveDosPath(fileName, &wanted) != 0) return nullptr;
  return FindViewWindow([&wanted](LPCSTR path) {
    std::string system;
    if (ResolveDosPath(path, &system) != 0) return false;
    std::error_code error;
    return system == wanted || std::filesystem::equivalent(system, wanted, error);
  });
}

BOOL IsCurrentViewRunningMacro() {
  const ViewState* state = GetCurrentViewState();
  return state && (state->modeWord & kViewModeMacro) ? TRUE : FALSE;
}

void CloseAllViewWindows() {
  ForEachViewWindow([](HWND child) {
    SendMessage(child, WM_CLOSE, 0, 0);
    return true;
  });
}

BOOL QueryCloseAllViewWindows() {
  // A view window answers 1 when it agrees to close.
  return ForEachViewWindow([](HWND child) { return SendMessage(child, WM_QUERYENDSESSION, 0, 0) != 0; });
}

void InvalidateAllViewWindows() {
  ForEachViewWindow([](HWND child) {
    InvalidateRect(child, nullptr, TRUE);
    return true;
  });
}
