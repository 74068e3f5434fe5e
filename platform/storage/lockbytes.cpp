// The media under compound files: an open file of the kernel, and a global memory block.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "kernel/file.h"
#include "kernel/memory.h"
#include "storage_private.h"

namespace velq_stg {

HRESULT ResultFromDosError(UINT error, HRESULT otherwise) {
  switch (error) {
    case kDosFileNotFound:
      return STG_E_FILENOTFOUND;
    case kDosPathNotFound:
    case kDosInvalidDrive:
      return STG_E_PATHNOTFOUND;
    case kDosTooManyOpenFiles:
      return STG_E_TOOMANYOPENFILES;
    case kDosAccessDenied:
      return STG_E_ACCESSDENIED;
    case kDosOutOfMemory:
      return STG_E_INSUFFICIENTMEMORY;
    case kDosSharingViolation:
      return STG_E_SHAREVIOLATION;
    case kDosLockViolation:
      return STG_E_LOCKVIOLATION;
    case kDosDiskFull:
      return STG_E_MEDIUMFULL;
    case kDosFileExists:
      return STG_E_FILEALREADYEXISTS;
    default:
      return otherwise;
  }
}

namespace {

void StatLockBytes(std::uint64_t size, const std::string& name, DWORD flags, STATSTG* stat) {
  std::memset(stat, 0, sizeof *stat);
  stat->type = STGTY_LOCKBYTES;
  stat->cbSize.QuadPart = size;
  if (!(flags & STATFLAG_NONAME) && !name.empty()) {
    stat->pwcsName = static_cast<LPSTR>(CoTaskMemAlloc(static_cast<ULONG>(name.size() + 1)));
    if (stat->pwcsName != nullptr) std::memcpy(stat->pwcsName, name.c_str(), name.size() + 1);
  }
}

// A window's memory starts on a page. The system copies a file's cached pages into it, and on some
// processors that copy runs ten times slower when the destination lies 1 to 31 bytes further into its
// page than the file's bytes lie in theirs: as a large block of the C library's heap (16 bytes past a
// page) does for a read from a sector at a page's start. The window is read from sector boundaries.
constexpr std::align_val_t kWindowMemoryAlign{4096};

struct WindowMemoryDelete {
  void operator()(BYTE* bytes) const { ::operator delete[](bytes, kWindowMemoryAlign); }
};
using WindowMemory = std::unique_ptr<BYTE[], WindowMemoryDelete>;

WindowMemory NewWindowMemory(std::uint64_t bytes) {
  return WindowMemory(static_cast<BYTE*>(::operator new[](bytes, kWindowMemoryAlign, std::nothrow)));
}

// The window's memory of the last file medium gone on this thread, kept for the next one: opening
// a compound file would otherwise cost one large allocation more.
thread_local WindowMemory t_spareWindow;

class FileLockBytes final : public Unknown<ILockBytes> {
 public:
  FileLockBytes(HFILE file, std::string name, bool deleteOnRelease, bool fixedContent,
                std::optional<std::uint64_t> size)
      : file_(file), name_(std::move(name)), deleteOnRelease_(deleteOnRelease), fixedContent_(fixedContent) {
    if (size.has_value()) {
      size_ = *size;
    } else if (DosGetFileSize(file_, &size_) != kDosOk) {
      size_ = 0;
    }
  }
  const std::string& Name() const { return name_; }

