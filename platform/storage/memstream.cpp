// Streams over global memory blocks.
#include <algorithm>
#include <cstring>
#include <new>

#include "kernel/memory.h"
#include "storage_private.h"

using namespace velq_stg;

namespace {

// The block is shared by a stream and its clones; each keeps its own position.
struct SharedBlock {
  // Freed, if it was set to delete on release, when the last stream sharing it goes.
  GlobalBlock block;
};

// An IStream whose reads and writes go straight to the shared block at this stream's own position.
// A write or resize through one clone is therefore seen by the others at once.
class MemoryStream final : public Unknown<IStream> {
 public:
  MemoryStream(std::shared_ptr<SharedBlock> shared, std::uint64_t position)
      : shared_(std::move(shared)), position_(position) {}
  // Asks the block each time, because growing it can replace the handle.
  HGLOBAL Handle() const { return shared_->block.handle; }

  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    ULONG got = 0;
    HRESULT hr = shared_->block.ReadAt(position_, buffer, count, &got);
    // Advances by what was really read, also when the caller passed no count. At or past the end
    // that is 0 bytes with S_OK.
    position_ += got;
    if (read != nullptr) *read = got;
    return hr;
  }
  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
    ULONG put = 0;
    HRESULT hr = shared_->block.WriteAt(position_, buffer, count, &put);
    position_ += put;
    if (written != nullptr) *written = put;
    return hr;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    std::int64_t base = origin == STREAM_SEEK_SET   ? 0
                        : origin == STREAM_SEEK_CUR ? static_cast<std::int64_t>(position_)
                        : origin == STREAM_SEEK_END ? static_cast<std::int64_t>(shared_->block.size)
                                                    : -1;
    // An unknown origin gives base -1 and is refused here. With a size of 100, STREAM_SEEK_END and
    // a move of -10 give position 90. A target past the end is allowed: reads there return
    // nothing, and a write first fills the gap with zeros.
    if (base < 0) return STG_E_INVALIDFUNCTION;
    std::int64_t target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::uint64_t>(target);
    if (position != nullptr) position->QuadPart = position_;
    return S_OK;
  }
  // No position changes, neither this stream's nor a clone's, so after shrinking one may lie past
  // the end.
  HRESULT SetSize(ULARGE_INTEGER size) override { return shared_->block.Resize(size.QuadPart); }
  HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                 ULARGE_INTEGER* written) override;
  // Writes reach the block directly, so there is nothing to commit, and Revert undoes nothing.
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    // The name stays null whatever the flags ask for, so the caller has none to free.
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = shared_->block.size;
    stat->grfMode = STGM_READWRITE;
    return S_OK;
  }
  // The copy starts at this stream's current position, and the two move independently from then
  // on.
  HRESULT Clone(IStream** copy) override {
    if (copy == nullptr) return STG_E_INVALIDPOINTER;
    *copy = new (std::nothrow) MemoryStream(shared_, position_);
    return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  std::shared_ptr<SharedBlock> shared_;
  std::uint64_t position_;
};

HRESULT MemoryStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                             ULARGE_INTEGER* written) {
  return velq_stg::CopyStreamBytes(this, target, count, read, written);
}

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream) {
  if (stream == nullptr) return E_INVALIDARG;
  *stream = nullptr;
  auto shared = std::make_shared<SharedBlock>();
  if (HRESULT hr = shared->block.Init(block, deleteOnRelease); FAILED(hr)) {
    // Clearing the handle keeps the block's destructor from freeing memory that still belongs to
    // the caller after a failure.
    shared->block.handle = nullptr;
    return hr;
  }
  *stream = new (std::nothrow) MemoryStream(std::move(shared), 0);
  return *stream != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block) {
  if (block == nullptr) return E_INVALIDARG;
  *block = nullptr;
  // Only streams made by this file's class pass; a null stream or another implementation gives
  // E_INVALIDARG. The handle returned stays the block's own, and a later write that grows it may
  // make it stale.
  auto* memory = dynamic_cast<MemoryStream*>(stream);
  if (memory == nullptr) return E_INVALIDARG;
  *block = memory->Handle();
  return S_OK;
}
