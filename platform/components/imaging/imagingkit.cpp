#include "platform/components/imaging/imagingkit.h"

#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/components/imaging/filterentry.h"

namespace {

constexpr size_t kDibHeaderBytes = 40;
// The cache keeps at most this many pictures and this many bytes of pixels: a report page of 50
// records with a picture each draws from the cache when it scrolls.
constexpr size_t kCacheEntries = 64;
constexpr size_t kCacheBytes = size_t{96} * 1024 * 1024;
// No filter hands out a picture larger than this.
constexpr size_t kMostPixelBytes = size_t{256} * 1024 * 1024;

struct Filter {
  std::string extension;  // upper case, no dot
  std::string description;
  std::string path;
  ImgDecodeProc decode = nullptr;
  ImgFreeProc free = nullptr;
  ImgFilterLookupProc lookup = nullptr;
};

struct Library {
  std::string fileName;  // upper case, compared to skip a second copy in a later folder
  void* module = nullptr;
};

std::vector<Filter>& Filters() {
  static std::vector<Filter> filters;
  return filters;
}

std::vector<Library>& Libraries() {
  static std::vector<Library> libraries;
  return libraries;
}

std::string Upper(const char* text) {
  std::string s = text ? text : "";
  if (!s.empty() && s[0] == '.') s.erase(0, 1);
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return s;
}

const Filter* FindFilter(LPCSTR extension) {
  const std::string wanted = Upper(extension);
  for (const Filter& f : Filters())
    if (f.extension == wanted) return &f;
  return nullptr;
}

void CopyText(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// A decoded picture's pixels: the filter's own, kept as it handed them out (a picture is not copied
// on its way in), or a copy of them once the filter library is to be unloaded.
class PixelStore {
 public:
  PixelStore() = default;
  ~PixelStore() { Release(); }
  PixelStore(const PixelStore&) = delete;
  PixelStore& operator=(const PixelStore&) = delete;

  const BYTE* data() const { return filterFree_ ? image_.pixels : copy_.data(); }
  size_t size() const { return size_; }
  void Adopt(const ImgFilterImage& image, size_t size, ImgFreeProc free) {
    Release();
    image_ = image;
    size_ = size;
    filterFree_ = free;
  }
  // Takes a copy and gives the filter its pixels back; false (the filter's kept) without memory.
  bool Detach() {
    if (!filterFree_) return true;
    try {
      copy_.assign(image_.pixels, image_.pixels + size_);
    } catch (const std::bad_alloc&) {
      return false;
    }
    filterFree_(&image_);
    filterFree_ = nullptr;
    return true;
  }

 private:
  void Release() {
    if (filterFree_) filterFree_(&image_);
    filterFree_ = nullptr;
    copy_.clear();
    size_ = 0;
  }
  ImgFilterImage image_{0, 0, nullptr};
  ImgFreeProc filterFree_ = nullptr;
  std::vector<BYTE> copy_;
  size_t size_ = 0;
};

struct Decoded;
// Every decoded picture alive, open or cached, so that unloading the filters can take copies of
// the pixels they still hold.
std::vector<const Decoded*>& LiveDecoded() {
  static auto* live = new std::vector<const Decoded*>;
  return *live;
}

// A decoded picture, shared by every open image of the same bytes.
struct Decoded {
  Decoded() { LiveDecoded().push_back(this); }
  ~Decoded() {
    if (bitmap) DeleteObject(bitmap);
    for (const Scaled& s : scaled) DeleteObject(s.bitmap);
    std::vector<const Decoded*>& live = LiveDecoded();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
  }
  Decoded(const Decoded&) = delete;
  Decoded& operator=(const Decoded&) = delete;

  BYTE header[kDibHeaderBytes] = {};
  mutable PixelStore pixels;
  DWORD width = 0;
  DWORD height = 0;
  // Made on the first draw on a screen or memory DC, so that later draws only scale.
  mutable HBITMAP bitmap = nullptr;
  // The whole picture scaled to the device sizes it was last drawn at, so that drawing it again at
  // one of them only copies pixels.
  struct Scaled {
    LONG width;
    LONG height;
    HBITMAP bitmap;
  };
  mutable std::vector<Scaled> scaled;
};

// How many sizes of a picture are kept scaled.
constexpr size_t kScaledSizes = 4;

using CacheKey = std::tuple<std::string, DWORD, unsigned long long>;

struct Cache {
  std::map<CacheKey, std::shared_ptr<const Decoded>> entries;
  std::list<CacheKey> order;  // most recently used first
  size_t bytes = 0;
  long decodes = 0;
};

// Never destroyed: its pictures hold bitmaps of the drawing layer, which may be gone at exit.
Cache& TheCache() {
  static Cache* cache = new Cache;
  return *cache;
}

// A 64-bit hash of the picture's bytes in four independent lanes of eight bytes (the scheme of
// XXH64), so that a first draw does not wait on a byte-serial hash of a file of megabytes.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

std::uint64_t Rotate(std::uint64_t v, int bits) {
  return (v << bits) | (v >> (64 - bits));
}
std::uint64_t Load64(const BYTE* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}
std::uint64_t Round(std::uint64_t lane, std::uint64_t input) {
  return Rotate(lane + input * kPrime2, 31) * kPrime1;
}
std::uint64_t MergeLane(std::uint64_t hash, std::uint64_t lane) {
  return (hash ^ Round(0, lane)) * kPrime1 + kPrime4;
}

unsigned long long ContentHash(const BYTE* data, DWORD size) {
  const BYTE* p = data;
  const BYTE* const end = data + size;
  std::uint64_t hash = 0;
  if (size >= 32) {
    std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    for (; end - p >= 32; p += 32) {
      lanes[0] = Round(lanes[0], Load64(p));
      lanes[1] = Round(lanes[1], Load64(p + 8));
      lanes[2] = Round(lanes[2], Load64(p + 16));
      lanes[3] = Round(lanes[3], Load64(p + 24));
    }
    hash = Rotate(lanes[0], 1) + Rotate(lanes[1], 7) + Rotate(lanes[2], 12) + Rotate(lanes[3], 18);
    for (const std::uint64_t lane : lanes) hash = MergeLane(hash, lane);
  } else {
    hash = kPrime5;
  }
  hash += size;
  for (; end - p >= 8; p += 8) hash = Rotate(hash ^ Round(0, Load64(p)), 27) * kPrime1 + kPrime4;
  for (; p < end; ++p) hash = Rotate(hash ^ (*p * kPrime5), 11) * kPrime1;
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

void Touch(Cache& cache, const CacheKey& key) {
  cache.order.remove(key);
  cache.order.push_front(key);
}

void Evict(Cache& cache) {
  while (!cache.order.empty() && (cache.entries.size() > kCacheEntries || cache.bytes > kCacheBytes)) {
    const CacheKey last = cache.order.back();
    cache.order.pop_back();
    auto it = cache.entries.find(last);
    if (it == cache.entries.end()) continue;
    cache.bytes -= it->second->pixels.size();
    cache.entries.erase(it);
  }
}

std::shared_ptr<const Decoded> DecodeThrough(const Filter& filter, const BYTE* data, DWORD size) {
  ImgFilterImage out{0, 0, nullptr};
  ++TheCache().decodes;
  if (filter.decode(data, size, filter.extension.c_str(), &out) != kImgFilterOk) return nullptr;
  std::shared_ptr<Decoded> decoded;
  const size_t bytes = static_cast<size_t>(out.width) * out.height * 4;
  if (out.pixels && out.width > 0 && out.height > 0 && bytes / 4 / out.width == out.height &&
      bytes <= kMostPixelBytes) {
    try {
      decoded = std::make_shared<Decoded>();
    } catch (const std::bad_alloc&) {
      decoded.reset();
    }
  }
  if (!decoded) {
    filter.free(&out);
    return nullptr;
  }
  const DWORD width = out.width;
  const DWORD height = out.height;
  decoded->pixels.Adopt(out, bytes, filter.free);
  decoded->width = width;
  decoded->height = height;
  BYTE* header = decoded->header;
  WriteLE32(header, kDibHeaderBytes);
  WriteLE32(header + 4, width);
  WriteLE32(header + 8, static_cast<DWORD>(-static_cast<LONG>(height)));  // rows from the top
  WriteLE16(header + 12, 1);
  WriteLE16(header + 14, 32);
  WriteLE32(header + 16, BI_RGB);
  WriteLE32(header + 20, static_cast<DWORD>(bytes));
  return decoded;
}

}  // namespace

struct ImgImage {
  std::shared_ptr<const Decoded> decoded;
};

int ImgAddFilterLibrary(LPCSTR path) {
  if (!path) return 0;
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!module) return 0;
  auto lookup = reinterpret_cast<ImgFilterLookupProc>(dlsym(module, kImgFilterLookupName));
  auto extensions = lookup ? reinterpret_cast<ImgExtensionsProc>(lookup(kImgEntryExtensions)) : nullptr;
  auto decode = lookup ? reinterpret_cast<ImgDecodeProc>(lookup(kImgEntryDecode)) : nullptr;
  auto free = lookup ? reinterpret_cast<ImgFreeProc>(lookup(kImgEntryFree)) : nullptr;
  auto describe = lookup ? reinterpret_cast<ImgDescribeProc>(lookup(kImgEntryDescribe)) : nullptr;
  const char* list = extensions && decode && free ? extensions() : nullptr;
  int added = 0;
  if (list) {
    const std::string all = list;
    size_t start = 0;
    while (start <= all.size()) {
      size_t end = all.find(kImgExtensionSeparator, start);
      if (end == std::string::npos) end = all.size();
      const std::string extension = Upper(all.substr(start, end - start).c_str());
      start = end + 1;
      if (extension.empty() || FindFilter(extension.c_str()) ||
          static_cast<int>(Filters().size()) >= kImgMaxFilters) {
        continue;
      }
      const char* description = describe ? describe(extension.c_str()) : nullptr;
      Filters().push_back(
          Filter{extension, description ? description : extension, path, decode, free, lookup});
      ++added;
    }
  }
  if (added == 0) {
    dlclose(module);
    return 0;
  }
  const char* slash = std::strrchr(path, '/');
  Libraries().push_back(Library{Upper(slash ? slash + 1 : path), module});
  return added;
}

int ImgLoadFilterFolder(LPCSTR folder) {
  if (!folder || !*folder) return 0;
  DIR* dir = opendir(folder);
  if (!dir) return 0;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() < 7 || strncasecmp(name.c_str(), "IMG", 3) != 0 ||
        strcasecmp(name.c_str() + name.size() - 4, ".DIL") != 0) {
      continue;
    }
    names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  int loaded = 0;
  std::string base = folder;
  if (base.back() != '/') base += '/';
  for (const std::string& name : names) {
    const std::string upper = Upper(name.c_str());
    const bool known = std::any_of(Libraries().begin(), Libraries().end(),
                                   [&](const Library& l) { return l.fileName == upper; });
    if (known) continue;
    if (ImgAddFilterLibrary((base + name).c_str()) > 0) ++loaded;
  }
  return loaded;
}

