// The key sorter. Entries are packed one after the other at the front of one block, each as a run
// holds it (its key, a text field's at its used length and an expression's parts each without the zeros
// that end it, and its payload; where only payloads are delivered and an order key decides, the order
// key without its trailing zeros and the payload; keys without an order key as fixed slots), while their
// tags (the first 4 bytes of the order key and the entry's place) fill the block from its back. A full
// block is sorted (arrival order breaking ties) and its entries are copied to work file 0 as a run.
// Finishing merges the runs with what is still in memory, older runs first among equal keys, and hands
// each entry to the output: payloads to a file, or leaves and branch pages of a packed tree whose pages
// come from a copy of the page-store header, so that a build that fails before its commit leaves the
// companion's page store as it was. Field keys, and expression keys whose parts all allow it, are sorted
// through order keys that compare byte by byte as the index compares the keys: the tags by their first
// bytes, then each group of equal ones through items of the next 24 bytes made from the entries, so
// that the sort itself mostly compares numbers and no order key is kept for long.
#include "datamgr/builtin/keysorter.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tempindex.h"
#include "datamgr/enginestatus.h"
#include "expr/velqexpr.h"
#include "kernel.h"

namespace {

constexpr WORD kChunkSmall = 16384;
constexpr WORD kChunkLarge = 32768;
constexpr DWORD kMostChunks = 6553;
constexpr size_t kIoBuffer = 65536;
constexpr size_t kFewestSlots = 64;

// Each entry has a tag at the back of the block: the first 4 bytes of its bytewise key and its place.
// Once the block is sorted the tags stand in key order, each holding whether its key equals the one
// before instead of its first bytes.
constexpr size_t kTagBytes = 4;
struct SortTag {
  DWORD head;  // big-endian, or once sorted 1 where the key equals the one before
  DWORD slot;  // the entry's offset in the block: arrival order
};

// Tags of equal first bytes are sorted as items holding the next 24 bytes, so that most comparisons
// touch no entry at all.
constexpr WORD kPrefixBytes = 24;
struct SortItem {
  std::uint64_t prefix[3];
  DWORD slot;
  DWORD same;  // the key equals the one before
};
// The items made at once at most: groups of more tags are first split by the tags' next bytes.
constexpr size_t kMostItems = 65536;

struct RunInfo {
  std::uint64_t offset;  // bytes into work file 0
  std::uint64_t bytes;
  DWORD count;
};

// One free list of the page store copy; the run count of its head is read on first use and
// written back at the commit when pages were taken from it.
struct FreeList {
  DWORD head = kNoPage;
  DWORD run = 0;  // pages left in the head's run; 0: not read yet
  DWORD next = kNoPage;
  BOOL runChanged = FALSE;
};

}  // namespace

struct KeySorter {
  IndexDescriptor order{};  // key kind, key length and expression: comparison and branch layout
  SHORT fieldIndex = -1;
  WORD indexOutput = 0;
  WORD keyLength = 0;
  WORD payloadLength = 0;
  WORD entryLength = 0;
  WORD sortLength = 0;  // the order key in front of each slot (0 for expression and byte keys)
  // The key's bytes a slot holds behind its order key: none when only payloads are delivered and the
  // order key alone decides the order, else keyLength.
  WORD keyHeld = 0;
  WORD slotLength = 0;  // sortLength + keyHeld + payloadLength
  WORD chunkSize = 0;
  WORD chunksAllowed = 0;
  HFILE output = HFILE_ERROR;
  DWORD expected = 0;
  // Entries packed from the front, their tags from the back (the newest lowest), which meet when full.
  BYTE* block = nullptr;
  size_t blockBytes = 0;
  size_t packed = 0;         // bytes of entries at the front
  size_t used = 0;           // entries in the block
  WORD entryMost = 0;        // the longest packed entry
  WORD keyMost = 0;          // the longest key an entry holds
  BOOL partsPacked = FALSE;  // an expression key is held part by part
  // The bytes every bytewise key in the block begins with alike (the first entry's in `first`): the
  // tags' heads hold the 4 after them.
  size_t common = 0;
  std::vector<BYTE> first;
  SortItem* items = nullptr;  // room for a group's items while the block is sorted
  size_t itemRoom = 0;
  std::vector<BYTE> own;  // a whole order key made for an entry, and its key at full length
  HFILE work[2] = {HFILE_ERROR, HFILE_ERROR};
  UINT unique[2] = {0, 0};
  std::vector<RunInfo> runs;
  std::uint64_t spilled = 0;  // bytes written to work file 0
  BOOL packedRuns = FALSE;    // text keys go to the runs at their used length
  DWORD added = 0;
  // Output.
  std::vector<BYTE> outBuffer;
  SorterPageStore store{};
  DWORD counter = 0;
  FreeList freeOne;
  FreeList freeFour;
  DWORD root = kNoPage;
  BOOL haveLeaf = FALSE;
  DWORD leafPage = kNoPage;
  LeafPage leaf;
  size_t leafBytes = 0;
  std::vector<BranchPage> levels;
  std::vector<LeafGroup> spareGroups;          // groups of written leaves, their memory kept
  std::map<DWORD, std::vector<BYTE>> pending;  // pages encoded, not yet written
  size_t pendingBytes = 0;
};

namespace {

int CompareSlots(const KeySorter* s, const BYTE* a, const BYTE* b) {
  if (s->sortLength > 0) return std::memcmp(a, b, s->sortLength);
  return CompareIndexKeys(&s->order, a, b);
}

// Collation weights of the ANSI page, taken from lstrcmpi itself so that comparing two collation
// keys byte by byte orders texts exactly as the index does: per character a primary weight (the
// base character) and a secondary one (its accent); case plays no part.
struct Collation {
  UINT codePage = 0;
  BYTE primary[256] = {};
  BYTE secondary[256] = {};
};

const Collation* CollationOfPage() {
  static Collation c;
  UINT page = GetACP();
  if (page == 932) return nullptr;  // double-byte texts are compared by the collation itself
  if (c.codePage == page) return &c;
  std::vector<char> chars;
  for (int b = 1; b < 256; ++b) chars.push_back(static_cast<char>(b));
  auto text = [](char ch) { return std::string(1, ch); };
  std::stable_sort(chars.begin(), chars.end(),
                   [&](char x, char y) { return lstrcmpi(text(x).c_str(), text(y).c_str()) < 0; });
  std::string low = text(chars.front());
  std::string high = text(chars.back());
  BYTE primary = 1;
  BYTE secondary = 1;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (i > 0) {
      std::string before = text(chars[i - 1]);
      std::string here = text(chars[i]);
      if (lstrcmpi(before.c_str(), here.c_str()) != 0) {
        // The same base character when the accent alone separates them: then the following
        // character decides a comparison made at the first level.
        BOOL sameBase = lstrcmpi((here + low).c_str(), (before + high).c_str()) < 0;
        if (sameBase) {
          ++secondary;
        } else {
          ++primary;
          secondary = 1;
        }
      }
    }
    c.primary[static_cast<BYTE>(chars[i])] = primary;
    c.secondary[static_cast<BYTE>(chars[i])] = secondary;
  }
  c.codePage = page;
  return &c;
}