  ~FileLockBytes() override {
    if (t_spareWindow == nullptr && windowRoom_ == kWindowBytes) t_spareWindow = std::move(window_);
    _lclose(file_);
    if (deleteOnRelease_) DosDelete(name_.c_str());
  }
  HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read) override {
    if (read != nullptr) *read = 0;
    if (offset.QuadPart >= size_) return S_OK;
    count = static_cast<ULONG>(std::min<std::uint64_t>(count, size_ - offset.QuadPart));
    if (FromWindow(offset.QuadPart, count)) {
      std::memcpy(buffer, window_.get() + (offset.QuadPart - windowStart_), count);
      if (read != nullptr) *read = count;
      return S_OK;
    }
    const ULONG held = HeldFrom(offset.QuadPart, count);
    if (held > 0) std::memcpy(buffer, window_.get() + (offset.QuadPart - windowStart_), held);
    const std::uint64_t rest = offset.QuadPart + held;
    // Reads name their offset, so that only writes need the handle's position.
    if (rest > kLargestOffset) return STG_E_SEEKERROR;
    const LONG got = DosReadAt(file_, static_cast<DWORD>(rest), static_cast<BYTE*>(buffer) + held,
                               static_cast<LONG>(std::min(count - held, kLargestRead)));
    if (got < 0) return ResultFromDosError(GetLastDosError(), STG_E_READFAULT);
    if (read != nullptr) *read = held + static_cast<ULONG>(got);
    return S_OK;
  }
  HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count, ULONG* written) override {
    if (written != nullptr) *written = 0;
    if (count == 0) return S_OK;
    DropWindow();
    if (!Seek(offset.QuadPart)) return STG_E_SEEKERROR;
    LONG put = _hwrite(file_, buffer, static_cast<LONG>(count));
    if (put < 0) {
      position_ = kUnknownPosition;
      return ResultFromDosError(GetLastDosError(), STG_E_WRITEFAULT);
    }
    position_ = offset.QuadPart + static_cast<ULONG>(put);
    if (written != nullptr) *written = static_cast<ULONG>(put);
    size_ = std::max<std::uint64_t>(size_, offset.QuadPart + static_cast<ULONG>(put));
    return static_cast<ULONG>(put) == count ? S_OK : STG_E_MEDIUMFULL;
  }
  HRESULT Flush() override {
    UINT error = DosCommit(file_);
    return error == kDosOk ? S_OK : ResultFromDosError(error, STG_E_WRITEFAULT);
  }
  HRESULT SetSize(ULARGE_INTEGER size) override {
    DropWindow();
    if (!Seek(size.QuadPart)) return STG_E_SEEKERROR;
    if (_lwrite(file_, nullptr, 0) == static_cast<UINT>(HFILE_ERROR)) {
      position_ = kUnknownPosition;
      return ResultFromDosError(GetLastDosError(), STG_E_WRITEFAULT);
    }
    size_ = size.QuadPart;
    return S_OK;
  }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT Stat(STATSTG* stat, DWORD flags) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    StatLockBytes(size_, name_, flags, stat);
    return S_OK;
  }
  // The count bytes from offset where the window, the file's whole image, holds them, or null. They
  // stay there, unchanged, as long as this medium.
  const BYTE* HeldInPlace(std::uint64_t offset, std::uint64_t count) {
    if (!fixedContent_ || window_ == nullptr || windowRoom_ < size_ || offset < windowStart_ ||
        offset - windowStart_ > windowBytes_ || count > windowBytes_ - (offset - windowStart_)) {
      return nullptr;
    }
    pinned_ = true;
    return window_.get() + (offset - windowStart_);
  }

 private:
  // A file that cannot change while it is open (read here, written by no one else) keeps a window
  // of its bytes: a compound file's header, sector tables and directory are read in many small
  // pieces, mostly next to each other, and each would be a call of the system. A small file's window
  // is its whole image, read in one call at the first read, whose streams' bytes are then used where
  // they lie (HeldInPlace). A larger file's small read outside the window moves it there (from the
  // start of the read's sector); a large one takes what the window holds of its start and reads the
  // rest straight into the caller's buffer, so that a stream's bytes are read once, into the place
  // they are wanted. Once bytes were handed out in place the window stays where it is.
  bool FromWindow(std::uint64_t offset, ULONG count) {
    if (!fixedContent_) return false;
    if (window_ != nullptr && offset >= windowStart_ && offset - windowStart_ + count <= windowBytes_)
      return true;
    if (count > kWindowBytes / 2 || pinned_) return false;
    if (window_ == nullptr && !MakeWindow()) return false;
    const std::uint64_t start = windowRoom_ >= size_ ? 0 : offset & ~std::uint64_t{kWindowAlign - 1};
    const auto want = static_cast<LONG>(std::min<std::uint64_t>(windowRoom_, size_ - start));
    windowBytes_ = 0;
    if (start > kLargestOffset) return false;
    const LONG got = DosReadAt(file_, static_cast<DWORD>(start), window_.get(), want);
    if (got != want) return false;
    windowStart_ = start;
    windowBytes_ = static_cast<std::uint64_t>(got);
    return offset - windowStart_ + count <= windowBytes_;
  }
  // The window's memory: a small file's whole image (read in one call, its streams' bytes then
  // used where they lie), else the spare of the last medium or a new one of the usual size.
  bool MakeWindow() {
    if (size_ > kWindowBytes && size_ <= kWholeImageBytes) {
      window_ = NewWindowMemory(size_);
      windowRoom_ = size_;
      if (window_ != nullptr) return true;
    }
    window_ = std::move(t_spareWindow);
    if (window_ == nullptr) window_ = NewWindowMemory(kWindowBytes);
    windowRoom_ = kWindowBytes;
    return window_ != nullptr;
  }
  // How many of count bytes from offset the window holds in a run from offset itself (fewer than
  // count when it is here: the read goes past the window's end).
  ULONG HeldFrom(std::uint64_t offset, ULONG count) const {
    if (window_ == nullptr || offset < windowStart_ || offset - windowStart_ >= windowBytes_) return 0;
    return static_cast<ULONG>(std::min<std::uint64_t>(count, windowBytes_ - (offset - windowStart_)));
  }
  // A write through the medium (which a read-only handle refuses) ends reading from memory.
  void DropWindow() {
    fixedContent_ = false;
    if (!pinned_) window_.reset();
    windowBytes_ = 0;
  }

  // The handle is this medium's alone, so the file position its last write left is known: a write
  // that follows the last one needs no seek.
  bool Seek(std::uint64_t offset) {
    if (offset == position_) return true;
    if (offset > kLargestOffset || _llseek(file_, static_cast<LONG>(offset), FILE_BEGIN) < 0) {
      position_ = kUnknownPosition;
      return false;
    }
    position_ = offset;
    return true;
  }

  static constexpr std::uint64_t kUnknownPosition = ~std::uint64_t{0};
  static constexpr ULONG kWindowBytes = 16384;
  static constexpr std::uint64_t kWholeImageBytes = std::uint64_t{256} << 10;
  static constexpr std::uint64_t kWindowAlign = 512;
  static constexpr std::uint64_t kLargestOffset = 0x7FFFFFFF;
  static constexpr ULONG kLargestRead = 0x7FFFFFFF;

  HFILE file_;
  std::string name_;
  bool deleteOnRelease_;
  bool fixedContent_;
  WindowMemory window_;
  std::uint64_t windowRoom_ = 0;
  bool pinned_ = false;  // bytes of the window were handed out
  std::uint64_t windowStart_ = 0;
  std::uint64_t windowBytes_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = kUnknownPosition;
};