void ImgUnloadFilters() {
  // The pictures still holding a filter's pixels take copies; when memory is too short for one, the
  // libraries stay loaded (only forgotten) rather than be pulled from under it.
  bool held = false;
  for (const Decoded* d : LiveDecoded())
    if (!d->pixels.Detach()) held = true;
  Filters().clear();
  if (held) {
    Libraries().clear();
    return;
  }
  for (Library& l : Libraries()) dlclose(l.module);
  Libraries().clear();
}

int ImgFilterCount() {
  return static_cast<int>(Filters().size());
}

BOOL ImgGetFilter(int index, LPSTR extension, int extensionSize, LPSTR description, int descriptionSize,
                  LPSTR path, int pathSize) {
  if (index < 0 || index >= ImgFilterCount()) return FALSE;
  const Filter& f = Filters()[static_cast<size_t>(index)];
  CopyText(f.extension, extension, extensionSize);
  CopyText(f.description, description, descriptionSize);
  CopyText(f.path, path, pathSize);
  return TRUE;
}

ImgFilterLookupProc ImgGetFilterLookup(int index) {
  if (index < 0 || index >= ImgFilterCount()) return nullptr;
  return Filters()[static_cast<size_t>(index)].lookup;
}

BOOL ImgServesExtension(LPCSTR extension) {
  return FindFilter(extension) ? TRUE : FALSE;
}

