// The library's storage helpers.
#include "platform/components/velqstui/velqstui.h"

// Creates, opens and commits storages, turning a failed create or open into null so that callers
// test only the pointer. Children are transacted: their changes reach the parent through a commit
// on the child, and a transacted parent then needs its own commit.
IStorage* OLESTDCREATECHILDSTORAGE(IStorage* storage, LPCSTR name) {
  if (storage == nullptr) return nullptr;
  IStorage* child = nullptr;
  HRESULT hr = storage->CreateStorage(
      name, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, 0, &child);
  return SUCCEEDED(hr) ? child : nullptr;
}

IStorage* OLESTDOPENCHILDSTORAGE(IStorage* storage, LPCSTR name, DWORD mode) {
  if (storage == nullptr) return nullptr;
  IStorage* child = nullptr;
  HRESULT hr =
      storage->OpenStorage(name, nullptr, mode | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE, nullptr, 0, &child);
  return SUCCEEDED(hr) ? child : nullptr;
}

HRESULT OLESTDCOMMITSTORAGE(IStorage* storage) {
  if (storage == nullptr) return STG_E_INVALIDPOINTER;
  HRESULT hr = storage->Commit(STGC_DEFAULT);
  // A full medium may still take the commit when the old version is written over.
  if (hr == STG_E_MEDIUMFULL) hr = storage->Commit(STGC_OVERWRITE);
  return hr;
}

IStorage* OLESTDCREATESTORAGEONHGLOBAL(HGLOBAL block, BOOL deleteOnRelease, DWORD mode) {
  ILockBytes* medium = nullptr;
  if (FAILED(CreateILockBytesOnHGlobal(block, deleteOnRelease, &medium))) return nullptr;
  IStorage* storage = nullptr;
  HRESULT hr = StgCreateDocfileOnILockBytes(medium, mode, 0, &storage);
  // The compound file keeps its own reference to the byte array, so this one is dropped either
  // way; after a failure that lets the array go.
  medium->Release();
  return SUCCEEDED(hr) ? storage : nullptr;
}