class MemoryLockBytes final : public Unknown<ILockBytes> {
 public:
  GlobalBlock block;

  HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read) override {
    return block.ReadAt(offset.QuadPart, buffer, count, read);
  }
  HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count, ULONG* written) override {
    return block.WriteAt(offset.QuadPart, buffer, count, written);
  }
  HRESULT Flush() override { return S_OK; }
  HRESULT SetSize(ULARGE_INTEGER size) override { return block.Resize(size.QuadPart); }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT Stat(STATSTG* stat, DWORD flags) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    StatLockBytes(block.size, "", flags, stat);
    return S_OK;
  }
};

}  // namespace

HRESULT GlobalBlock::Init(HGLOBAL given, BOOL freeOnRelease) {
  deleteOnRelease = freeOnRelease != FALSE;
  if (given != nullptr) {
    if (GlobalFlags(given) & GMEM_INVALID_HANDLE) return E_INVALIDARG;
    handle = given;
    size = GlobalSize(given);
    return S_OK;
  }
  handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, 0);
  return handle != nullptr ? S_OK : E_OUTOFMEMORY;
}

GlobalBlock::~GlobalBlock() {
  if (deleteOnRelease && handle != nullptr) GlobalFree(handle);
}

HRESULT GlobalBlock::ReadAt(std::uint64_t offset, void* buffer, ULONG count, ULONG* read) const {
  if (read != nullptr) *read = 0;
  if (offset >= size || count == 0) return S_OK;
  ULONG n = static_cast<ULONG>(std::min<std::uint64_t>(count, size - offset));
  auto* data = static_cast<const BYTE*>(GlobalLock(handle));
  if (data == nullptr) return STG_E_READFAULT;
  std::memcpy(buffer, data + offset, n);
  GlobalUnlock(handle);
  if (read != nullptr) *read = n;
  return S_OK;
}