HIMAGE ImgOpenMemory(const BYTE* data, DWORD size, LPCSTR, LPCSTR extension) {
  const Filter* filter = FindFilter(extension);
  if (!filter || !data || size == 0) return nullptr;
  Cache& cache = TheCache();
  const CacheKey key{filter->extension, size, ContentHash(data, size)};
  std::shared_ptr<const Decoded> decoded;
  auto found = cache.entries.find(key);
  if (found != cache.entries.end()) {
    decoded = found->second;
    Touch(cache, key);
  } else {
    std::shared_ptr<const Decoded> made = DecodeThrough(*filter, data, size);
    if (!made) return nullptr;
    decoded = made;
    cache.entries.emplace(key, decoded);
    cache.order.push_front(key);
    cache.bytes += decoded->pixels.size();
    Evict(cache);
  }
  auto* image = new (std::nothrow) ImgImage;
  if (!image) return nullptr;
  image->decoded = decoded;
  return image;
}

namespace {

const BITMAPINFO* HeaderOf(const Decoded& d) {
  return reinterpret_cast<const BITMAPINFO*>(d.header);
}

bool SourceRect(const Decoded& d, const RECT* src, RECT* out) {
  const RECT all{0, 0, static_cast<LONG>(d.width), static_cast<LONG>(d.height)};
  if (!src) {
    *out = all;
    return true;
  }
  if (src->left < 0 || src->top < 0 || src->right > all.right || src->bottom > all.bottom ||
      src->right <= src->left || src->bottom <= src->top) {
    return false;
  }
  *out = *src;
  return true;
}

// A source row's bytes are summed into 16-bit counts: room for kMostNarrowRows rows of 255.
constexpr DWORD kMostNarrowRows = 0xFFFF / 255;

// Adds the row's bytes into the 16-bit sums, sixteen at a time where the processor has SSE2.
void AddRowBytes(const BYTE* row, std::uint16_t* sums, size_t count) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i),
                     _mm_add_epi16(low, _mm_unpacklo_epi8(bytes, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i + 8),
                     _mm_add_epi16(high, _mm_unpackhi_epi8(bytes, zero)));
  }
