// The compound-document support library the OLE code calls by name: storages on memory and child
// storages, releasing and querying interfaces, task memory, registration in the running object
// table, the file part of a moniker's name and the conversion of pixels to HIMETRIC units.
//
// The dialogs, the verb menu and the drawing of shading and handles come with the code that shows
// them.
#pragma once

#include "ole.h"
#include "storage.h"
#include "user.h"
#include "wintypes.h"

// HIMETRIC units (hundredths of a millimetre) to the inch.
inline constexpr LONG kHimetricPerInch = 2540;

// --- Storages -------------------------------------------------------------------------------------
// Creates the child storage (transacted, read-write, exclusive, replacing one of the same name):
// null on failure.
IStorage* OLESTDCREATECHILDSTORAGE(IStorage* storage, LPCSTR name);
// Opens the child storage in the mode given, transacted and exclusive: null on failure.
IStorage* OLESTDOPENCHILDSTORAGE(IStorage* storage, LPCSTR name, DWORD mode);
// Commits the storage, once more with STGC_OVERWRITE when the medium is full: S_OK or the failure.
HRESULT OLESTDCOMMITSTORAGE(IStorage* storage);
// A compound file created on a global memory block (a new one when null) in the mode given: null on
// failure. With deleteOnRelease the block is freed when the storage goes.
IStorage* OLESTDCREATESTORAGEONHGLOBAL(HGLOBAL block, BOOL deleteOnRelease, DWORD mode);

// --- Data ----------------------------------------------------------------------------------------
// The data object's rendering of the format for the aspect (no target device) into the medium, in any
// of the media a block, stream, storage or picture travels on: the data object's answer.
HRESULT OLESTDGETDATA(IDataObject* data, CLIPFORMAT format, DWORD aspect, STGMEDIUM* medium);
// "Link Source": a stream on memory holding the moniker (its kind and its display name: two 32-bit
// words, then the name's bytes) and then the class id, read from its start. E_INVALIDARG without a
// moniker or class; E_OUTOFMEMORY.
HRESULT OLESTDGETLINKSOURCEDATA(IMoniker* moniker, const CLSID* clsid, STGMEDIUM* medium);
// The "Object Descriptor" block, little-endian: its size, the class id, the aspect, the extent, the
// point, the status, the offsets of the full type name and of the source (0 for none), then both
// texts with their terminators. Null without memory.
inline constexpr DWORD kObjectDescriptorHeaderSize = 52;
HGLOBAL OLESTDGETOBJECTDESCRIPTORDATA(REFCLSID clsid, DWORD aspect, SIZEL extent, POINTL point, DWORD status,
                                      LPCSTR fullUserTypeName, LPCSTR sourceOfCopy);

// --- Interfaces and memory ------------------------------------------------------------------------
// Releases the interface and answers the count left (0 for null): a count other than 0 means that
// someone still holds it.
ULONG OLESTDRELEASE(IUnknown* object);
// The interface of the object with a reference, or null (also for a null object).
LPUNKNOWN OLESTDQUERYINTERFACE(LPUNKNOWN object, REFIID iid);
// Frees task memory and strings that OLE handed out; null does nothing.
void OLESTDFREE(LPVOID block);
void OLESTDFREESTRING(LPSTR text);

// --- Running objects ------------------------------------------------------------------------------
// Registers the object under the moniker in the running object table and keeps the registration's
// number in *cookie (0 when it fails). A number already in *cookie is revoked first.
HRESULT OLESTDREGISTERASRUNNING(LPUNKNOWN object, IMoniker* moniker, DWORD* cookie);
// Revokes the number in *cookie (nothing when 0) and clears it.
void OLESTDREVOKEASRUNNING(DWORD* cookie);
// The number of characters of the moniker's display name that name its file: the whole name of a file
// moniker, the file moniker's of a composite that starts with one, 0 otherwise.
ULONG OLESTDGETLENFILEPREFIXOFMONIKER(IMoniker* moniker);

// --- HIMETRIC --------------------------------------------------------------------------------------
// A width or height in pixels of the device context (the screen's when null) in HIMETRIC units,
// rounded to the nearest.
int XFORMWIDTHINPIXELSTOHIMETRIC(HDC dc, int pixels);
int XFORMHEIGHTINPIXELSTOHIMETRIC(HDC dc, int pixels);
