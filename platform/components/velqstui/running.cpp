// Registration in the running object table, and the file part of a moniker's name.
#include "platform/components/velqstui/velqstui.h"

// Keeps one running-object-table registration per cookie and measures the file part of a moniker's
// name. Registering revokes the cookie's old number before it checks the object and moniker, so a
// rejected call leaves 0 there and not a stale number.
HRESULT OLESTDREGISTERASRUNNING(LPUNKNOWN object, IMoniker* moniker, DWORD* cookie) {
  if (!cookie) return E_INVALIDARG;
  OLESTDREVOKEASRUNNING(cookie);
  if (!object || !moniker) return E_INVALIDARG;
  IRunningObjectTable* table = nullptr;
  HRESULT hr = GetRunningObjectTable(0, &table);
  if (FAILED(hr)) return hr;
  // This flag makes the table hold a strong reference, which lasts until the registration is
  // revoked.
  hr = table->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, object, moniker, cookie);
  table->Release();
  return hr;
}

void OLESTDREVOKEASRUNNING(DWORD* cookie) {
  if (!cookie || *cookie == 0) return;
  IRunningObjectTable* table = nullptr;
  if (SUCCEEDED(GetRunningObjectTable(0, &table))) {
    table->Revoke(*cookie);
    table->Release();
  }
  *cookie = 0;
}

ULONG OLESTDGETLENFILEPREFIXOFMONIKER(IMoniker* moniker) {
  if (!moniker) return 0;
  DWORD kind = MKSYS_NONE;
  if (FAILED(moniker->IsSystemMoniker(&kind))) return 0;
  if (kind == MKSYS_FILEMONIKER) return static_cast<ULONG>(MonikerDisplayName(moniker).size());
  if (kind != MKSYS_GENERICCOMPOSITE) return 0;
  IMoniker* left = nullptr;
  if (FAILED(moniker->GetLeft(&left))) return 0;
  // Recursion follows the left end of nested composites: file!item!item ends at the file, a
  // leading item at 0.
  const ULONG length = OLESTDGETLENFILEPREFIXOFMONIKER(left);
  left->Release();
  return length;
}