// The used bytes of MakeOrderKey alone: what lies past them is left as it was.
WORD WriteOrderKey(WORD kind, const BYTE* key, WORD keyLength, BYTE* out, WORD sortLength) {
  if (key[0] & 0x80) {
    out[0] = 0;
    return 1;
  }
  out[0] = 1;
  switch (kind) {
    case kValueText: {
      const Collation& c = *CollationOfPage();
      size_t n = strnlen(reinterpret_cast<const char*>(key + 1), keyLength - 1u);
      for (size_t i = 0; i < n; ++i) {
        out[1 + i] = c.primary[key[1 + i]];
        out[2 + n + i] = c.secondary[key[1 + i]];
      }
      out[1 + n] = 0;
      return static_cast<WORD>(2 * n + 2);
    }
    case kValueNumber: {
      std::uint64_t bits = ReadLE32(key + 1) | (std::uint64_t{ReadLE32(key + 5)} << 32);
      double v;
      std::memcpy(&v, &bits, 8);
      if (std::isnan(v)) {
        bits = ~std::uint64_t{0};
      } else {
        if (v == 0) bits = 0;
        bits = (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
      }
      for (int i = 0; i < 8; ++i) out[1 + i] = static_cast<BYTE>(bits >> (56 - 8 * i));
      return 9;
    }
    case kValueDate:
    case kValueTime: {
      DWORD v = ReadLE32(key + 1);
      for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<BYTE>(v >> (24 - 8 * i));
      return 5;
    }
    case kValueBoolean:
      out[1] = ReadLE16(key + 1) != 0 ? 1 : 0;
      return 2;
    default:
      std::memset(out, 0, sortLength);
      return sortLength;
  }
}

// The order key of a key in memory form: compared byte by byte, order keys sort as the keys do.
// A blank key is 0 alone; else 1 and then, for a text, its primary weights, 0 and its secondary
// weights; for a number the double's bits made to sort as unsigned bytes (NaN last, -0 as 0); for a
// date or time its 32-bit value high byte first; for a boolean 0 or 1. Zeros fill the rest. The
// bytes used: two texts of equal primary weights have equal lengths, so that what follows the used
// bytes is compared at the same place in both.
WORD MakeOrderKey(WORD kind, const BYTE* key, WORD keyLength, BYTE* out, WORD sortLength) {
  const WORD used = WriteOrderKey(kind, key, keyLength, out, sortLength);
  if (used < sortLength) std::memset(out + used, 0, sortLength - used);
  return used;
}

// The length of the order key of a key kind, 0 when keys are compared as they are.
WORD OrderKeyLength(WORD kind, WORD keyLength) {
  switch (kind) {
    case kValueText:
      return CollationOfPage() != nullptr ? static_cast<WORD>(2 * keyLength + 3) : 0;
    case kValueNumber:
      return 9;
    case kValueDate:
    case kValueTime:
      return 5;
    case kValueBoolean:
      return 2;
    default:
      return 0;
  }
}

// The order key of one part of an expression key (its flag byte and value area), 0 when the part has
// none: a text compared with regard to case, or a memo, is compared by the list itself.
WORD PartOrderKeyLength(const ExprList* list, const ExprListEntry& e) {
  if (e.valueType == EXPR_TEXT) {
    const auto* code = reinterpret_cast<const FormulaCode*>(list) + e.codeOffset;
    return EXPRISCASESENS(code) == 1 ? 0 : OrderKeyLength(kValueText, static_cast<WORD>(e.keyLength + 1));
  }
  return e.valueType == EXPR_MEMO ? 0 : OrderKeyLength(e.valueType, static_cast<WORD>(e.keyLength + 1));
}

// An expression key's order key: its parts' order keys one after the other at their used lengths
// (the first difference lies within the part that decides, and parts that tie end at the same
// place), a descending part's bytes inverted, which compares byte by byte as the list compares the
// keys part by part; zeros fill the rest. 0 when a part has none.
WORD ExpressionOrderKeyLength(const ExprList* list) {
  if (list == nullptr || list->count == 0) return 0;
  DWORD total = 0;
  for (WORD i = 0; i < list->count; ++i) {
    WORD part = PartOrderKeyLength(list, list->entries[i]);
    if (part == 0) return 0;
    total += part;
  }
  return total <= 0xF000 ? static_cast<WORD>(total) : 0;
}

WORD MakeExpressionOrderKey(const ExprList* list, const BYTE* key, BYTE* out, WORD sortLength) {
  BYTE* start = out;
  BYTE* end = out + sortLength;
  for (WORD i = 0; i < list->count; ++i) {
    const ExprListEntry& e = list->entries[i];
    WORD length = PartOrderKeyLength(list, e);
    // The next part or the zeros after the last fill what lies past a part's used bytes.
    WORD used = WriteOrderKey(e.valueType, key, static_cast<WORD>(e.keyLength + 1), out, length);
    if (!e.ascending)
      for (WORD k = 0; k < used; ++k) out[k] = static_cast<BYTE>(~out[k]);
    key += e.keyLength + 1u;
    out += used;
  }
  std::memset(out, 0, static_cast<size_t>(end - out));
  return static_cast<WORD>(out - start);
}

// The order key of a key, zeros filling it; the bytes before them.
WORD MakeSlotOrderKey(const KeySorter* s, const BYTE* key, BYTE* out) {
  if (s->order.keyKind == kExpressionKey)
    return MakeExpressionOrderKey(reinterpret_cast<const ExprList*>(s->order.expression), key, out,
                                  s->sortLength);
  return MakeOrderKey(s->order.keyKind, key, s->keyLength, out, s->sortLength);
}

void FreeMemory(KeySorter* s) {
  std::free(s->block);
  std::free(s->items);
  s->block = nullptr;
  s->items = nullptr;
  s->blockBytes = 0;
  s->itemRoom = 0;
}

// The block's tags, in sorted order once a run is sorted.
SortTag* Tags(const KeySorter* s) {
  return reinterpret_cast<SortTag*>(s->block + s->blockBytes) - s->used;
}

size_t g_memoryLimit = kDefaultSorterMemory;

// A block of slots, in huge pages where the system grants them: a sorted run visits its slots all
// over the block, and small pages would cost a translation miss for nearly every slot.
BYTE* AllocateSlotBlock(size_t bytes) {
  constexpr size_t kHugePage = size_t{2} << 20;
  if (bytes < kHugePage) return static_cast<BYTE*>(std::malloc(bytes));
  void* block = nullptr;
  if (posix_memalign(&block, kHugePage, bytes) != 0) return nullptr;
  madvise(block, bytes, MADV_HUGEPAGE);
  return static_cast<BYTE*>(block);
}

// Room for the entries the expected count asks for at their longest, but no more than the memory
// limit holds: each entry, its tag, and items for a group of tags while a run is sorted. Beyond that,
// runs spill.
SHORT AllocateSlots(KeySorter* s) {
  const size_t each = s->entryMost + sizeof(SortTag);
  size_t want = static_cast<size_t>(s->chunksAllowed) * s->chunkSize / (s->entryLength + 4u);
  want = std::max(want, kFewestSlots);
  // The items take an eighth of the limit at most.
  size_t items = std::min({want, kMostItems, std::max(kFewestSlots, g_memoryLimit / 8 / sizeof(SortItem))});
  want = std::min(want, std::max(kFewestSlots,
                                 (g_memoryLimit - std::min(g_memoryLimit, items * sizeof(SortItem))) / each));
  while (want >= kFewestSlots) {
    // Whole tags at the back, and offsets within 32 bits.
    size_t bytes = std::min<size_t>(want * each, 0xFFFF0000u) / sizeof(SortTag) * sizeof(SortTag);
    s->block = AllocateSlotBlock(bytes);
    s->items = static_cast<SortItem*>(std::malloc(items * sizeof(SortItem)));
    if (s->block != nullptr && s->items != nullptr) {
      s->blockBytes = bytes;
      s->itemRoom = items;
      s->own.resize(s->slotLength);
      s->first.resize(s->slotLength);
      return kEngineOk;
    }
    FreeMemory(s);
    want -= want / 8;
    items = std::max(kFewestSlots, items - items / 8);
  }
  return kOutOfMemory;
}

// Bytes of a slot compared as they are: the order key, or a plain byte key; 0 for expression keys.
WORD BytewiseLength(const KeySorter* s) {
  if (s->sortLength > 0) return s->sortLength;
  return s->order.keyKind > kExpressionKey ? s->keyLength : 0;
}

// Bytes p[offset..offset+7] of a key of `available` bytes as a number that compares as they do.
std::uint64_t BigEndian8(const BYTE* p, size_t offset, size_t available) {
  if (offset + 8 <= available) {
    std::uint64_t v;
    std::memcpy(&v, p + offset, 8);
    return __builtin_bswap64(v);
  }
  std::uint64_t v = 0;
  for (size_t i = offset; i < offset + 8; ++i) v = (v << 8) | (i < available ? p[i] : 0);
  return v;
}

BOOL SamePrefix(const SortItem& a, const SortItem& b) {
  return a.prefix[0] == b.prefix[0] && a.prefix[1] == b.prefix[1] && a.prefix[2] == b.prefix[2];
}

BOOL PrefixBefore(const SortItem& a, const SortItem& b) {
  for (size_t w = 0; w < 3; ++w)
    if (a.prefix[w] != b.prefix[w]) return a.prefix[w] < b.prefix[w];
  return a.slot < b.slot;
}

// Byte d of an item's prefix, as the prefix compares.
unsigned PrefixByte(const SortItem& item, size_t d) {
  return static_cast<unsigned>(item.prefix[d / 8] >> (56 - 8 * (d % 8))) & 0xFFu;
}

// Orders items whose keys (of `bytes` bytes, byteOf giving each) agree before byte d, one byte at a
// time: each pass deals the items into 256 bins in place, a move each where a comparison sort would pay
// for a dozen unforeseeable branches; where all agree on a byte, agreeing(items, n, d) gives the first
// byte from d on where some differ. Small bins, and items whose keys agree to their end, are left to
// finish(items, n, d).
template <typename Item, typename ByteOf, typename Agreeing, typename Finish>
void SortByBytes(Item* items, size_t n, size_t d, size_t bytes, ByteOf byteOf, Agreeing agreeing,
                 Finish finish) {
  constexpr size_t kFewForBins = 48;
  while (n >= kFewForBins && d < bytes) {
    std::array<size_t, 256> count{};
    for (size_t i = 0; i < n; ++i) ++count[byteOf(items[i], d)];
    if (count[byteOf(items[0], d)] == n) {
      d = agreeing(items, n, d + 1);
      continue;
    }
    std::array<size_t, 256> next{};
    std::array<size_t, 256> end{};
    size_t total = 0;
    for (size_t bin = 0; bin < 256; ++bin) {
      next[bin] = total;
      total += count[bin];
      end[bin] = total;
    }
    for (size_t bin = 0; bin < 256; ++bin) {
      while (next[bin] < end[bin]) {
        Item moving = items[next[bin]];
        size_t home = byteOf(moving, d);
        while (home != bin) {
          std::swap(moving, items[next[home]++]);
          home = byteOf(moving, d);
        }
        items[next[bin]++] = moving;
      }
    }
    size_t from = 0;
    for (size_t bin = 0; bin < 256; ++bin) {
      if (count[bin] > 1) SortByBytes(items + from, count[bin], d + 1, bytes, byteOf, agreeing, finish);
      from += count[bin];
    }
    return;
  }
  finish(items, n, d);
}

// Orders items by their prefixes; the comparison that finishes also puts equal prefixes back in
// slot order.
void SortItemsFrom(SortItem* items, size_t n, size_t d) {
  // Items that agree before byte d: the first byte where any differs from the first item, in one pass.
  const auto agreeing = [](const SortItem* some, size_t count, size_t from) {
    std::uint64_t differ[3] = {0, 0, 0};
    for (size_t i = 1; i < count; ++i)
      for (size_t w = 0; w < 3; ++w) differ[w] |= some[i].prefix[w] ^ some[0].prefix[w];
    for (size_t w = 0; w < 3; ++w)
      if (differ[w] != 0) return std::max(from, 8 * w + static_cast<size_t>(__builtin_clzll(differ[w])) / 8);
    return size_t{kPrefixBytes};
  };
  SortByBytes(items, n, d, kPrefixBytes, PrefixByte, agreeing,
              [](SortItem* some, size_t count, size_t) { std::sort(some, some + count, PrefixBefore); });
}

// How far ahead of their use entries taken out of order are fetched.
constexpr size_t kPrefetchAhead = 12;

// The bytes of a part of `length` bytes before the zeros that end it.
WORD UsedBytes(const BYTE* p, WORD length) {
  WORD used = length;
  std::uint64_t word = 0;
  while (used >= 8 && (std::memcpy(&word, p + used - 8, 8), word == 0)) used = static_cast<WORD>(used - 8);
  while (used > 0 && p[used - 1] == 0) --used;
  return used;
}

// A key as an entry holds it: a text field's at its used length; an expression's parts each without
// the zeros that end it, its length in front; any other key whole. The bytes written.
WORD PackKey(const KeySorter* s, const BYTE* key, WORD textUsed, BYTE* out) {
  if (s->order.keyKind == kValueText) {
    std::memcpy(out, key, textUsed);
    return textUsed;
  }
  if (!s->partsPacked) {
    std::memcpy(out, key, s->keyLength);
    return s->keyLength;
  }
  const auto* list = reinterpret_cast<const ExprList*>(s->order.expression);
  BYTE* at = out;
  for (WORD i = 0; i < list->count; ++i) {
    const auto length = static_cast<WORD>(list->entries[i].keyLength + 1);
    const WORD used = UsedBytes(key, length);
    WriteLE16(at, used);
    std::memcpy(at + 2, key, used);
    at += 2 + used;
    key += length;
  }
  return static_cast<WORD>(at - out);
}

// The key at its whole length again from the `length` bytes PackKey wrote; FALSE for bytes it could
// not have written.
BOOL UnpackKey(const KeySorter* s, const BYTE* in, WORD length, BYTE* key) {
  if (!s->partsPacked) {
    if (length == 0 || length > s->keyLength) return FALSE;
    std::memcpy(key, in, length);
    std::memset(key + length, 0, s->keyLength - length);
    return TRUE;
  }
  const auto* list = reinterpret_cast<const ExprList*>(s->order.expression);
  const BYTE* end = in + length;
  for (WORD i = 0; i < list->count; ++i) {
    const auto part = static_cast<WORD>(list->entries[i].keyLength + 1);
    if (end - in < 2) return FALSE;
    const WORD used = ReadLE16(in);
    if (used > part || end - in - 2 < used) return FALSE;
    std::memcpy(key, in + 2, used);
    std::memset(key + used, 0, part - used);
    in += 2 + used;
    key += part;
  }
  return in == end;
}

// The bytes an entry's key compares as (its order key made again, or a byte key where it stands) and
// in *reach how many of them come before the zeros that fill it, which are not all written.
const BYTE* BytewiseKey(KeySorter* s, DWORD slot, size_t* reach) {
  const BYTE* entry = s->block + slot;
  if (!s->packedRuns) {
    *reach = s->keyLength;
    return entry;
  }
  BYTE* out = s->own.data();
  const WORD used = ReadLE16(entry);
  if (s->keyHeld == 0) {
    *reach = used;
    return entry + 2;
  }
  BYTE* key = out + s->sortLength;
  UnpackKey(s, entry + 2, used, key);
  *reach = s->order.keyKind == kValueText ? WriteOrderKey(kValueText, key, s->keyLength, out, s->sortLength)
                                          : MakeSlotOrderKey(s, key, out);
  return out;
}

// Bytes p[offset..offset+3] of a key of `available` bytes as a number that compares as they do.
DWORD BigEndian4(const BYTE* p, size_t offset, size_t available) {
  DWORD v = 0;
  for (size_t i = offset; i < offset + kTagBytes; ++i) v = (v << 8) | (i < available ? p[i] : 0u);
  return v;
}

// The items' prefixes from bytes depth.. of their keys; *reach: the most bytes before any key's zeros.
void FillPrefixes(KeySorter* s, SortItem* items, size_t n, size_t depth, size_t* reach) {
  *reach = 0;
  for (size_t i = 0; i < n; ++i) {
    if (i + kPrefetchAhead < n) __builtin_prefetch(s->block + items[i + kPrefetchAhead].slot);
    size_t used = 0;
    const BYTE* k = BytewiseKey(s, items[i].slot, &used);
    for (size_t w = 0; w < 3; ++w) items[i].prefix[w] = BigEndian8(k, depth + 8 * w, used);
    *reach = std::max(*reach, used);
  }
}

// Orders items whose keys agree on their first `depth` bytes, their prefixes holding the next 24, by
// those and then runs of equal prefixes deeper, and marks each item whose key equals the one before's.
// Past `reach` bytes every key in the run is zeros, so a run agreeing up to there goes no deeper.
void SortByPrefixFrom(KeySorter* s, SortItem* items, size_t n, size_t depth, WORD bytewise, size_t reach) {
  SortItemsFrom(items, n, 0);
  const BOOL whole = depth + kPrefixBytes >= std::min<size_t>(reach, bytewise);
  const SortItem* end = items + n;
  for (SortItem* run = items; run != end;) {
    SortItem* next = run + 1;
    while (next != end && SamePrefix(*next, *run)) ++next;
    const size_t count = static_cast<size_t>(next - run);
    if (whole) {
      for (SortItem* p = run + 1; p < next; ++p) p->same = TRUE;
    } else if (count > 1) {
      size_t deeper = 0;
      FillPrefixes(s, run, count, depth + kPrefixBytes, &deeper);
      SortByPrefixFrom(s, run, count, depth + kPrefixBytes, bytewise, deeper);
    }
    run = next;
  }
}

// Groups tags by their heads (4 bytes) in the heads' order, equal heads in no order.
void SortTagHeads(SortTag* tags, size_t n) {
  SortByBytes(
      tags, n, 0, kTagBytes, [](const SortTag& t, size_t at) { return (t.head >> (24 - 8 * at)) & 0xFFu; },
      [](const SortTag*, size_t, size_t from) { return from; },
      [](SortTag* some, size_t count, size_t d) {
        if (d < kTagBytes)
          std::sort(some, some + count, [](const SortTag& a, const SortTag& b) { return a.head < b.head; });
      });
}

// Orders tags whose keys agree on their first `depth` bytes, their heads holding the next 4: by
// those, then each group of equal heads as items of the 24 bytes after them where the group fits in
// the items' room, else by the tags' next 4 bytes. Leaves in each head whether the key equals the one
// before's.
void SortTagsFrom(KeySorter* s, SortTag* tags, size_t n, size_t depth, WORD bytewise, size_t reach) {
  SortTagHeads(tags, n);
  const BOOL whole = depth + kTagBytes >= std::min<size_t>(reach, bytewise);
  const size_t deeper = depth + kTagBytes;
  const SortTag* end = tags + n;
  for (SortTag* run = tags; run != end;) {
    SortTag* next = run + 1;
    while (next != end && next->head == run->head) ++next;
    const size_t count = static_cast<size_t>(next - run);
    if (whole) {
      // Equal keys in arrival order.
      std::sort(run, next, [](const SortTag& a, const SortTag& b) { return a.slot < b.slot; });
      for (SortTag* p = run + 1; p < next; ++p) p->head = 1;
      run->head = 0;
    } else if (count == 1) {
      run->head = 0;
    } else if (count <= s->itemRoom) {
      SortItem* items = s->items;
      for (size_t i = 0; i < count; ++i) items[i] = SortItem{{0, 0, 0}, run[i].slot, FALSE};
      size_t furthest = 0;
      FillPrefixes(s, items, count, deeper, &furthest);
      SortByPrefixFrom(s, items, count, deeper, bytewise, furthest);
      for (size_t i = 0; i < count; ++i) run[i] = SortTag{items[i].same ? 1u : 0u, items[i].slot};
      run->head = 0;
    } else {
      size_t furthest = 0;
      for (SortTag* p = run; p < next; ++p) {
        if (p + kPrefetchAhead < next) __builtin_prefetch(s->block + p[kPrefetchAhead].slot);
        size_t used = 0;
        const BYTE* k = BytewiseKey(s, p->slot, &used);
        p->head = BigEndian4(k, deeper, used);
        furthest = std::max(furthest, used);
      }
      SortTagsFrom(s, run, count, deeper, bytewise, furthest);
    }
    run = next;
  }
}

void SortSlots(KeySorter* s) {
  SortTag* tags = Tags(s);
  WORD bytewise = BytewiseLength(s);
  if (bytewise > 0) {
    SortTagsFrom(s, tags, s->used, s->common, bytewise, bytewise);
    return;
  }
  const BYTE* base = s->block;
  std::sort(tags, tags + s->used, [s, base](const SortTag& a, const SortTag& b) {
    int c = CompareSlots(s, base + a.slot, base + b.slot);
    return c != 0 ? c < 0 : a.slot < b.slot;
  });
}

BOOL WriteAll(HFILE file, const BYTE* data, size_t count) {
  while (count > 0) {
    UINT part = static_cast<UINT>(std::min<size_t>(count, 0x7FFF0000));
    if (_lwrite(file, data, part) != part) return FALSE;
    data += part;
    count -= part;
  }
  return TRUE;
}

// The bytes of the packed slot at p (of available bytes): 0 when they are not all there yet.
size_t PackedLength(const KeySorter* s, const BYTE* p, size_t available) {
  if (!s->packedRuns) return available >= s->slotLength ? s->slotLength : 0;
  if (available < 2) return 0;
  size_t length = 2u + ReadLE16(p) + s->payloadLength;
  return available >= length ? length : 0;
}

// The whole slot again from its packed form; FALSE for bytes no run could have written.
BOOL UnpackSlot(const KeySorter* s, const BYTE* p, BYTE* slot) {
  if (!s->packedRuns) {
    std::memcpy(slot, p, s->slotLength);
    return TRUE;
  }
  WORD used = ReadLE16(p);
  if (s->keyHeld == 0) {
    if (used > s->sortLength) return FALSE;
    std::memcpy(slot, p + 2, used);
    std::memset(slot + used, 0, s->sortLength - used);
    std::memcpy(slot + s->sortLength, p + 2 + used, s->payloadLength);
    return TRUE;
  }
  BYTE* key = slot + s->sortLength;
  if (!UnpackKey(s, p + 2, used, key)) return FALSE;
  std::memcpy(key + s->keyLength, p + 2 + used, s->payloadLength);
  MakeSlotOrderKey(s, key, slot);
  return TRUE;
}

// Entries are taken in sorted order, far apart in memory: the one some places ahead is fetched
// early. Inlined where it is called: a call would be judged free of effects and left out.
[[gnu::always_inline]] inline void Prefetch(const KeySorter* s, const SortTag* tags, size_t i) {
  if (i < s->used) __builtin_prefetch(s->block + tags[i].slot);
}

// Writes the sorted block to work file 0 as a new run: its entries, as they are held, in key order.
SHORT SpillRun(KeySorter* s) {
  SortSlots(s);
  if (s->spilled > static_cast<std::uint64_t>(LONG_MAX)) return kSorterSpillFailed;
  LONG at = static_cast<LONG>(s->spilled);
  if (_llseek(s->work[0], at, FILE_BEGIN) != at) return kSorterSpillFailed;
  std::vector<BYTE> buffer(kIoBuffer + s->entryMost);
  size_t filled = 0;
  std::uint64_t bytes = 0;
  const SortTag* tags = Tags(s);
  for (size_t i = 0; i < s->used; ++i) {
    Prefetch(s, tags, i + kPrefetchAhead);
    const BYTE* entry = s->block + tags[i].slot;
    const size_t length = PackedLength(s, entry, s->entryMost);
    std::memcpy(buffer.data() + filled, entry, length);
    filled += length;
    if (filled >= kIoBuffer || i + 1 == s->used) {
      if (!WriteAll(s->work[0], buffer.data(), filled)) return kSorterSpillFailed;
      bytes += filled;
      filled = 0;
    }
  }
  s->runs.push_back({s->spilled, bytes, static_cast<DWORD>(s->used)});
  s->spilled += bytes;
  s->used = 0;
  s->packed = 0;
  s->common = 0;
  return kEngineOk;
}

// --- Page store copy -------------------------------------------------------------------------------

SHORT TakePage(KeySorter* s, BOOL oneBlock, DWORD* page) {
  FreeList& list = oneBlock ? s->freeOne : s->freeFour;
  WORD blocks = oneBlock ? 1 : static_cast<WORD>(s->store.leafSize / s->store.blockSize);
  if (list.head != kNoPage && list.run == 0) {
    BYTE free[12];
    if (list.head < s->counter &&
        ReadCompanion(list.head * DWORD{s->store.blockSize}, free, 12) == kEngineOk &&
        ReadLE16(free) == 0xFFFF && ReadLE16(free + 2) == 0xFFFF && ReadLE32(free + 8) >= 1 &&
        list.head + DWORD{blocks} * ReadLE32(free + 8) <= s->counter) {
      list.run = ReadLE32(free + 8);
      list.next = ReadLE32(free + 4);
    } else {
      list.head = kNoPage;  // a damaged list starts afresh
    }
  }
  if (list.head == kNoPage) {
    *page = s->counter;
    s->counter += blocks;
    return kEngineOk;
  }
  if (list.run > 1) {
    --list.run;
    *page = list.head + blocks * list.run;
    list.runChanged = TRUE;
    return kEngineOk;
  }
  *page = list.head;
  list.head = list.next;
  list.run = 0;
  list.runChanged = FALSE;
  return kEngineOk;
}

// --- Tree output -----------------------------------------------------------------------------------

// Writes the pages encoded so far, neighbours joined into one write.
SHORT WritePending(KeySorter* s) {
  std::vector<BYTE> run;
  DWORD first = kNoPage;
  DWORD next = kNoPage;
  SHORT status = kEngineOk;
  for (auto& [page, bytes] : s->pending) {
    if (page != next && !run.empty()) {
      status = WriteIndexPages(first, run.data(), static_cast<UINT>(run.size()));
      if (status != kEngineOk) break;
      run.clear();
    }
    if (run.empty()) first = page;
    run.insert(run.end(), bytes.begin(), bytes.end());
    next = page + static_cast<DWORD>(bytes.size() / s->store.blockSize);
  }
  if (status == kEngineOk && !run.empty())
    status = WriteIndexPages(first, run.data(), static_cast<UINT>(run.size()));
  s->pending.clear();
  s->pendingBytes = 0;
  return status;
}

// Keeps an encoded page until enough of them are there to be written together.
constexpr size_t kPendingBytes = size_t{1} << 20;
SHORT QueuePage(KeySorter* s, DWORD page, std::vector<BYTE> bytes) {
  s->pendingBytes += bytes.size();
  s->pending[page] = std::move(bytes);
  return s->pendingBytes >= kPendingBytes ? WritePending(s) : kEngineOk;
}

SHORT AddBranchEntry(KeySorter* s, size_t level, const std::vector<BYTE>& key, DWORD child);

SHORT WriteBranchLevel(KeySorter* s, size_t level, DWORD* page) {
  SHORT status = TakePage(s, TRUE, page);
  std::vector<BYTE> bytes(s->store.blockSize);
  if (status == kEngineOk) status = EncodeBranchPage(s->levels[level], bytes.data());
  if (status == kEngineOk) status = QueuePage(s, *page, std::move(bytes));
  return status;
}

SHORT AddBranchEntry(KeySorter* s, size_t level, const std::vector<BYTE>& key, DWORD child) {
  if (s->levels.size() <= level) {
    s->levels.emplace_back();
    s->levels.back().leafChildren = level == 0;
  }
  s->levels[level].entries.push_back({key, child});
  if (BranchFits(&s->order, s->levels[level])) return kEngineOk;
  BranchEntry entry = std::move(s->levels[level].entries.back());
  s->levels[level].entries.pop_back();
  DWORD page = kNoPage;
  SHORT status = WriteBranchLevel(s, level, &page);
  if (status != kEngineOk) return status;
  std::vector<BYTE> last = s->levels[level].entries.back().key;
  s->levels[level].entries.clear();
  s->levels[level].entries.push_back(std::move(entry));
  return AddBranchEntry(s, level + 1, last, page);
}

// Writes the current leaf (linked to the next one when there is one) and passes it up.
SHORT CloseLeaf(KeySorter* s, DWORD next) {
  s->leaf.next = next;
  if (next == kNoPage) s->leaf.flags &= static_cast<WORD>(~kLeafContinuesNext);
  std::vector<BYTE> bytes(s->store.leafSize);
  SHORT status = EncodeLeafPage(s->leaf, bytes.data());
  if (status == kEngineOk) status = QueuePage(s, s->leafPage, std::move(bytes));
  if (status != kEngineOk) return status;
  BOOL continuedOnly = s->leaf.groups.size() == 1 && (s->leaf.flags & kLeafContinuesPrevious) != 0;
  if (!continuedOnly) status = AddBranchEntry(s, 0, s->leaf.groups.back().key, s->leafPage);
  return status;
}

SHORT StartLeaf(KeySorter* s, WORD flags) {
  DWORD page = kNoPage;
  SHORT status = TakePage(s, FALSE, &page);
  if (status != kEngineOk) return status;
  if (s->haveLeaf) {
    status = CloseLeaf(s, page);
    if (status != kEngineOk) return status;
  }
  s->leaf.previous = s->haveLeaf ? s->leafPage : kNoPage;
  for (LeafGroup& g : s->leaf.groups) s->spareGroups.push_back(std::move(g));
  s->leaf.groups.clear();
  s->leaf.flags = flags;
  s->leafPage = page;
  s->leafBytes = kLeafHeaderSize;
  s->haveLeaf = TRUE;
  return kEngineOk;
}

// A new group of the leaf, of one record, in the memory of a group already written where there is one.
void AddGroup(KeySorter* s, const BYTE* key, size_t length, DWORD record) {
  if (s->spareGroups.empty()) {
    s->leaf.groups.emplace_back();
  } else {
    s->leaf.groups.push_back(std::move(s->spareGroups.back()));
    s->spareGroups.pop_back();
  }
  LeafGroup& g = s->leaf.groups.back();
  g.key.assign(key, key + length);
  g.records.assign(1, record);
  s->leafBytes += length + 8;
}

SHORT EmitToTree(KeySorter* s, const BYTE* key, DWORD record, BOOL sameKey) {
  WORD leafSize = s->store.leafSize;
  if (sameKey && s->haveLeaf && !s->leaf.groups.empty()) {
    if (s->leafBytes + 4 <= leafSize) {
      s->leaf.groups.back().records.push_back(record);
      s->leafBytes += 4;
      return kEngineOk;
    }
    std::vector<BYTE> k = s->leaf.groups.back().key;
    s->leaf.flags |= kLeafContinuesNext;
    SHORT status = StartLeaf(s, kLeafContinuesPrevious);
    if (status != kEngineOk) return status;
    AddGroup(s, k.data(), k.size(), record);
    return kEngineOk;
  }
  WORD length = IndexKeyLength(&s->order, key);
  if (!s->haveLeaf || s->leafBytes + length + 8 > leafSize) {
    SHORT status = StartLeaf(s, 0);
    if (status != kEngineOk) return status;
  }
  AddGroup(s, key, length, record);
  return kEngineOk;
}

SHORT FinishTree(KeySorter* s) {
  if (!s->haveLeaf) {
    s->root = kNoPage;
    return kEngineOk;
  }
  SHORT status = CloseLeaf(s, kNoPage);
  for (size_t level = 0; status == kEngineOk && level < s->levels.size(); ++level) {
    DWORD page = kNoPage;
    status = WriteBranchLevel(s, level, &page);
    if (status != kEngineOk) break;
    if (level + 1 == s->levels.size()) {
      s->root = page;
      break;
    }
    status = AddBranchEntry(s, level + 1, s->levels[level].entries.back().key, page);
  }
  return status == kEngineOk ? WritePending(s) : status;
}

SHORT FlushPayloads(KeySorter* s) {
  if (s->outBuffer.empty()) return kEngineOk;
  BOOL ok = WriteAll(s->output, s->outBuffer.data(), s->outBuffer.size());
  s->outBuffer.clear();
  return ok ? kEngineOk : kSorterSpillFailed;
}

// Delivers one entry in key order; previous is the key of the entry before, or null.
SHORT Emit(KeySorter* s, const BYTE* slot, const BYTE* previous) {
  const BYTE* payload = slot + s->sortLength + s->keyHeld;
  if (!s->indexOutput) {
    s->outBuffer.insert(s->outBuffer.end(), payload, payload + s->payloadLength);
    return s->outBuffer.size() >= kIoBuffer ? FlushPayloads(s) : kEngineOk;
  }
  BOOL same = previous != nullptr && CompareSlots(s, previous, slot) == 0;
  return EmitToTree(s, slot + s->sortLength, ReadLE32(payload), same);
}

// Delivers the entry of a sorted item of the block; previous: the entry delivered before, or null.
SHORT EmitHeld(KeySorter* s, const SortTag& tag, const BYTE* previous) {
  const BYTE* entry = s->block + tag.slot;
  if (!s->packedRuns) return Emit(s, entry, previous);
  const WORD used = ReadLE16(entry);
  const BYTE* payload = entry + 2 + used;
  if (!s->indexOutput) {
    s->outBuffer.insert(s->outBuffer.end(), payload, payload + s->payloadLength);
    return s->outBuffer.size() >= kIoBuffer ? FlushPayloads(s) : kEngineOk;
  }
  BYTE* key = s->own.data();
  UnpackKey(s, entry + 2, used, key);
  return EmitToTree(s, key, ReadLE32(payload), previous != nullptr && tag.head != 0);
}

// --- Merging ---------------------------------------------------------------------------------------

struct RunReader {
  DWORD next = 0;  // entries taken: slot numbers of the sorted block for the memory run
  DWORD end = 0;
  BOOL memory = FALSE;
  std::uint64_t fileAt = 0;  // the run's bytes still in the work file
  std::uint64_t fileEnd = 0;
  std::vector<BYTE> raw;  // bytes read from the run, the next entry's at `at`
  size_t at = 0;
  size_t capacity = 0;
  std::vector<BYTE> slot;  // the current entry, whole
};

const BYTE* Current(const KeySorter* s, const RunReader& r) {
  if (r.memory && !s->packedRuns) return s->block + Tags(s)[r.next].slot;
  return r.slot.data();
}

// The block's next entry, whole, into the reader's slot.
void TakeHeld(KeySorter* s, RunReader* r) {
  const SortTag* tags = Tags(s);
  Prefetch(s, tags, r->next + kPrefetchAhead);
  if (s->packedRuns) UnpackSlot(s, s->block + tags[r->next].slot, r->slot.data());
}

// Reads more of the run behind what is left of the bytes read.
SHORT Refill(KeySorter* s, RunReader* r) {
  r->raw.erase(r->raw.begin(), r->raw.begin() + static_cast<std::ptrdiff_t>(r->at));
  r->at = 0;
  size_t room = r->capacity > r->raw.size() ? r->capacity - r->raw.size() : 0;
  size_t n = static_cast<size_t>(
      std::min<std::uint64_t>(std::max<size_t>(room, s->slotLength), r->fileEnd - r->fileAt));
  if (n == 0 || r->fileAt > static_cast<std::uint64_t>(LONG_MAX)) return kSorterSpillFailed;
  size_t had = r->raw.size();
  r->raw.resize(had + n);
  LONG at = static_cast<LONG>(r->fileAt);
  if (_llseek(s->work[0], at, FILE_BEGIN) != at ||
      _lread(s->work[0], r->raw.data() + had, static_cast<UINT>(n)) != static_cast<UINT>(n))
    return kSorterSpillFailed;
  r->fileAt += n;
  return kEngineOk;
}

// Takes the run's next entry into the reader's slot.
SHORT TakeEntry(KeySorter* s, RunReader* r) {
  size_t length = 0;
  while ((length = PackedLength(s, r->raw.data() + r->at, r->raw.size() - r->at)) == 0) {
    SHORT status = Refill(s, r);
    if (status != kEngineOk) return status;
  }
  if (!UnpackSlot(s, r->raw.data() + r->at, r->slot.data())) return kSorterSpillFailed;
  r->at += length;
  return kEngineOk;
}

// Moves the reader on; FALSE at the end of its run.
SHORT Advance(KeySorter* s, RunReader* r, BOOL* more) {
  ++r->next;
  *more = r->next < r->end;
  if (!*more) return kEngineOk;
  if (r->memory) {
    TakeHeld(s, r);
    return kEngineOk;
  }
  return TakeEntry(s, r);
}

SHORT MergeRuns(KeySorter* s) {
  std::vector<RunReader> readers(s->runs.size() + (s->used > 0 ? 1 : 0));
  size_t each = std::max<size_t>(s->slotLength, (8u << 20) / std::max<size_t>(1, readers.size()));
  each = std::min(each, kIoBuffer * 4);
  for (size_t i = 0; i < s->runs.size(); ++i) {
    RunReader& r = readers[i];
    r.end = s->runs[i].count;
    r.fileAt = s->runs[i].offset;
    r.fileEnd = s->runs[i].offset + s->runs[i].bytes;
    r.capacity = each;
    r.raw.reserve(each + s->slotLength);
    r.slot.resize(s->slotLength);
    SHORT status = TakeEntry(s, &r);
    if (status != kEngineOk) return status;
  }
  if (s->used > 0) {
    RunReader& m = readers.back();
    m.memory = TRUE;
    m.next = 0;
    m.end = static_cast<DWORD>(s->used);
    m.slot.resize(s->slotLength);
    TakeHeld(s, &m);
  }
  // A heap of readers: the smallest key on top, the older run first among equal keys. The reader
  // taken from is sifted down from the top where it stands, which compares about half as often as
  // taking it out and putting it back.
  auto before = [s, &readers](size_t a, size_t b) {
    int c = CompareSlots(s, Current(s, readers[a]), Current(s, readers[b]));
    return c != 0 ? c < 0 : a < b;
  };
  std::vector<size_t> heap;
  for (size_t i = 0; i < readers.size(); ++i) heap.push_back(i);
  auto siftDown = [&heap, &before](size_t at) {
    const size_t n = heap.size();
    const size_t moving = heap[at];
    for (;;) {
      size_t child = 2 * at + 1;
      if (child >= n) break;
      if (child + 1 < n && before(heap[child + 1], heap[child])) ++child;
      if (!before(heap[child], moving)) break;
      heap[at] = heap[child];
      at = child;
    }
    heap[at] = moving;
  };
  for (size_t i = heap.size() / 2; i-- > 0;) siftDown(i);
  std::vector<BYTE> previous(s->slotLength);
  BOOL havePrevious = FALSE;
  while (!heap.empty()) {
    size_t top = heap.front();
    const BYTE* slot = Current(s, readers[top]);
    SHORT status = Emit(s, slot, havePrevious ? previous.data() : nullptr);
    if (status != kEngineOk) return status;
    std::memcpy(previous.data(), slot, s->slotLength);
    havePrevious = TRUE;
    BOOL more = FALSE;
    status = Advance(s, &readers[top], &more);
    if (status != kEngineOk) return status;
    if (!more) {
      heap.front() = heap.back();
      heap.pop_back();
    }
    if (!heap.empty()) siftDown(0);
  }
  return kEngineOk;
}

SHORT StartCommon(HFILE output, WORD keyLength, WORD entryLength, DWORD expected, KeySorter** out,
                  KeySorter* s) {
  s->output = output;
  s->keyLength = keyLength;
  s->entryLength = entryLength;
  s->payloadLength = static_cast<WORD>(entryLength - keyLength);
  s->order.keyLength = keyLength;
  s->expected = expected;
  s->sortLength = s->order.keyKind == kExpressionKey
                      ? ExpressionOrderKeyLength(reinterpret_cast<const ExprList*>(s->order.expression))
                      : OrderKeyLength(s->order.keyKind, keyLength);
  s->keyHeld = s->sortLength > 0 && !s->indexOutput ? WORD{0} : keyLength;
  s->slotLength = static_cast<WORD>(s->sortLength + s->keyHeld + s->payloadLength);
  s->packedRuns = s->sortLength > 0;
  if (s->order.keyKind == kExpressionKey && s->keyHeld > 0 && s->packedRuns) {
    const auto* list = reinterpret_cast<const ExprList*>(s->order.expression);
    DWORD parts = 0;
    for (WORD i = 0; i < list->count; ++i) parts += list->entries[i].keyLength + 1u;
    s->partsPacked = parts == keyLength;
  }
  s->keyMost = static_cast<WORD>(
      s->keyHeld + (s->partsPacked ? 2 * reinterpret_cast<const ExprList*>(s->order.expression)->count : 0));
  s->entryMost = s->packedRuns
                     ? static_cast<WORD>(2 + (s->keyHeld > 0 ? s->keyMost : s->sortLength) + s->payloadLength)
                     : s->slotLength;
  SizeSorterChunks(entryLength, expected, &s->chunkSize, &s->chunksAllowed);
  SHORT status = AllocateSlots(s);
  if (status == kEngineOk) status = CreateSorterWorkFile(s, 0);
  if (status == kEngineOk) status = CreateSorterWorkFile(s, 1);
  if (status != kEngineOk) {
    FreeKeySorter(s);
    return status;
  }
  *out = s;
  return kEngineOk;
}

}  // namespace

