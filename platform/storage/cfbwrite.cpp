// Writing a compound file (version 3, 512-byte sectors) from the element tree in one pass.
//
// Every chain is laid out contiguously, so the FAT is known before the first byte is written:
// FAT sectors, DIFAT sectors, directory, mini FAT, mini stream, then the large streams, all from a
// first sector that may lie past the sectors of the file being replaced (those are then free). Each
// storage's children form a balanced binary tree in the format's name order, coloured so that it
// is a valid red-black tree. The header goes last, so a file whose writing stopped early is no
// compound file at all, and one
// written past the old sectors leaves the old file whole until its header is replaced.
#include <algorithm>
#include <cstring>

#include "storage_private.h"

namespace velq_stg {
namespace {

constexpr DWORD kSectorShift = 9;
constexpr DWORD kSectorBytes = 1u << kSectorShift;
constexpr DWORD kPerSector = kSectorBytes / 4;
constexpr BYTE kRed = 0;
constexpr BYTE kBlack = 1;

struct DirEntry {
  const Element* element;
  bool root = false;
  DWORD left = kNoStream;
  DWORD right = kNoStream;
  DWORD child = kNoStream;
  BYTE color = kBlack;
  DWORD start = kEndOfChain;
  std::uint64_t size = 0;
};

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) {
  return (a + b - 1) / b;
}

// Links entries[base + lo .. base + hi) into a balanced tree; answers its root's id.
DWORD LinkSiblings(std::vector<DirEntry>& entries, size_t base, size_t lo, size_t hi, int depth,
                   int redDepth) {
  if (lo >= hi) return kNoStream;
  size_t mid = (lo + hi) / 2;
  DirEntry& e = entries[base + mid];
  e.color = depth == redDepth ? kRed : kBlack;
  DWORD left = LinkSiblings(entries, base, lo, mid, depth + 1, redDepth);
  DWORD right = LinkSiblings(entries, base, mid + 1, hi, depth + 1, redDepth);
  entries[base + mid].left = left;
  entries[base + mid].right = right;
  return static_cast<DWORD>(base + mid);
}

// Sequential output through a buffer, from an offset of the medium.
class Output {
 public:
  Output(ILockBytes* medium, std::uint64_t offset) : medium_(medium), offset_(offset) {
    buffer_.reserve(kChunk);
  }

  void Put(const void* data, size_t count) {
    const auto* p = static_cast<const BYTE*>(data);
    while (count > 0 && status_ == S_OK) {
      size_t room = kChunk - buffer_.size();
      size_t n = std::min(room, count);
      buffer_.insert(buffer_.end(), p, p + n);
      p += n;
      count -= n;
      if (buffer_.size() == kChunk) Drain();
    }
  }
  void PutLE32(DWORD v) {
    BYTE b[4];
    WriteLE32(b, v);
    Put(b, 4);
  }
  void Fill(BYTE value, std::uint64_t count) {
    BYTE block[512];
    std::memset(block, value, sizeof block);
    while (count > 0 && status_ == S_OK) {
      size_t n = static_cast<size_t>(std::min<std::uint64_t>(count, sizeof block));
      Put(block, n);
      count -= n;
    }
  }
  // Pads with zeros to a multiple of `unit` bytes from the start of the sectors.
  void PadTo(std::uint64_t unit) {
    std::uint64_t at = offset_ + buffer_.size();
    Fill(0, (unit - at % unit) % unit);
  }
  void PutContent(Content& content) {
    if (content.source == nullptr) {
      Put(content.bytes.data(), static_cast<size_t>(content.size));
      return;
    }
    std::vector<BYTE> piece(std::min<std::uint64_t>(content.size, kChunk));
    for (std::uint64_t done = 0; done < content.size && status_ == S_OK;) {
      ULONG got = 0;
      ULONG want = static_cast<ULONG>(std::min<std::uint64_t>(piece.size(), content.size - done));
      if (HRESULT hr = content.ReadAt(done, piece.data(), want, &got); FAILED(hr) || got != want) {
        status_ = FAILED(hr) ? hr : STG_E_DOCFILECORRUPT;
        return;
      }
      Put(piece.data(), got);
      done += got;
    }
  }
  HRESULT Finish() {
    if (status_ == S_OK && !buffer_.empty()) Drain();
    return status_;
  }

 private:
  static constexpr size_t kChunk = 1u << 20;

  void Drain() {
    ULONG written = 0;
    HRESULT hr = medium_->WriteAt(ULARGE_INTEGER{offset_}, buffer_.data(), static_cast<ULONG>(buffer_.size()),
                                  &written);
    if (FAILED(hr)) {
      status_ = hr;
    } else if (written != buffer_.size()) {
      status_ = STG_E_MEDIUMFULL;
    }
    offset_ += buffer_.size();
    buffer_.clear();
  }