#endif
  for (; i < count; ++i) sums[i] = static_cast<std::uint16_t>(sums[i] + row[i]);
}

// (sum + n / 2) / n without a division for every channel of every pixel: through the reciprocal,
// put right by one step either way where rounding left it off.
class RoundedDivider {
 public:
  explicit RoundedDivider(unsigned long long n)
      : n_(n), half_(n / 2), inverse_(1.0 / static_cast<double>(n)) {}
  BYTE operator()(unsigned long long sum) const {
    const unsigned long long t = sum + half_;
    auto q = static_cast<unsigned long long>(static_cast<double>(t) * inverse_);
    if (q * n_ > t) --q;
    if ((q + 1) * n_ <= t) ++q;
    return static_cast<BYTE>(q);
  }

 private:
  unsigned long long n_;
  unsigned long long half_;
  double inverse_;
};

// (sum + n / 2) / n looked up for every sum of n bytes, for the small counts of a picture shrunk a
// few times, each table made when first asked for.
class AverageTables {
 public:
  static constexpr unsigned long long kMostCount = 64;
  const BYTE* For(unsigned long long n) {
    if (n == 0 || n > kMostCount) return nullptr;
    std::vector<BYTE>& table = tables_[n];
    if (table.empty()) {
      table.resize(255 * n + 1);
      for (size_t sum = 0; sum < table.size(); ++sum) table[sum] = static_cast<BYTE>((sum + n / 2) / n);
    }
    return table.data();
  }

 private:
  std::vector<std::vector<BYTE>> tables_ = std::vector<std::vector<BYTE>>(kMostCount + 1);
};

// One output row from the sums of the source rows it covers: each pixel sums its columns of them
// and divides by the count of source pixels, through a table where the count is small. The tables
// for each count of columns are looked up once a row, not once a pixel.
template <class Sum>
void AverageColumns(const Sum* sums, const std::vector<DWORD>& columns, LONG width, unsigned long long rows,
                    AverageTables& tables, std::vector<const BYTE*>* columnTables, BYTE* row) {
  for (size_t c = 1; c < columnTables->size(); ++c) (*columnTables)[c] = tables.For(c * rows);
  unsigned long long lastCount = 0;
  RoundedDivider divide(1);
  for (LONG x = 0; x < width; ++x) {
    const DWORD x0 = columns[static_cast<size_t>(x)];
    const DWORD x1 = std::max(x0 + 1, columns[static_cast<size_t>(x) + 1]);
    unsigned long long b = 0;
    unsigned long long g = 0;
    unsigned long long r = 0;
    for (size_t at = static_cast<size_t>(x0) * 4; at < static_cast<size_t>(x1) * 4; at += 4) {
      b += sums[at];
      g += sums[at + 1];
      r += sums[at + 2];
    }
    BYTE* o = row + static_cast<size_t>(x) * 4;
    const size_t count = x1 - x0;
    if (const BYTE* average = count < columnTables->size() ? (*columnTables)[count] : nullptr) {
      o[0] = average[b];
      o[1] = average[g];
      o[2] = average[r];
      continue;
    }
    const unsigned long long n = count * rows;
    if (n != lastCount) {
      divide = RoundedDivider(n);
      lastCount = n;
    }
    o[0] = divide(b);
    o[1] = divide(g);
    o[2] = divide(r);
  }
}