size_t SetSorterMemoryLimit(size_t bytes) {
  size_t previous = g_memoryLimit;
  g_memoryLimit = bytes;
  return previous;
}

void SizeSorterChunks(WORD entryLength, DWORD expected, WORD* chunkSize, WORD* chunks) {
  DWORD size = kChunkSmall;
  for (;;) {
    unsigned long long bytes = static_cast<unsigned long long>(entryLength + 4u) * expected;
    unsigned long long per = size - 8u;
    unsigned long long allowed = 2 * ((bytes + per - 1) / per);
    if (allowed > kMostChunks && size == kChunkSmall) {
      size = kChunkLarge;
      continue;
    }
    *chunkSize = static_cast<WORD>(size);
    *chunks = static_cast<WORD>(
        std::max<unsigned long long>(1, std::min<unsigned long long>(allowed, kMostChunks)));
    return;
  }
}

SHORT StartKeySorter(HFILE output, WORD keyLength, WORD entryLength, DWORD expected, const ExprList* keys,
                     SHORT fieldIndex, KeySorter** sorter, const SorterPageStore* store) {
  *sorter = nullptr;
  if (entryLength < keyLength || keyLength == 0 || keyLength > kMaxKeyLength) return kSorterKeyTooLong;
  BOOL indexOutput = output == kSorterToCompanion;
  if (indexOutput) {
    if (store == nullptr) return kEngineCannotServe;
    BOOL text = FALSE;
    if (fieldIndex >= 0) {
      OpenTableRecord* t = GetCurrentTable();
      if (t != nullptr && fieldIndex < t->fieldCount) {
        FieldEntry f;
        LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(fieldIndex) * kFieldEntrySize, &f);
        text = f.type == kValueText;
      }
    }
    DWORD branchEntry = keyLength + (text ? 10u : 4u);
    if (store->blockSize < 10 + 2 * branchEntry || store->leafSize < 12u + entryLength + 4u ||
        entryLength - keyLength != 4)
      return kSorterKeyTooLong;
  }
  if (fieldIndex < 0 && keys == nullptr) return kEngineCannotServe;
  WORD kind = kExpressionKey;
  if (fieldIndex >= 0) {
    OpenTableRecord* t = GetCurrentTable();
    if (t == nullptr) return kEngineNoTable;
    if (fieldIndex >= t->fieldCount) return kFieldIndexInvalid;
    FieldEntry f;
    LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(fieldIndex) * kFieldEntrySize, &f);
    kind = f.type;
  }
  KeySorter* s = new (std::nothrow) KeySorter;
  if (s == nullptr) return kOutOfMemory;
  s->indexOutput = indexOutput ? 1 : 0;
  s->fieldIndex = fieldIndex;
  s->order.keyKind = kind;
  s->order.fieldIndex = fieldIndex;
  s->order.expression = reinterpret_cast<BYTE*>(const_cast<ExprList*>(keys));
  s->order.recordRefSize = 4;
  if (indexOutput) {
    s->store = *store;
    s->counter = ReadLE32(store->header);
    s->freeOne.head = ReadLE32(store->header + 4);
    s->freeFour.head = ReadLE32(store->header + 8);
  }
  return StartCommon(output, keyLength, entryLength, expected, sorter, s);
}