  ILockBytes* medium_;
  std::uint64_t offset_;
  std::vector<BYTE> buffer_;
  HRESULT status_ = S_OK;
};

void PutGuid(BYTE* p, const CLSID& id) {
  WriteLE32(p, id.Data1);
  WriteLE16(p + 4, id.Data2);
  WriteLE16(p + 6, id.Data3);
  std::memcpy(p + 8, id.Data4, 8);
}

void EncodeEntry(const DirEntry& e, BYTE* p) {
  std::memset(p, 0, kDirEntryBytes);
  static const std::u16string kRootName = u"Root Entry";
  const std::u16string& name = e.root ? kRootName : e.element->name;
  for (size_t i = 0; i < name.size(); ++i) WriteLE16(p + 2 * i, name[i]);
  WriteLE16(p + 64, static_cast<WORD>((name.size() + 1) * 2));
  p[66] = e.root ? kTypeRoot : e.element->type;
  p[67] = e.color;
  WriteLE32(p + 68, e.left);
  WriteLE32(p + 72, e.right);
  WriteLE32(p + 76, e.child);
  if (e.element->type == kTypeStorage) {
    PutGuid(p + 80, e.element->clsid);
    WriteLE32(p + 96, e.element->stateBits);
    // The root's creation time stays zero, as the format asks.
    if (!e.root) {
      WriteLE32(p + 100, e.element->created.dwLowDateTime);
      WriteLE32(p + 104, e.element->created.dwHighDateTime);
    }
    WriteLE32(p + 108, e.element->modified.dwLowDateTime);
    WriteLE32(p + 112, e.element->modified.dwHighDateTime);
  }
  WriteLE32(p + 116, e.start);
  WriteLE32(p + 120, static_cast<DWORD>(e.size));
}

void EncodeFreeEntry(BYTE* p) {
  std::memset(p, 0, kDirEntryBytes);
  WriteLE32(p + 68, kNoStream);
  WriteLE32(p + 72, kNoStream);
  WriteLE32(p + 76, kNoStream);
}

// Marks sectors first .. first + count - 1 as one chain.
void Chain(std::vector<DWORD>& table, std::uint64_t first, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    table[first + i] = i + 1 < count ? static_cast<DWORD>(first + i + 1) : kEndOfChain;
  }
}

}  // namespace

