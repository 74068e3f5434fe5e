/*
 * Keeps the map from window handles to their objects and switches subclassed windows to a shared
 * procedure that looks the object up for each message. The map refers to the objects without
 * owning them: unsubclassing removes the entry and does not delete the object.
 */
#include "resource/framework/windowobjects.h"

#include <map>

namespace {

std::map<HWND, RWindowObject*>& HandleMap() {
  static std::map<HWND, RWindowObject*> map;
  return map;
}

}  // namespace

BOOL SubclassWindowObject(HWND window, RWindowObject* object) {
  if (window == nullptr || object == nullptr || !::IsWindow(window)) return FALSE;
  // Entered before the procedure is installed, since FrameworkWindowProc answers 0 for a window it
  // cannot find.
  HandleMap()[window] = object;
  object->m_previousProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameworkWindowProc)));
  return TRUE;
}

void UnsubclassWindowObject(HWND window) {
  const auto found = HandleMap().find(window);
  if (found == HandleMap().end()) return;
  if (found->second->m_previousProc != nullptr && ::IsWindow(window))
    ::SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(found->second->m_previousProc));
  HandleMap().erase(found);
}

RWindowObject* FindWindowObject(HWND window) {
  const auto found = HandleMap().find(window);
  return found != HandleMap().end() ? found->second : nullptr;
}

LRESULT CALLBACK FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  RWindowObject* object = FindWindowObject(window);
  if (object == nullptr) return 0;
  WindowMessageRecord record{lParam, wParam, message, window};
  return object->WindowMessage(&record);
}