SHORT StartByteKeySorter(HFILE output, WORD keyLength, WORD payloadLength, DWORD expected,
                         KeySorter** sorter) {
  *sorter = nullptr;
  if (keyLength == 0 || keyLength > kMaxKeyLength || output == kSorterToCompanion) return kSorterKeyTooLong;
  KeySorter* s = new (std::nothrow) KeySorter;
  if (s == nullptr) return kOutOfMemory;
  s->order.keyKind = static_cast<WORD>(keyLength + 7);  // plain bytes of the key's length
  return StartCommon(output, keyLength, static_cast<WORD>(keyLength + payloadLength), expected, sorter, s);
}

namespace {

// The head of a new entry's tag from its bytewise key (of `available` bytes before its zeros). Where
// the key begins otherwise than the block's keys so far, the bytes they share shrink, and the heads
// before are made again; after the first thousand entries the heads start at the key's first byte
// then, so that they are made again once at most.
DWORD HeadAfterCommon(KeySorter* s, const BYTE* key, size_t available) {
  constexpr size_t kEarlyEntries = 1024;
  const size_t bytewise = BytewiseLength(s);
  const auto at = [key, available](size_t i) { return i < available ? key[i] : BYTE{0}; };
  if (s->used == 0) {
    s->common = bytewise;
    for (size_t i = 0; i < bytewise; ++i) s->first[i] = at(i);
  } else {
    size_t same = 0;
    while (same < s->common && at(same) == s->first[same]) ++same;
    if (same < s->common) {
      s->common = s->used < kEarlyEntries ? same : 0;
      // Taken before the heads are made again in the memory the key may lie in.
      const DWORD head = BigEndian4(key, s->common, available);
      SortTag* tags = Tags(s);
      for (size_t i = 0; i < s->used; ++i) {
        size_t used = 0;
        const BYTE* k = BytewiseKey(s, tags[i].slot, &used);
        tags[i].head = BigEndian4(k, s->common, used);
      }
      return head;
    }
  }
  return BigEndian4(key, s->common, available);
}

}  // namespace

