/*
 * Stores a global memory block in an OLE storage as one stream, a 4-byte length followed by the
 * bytes, and reads it back. Writing removes the old stream before making the new one, and tries to
 * remove that again on a failure. Reading answers a new block that the caller must free, or null.
 */
#include "winmgr/views/drawingstream.h"

#include "kernel.h"

namespace {

constexpr ULONG kLengthBytes = 4;

// Releases the stream when it goes.
class HeldStream {
 public:
  HeldStream() = default;
  ~HeldStream() {
    if (stream_) stream_->Release();
  }
  HeldStream(const HeldStream&) = delete;
  HeldStream& operator=(const HeldStream&) = delete;
  IStream** out() { return &stream_; }
  IStream* operator->() const { return stream_; }

 private:
  IStream* stream_ = nullptr;
};

bool Gone(HRESULT result) {
  return SUCCEEDED(result) || result == STG_E_FILENOTFOUND || result == STG_E_INVALIDNAME;
}

}  // namespace

HGLOBAL ReadDrawingStream(IStorage* storage) {
  if (!storage) return nullptr;
  HeldStream stream;
  if (FAILED(storage->OpenStream(kDrawingStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                 stream.out())))
    return nullptr;
  STATSTG stat{};
  BYTE head[kLengthBytes];
  ULONG read = 0;
  // Read can succeed with fewer bytes than asked, so the count is compared too.
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(stream->Read(head, kLengthBytes, &read)) ||
      read != kLengthBytes)
    return nullptr;
  const DWORD length = ReadLE32(head);
  // The size is tested against 4 before the subtraction, which keeps the limit from going below
  // zero. A stream of 104 bytes allows a length up to 100, and zero is refused.
  if (length == 0 || stat.cbSize.QuadPart < kLengthBytes || length > stat.cbSize.QuadPart - kLengthBytes)
    return nullptr;
  LPVOID bytes = nullptr;
  HGLOBAL block = GlobalAllocLocked(GMEM_MOVEABLE | GMEM_ZEROINIT, length, &bytes);
  if (!block) return nullptr;
  const bool whole = bytes && SUCCEEDED(stream->Read(bytes, length, &read)) && read == length;
  GlobalUnlock(block);
  if (!whole) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

HRESULT WriteDrawingStream(HGLOBAL block, IStorage* storage) {
  if (!storage) return STG_E_INVALIDPOINTER;
  const HRESULT removed = storage->DestroyElement(kDrawingStreamName);
  if (!Gone(removed)) return removed;
  if (!block) return S_OK;
  HRESULT result = S_OK;
  {
    // The inner scope releases the stream before DestroyElement runs on a failed result.
    HeldStream stream;
    result = storage->CreateStream(kDrawingStreamName, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0,
                                   0, stream.out());
    if (SUCCEEDED(result)) {
      // GlobalSize can exceed the size first asked for, since the heap may round up; the length
      // stored is the block's real size.
      const auto size = static_cast<DWORD>(GlobalSize(block));
      BYTE head[kLengthBytes];
      WriteLE32(head, size);
      ULONG written = 0;
      result = stream->Write(head, kLengthBytes, &written);
      if (SUCCEEDED(result) && written != kLengthBytes) result = STG_E_WRITEFAULT;
      const void* bytes = SUCCEEDED(result) ? GlobalLock(block) : nullptr;
      if (SUCCEEDED(result) && !bytes) result = STG_E_INSUFFICIENTMEMORY;
      if (bytes) {
        result = stream->Write(bytes, size, &written);
        if (SUCCEEDED(result) && written != size) result = STG_E_WRITEFAULT;
        GlobalUnlock(block);
      }
    }
  }
  if (FAILED(result)) storage->DestroyElement(kDrawingStreamName);
  return result;
}
