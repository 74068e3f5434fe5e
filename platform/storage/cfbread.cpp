// Reading a compound file: the header, the sector tables, the directory tree and the streams' bytes,
// none of it trusted. Every sector named must lie in the medium, every chain must be long enough and
// visit no sector twice, every directory link must name an entry once; sizes are bounded by the
// medium's before anything is allocated for them.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory_resource>

#include "storage_private.h"

namespace velq_stg {
namespace {

// The most FAT sectors read in one piece (1 MB of a version-3 file).
constexpr size_t kFatRunSectors = 2048;
// The most bytes read in one call of the medium.
constexpr ULONG kLargestPiece = 1u << 30;
// What a chain of unknown length is given room for before it is followed.
constexpr std::uint64_t kChainRoom = 16;
// Room on the stack for reading the directory: 8 sectors of a version-3 file and the walk's lists.
constexpr size_t kScratchBytes = 6144;

struct Header {
  DWORD sectorShift = 9;
  DWORD fatSectors = 0;
  DWORD firstDirSector = kEndOfChain;
  DWORD firstMiniFatSector = kEndOfChain;
  DWORD miniFatSectors = 0;
  DWORD firstDifatSector = kEndOfChain;
  DWORD difatSectors = 0;
  DWORD difat[kHeaderDifatEntries] = {};
};

HRESULT MediumSize(ILockBytes* medium, std::uint64_t* size) {
  STATSTG st{};
  if (HRESULT hr = medium->Stat(&st, STATFLAG_NONAME); FAILED(hr)) return hr;
  *size = st.cbSize.QuadPart;
  return S_OK;
}

HRESULT ReadHeader(ILockBytes* medium, std::uint64_t mediumSize, Header* h) {
  if (mediumSize < kHeaderBytes) return STG_E_INVALIDHEADER;
  BYTE b[kHeaderBytes];
  ULONG got = 0;
  if (HRESULT hr = medium->ReadAt(ULARGE_INTEGER{0}, b, kHeaderBytes, &got); FAILED(hr)) return hr;
  if (got < kHeaderBytes) return STG_E_INVALIDHEADER;
  if (std::memcmp(b, kSignature, sizeof kSignature) != 0) return STG_E_INVALIDHEADER;
  WORD major = ReadLE16(b + 26);
  WORD byteOrder = ReadLE16(b + 28);
  WORD sectorShift = ReadLE16(b + 30);
  WORD miniShift = ReadLE16(b + 32);
  if (byteOrder != 0xFFFE || miniShift != 6 || ReadLE32(b + 56) != kMiniStreamCutoff) {
    return STG_E_INVALIDHEADER;
  }
  if (!(major == 3 && sectorShift == 9) && !(major == 4 && sectorShift == 12)) return STG_E_INVALIDHEADER;
  if (mediumSize < (std::uint64_t{1} << sectorShift)) return STG_E_INVALIDHEADER;
  h->sectorShift = sectorShift;
  h->fatSectors = ReadLE32(b + 44);
  h->firstDirSector = ReadLE32(b + 48);
  h->firstMiniFatSector = ReadLE32(b + 60);
  h->miniFatSectors = ReadLE32(b + 64);
  h->firstDifatSector = ReadLE32(b + 68);
  h->difatSectors = ReadLE32(b + 72);
  for (DWORD i = 0; i < kHeaderDifatEntries; ++i) h->difat[i] = ReadLE32(b + 76 + std::size_t{4} * i);
  return S_OK;
}

// Reads the bytes of a chain from an offset, merging runs of adjacent sectors into one read.
HRESULT ReadChain(Source& src, const std::vector<DWORD>& chain, std::uint64_t offset, BYTE* out,
                  std::uint64_t count) {
  const std::uint64_t unit = src.sectorBytes;
  while (count > 0) {
    std::uint64_t index = offset >> src.sectorShift;
    if (index >= chain.size()) return STG_E_DOCFILECORRUPT;
    std::uint64_t within = offset & (unit - 1);
    std::uint64_t run = unit - within;
    while (run < count && index + 1 < chain.size() && chain[index + 1] == chain[index] + 1) {
      ++index;
      run += unit;
    }
    std::uint64_t first = chain[offset >> src.sectorShift];
    ULONG piece = static_cast<ULONG>(std::min<std::uint64_t>({run, count, kLargestPiece}));
    if (HRESULT hr = src.ReadExact(src.SectorOffset(static_cast<DWORD>(first)) + within, out, piece);
        FAILED(hr)) {
      return hr;
    }
    out += piece;
    offset += piece;
    count -= piece;
  }
  return S_OK;
}

struct RawEntry {
  std::u16string name;
  BYTE type;
  DWORD left, right, child;
  CLSID clsid;
  DWORD stateBits;
  FILETIME created, modified;
  DWORD start;
  std::uint64_t size;
};

CLSID ReadGuid(const BYTE* p) {
  CLSID id;
  id.Data1 = ReadLE32(p);
  id.Data2 = ReadLE16(p + 4);
  id.Data3 = ReadLE16(p + 6);
  std::memcpy(id.Data4, p + 8, 8);
  return id;
}

// Sector table entries read into their places as stored (little-endian), made values in place.
void TakeStoredEntries(DWORD* entries, size_t count) {
  const auto* stored = reinterpret_cast<const BYTE*>(entries);
  for (size_t i = 0; i < count; ++i) entries[i] = ReadLE32(stored + 4 * i);
}

RawEntry ParseEntry(const BYTE* p, bool version3) {
  RawEntry e;
  WORD bytes = std::min<WORD>(ReadLE16(p + 64), 64);
  std::size_t chars = 0;
  while (chars * 2 + 1 < bytes && ReadLE16(p + chars * 2) != 0) ++chars;
  e.name.resize(chars);
  for (std::size_t i = 0; i < chars; ++i) e.name[i] = static_cast<char16_t>(ReadLE16(p + i * 2));
  e.type = p[66];
  e.left = ReadLE32(p + 68);
  e.right = ReadLE32(p + 72);
  e.child = ReadLE32(p + 76);
  e.clsid = ReadGuid(p + 80);
  e.stateBits = ReadLE32(p + 96);
  e.created = FILETIME{ReadLE32(p + 100), ReadLE32(p + 104)};
  e.modified = FILETIME{ReadLE32(p + 108), ReadLE32(p + 112)};
  e.start = ReadLE32(p + 116);
  // Version 3 writers may leave anything in the size's high half.
  e.size = ReadLE32(p + 120) | (version3 ? 0 : std::uint64_t{ReadLE32(p + 124)} << 32);
  return e;
}

// The element of an entry, which gives it its name.
std::shared_ptr<Element> MakeElement(RawEntry& e, const std::shared_ptr<Source>& src) {
  auto el = std::make_shared<Element>();
  el->name = std::move(e.name);
  el->clsid = e.clsid;
  el->stateBits = e.stateBits;
  el->created = e.created;
  el->modified = e.modified;
  if (e.type == kTypeStream) {
    el->type = kTypeStream;
    el->clsid = CLSID_NULL;
    auto c = std::make_shared<Content>();
    c->size = e.size;
    c->start = e.start;
    c->mini = e.size < kMiniStreamCutoff;
    c->source = src;
    src->issued.push_back(c);
    el->content = c;
  } else {
    el->type = kTypeStorage;
  }
  return el;
}

}  // namespace

Source::~Source() {
  if (medium != nullptr) medium->Release();
}

HRESULT Source::ReadExact(std::uint64_t offset, void* buffer, ULONG count) {
  if (offset > mediumSize || count > mediumSize - offset) return STG_E_DOCFILECORRUPT;
  ULONG got = 0;
  if (HRESULT hr = medium->ReadAt(ULARGE_INTEGER{offset}, buffer, count, &got); FAILED(hr)) return hr;
  return got == count ? S_OK : STG_E_DOCFILECORRUPT;
}

HRESULT Source::FollowChain(DWORD start, const std::vector<DWORD>& table, std::uint64_t limit,
                            std::uint64_t needed, std::vector<DWORD>* chain, bool* consecutive) {
  chain->clear();
  if (consecutive != nullptr) *consecutive = false;
  limit = std::min<std::uint64_t>(limit, table.size());
  if (needed > limit) return STG_E_DOCFILECORRUPT;
  // A stream written in one run of sectors (as every file written here keeps its streams) names
  // each next sector in turn: the run's table entries are compared with that all at once, without a
  // test a sector, and the chain is the run from start (not listed). Anything else is followed
  // sector by sector below.
  if (consecutive != nullptr && needed > 0 && start < limit && needed <= limit - start) {
    const DWORD* entries = table.data() + start;
    const std::uint64_t links = needed - 1;
    DWORD next = start + 1;
    // Four entries a compare, each with the sector it should name.
    using Lanes = DWORD __attribute__((vector_size(16)));
    Lanes expected = {next, next + 1, next + 2, next + 3};
    const Lanes step = {4, 4, 4, 4};
    Lanes apart = {0, 0, 0, 0};
    std::uint64_t i = 0;
    for (; i + 4 <= links; i += 4) {
      Lanes stored;
      std::memcpy(&stored, entries + i, sizeof stored);
      apart |= stored ^ expected;
      expected += step;
    }
    next += static_cast<DWORD>(i);
    DWORD differs = apart[0] | apart[1] | apart[2] | apart[3];
    for (; i < links; ++i, ++next) differs |= entries[i] ^ next;
    if (differs == 0) {
      *consecutive = true;
      return S_OK;
    }
  }
  DWORD s = start;
  // A chain whose every sector lies past the one before cannot come back to one it passed.
  bool rising = true;
  if (needed > 0) {
    // A stream's chain is as long as its size says: written in place, one test a sector.
    chain->resize(static_cast<std::size_t>(needed));
    DWORD* out = chain->data();
    std::int64_t previous = -1;
    for (std::uint64_t i = 0; i < needed; ++i) {
      if (s >= limit) {
        chain->clear();
        return STG_E_DOCFILECORRUPT;
      }
      rising &= static_cast<std::int64_t>(s) > previous;
      previous = s;
      out[i] = s;
      s = table[s];
    }
    // Rising sectors as far apart as the chain is long follow each other.
    if (consecutive != nullptr) *consecutive = rising && out[needed - 1] - out[0] == needed - 1;
  } else {
    // Room for a directory's few sectors at once.
    if (s != kEndOfChain)
      chain->reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, kChainRoom)));
    while (s != kEndOfChain) {
      if (s >= limit || chain->size() >= limit) return STG_E_DOCFILECORRUPT;
      if (!chain->empty() && s <= chain->back()) rising = false;
      chain->push_back(s);
      s = table[s];
    }
  }
  if (rising) return S_OK;
  // A chain that comes back to a sector it passed is a loop, however it ends.
  std::vector<DWORD> sorted(*chain);
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return STG_E_DOCFILECORRUPT;
  return S_OK;
}

