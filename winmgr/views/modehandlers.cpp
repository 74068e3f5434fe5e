#include "winmgr/views/modehandlers.h"

#include "resource/framework/progress.h"
#include "winmgr/views/viewpaint.h"

namespace {

// The pane paints itself in design and browse alike.
BOOL PaintMessage(HWND pane, UINT message, LRESULT* result) {
  if (message != WM_PAINT) return FALSE;
  PaintViewWindow(pane);
  *result = 0;
  return TRUE;
}

const ViewModeHandlers kBuiltIn{&HandleGridMessage, &ViewMessageHandler, &HandleBrowseMessage};
ViewModeHandlers g_handlers = kBuiltIn;

}  // namespace

BOOL HandleGridMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*) {
  return FALSE;
}

BOOL ViewMessageHandler(HWND pane, UINT message, WPARAM, LPARAM, LRESULT* result) {
  return PaintMessage(pane, message, result);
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