SHORT AddSorterKey(KeySorter* s, const BYTE* key, const BYTE* payload) {
  if (s->blockBytes - s->packed - s->used * sizeof(SortTag) < s->entryMost + sizeof(SortTag)) {
    SHORT status = SpillRun(s);
    if (status != kEngineOk) return status;
  }
  BYTE* entry = s->block + s->packed;
  SortTag& tag = *(Tags(s) - 1);
  tag.slot = static_cast<DWORD>(s->packed);
  const BYTE* compared = entry;  // what the head is taken from
  size_t available = BytewiseLength(s);
  if (!s->packedRuns) {
    std::memcpy(entry, key, s->keyLength);
    std::memcpy(entry + s->keyLength, payload, s->payloadLength);
    s->packed += s->slotLength;
  } else {
    BYTE* order = s->own.data();
    WORD used = s->keyLength;
    if (s->order.keyKind == kValueText && s->keyHeld > 0) {
      // Only the order key's first bytes are needed, and its length gives the key's.
      const WORD made = WriteOrderKey(kValueText, key, s->keyLength, order, s->sortLength);
      available = made;
      used = made == 1 ? WORD{1} : std::min(static_cast<WORD>(made / 2 + 1), s->keyLength);
    } else {
      available = MakeSlotOrderKey(s, key, order);
      if (s->keyHeld == 0) {
        // The order key without the zeros that fill it.
        used = static_cast<WORD>(available);
        while (used > 0 && order[used - 1] == 0) --used;
      }
    }
    compared = order;
    if (s->keyHeld > 0)
      used = PackKey(s, key, used, entry + 2);
    else
      std::memcpy(entry + 2, order, used);
    WriteLE16(entry, used);
    std::memcpy(entry + 2 + used, payload, s->payloadLength);
    s->packed += 2u + used + s->payloadLength;
  }
  tag.head = HeadAfterCommon(s, compared, available);
  ++s->used;
  ++s->added;
  return kEngineOk;
}