HRESULT Source::ReadRun(DWORD start, std::uint64_t offset, BYTE* out, std::uint64_t count) {
  const std::uint64_t from = SectorOffset(start) + offset;
  for (std::uint64_t done = 0; done < count;) {
    const auto piece = static_cast<ULONG>(std::min<std::uint64_t>(count - done, kLargestPiece));
    if (HRESULT hr = ReadExact(from + done, out + done, piece); FAILED(hr)) return hr;
    done += piece;
  }
  return S_OK;
}

HRESULT Source::LoadMiniStream() {
  if (miniStreamLoaded) return S_OK;
  // One run the medium holds in memory is read where it lies, the whole of it there as a read
  // would have found it.
  if (miniStreamRun) {
    if (const BYTE* held = MediumBytesInPlace(medium, SectorOffset(miniStreamStart), miniStreamSize)) {
      miniBytes = held;
      miniStreamLoaded = true;
      return S_OK;
    }
  }
  miniStream.resize(miniStreamSize);
  HRESULT hr = miniStreamRun ? ReadRun(miniStreamStart, 0, miniStream.data(), miniStreamSize)
                             : ReadChain(*this, miniStreamChain, 0, miniStream.data(), miniStreamSize);
  if (FAILED(hr)) {
    miniStream.clear();
    return hr;
  }
  miniBytes = miniStream.data();
  miniStreamLoaded = true;
  return S_OK;
}

