// Releasing and querying interfaces, and freeing what OLE handed out.
#include "platform/components/velqstui/velqstui.h"

// Wraps release, interface queries and task-memory frees so that null is accepted throughout; a
// failed query becomes null, while a successful one carries a reference the caller must release.
ULONG OLESTDRELEASE(IUnknown* object) {
  return object != nullptr ? object->Release() : 0;
}

LPUNKNOWN OLESTDQUERYINTERFACE(LPUNKNOWN object, REFIID iid) {
  if (object == nullptr) return nullptr;
  void* answer = nullptr;
  if (FAILED(object->QueryInterface(iid, &answer))) return nullptr;
  return static_cast<LPUNKNOWN>(answer);
}

void OLESTDFREE(LPVOID block) {
  if (block != nullptr) CoTaskMemFree(block);
}

void OLESTDFREESTRING(LPSTR text) {
  OLESTDFREE(text);
}