HRESULT WriteCompoundFile(ILockBytes* medium, const Element& root, std::uint64_t base, CompoundSync sync,
                          std::uint64_t* sectors, bool* headerWritten) {
  if (headerWritten != nullptr) *headerWritten = false;
  // The directory, breadth first; each storage's children take consecutive ids.
  std::vector<DirEntry> entries;
  entries.push_back(DirEntry{&root, true});
  for (size_t i = 0; i < entries.size(); ++i) {
    const Element* el = entries[i].element;
    if (el->type != kTypeStorage || el->children.empty()) continue;
    size_t first = entries.size();
    for (const auto& child : el->children) entries.push_back(DirEntry{child.get()});
    size_t n = el->children.size();
    int bottom = 0;
    while ((size_t{2} << bottom) <= n) ++bottom;
    bool full = ((n + 1) & n) == 0;
    entries[i].child = LinkSiblings(entries, first, 0, n, 0, full || bottom == 0 ? -1 : bottom);
  }

  // Where each stream's bytes go, relative to its area.
  std::uint64_t bigSectors = 0;
  std::uint64_t miniSectors = 0;
  for (DirEntry& e : entries) {
    if (e.element->type != kTypeStream) continue;
    e.size = e.element->content->size;
    if (e.size >= kMiniStreamCutoff) {
      e.start = static_cast<DWORD>(bigSectors);
      bigSectors += CeilDiv(e.size, kSectorBytes);
    } else if (e.size > 0) {
      e.start = static_cast<DWORD>(miniSectors);
      miniSectors += CeilDiv(e.size, kMiniSectorBytes);
    }
  }
  const std::uint64_t miniStreamBytes = miniSectors * kMiniSectorBytes;
  const std::uint64_t miniStreamSectors = CeilDiv(miniStreamBytes, kSectorBytes);
  const std::uint64_t miniFatSectors = CeilDiv(miniSectors * 4, kSectorBytes);
  const std::uint64_t dirSectors = CeilDiv(entries.size() * std::uint64_t{kDirEntryBytes}, kSectorBytes);
  const std::uint64_t dataSectors = dirSectors + miniFatSectors + miniStreamSectors + bigSectors;
  std::uint64_t fatSectors = 0;
  std::uint64_t difatSectors = 0;
  for (;;) {
    difatSectors =
        fatSectors > kHeaderDifatEntries ? CeilDiv(fatSectors - kHeaderDifatEntries, kPerSector - 1) : 0;
    std::uint64_t need = CeilDiv(base + dataSectors + fatSectors + difatSectors, kPerSector);
    if (need <= fatSectors) break;
    fatSectors = need;
  }
  const std::uint64_t totalSectors = base + fatSectors + difatSectors + dataSectors;
  if (sectors != nullptr) *sectors = totalSectors - base;
  if (totalSectors >= kMaxRegularSector) return STG_E_MEDIUMFULL;
  if (medium == nullptr) return S_OK;
  const std::uint64_t difatStart = base + fatSectors;
  const std::uint64_t dirStart = difatStart + difatSectors;
  const std::uint64_t miniFatStart = dirStart + dirSectors;
  const std::uint64_t miniStreamStart = miniFatStart + miniFatSectors;
  const std::uint64_t bigStart = miniStreamStart + miniStreamSectors;

  std::vector<DWORD> fat(fatSectors * kPerSector, kFreeSector);
  std::vector<DWORD> miniFat(miniFatSectors * kPerSector, kFreeSector);
  for (std::uint64_t i = 0; i < fatSectors; ++i) fat[base + i] = kFatSector;
  for (std::uint64_t i = 0; i < difatSectors; ++i) fat[difatStart + i] = kDifatSector;
  Chain(fat, dirStart, dirSectors);
  Chain(fat, miniFatStart, miniFatSectors);
  Chain(fat, miniStreamStart, miniStreamSectors);
  for (DirEntry& e : entries) {
    if (e.element->type != kTypeStream || e.size == 0) continue;
    if (e.size >= kMiniStreamCutoff) {
      e.start += static_cast<DWORD>(bigStart);
      Chain(fat, e.start, CeilDiv(e.size, kSectorBytes));
    } else {
      Chain(miniFat, e.start, CeilDiv(e.size, kMiniSectorBytes));
    }
  }
  entries[0].start = miniStreamSectors > 0 ? static_cast<DWORD>(miniStreamStart) : kEndOfChain;
  entries[0].size = miniStreamBytes;

  Output out(medium, (base + 1) * kSectorBytes);
  for (DWORD v : fat) out.PutLE32(v);
  for (std::uint64_t k = 0; k < difatSectors; ++k) {
    for (DWORD i = 0; i + 1 < kPerSector; ++i) {
      std::uint64_t index = kHeaderDifatEntries + k * (kPerSector - 1) + i;
      out.PutLE32(index < fatSectors ? static_cast<DWORD>(base + index) : kFreeSector);
    }
    out.PutLE32(k + 1 < difatSectors ? static_cast<DWORD>(difatStart + k + 1) : kEndOfChain);
  }
  BYTE raw[kDirEntryBytes];
  for (const DirEntry& e : entries) {
    EncodeEntry(e, raw);
    out.Put(raw, sizeof raw);
  }
  EncodeFreeEntry(raw);
  for (std::uint64_t i = entries.size(); i < dirSectors * (kSectorBytes / kDirEntryBytes); ++i)
    out.Put(raw, sizeof raw);
  for (DWORD v : miniFat) out.PutLE32(v);
  for (const DirEntry& e : entries) {
    if (e.element->type == kTypeStream && e.size > 0 && e.size < kMiniStreamCutoff) {
      out.PutContent(*e.element->content);
      out.PadTo(kMiniSectorBytes);
    }
  }
  out.PadTo(kSectorBytes);
  for (const DirEntry& e : entries) {
    if (e.element->type == kTypeStream && e.size >= kMiniStreamCutoff) {
      out.PutContent(*e.element->content);
      out.PadTo(kSectorBytes);
    }
  }
  if (HRESULT hr = out.Finish(); FAILED(hr)) return hr;
  // The sectors are on the disk before the header that names them.
  if (sync == CompoundSync::kOrdered) {
    if (HRESULT hr = medium->Flush(); FAILED(hr)) return hr;
  }

  BYTE header[kHeaderBytes] = {};
  std::memcpy(header, kSignature, sizeof kSignature);
  WriteLE16(header + 24, 0x003E);
  WriteLE16(header + 26, 3);
  WriteLE16(header + 28, 0xFFFE);
  WriteLE16(header + 30, kSectorShift);
  WriteLE16(header + 32, 6);
  WriteLE32(header + 44, static_cast<DWORD>(fatSectors));
  WriteLE32(header + 48, static_cast<DWORD>(dirStart));
  WriteLE32(header + 56, kMiniStreamCutoff);
  WriteLE32(header + 60, miniFatSectors > 0 ? static_cast<DWORD>(miniFatStart) : kEndOfChain);
  WriteLE32(header + 64, static_cast<DWORD>(miniFatSectors));
  WriteLE32(header + 68, difatSectors > 0 ? static_cast<DWORD>(difatStart) : kEndOfChain);
  WriteLE32(header + 72, static_cast<DWORD>(difatSectors));
  for (DWORD i = 0; i < kHeaderDifatEntries; ++i) {
    WriteLE32(header + 76 + std::size_t{4} * i, i < fatSectors ? static_cast<DWORD>(base + i) : kFreeSector);
  }
  ULONG written = 0;
  if (HRESULT hr = medium->WriteAt(ULARGE_INTEGER{0}, header, kHeaderBytes, &written); FAILED(hr)) return hr;
  if (written != kHeaderBytes) return STG_E_MEDIUMFULL;
  if (headerWritten != nullptr) *headerWritten = true;
  // Written past old sectors, the file already ends with the last sector; from the start, whatever
  // followed goes.
  if (base == 0) {
    if (HRESULT hr = medium->SetSize(ULARGE_INTEGER{(totalSectors + 1) * kSectorBytes}); FAILED(hr))
      return hr;
  }
  return sync != CompoundSync::kNone ? medium->Flush() : S_OK;
}

}  // namespace velq_stg