HRESULT Source::LoadIssued() {
  for (auto& weak : issued) {
    if (auto c = weak.lock()) {
      if (HRESULT hr = c->Load(); FAILED(hr)) return hr;
    }
  }
  issued.clear();
  miniStream.clear();
  miniStream.shrink_to_fit();
  miniBytes = nullptr;
  miniStreamLoaded = false;
  return S_OK;
}

HRESULT Content::Check() {
  if (source == nullptr || chainKnown) return S_OK;
  Source& src = *source;
  HRESULT hr;
  if (mini) {
    std::uint64_t limit = (src.miniStreamSize + kMiniSectorBytes - 1) / kMiniSectorBytes;
    hr = src.FollowChain(start, src.miniFat, limit, (size + kMiniSectorBytes - 1) / kMiniSectorBytes, &chain);
  } else {
    hr = src.FollowChain(start, src.fat, src.sectorCount, (size + src.sectorBytes - 1) >> src.sectorShift,
                         &chain, &consecutive);
  }
  if (FAILED(hr)) return hr;
  chainKnown = true;
  return S_OK;
}

HRESULT Content::ReadAt(std::uint64_t offset, void* buffer, ULONG count, ULONG* read) {
  *read = 0;
  if (offset >= size) return S_OK;
  ULONG n = static_cast<ULONG>(std::min<std::uint64_t>(count, size - offset));
  if (source == nullptr) {
    std::memcpy(buffer, bytes.data() + offset, n);
    *read = n;
    return S_OK;
  }
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  if (!mini) {
    if (!consecutive) {
      if (HRESULT hr = ReadChain(*source, chain, offset, static_cast<BYTE*>(buffer), n); FAILED(hr))
        return hr;
      *read = n;
      return S_OK;
    }
    // Bytes of one run of sectors come in one read (pieces of the largest read for huge ones).
    if (HRESULT hr = source->ReadRun(start, offset, static_cast<BYTE*>(buffer), n); FAILED(hr)) return hr;
    *read = n;
    return S_OK;
  }
  if (HRESULT hr = source->LoadMiniStream(); FAILED(hr)) return hr;
  auto* out = static_cast<BYTE*>(buffer);
  std::uint64_t done = 0;
  while (done < n) {
    std::uint64_t at = offset + done;
    std::uint64_t within = at % kMiniSectorBytes;
    std::uint64_t from = std::uint64_t{chain[at / kMiniSectorBytes]} * kMiniSectorBytes + within;
    std::uint64_t piece = std::min<std::uint64_t>(kMiniSectorBytes - within, n - done);
    if (from + piece > source->miniStreamSize) return STG_E_DOCFILECORRUPT;
    std::memcpy(out + done, source->miniBytes + from, piece);
    done += piece;
  }
  *read = n;
  return S_OK;
}

