/*
 * Passes object calls through one shared table of optional function pointers, each tested for null
 * on every call.
 */
#include "datamgr/documents/viewobjectcalls.h"

namespace {
ViewObjectCalls g_calls;
}

void SetViewObjectCalls(const ViewObjectCalls* calls) {
  // Replaces the whole table, so a null member drops the function set earlier.
  g_calls = calls ? *calls : ViewObjectCalls{};
}

void SelectObjectPanelOrigin(const ObjectPlacement* placement) {
  if (g_calls.selectPanelOrigin) g_calls.selectPanelOrigin(placement);
}

LRESULT CallObjectInViewDC(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (g_calls.callInViewDC) return g_calls.callInViewDC(object, message, flags, parameter);
  return SendObjectMessage(object, message, flags, parameter);
}