// The picture's pixels scaled to width × height: each pixel the average of the source pixels it
// covers (at least one), so that shrinking keeps thin lines as a shade rather than dropping them.
// For each row the source rows it covers are summed first, a pixel's three channels in one word,
// then each pixel sums its columns of that.
std::vector<BYTE> ScalePixels(const Decoded& d, LONG width, LONG height) {
  std::vector<BYTE> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  std::vector<DWORD> columns(static_cast<size_t>(width) + 1);
  for (LONG x = 0; x <= width; ++x)
    columns[static_cast<size_t>(x)] = static_cast<DWORD>(static_cast<unsigned long long>(x) * d.width /
                                                         static_cast<unsigned long long>(width));
  DWORD mostColumns = 1;
  for (LONG x = 0; x < width; ++x)
    mostColumns =
        std::max(mostColumns, columns[static_cast<size_t>(x) + 1] - columns[static_cast<size_t>(x)]);
  // Only counts a table can serve get a slot; wider pixels always divide.
  std::vector<const BYTE*> columnTables(std::min<size_t>(mostColumns, AverageTables::kMostCount) + 1);
  const size_t rowBytes = static_cast<size_t>(d.width) * 4;
  std::vector<std::uint16_t> narrow(rowBytes);
  std::vector<unsigned long long> wide(rowBytes);
  AverageTables tables;
  for (LONG y = 0; y < height; ++y) {
    const DWORD y0 = static_cast<DWORD>(static_cast<unsigned long long>(y) * d.height /
                                        static_cast<unsigned long long>(height));
    const DWORD y1 = std::max(y0 + 1, static_cast<DWORD>(static_cast<unsigned long long>(y + 1) * d.height /
                                                         static_cast<unsigned long long>(height)));
    // More rows than 16 bits hold (a picture shrunk hundreds of times) are summed in 64 bits.
    const bool lanes = y1 - y0 <= kMostNarrowRows;
    if (lanes) {
      std::fill(narrow.begin(), narrow.end(), std::uint16_t{0});
    } else {
      std::fill(wide.begin(), wide.end(), 0ULL);
    }
    for (DWORD sy = y0; sy < y1; ++sy) {
      const BYTE* p = d.pixels.data() + static_cast<size_t>(sy) * rowBytes;
      if (lanes) {
        AddRowBytes(p, narrow.data(), rowBytes);
      } else {
        for (size_t i = 0; i < rowBytes; ++i) wide[i] += p[i];
      }
    }
    BYTE* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    if (lanes) {
      AverageColumns(narrow.data(), columns, width, y1 - y0, tables, &columnTables, row);
    } else {
      AverageColumns(wide.data(), columns, width, y1 - y0, tables, &columnTables, row);
    }
  }
  return out;
}

// The whole picture at dst's device size, scaled once; null when no bitmap of that size can be
// made.
HBITMAP ScaledBitmap(const Decoded& d, HDC hdc, const RECT& dst) {
  POINT corners[2] = {{dst.left, dst.top}, {dst.right, dst.bottom}};
  LPtoDP(hdc, corners, 2);
  const LONG width = std::abs(corners[1].x - corners[0].x);
  const LONG height = std::abs(corners[1].y - corners[0].y);
  if (width == 0 || height == 0 ||
      static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) * 4 >
          kMostPixelBytes) {
    return nullptr;
  }
  for (const Decoded::Scaled& s : d.scaled)
    if (s.width == width && s.height == height) return s.bitmap;
  std::vector<BYTE> pixels;
  try {
    pixels = ScalePixels(d, width, height);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  BYTE header[kDibHeaderBytes] = {};
  std::memcpy(header, d.header, kDibHeaderBytes);
  WriteLE32(header + 4, static_cast<DWORD>(width));
  WriteLE32(header + 8, static_cast<DWORD>(-height));
  WriteLE32(header + 20, static_cast<DWORD>(pixels.size()));
  const auto* info = reinterpret_cast<const BITMAPINFO*>(header);
  HBITMAP made = CreateDIBitmap(hdc, &info->bmiHeader, CBM_INIT, pixels.data(), info, DIB_RGB_COLORS);
  if (!made) return nullptr;
  if (d.scaled.size() >= kScaledSizes) {
    DeleteObject(d.scaled.front().bitmap);
    d.scaled.erase(d.scaled.begin());
  }
  d.scaled.push_back(Decoded::Scaled{width, height, made});
  return made;
}

