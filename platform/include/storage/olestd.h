// The compound-document support library's storage helpers, under the names the program calls.
#pragma once

#include "storage.h"

// Creates the child storage (transacted, read-write, exclusive, replacing one of the same name):
// null on failure.
IStorage* OLESTDCREATECHILDSTORAGE(IStorage* storage, LPCSTR name);
// Opens the child storage in the mode given, transacted and exclusive: null on failure.
IStorage* OLESTDOPENCHILDSTORAGE(IStorage* storage, LPCSTR name, DWORD mode);
// Commits the storage, once more with STGC_OVERWRITE when the medium is full: S_OK or the failure.
HRESULT OLESTDCOMMITSTORAGE(IStorage* storage);
// Releases the interface and answers the count left (0 for null).
ULONG OLESTDRELEASE(IUnknown* object);
// A compound file created on a global memory block (a new one when null) in the mode given: null on
// failure. With deleteOnRelease the block is freed when the storage goes.
IStorage* OLESTDCREATESTORAGEONHGLOBAL(HGLOBAL block, BOOL deleteOnRelease, DWORD mode);
