#include "winmgr/viewwindow.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "datamgr/documents/documentdata.h"
#include "kernel.h"
#include "user.h"
#include "winmgr/iconbars.h"
#include "winmgr/startup.h"
#include "winmgr/viewwindowhost.h"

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
  return FALSE;
}
