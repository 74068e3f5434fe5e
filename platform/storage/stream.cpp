// The streams of a storage.
#include <algorithm>
#include <cstring>
#include <new>

#include "storage_private.h"

namespace velq_stg {
namespace {

// Implements IStream over one element of a storage, together with a copy loop between any two
// streams and an entry point that hands out bytes without copying them. Each stream object has its
// own position, while the element and the access mode sit in a StreamState that clones share, so
// what one writes the others read. Calls that use the element first ask that state whether it is
// still alive, and answer STG_E_REVERTED once it is not. Writes and size changes go straight into
// the element's content and then touch the parent.
class ElementStream final : public Unknown<IStream> {
 public:
  ElementStream(std::shared_ptr<StreamState> state, std::uint64_t position)
      : state_(std::move(state)), position_(position) {}
  ~ElementStream() override {
    if (held_ != nullptr) held_->Release();
  }
  ElementStream(const ElementStream&) = delete;
  ElementStream& operator=(const ElementStream&) = delete;

  // The bytes from the position to the end where the medium already holds them in memory (a run of
  // sectors still in the file); the medium is then kept while this stream is open.
  HRESULT BytesInPlace(const BYTE** bytes, ULONG* count) {
    *bytes = nullptr;
    *count = 0;
    if (!state_->Alive()) return STG_E_REVERTED;
    // The low two bits of the mode hold the access and the rest sharing and other flags:
    // STGM_READWRITE | STGM_SHARE_EXCLUSIVE is 0x12, and masked with 3 it gives 2, STGM_READWRITE.
    if ((state_->mode & 3) == STGM_WRITE) return STG_E_ACCESSDENIED;
    Content& c = *state_->element->content;
    // S_FALSE means "use Read instead", not a failure. It also covers a position at or past the
    // end, which keeps the subtraction from wrapping, and a rest too long for the ULONG count.
    if (c.source == nullptr || c.mini || position_ >= c.size || c.size - position_ > 0xFFFFFFFFu)
      return S_FALSE;
    if (HRESULT hr = c.Check(); FAILED(hr)) return hr;
    if (!c.consecutive) return S_FALSE;
    ILockBytes* medium = c.source->medium;
    const std::uint64_t n = c.size - position_;
    // One offset from the first sector reaches the position only because the sectors were found
    // consecutive above.
    const BYTE* held = MediumBytesInPlace(medium, c.source->SectorOffset(c.start) + position_, n);
    if (held == nullptr) return S_FALSE;
    // One reference is taken however often this is called, matching the single Release in the
    // destructor.
    if (held_ == nullptr) {
      medium->AddRef();
      held_ = medium;
    }
    *bytes = held;
    *count = static_cast<ULONG>(n);
    return S_OK;
  }

  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    if (read != nullptr) *read = 0;
    if (!state_->Alive()) return STG_E_REVERTED;
    if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
    if ((state_->mode & 3) == STGM_WRITE) return STG_E_ACCESSDENIED;
    ULONG got = 0;
    HRESULT hr = state_->element->content->ReadAt(position_, buffer, count, &got);
    // The position moves by what was really read, so a short read leaves it just after the last
    // byte delivered.
    position_ += got;
    if (read != nullptr) *read = got;
    return hr;
  }

  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
    if (written != nullptr) *written = 0;
    if (!state_->Alive()) return STG_E_REVERTED;
    if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
    if ((state_->mode & 3) == STGM_READ) return STG_E_ACCESSDENIED;
    // An empty write returns before the content is made writable or the parent touched, so it
    // changes nothing.
    if (count == 0) return S_OK;
    if (position_ + count > kMaxStreamBytes) return STG_E_MEDIUMFULL;
    try {
      Content* c = nullptr;
      if (HRESULT hr = WritableContent(*state_->element, &c); FAILED(hr)) return hr;
      std::uint64_t end = position_ + count;
      if (end > c->bytes.size()) {
        // Doubling the capacity keeps a run of small appends from reallocating each time: with a
        // capacity of 1000, an end of 1001 reserves 2000.
        if (end > c->bytes.capacity())
          c->bytes.reserve(std::max<std::uint64_t>(end, c->bytes.capacity() * 2));
        c->bytes.resize(end);
      }
      std::memcpy(c->bytes.data() + position_, buffer, count);
      // Overwriting in the middle must not shorten the stream: with size 100, 20 bytes written at
      // 10 end at 30 and the size stays 100.
      c->size = std::max<std::uint64_t>(c->size, end);
    } catch (const std::bad_alloc&) {
      return STG_E_INSUFFICIENTMEMORY;
    }
    position_ += count;
    state_->parent->Touch();
    if (written != nullptr) *written = count;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    if (!state_->Alive()) return STG_E_REVERTED;
    // An unknown origin becomes -1 and is refused below. With size 100, STREAM_SEEK_END and -10
    // give 90, while -101 gives -1 and leaves the position as it was. A target past the end is
    // accepted.
    std::int64_t base = origin == STREAM_SEEK_SET   ? 0
                        : origin == STREAM_SEEK_CUR ? static_cast<std::int64_t>(position_)
                        : origin == STREAM_SEEK_END
                            ? static_cast<std::int64_t>(state_->element->content->size)
                            : -1;
    if (base < 0) return STG_E_INVALIDFUNCTION;
    std::int64_t target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::uint64_t>(target);
    if (position != nullptr) position->QuadPart = position_;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER size) override {
    if (!state_->Alive()) return STG_E_REVERTED;
    if ((state_->mode & 3) == STGM_READ) return STG_E_ACCESSDENIED;
    if (size.QuadPart > kMaxStreamBytes) return STG_E_MEDIUMFULL;
    try {
      Content* c = nullptr;
      if (HRESULT hr = WritableContent(*state_->element, &c); FAILED(hr)) return hr;
      // The position is not adjusted, so after shrinking it may lie past the new end.
      c->bytes.resize(size.QuadPart);
      c->size = size.QuadPart;
    } catch (const std::bad_alloc&) {
      return STG_E_INSUFFICIENTMEMORY;
    }
    state_->parent->Touch();
    return S_OK;
  }

  HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                 ULARGE_INTEGER* written) override {
    if (!state_->Alive()) return STG_E_REVERTED;
    return CopyStreamBytes(this, target, count, read, written);
  }
  HRESULT Commit(DWORD) override { return state_->Alive() ? S_OK : STG_E_REVERTED; }
  HRESULT Revert() override { return state_->Alive() ? S_OK : STG_E_REVERTED; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

  HRESULT Stat(STATSTG* stat, DWORD flags) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    if (!state_->Alive()) return STG_E_REVERTED;
    // The name is made only for a caller that wants it.
    const std::string name = flags & STATFLAG_NONAME ? std::string() : NameToAnsi(state_->element->name);
    FillStat(*state_->element, name.c_str(), flags, state_->mode, stat);
    return S_OK;
  }

  HRESULT Clone(IStream** copy) override {
    if (copy == nullptr) return STG_E_INVALIDPOINTER;
    *copy = nullptr;
    if (!state_->Alive()) return STG_E_REVERTED;
    *copy = new (std::nothrow) ElementStream(state_, position_);
    return *copy != nullptr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  std::shared_ptr<StreamState> state_;
  std::uint64_t position_;
  ILockBytes* held_ = nullptr;  // the medium whose bytes were handed out in place
};

}  // namespace

IStream* NewStream(std::shared_ptr<StreamState> state, std::uint64_t position) {
  return new (std::nothrow) ElementStream(std::move(state), position);
}

HRESULT CopyStreamBytes(IStream* from, IStream* to, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                        ULARGE_INTEGER* written) {
  if (to == nullptr) return STG_E_INVALIDPOINTER;
  std::uint64_t totalRead = 0;
  std::uint64_t totalWritten = 0;
  HRESULT hr = S_OK;
  // At most 64 KB are held at once: a count of 150000 goes as 65536, 65536 and 18928 bytes. A
  // count of zero makes an empty buffer and skips the loop.
  std::vector<BYTE> piece(std::min<std::uint64_t>(count.QuadPart, 1u << 16));
  while (totalRead < count.QuadPart) {
    ULONG want = static_cast<ULONG>(std::min<std::uint64_t>(piece.size(), count.QuadPart - totalRead));
    ULONG got = 0;
    hr = from->Read(piece.data(), want, &got);
    // Reading nothing marks the end of the source, so a count larger than the stream copies what
    // is left and succeeds.
    if (FAILED(hr) || got == 0) break;
    totalRead += got;
    ULONG put = 0;
    hr = to->Write(piece.data(), got, &put);
    totalWritten += put;
    if (FAILED(hr)) break;
    // A target that reports success but takes fewer bytes would otherwise lose the remainder
    // silently.
    if (put != got) {
      hr = STG_E_MEDIUMFULL;
      break;
    }
  }
  // Both totals are reported after a failure too, and the read one can then be the larger.
  if (read != nullptr) read->QuadPart = totalRead;
  if (written != nullptr) written->QuadPart = totalWritten;
  return FAILED(hr) ? hr : S_OK;
}

}  // namespace velq_stg

using namespace velq_stg;

HRESULT StgStreamBytesInPlace(IStream* stream, const BYTE** bytes, ULONG* count) {
  if (bytes == nullptr || count == nullptr) return STG_E_INVALIDPOINTER;
  *bytes = nullptr;
  *count = 0;
  // A null stream or another implementation of IStream makes the cast yield null, and the caller
  // gets S_FALSE with both outputs cleared.
  auto* ours = dynamic_cast<ElementStream*>(stream);
  return ours != nullptr ? ours->BytesInPlace(bytes, count) : S_FALSE;
}
