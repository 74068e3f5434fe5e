/*
 * Keeps one shared table of mode handlers that starts as the built-in set. It is replaced as a
 * whole, and the copy returned by the setter can be passed back to undo a change.
 */
#include "winmgr/views/modehandlers.h"

#include "resource/framework/progress.h"

namespace {

const ViewModeHandlers kBuiltIn{&HandleGridMessage, &ViewMessageHandler, &HandleBrowseMessage};
ViewModeHandlers g_handlers = kBuiltIn;

}  // namespace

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