HRESULT GlobalBlock::Resize(std::uint64_t newSize) {
  if (newSize > 0xFFFFFFFFu) return STG_E_MEDIUMFULL;
  std::uint64_t capacity = GlobalSize(handle);
  if (newSize > capacity) {
    // Growing by half again keeps a long run of appends linear.
    std::uint64_t want = std::min<std::uint64_t>(std::max(newSize, capacity + capacity / 2), 0xFFFFFFFFu);
    HGLOBAL moved = GlobalReAlloc(handle, static_cast<DWORD>(want), GMEM_MOVEABLE);
    if (moved == nullptr && want > newSize)
      moved = GlobalReAlloc(handle, static_cast<DWORD>(newSize), GMEM_MOVEABLE);
    if (moved == nullptr) return STG_E_MEDIUMFULL;
    handle = moved;
  }
  size = newSize;
  return S_OK;
}

HRESULT GlobalBlock::WriteAt(std::uint64_t offset, const void* buffer, ULONG count, ULONG* written) {
  if (written != nullptr) *written = 0;
  if (count == 0) return S_OK;
  if (offset + count > size) {
    std::uint64_t old = size;
    if (HRESULT hr = Resize(offset + count); FAILED(hr)) return hr;
    if (offset > old) {
      auto* data = static_cast<BYTE*>(GlobalLock(handle));
      if (data == nullptr) return STG_E_WRITEFAULT;
      std::memset(data + old, 0, offset - old);
      GlobalUnlock(handle);
    }
  }
  auto* data = static_cast<BYTE*>(GlobalLock(handle));
  if (data == nullptr) return STG_E_WRITEFAULT;
  std::memcpy(data + offset, buffer, count);
  GlobalUnlock(handle);
  if (written != nullptr) *written = count;
  return S_OK;
}

HRESULT CreateFileLockBytes(HFILE file, const std::string& name, bool deleteOnRelease, bool fixedContent,
                            ILockBytes** medium, std::optional<std::uint64_t> size) {
  *medium = new FileLockBytes(file, name, deleteOnRelease, fixedContent, size);
  return S_OK;
}

const BYTE* MediumBytesInPlace(ILockBytes* medium, std::uint64_t offset, std::uint64_t count) {
  auto* file = dynamic_cast<FileLockBytes*>(medium);
  return file != nullptr ? file->HeldInPlace(offset, count) : nullptr;
}

std::string FileLockBytesName(ILockBytes* medium) {
  auto* file = dynamic_cast<FileLockBytes*>(medium);
  return file != nullptr ? file->Name() : std::string();
}

bool IsUnsharedScratchMemory(ILockBytes* medium, ULONG ours) {
  auto* memory = dynamic_cast<MemoryLockBytes*>(medium);
  return memory != nullptr && memory->block.deleteOnRelease && memory->References() == ours;
}

}  // namespace velq_stg

using namespace velq_stg;

HRESULT CreateILockBytesOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, ILockBytes** medium) {
  if (medium == nullptr) return E_INVALIDARG;
  *medium = nullptr;
  auto* bytes = new (std::nothrow) MemoryLockBytes();
  if (bytes == nullptr) return E_OUTOFMEMORY;
  if (HRESULT hr = bytes->block.Init(block, deleteOnRelease); FAILED(hr)) {
    bytes->block.handle = nullptr;
    bytes->Release();
    return hr;
  }
  *medium = bytes;
  return S_OK;
}

HRESULT GetHGlobalFromILockBytes(ILockBytes* medium, HGLOBAL* block) {
  if (block == nullptr) return E_INVALIDARG;
  *block = nullptr;
  auto* memory = dynamic_cast<MemoryLockBytes*>(medium);
  if (memory == nullptr) return E_INVALIDARG;
  *block = memory->block.handle;
  return S_OK;
}