SHORT FinishKeySorter(KeySorter* s) {
  IndexDescriptor* previous = GetCurrentIndex();
  if (s->indexOutput) SetCurrentIndex(&s->order);
  SHORT status = kEngineOk;
  if (s->runs.empty()) {
    SortSlots(s);
    const SortTag* tags = Tags(s);
    const BYTE* before = nullptr;
    for (size_t i = 0; status == kEngineOk && i < s->used; ++i) {
      Prefetch(s, tags, i + kPrefetchAhead);
      status = EmitHeld(s, tags[i], before);
      before = s->block + tags[i].slot;
    }
  } else {
    if (s->used > 0) SortSlots(s);
    status = MergeRuns(s);
  }
  if (status == kEngineOk) status = s->indexOutput ? FinishTree(s) : FlushPayloads(s);
  SetCurrentIndex(previous);
  return status;
}

SHORT FreeKeySorter(KeySorter* s) {
  if (s == nullptr) return kEngineOk;
  FreeMemory(s);
  CloseSorterWorkFile(s, 0);
  CloseSorterWorkFile(s, 1);
  delete s;
  return kEngineOk;
}

SHORT CommitSorterIndex(KeySorter* s, IndexDescriptor* index) {
  index->rootPage = s->root;
  index->fieldIndex = s->fieldIndex;
  index->keyKind = s->fieldIndex < 0 ? kExpressionKey : s->order.keyKind;
  // A descriptor that already holds its own copy of the list keeps it.
  if (s->fieldIndex < 0 && index->expression == nullptr) index->expression = s->order.expression;
  index->keyLength = s->keyLength;
  index->recordRefSize = s->payloadLength;
  SHORT status = kEngineOk;
  for (FreeList* list : {&s->freeOne, &s->freeFour}) {
    if (status != kEngineOk || !list->runChanged || list->head == kNoPage) continue;
    BYTE run[4];
    WriteLE32(run, list->run);
    status = WriteCompanion(list->head * DWORD{s->store.blockSize} + 8, run, 4);
  }
  BYTE header[12];
  WriteLE32(header, s->counter);
  WriteLE32(header + 4, s->freeOne.head);
  WriteLE32(header + 8, s->freeFour.head);
  if (status == kEngineOk) status = WritePageStoreHeader(header);
  if (status == kEngineOk) status = WriteIndexSlot(index);
  if (status == kEngineOk) status = WriteIndexCounter(index->identity);
  FreeKeySorter(s);
  return status;
}