HRESULT Content::Load() {
  if (source == nullptr) return S_OK;
  if (HRESULT hr = Check(); FAILED(hr)) return hr;
  std::vector<BYTE> data(size);
  std::uint64_t done = 0;
  while (done < size) {
    ULONG piece = static_cast<ULONG>(std::min<std::uint64_t>(size - done, kLargestPiece));
    ULONG got = 0;
    if (HRESULT hr = ReadAt(done, data.data() + done, piece, &got); FAILED(hr)) return hr;
    done += got;
  }
  bytes = std::move(data);
  source.reset();
  chain.clear();
  chain.shrink_to_fit();
  chainKnown = false;
  consecutive = false;
  return S_OK;
}

HRESULT CheckCompoundHeader(ILockBytes* medium) {
  std::uint64_t size = 0;
  if (HRESULT hr = MediumSize(medium, &size); FAILED(hr)) return hr;
  Header h;
  return ReadHeader(medium, size, &h);
}

HRESULT ReadCompoundFile(ILockBytes* medium, std::shared_ptr<Source>* out, std::shared_ptr<Element>* root) {
  auto src = std::make_shared<Source>();
  medium->AddRef();
  src->medium = medium;
  if (HRESULT hr = MediumSize(medium, &src->mediumSize); FAILED(hr)) return hr;
  Header h;
  if (HRESULT hr = ReadHeader(medium, src->mediumSize, &h); FAILED(hr)) return hr;
  src->sectorShift = h.sectorShift;
  src->sectorBytes = DWORD{1} << h.sectorShift;
  // Sector 0 follows the header's sector; a last sector cut short still counts.
  src->sectorCount = (src->mediumSize - 1) >> h.sectorShift;
  const DWORD perSector = src->sectorBytes / 4;

  // The FAT's sectors: 109 in the header, the rest in the DIFAT chain.
  if ((std::uint64_t{h.fatSectors} << h.sectorShift) > src->mediumSize) return STG_E_DOCFILECORRUPT;
  // The header's list serves as it is when it names every FAT sector.
  std::vector<DWORD> fatSectors;
  const bool inHeader = h.fatSectors <= kHeaderDifatEntries;
  if (!inHeader) {
    fatSectors.reserve(h.fatSectors);
    fatSectors.assign(h.difat, h.difat + kHeaderDifatEntries);
  }
  std::vector<BYTE> sector;
  std::vector<DWORD> difatSeen;
  for (DWORD s = h.firstDifatSector; !inHeader && fatSectors.size() < h.fatSectors;) {
    if (s >= src->sectorCount || difatSeen.size() >= src->sectorCount) return STG_E_DOCFILECORRUPT;
    if (std::find(difatSeen.begin(), difatSeen.end(), s) != difatSeen.end()) return STG_E_DOCFILECORRUPT;
    difatSeen.push_back(s);
    sector.resize(src->sectorBytes);
    if (HRESULT hr = src->ReadExact(src->SectorOffset(s), sector.data(), src->sectorBytes); FAILED(hr))
      return hr;
    for (DWORD i = 0; i + 1 < perSector && fatSectors.size() < h.fatSectors; ++i) {
      fatSectors.push_back(ReadLE32(sector.data() + std::size_t{4} * i));
    }
    s = ReadLE32(sector.data() + std::size_t{4} * (perSector - 1));
  }
  // Read a run of adjacent sectors at a time (a file written here keeps its FAT in one run), straight
  // into the table, whose stored entries are then turned in place into values.
  src->fat.resize(std::uint64_t{h.fatSectors} * perSector);
  const DWORD* fatList = inHeader ? h.difat : fatSectors.data();
  const size_t fatListed = h.fatSectors;
  for (size_t k = 0; k < fatListed;) {
    if (fatList[k] >= src->sectorCount) return STG_E_DOCFILECORRUPT;
    size_t n = 1;
    while (k + n < fatListed && fatList[k + n] == fatList[k] + n && n < kFatRunSectors) ++n;
    DWORD* entries = src->fat.data() + k * perSector;
    if (HRESULT hr =
            src->ReadExact(src->SectorOffset(fatList[k]), entries, static_cast<ULONG>(n * src->sectorBytes));
        FAILED(hr)) {
      return hr;
    }
    TakeStoredEntries(entries, n * perSector);
    k += n;
  }

  // The directory's bytes and the walk's lists last only while the tree is made: for a directory of
  // the usual few sectors they take room here, past it the heap's.
  alignas(std::max_align_t) std::byte scratch[kScratchBytes];
  std::pmr::monotonic_buffer_resource arena(scratch, sizeof scratch);

  // The directory.
  std::vector<DWORD> dirChain;
  if (HRESULT hr = src->FollowChain(h.firstDirSector, src->fat, src->sectorCount, 0, &dirChain); FAILED(hr)) {
    return hr;
  }
  if (dirChain.empty()) return STG_E_DOCFILECORRUPT;
  std::pmr::vector<BYTE> dir(dirChain.size() * std::uint64_t{src->sectorBytes}, &arena);
  if (HRESULT hr = ReadChain(*src, dirChain, 0, dir.data(), dir.size()); FAILED(hr)) return hr;
  const size_t entryCount = dir.size() / kDirEntryBytes;
  src->issued.reserve(entryCount);
  const bool version3 = h.sectorShift == 9;
  auto entry = [&](DWORD id) {
    return ParseEntry(dir.data() + std::uint64_t{id} * kDirEntryBytes, version3);
  };

  // The mini FAT and the mini stream, which the root entry holds.
  if (h.miniFatSectors > 0 && h.firstMiniFatSector != kEndOfChain) {
    std::vector<DWORD> miniFatChain;
    if (HRESULT hr = src->FollowChain(h.firstMiniFatSector, src->fat, src->sectorCount, 0, &miniFatChain);
        FAILED(hr)) {
      return hr;
    }
    src->miniFat.resize(miniFatChain.size() * std::uint64_t{perSector});
    if (HRESULT hr = ReadChain(*src, miniFatChain, 0, reinterpret_cast<BYTE*>(src->miniFat.data()),
                               src->miniFat.size() * 4);
        FAILED(hr)) {
      return hr;
    }
    TakeStoredEntries(src->miniFat.data(), src->miniFat.size());
  }
  RawEntry rootEntry = entry(0);
  if (rootEntry.type != kTypeRoot) return STG_E_DOCFILECORRUPT;
  src->miniStreamSize = rootEntry.size;
  src->miniStreamStart = rootEntry.start;
  if (HRESULT hr = src->FollowChain(rootEntry.start, src->fat, src->sectorCount,
                                    (rootEntry.size + src->sectorBytes - 1) >> src->sectorShift,
                                    &src->miniStreamChain, &src->miniStreamRun);
      FAILED(hr)) {
    return hr;
  }

  // The tree: each storage's children are a binary tree of sibling links, walked without recursion;
  // an entry reached twice is a cycle.
  auto top = std::make_shared<Element>();
  top->name = std::move(rootEntry.name);
  top->clsid = rootEntry.clsid;
  top->stateBits = rootEntry.stateBits;
  top->created = rootEntry.created;
  top->modified = rootEntry.modified;
  std::pmr::vector<bool> seen(entryCount, false, &arena);
  seen[0] = true;
  std::pmr::vector<std::pair<Element*, DWORD>> work(&arena);
  work.emplace_back(top.get(), rootEntry.child);
  // Each entry is met once, so the walk's stack never holds more than there are entries.
  std::pmr::vector<DWORD> stack(&arena);
  stack.reserve(entryCount);
  while (!work.empty()) {
    auto [parent, first] = work.back();
    work.pop_back();
    DWORD id = first;
    stack.clear();
    while (id != kNoStream || !stack.empty()) {
      while (id != kNoStream) {
        if (id >= entryCount || seen[id]) return STG_E_DOCFILECORRUPT;
        seen[id] = true;
        stack.push_back(id);
        // Only the link is wanted on the way down: the entry is read whole when it is taken.
        id = ReadLE32(dir.data() + std::uint64_t{id} * kDirEntryBytes + 68);
      }
      RawEntry e = entry(stack.back());
      stack.pop_back();
      if ((e.type != kTypeStorage && e.type != kTypeStream) || e.name.empty()) return STG_E_DOCFILECORRUPT;
      auto el = MakeElement(e, src);
      if (e.type == kTypeStorage) work.emplace_back(el.get(), e.child);
      parent->children.push_back(std::move(el));
      id = e.right;
    }
    auto byName = [](const std::shared_ptr<Element>& a, const std::shared_ptr<Element>& b) {
      return CompareNames(a->name, b->name) < 0;
    };
    std::sort(parent->children.begin(), parent->children.end(), byName);
    for (size_t i = 1; i < parent->children.size(); ++i) {
      if (CompareNames(parent->children[i - 1]->name, parent->children[i]->name) == 0) {
        return STG_E_DOCFILECORRUPT;
      }
    }
  }
  *out = std::move(src);
  *root = std::move(top);
  return S_OK;
}

}  // namespace velq_stg
