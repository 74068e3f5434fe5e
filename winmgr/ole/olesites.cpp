// The sites' calls while the embedding code is not built: no site, no holder, and every call that
// would make or change one answers kOleSitesUnavailable.
#include "winmgr/ole/olesites.h"

OleSite* FindOleSite(ViewObjectEntry* /*object*/, const BYTE* /*record*/) {
  return nullptr;
}

OleSite* MakeOleSite(OleHolder* /*holder*/, ViewObjectEntry* /*object*/, const BYTE* /*record*/) {
  return nullptr;
}

OleHolder* OpenOleHolder(HGLOBAL /*value*/, DWORD /*size*/) {
  return nullptr;
}

OleHolder* NewOleHolder() {
  return nullptr;
}

BOOL DrawOleSite(OleSite* /*site*/, HDC /*dc*/, const RECT& /*rect*/) {
  return FALSE;
}

int InsertOleObject(OleSite* /*site*/, LPCSTR /*className*/) {
  return kOleSitesUnavailable;
}

int InsertOleFromFile(OleSite* /*site*/, LPCSTR /*path*/) {
  return kOleSitesUnavailable;
}

int PasteOleObject(OleSite* /*site*/, UINT /*format*/, BOOL /*asLink*/) {
  return kOleSitesUnavailable;
}

int ReadOleSite(HGLOBAL /*storage*/, DWORD /*size*/, OleSite** site) {
  if (site) *site = nullptr;
  return kOleSitesUnavailable;
}

int WriteOleSite(OleSite* /*site*/, HGLOBAL* storage, DWORD* size) {
  if (storage) *storage = nullptr;
  if (size) *size = 0;
  return kOleSitesUnavailable;
}

int UpdateOleSite(OleSite* /*site*/) {
  return kOleSitesUnavailable;
}

BOOL GetOleSiteExtent(OleSite* /*site*/, SIZE* extent) {
  if (extent) *extent = SIZE{0, 0};
  return FALSE;
}

HRESULT OleSite::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_INVALIDARG;
  if (!IsEqualIID(iid, IID_IUnknown)) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = static_cast<IUnknown*>(this);
  AddRef();
  return S_OK;
}

ULONG OleSite::AddRef() {
  if (owner != nullptr) owner->AddRef();
  return ++count;
}

ULONG OleSite::Release() {
  if (owner != nullptr) owner->Release();
  // A release past the last reference is the caller's fault; the count stays at 0.
  if (count > 0) --count;
  return count;
}

void DeleteOleSite(OleSite* site) {
  delete site;
}

HGLOBAL CommitOleHolder(OleHolder* /*holder*/, DWORD* size) {
  if (size) *size = 0;
  return nullptr;
}

void SetHolderFlag(OleHolder* /*holder*/, WORD /*flag*/) {}

DWORD GetSiteStorageSize(OleSite* /*site*/) {
  return 0;
}

BOOL AppendSiteStorage(OleSite* /*site*/, GrowBuffer* /*buffer*/) {
  return FALSE;
}

int PasteOleSiteFromBuffer(HGLOBAL /*storage*/, DWORD /*size*/, OleSite** site) {
  if (site) *site = nullptr;
  return kOleSitesUnavailable;
}

BOOL OleClipboardIsPicture() {
  return FALSE;
}