SHORT TakeSorterResult(KeySorter* s, DWORD* recordCount, WORD* recordLength) {
  *recordCount = s->added;
  *recordLength = s->payloadLength;
  return FreeKeySorter(s);
}

namespace {

void WorkFileName(const KeySorter* s, WORD which, char* name) {
  MakeTempFileName("VLQ", s->unique[which], name);
}

}  // namespace

SHORT CreateSorterWorkFile(KeySorter* s, WORD which) {
  char name[160];
  UINT unique = MakeTempFileName("VLQ", 0, name);
  if (unique == 0) return kSorterWorkFileFailed;
  HFILE f = _lopen(name, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  if (f == HFILE_ERROR) {
    UINT error = GetLastDosError();
    DosDelete(name);
    return error == 4 ? kTooManyOpenFiles : error == 5 ? kEngineNoPermission : kSorterWorkFileFailed;
  }
  s->work[which] = f;
  s->unique[which] = unique;
  return kEngineOk;
}

SHORT CloseSorterWorkFile(KeySorter* s, WORD which) {
  if (s->work[which] == HFILE_ERROR) return kEngineOk;
  _lclose(s->work[which]);
  s->work[which] = HFILE_ERROR;
  char name[160];
  WorkFileName(s, which, name);
  DosDelete(name);
  return kEngineOk;
}

BOOL SorterSpilled(const KeySorter* s) {
  return !s->runs.empty();
}

void SorterWorkFileName(const KeySorter* s, WORD which, char* name) {
  WorkFileName(s, which, name);
}