BOOL Stretch(HIMAGE image, HDC hdc, const RECT* dst, const RECT* src, bool keepScaled) {
  if (!image || !dst || !hdc) return FALSE;
  const Decoded& d = *image->decoded;
  RECT from{};
  if (!SourceRect(d, src, &from)) return FALSE;
  const int width = dst->right - dst->left;
  const int height = dst->bottom - dst->top;
  // A metafile records the bits themselves; elsewhere the picture is kept as bitmaps: scaled to the
  // sizes it is drawn at, or whole for parts of it and for printing.
  const bool recording = GetObjectType(hdc) == OBJ_METADC;
  const HBITMAP sized = recording || src || !keepScaled ? nullptr : ScaledBitmap(d, hdc, *dst);
  if (!recording && !sized && !d.bitmap) {
    d.bitmap =
        CreateDIBitmap(hdc, &HeaderOf(d)->bmiHeader, CBM_INIT, d.pixels.data(), HeaderOf(d), DIB_RGB_COLORS);
  }
  if (recording || (!sized && !d.bitmap)) {
    const int drawn =
        StretchDIBits(hdc, dst->left, dst->top, width, height, from.left, from.top, from.right - from.left,
                      from.bottom - from.top, d.pixels.data(), HeaderOf(d), DIB_RGB_COLORS, SRCCOPY);
    return drawn > 0 ? TRUE : FALSE;
  }
  HDC memory = CreateCompatibleDC(hdc);
  if (!memory) return FALSE;
  BOOL drawn = FALSE;
  HGDIOBJ old = nullptr;
  if (sized) {
    old = SelectObject(memory, sized);
    BITMAP bm{};
    GetObject(sized, sizeof bm, &bm);
    drawn =
        StretchBlt(hdc, dst->left, dst->top, width, height, memory, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  } else {
    old = SelectObject(memory, d.bitmap);
    drawn = StretchBlt(hdc, dst->left, dst->top, width, height, memory, from.left, from.top,
                       from.right - from.left, from.bottom - from.top, SRCCOPY);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  return drawn;
}

}  // namespace

BOOL ImgGetInfo(HIMAGE image, ImgInfo* info) {
  if (!image || !info) return FALSE;
  const Decoded& d = *image->decoded;
  *info = ImgInfo{HeaderOf(d), kImgColour, d.width, d.height};
  return TRUE;
}

BOOL ImgDraw(HIMAGE image, HDC hdc, const RECT* dst, const RECT* src) {
  return Stretch(image, hdc, dst, src, true);
}

// A page is drawn once: nothing is kept for it.
BOOL ImgPrint(HIMAGE image, HDC hdc, const RECT* dst, const RECT* src) {
  return Stretch(image, hdc, dst, src, false);
}

HGLOBAL ImgGetDIB(HIMAGE image, const RECT* src) {
  if (!image) return nullptr;
  const Decoded& d = *image->decoded;
  RECT from{};
  if (!SourceRect(d, src, &from)) return nullptr;
  const size_t rowBytes = static_cast<size_t>(from.right - from.left) * 4;
  const size_t rows = static_cast<size_t>(from.bottom - from.top);
  LPVOID locked = nullptr;
  HGLOBAL block = GlobalAllocLocked(GMEM_MOVEABLE, static_cast<DWORD>(rowBytes * rows), &locked);
  if (!block) return nullptr;
  auto* out = static_cast<BYTE*>(locked);
  for (size_t y = 0; y < rows; ++y) {
    const BYTE* row = d.pixels.data() + ((static_cast<size_t>(from.top) + y) * d.width + from.left) * 4;
    std::memcpy(out + y * rowBytes, row, rowBytes);
  }
  GlobalUnlock(block);
  return block;
}

void ImgClose(HIMAGE image) {
  delete image;
}

long ImgDecodeCount() {
  return TheCache().decodes;
}

void ImgFlushCache() {
  Cache& cache = TheCache();
  cache.entries.clear();
  cache.order.clear();
  cache.bytes = 0;
}
