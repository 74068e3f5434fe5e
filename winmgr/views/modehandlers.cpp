#include "winmgr/views/modehandlers.h"

#include "resource/framework/progress.h"

namespace {

const ViewModeHandlers kBuiltIn{&HandleGridMessage, &ViewMessageHandler, &HandleBrowseMessage};
ViewModeHandlers g_handlers = kBuiltIn;

}  // namespace

BOOL HandleGridMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*) {
  return FALSE;
}

BOOL WantsBusyCursor() {
  return GetHourglassCount() > 0 ? TRUE : FALSE;
}

ViewModeHandlers SetViewModeHandlers(const ViewModeHandlers* handlers) {
  const ViewModeHandlers previous = g_handlers;
  g_handlers = handlers ? *handlers : kBuiltIn;
  return previous;
}

const ViewModeHandlers& GetViewModeHandlers() {
  return g_handlers;
}
