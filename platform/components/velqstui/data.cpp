// The data formats the library renders for the OLE code: one format read from a data object, the link
// source of a moniker and the object descriptor.
#include <cstring>
#include <string>

#include "kernel.h"
#include "platform/components/velqstui/velqstui.h"

namespace {

// Writes the low byte first whatever the machine's own order, and needs no alignment of the
// address: 0x0120 goes out as 20 01 00 00.
void PutLE32(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

// Fills 16 bytes: the three numeric fields go low byte first, while Data4 is already a byte array
// and keeps its order.
void PutClassId(BYTE* at, REFCLSID clsid) {
  PutLE32(at, clsid.Data1);
  at[4] = static_cast<BYTE>(clsid.Data2);
  at[5] = static_cast<BYTE>(clsid.Data2 >> 8);
  at[6] = static_cast<BYTE>(clsid.Data3);
  at[7] = static_cast<BYTE>(clsid.Data3 >> 8);
  std::memcpy(at + 8, clsid.Data4, 8);
}

// A stream may report success after taking fewer bytes than asked. That becomes a failure here, so
// a caller testing only the HRESULT doesn't go on after a short write.
HRESULT WriteAll(IStream* stream, const void* bytes, ULONG count) {
  ULONG written = 0;
  const HRESULT hr = stream->Write(bytes, count, &written);
  return SUCCEEDED(hr) && written != count ? STG_E_MEDIUMFULL : hr;
}

}  // namespace

HRESULT OLESTDGETDATA(IDataObject* data, CLIPFORMAT format, DWORD aspect, STGMEDIUM* medium) {
  if (!medium) return E_INVALIDARG;
  *medium = STGMEDIUM{TYMED_NULL, nullptr, nullptr};
  // Checked after the medium is emptied, so that on this failure the caller still holds a medium
  // it can release.
  if (!data) return E_INVALIDARG;
  // Offers four kinds of storage at once and leaves the choice to the data object, so the caller
  // has to look at the medium's tymed before using it.
  const FORMATETC wanted{format, nullptr, aspect, -1,
                         TYMED_HGLOBAL | TYMED_ISTREAM | TYMED_ISTORAGE | TYMED_MFPICT};
  return data->GetData(&wanted, medium);
}

HRESULT OLESTDGETLINKSOURCEDATA(IMoniker* moniker, const CLSID* clsid, STGMEDIUM* medium) {
  if (!medium) return E_INVALIDARG;
  *medium = STGMEDIUM{TYMED_NULL, nullptr, nullptr};
  if (!moniker || !clsid) return E_INVALIDARG;
  DWORD kind = MKSYS_NONE;
  // A moniker of no system kind answers S_FALSE, which is not a failure, so it goes on with its
  // kind.
  if (FAILED(moniker->IsSystemMoniker(&kind))) return E_INVALIDARG;
  const std::string name = MonikerDisplayName(moniker);
  IStream* stream = nullptr;
  // TRUE ties the memory to the stream: the last Release frees both, here on failure or later
  // through the medium.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return E_OUTOFMEMORY;
  BYTE head[8];
  PutLE32(head, kind);
  // The length leaves out a NUL, and none is written. A name of 5 characters makes 8 + 5 + 16 = 29
  // bytes with the class id.
  PutLE32(head + 4, static_cast<DWORD>(name.size()));
  HRESULT hr = WriteAll(stream, head, sizeof head);
  if (SUCCEEDED(hr)) hr = WriteAll(stream, name.data(), static_cast<ULONG>(name.size()));
  if (SUCCEEDED(hr)) hr = WriteClassStm(stream, *clsid);
  LARGE_INTEGER start{0};
  // The writes leave the position at the end; without this a reader would start there and find
  // nothing.
  if (SUCCEEDED(hr)) hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
  if (FAILED(hr)) {
    stream->Release();
    return hr;
  }
  *medium = STGMEDIUM{TYMED_ISTREAM, stream, nullptr};
  return S_OK;
}

HGLOBAL OLESTDGETOBJECTDESCRIPTORDATA(REFCLSID clsid, DWORD aspect, SIZEL extent, POINTL point, DWORD status,
                                      LPCSTR fullUserTypeName, LPCSTR sourceOfCopy) {
  // The count includes the NUL, so an empty string takes 1 byte and only a null one takes 0.
  const DWORD typeBytes = fullUserTypeName ? static_cast<DWORD>(std::strlen(fullUserTypeName) + 1) : 0;
  const DWORD sourceBytes = sourceOfCopy ? static_cast<DWORD>(std::strlen(sourceOfCopy) + 1) : 0;
  const DWORD size = kObjectDescriptorHeaderSize + typeBytes + sourceBytes;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* bytes = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  PutLE32(bytes, size);
  PutClassId(bytes + 4, clsid);
  PutLE32(bytes + 20, aspect);
  PutLE32(bytes + 24, static_cast<DWORD>(extent.cx));
  PutLE32(bytes + 28, static_cast<DWORD>(extent.cy));
  PutLE32(bytes + 32, static_cast<DWORD>(point.x));
  PutLE32(bytes + 36, static_cast<DWORD>(point.y));
  PutLE32(bytes + 40, status);
  // Offsets count from the block's start, and 0 marks an absent string. With a type name of "Abc"
  // (4 bytes) the source string starts 4 bytes past the header; with none, right at its end.
  PutLE32(bytes + 44, typeBytes ? kObjectDescriptorHeaderSize : 0);
  PutLE32(bytes + 48, sourceBytes ? kObjectDescriptorHeaderSize + typeBytes : 0);
  if (typeBytes) std::memcpy(bytes + kObjectDescriptorHeaderSize, fullUserTypeName, typeBytes);
  if (sourceBytes) std::memcpy(bytes + kObjectDescriptorHeaderSize + typeBytes, sourceOfCopy, sourceBytes);
  GlobalUnlock(block);
  return block;
}
