// FoxPro index layouts. Nodes are 512 bytes addressed by file offset: attributes (1 root, 2 leaf),
// key count, left and right neighbours (-1 for none).
//  - Plain .IDX: a 512-byte header (root, free list, end of file, key length, options, signature,
//    key and FOR expressions); node entries are the key and a big-endian record number (leaves) or
//    node offset (branches).
//  - Compact .IDX and the tags of a .CDX: a 1024-byte header (the expressions in a pool from 512);
//    branch entries are the key, the big-endian record number and node offset; leaves hold packed
//    (record, duplicate count, trailing count) items from offset 24 and the keys' remaining bytes
//    from the node's end backwards, each key without the bytes it shares with the key before and
//    without its trailing blanks (spaces for characters, zeros for numbers).
//    FoxPro 2.5 and later name the collation sequence of a compact tag in the reserved bytes ahead
//    of the expression lengths; a plain .IDX is always in machine order.
//  - A .CDX starts with a tag directory: a compact index of tag names (key length 10) whose record
//    numbers are the offsets of the tags' headers.
#include "platform/components/kixfox/foxindex.h"

#include <algorithm>
#include <cstring>

#include "kernel.h"
#include "platform/components/kix3/indexfilewrite.h"
#include "platform/components/kix3/indexmodule.h"
#include "platform/components/kix3/pagedtree.h"

namespace {

constexpr UINT kNode = 512;
constexpr SHORT kOk = 0;
constexpr DWORD kNone = 0xFFFFFFFF;
constexpr BYTE kUnique = 0x01;
constexpr BYTE kHasFor = 0x08;
constexpr BYTE kCompact = 0x20;
constexpr BYTE kCompound = 0x40;
constexpr UINT kLeafData = 24;
constexpr UINT kCollationFrom = 480;  // where a compact header may name its collation sequence
constexpr UINT kCollationTo = 500;
constexpr char kMachineCollation[] = "MACHINE";
constexpr int kMaxDepth = 32;

DWORD ReadBE32(const BYTE* p) {
  return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | p[3];
}
void WriteBE32(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v >> 24);
  p[1] = static_cast<BYTE>(v >> 16);
  p[2] = static_cast<BYTE>(v >> 8);
  p[3] = static_cast<BYTE>(v);
}

struct Reader {
  HFILE file;
  DWORD size;
  NodesSeen visited{size / kNode};
  BOOL Read(DWORD offset, BYTE* buffer, UINT count) {
    return offset % kNode == 0 && offset + 1ull * count <= size &&
           _llseek(file, static_cast<LONG>(offset), FILE_BEGIN) == static_cast<LONG>(offset) &&
           _lread(file, buffer, count) == count;
  }
};

// The entries of a compact leaf, appended in order.
BOOL DecodeLeaf(const BYTE* node, WORD keyLength, BYTE fill, std::vector<FoxEntry>* out) {
  WORD n = ReadLE16(node + 2);
  DWORD recordMask = ReadLE32(node + 14);
  BYTE dupMask = node[18];
  BYTE trailMask = node[19];
  BYTE recordBits = node[20];
  BYTE dupBits = node[21];
  BYTE trailBits = node[22];
  BYTE holding = node[23];
  // The three fields share an item's bytes.
  if (holding == 0 || holding > 8 || kLeafData + UINT{n} * holding > kNode || recordBits > 32 ||
      UINT{recordBits} + dupBits + trailBits > 8u * holding || UINT{recordBits} + dupBits >= 64)
    return FALSE;
  UINT end = kNode;
  std::vector<BYTE> previous(keyLength, fill);
  for (WORD i = 0; i < n; ++i) {
    unsigned long long item = 0;
    for (BYTE b = 0; b < holding; ++b)
      item |= static_cast<unsigned long long>(node[kLeafData + i * holding + b]) << (8 * b);
    DWORD record = static_cast<DWORD>(item) & recordMask;
    UINT dup = static_cast<UINT>(item >> recordBits) & dupMask;
    UINT trail = static_cast<UINT>(item >> (recordBits + dupBits)) & trailMask;
    if (dup + trail > keyLength) return FALSE;
    UINT stored = keyLength - dup - trail;
    if (end < kLeafData + UINT{n} * holding + stored) return FALSE;
    end -= stored;
    std::vector<BYTE> key(previous.begin(), previous.begin() + dup);
    key.insert(key.end(), node + end, node + end + stored);
    key.resize(keyLength, fill);
    out->push_back({key, record});
    previous = std::move(key);
  }
  return TRUE;
}

// Two keys of a tag in its order.
struct FoxKeyOrder {
  WORD keyLength;
  BOOL descending;
  int operator()(const BYTE* a, const BYTE* b) const {
    const int c = std::memcmp(a, b, keyLength);
    return descending ? -c : c;
  }
};

// What a walk gives: the entries (when out is set) and their count, each checked against the order
// when one is given.
struct Sink {
  std::vector<FoxEntry>* out = nullptr;
  DWORD count = 0;
  WalkOrder<FoxKeyOrder>* order = nullptr;
  BOOL InOrder(const std::vector<FoxEntry>& entries, std::size_t from) const {
    for (std::size_t i = from; order != nullptr && i < entries.size(); ++i)
      if (!order->Next(entries[i].key.data(), entries[i].record)) return FALSE;
    return TRUE;
  }
};

// Walks a tree in key order; compact and plain nodes alike.
BOOL Walk(Reader* r, DWORD offset, WORD keyLength, BOOL compact, BYTE fill, int depth, Sink* sink) {
  if (depth > kMaxDepth || !r->visited.First(offset / kNode)) return FALSE;
  BYTE node[kNode];
  if (!r->Read(offset, node, kNode)) return FALSE;
  WORD attributes = ReadLE16(node);
  WORD n = ReadLE16(node + 2);
  if (attributes > 3) return FALSE;
  if (attributes & 2) {
    std::vector<FoxEntry> leaf;
    std::vector<FoxEntry>* into = sink->out != nullptr ? sink->out : &leaf;
    const std::size_t from = into->size();
    if (compact) {
      if (!DecodeLeaf(node, keyLength, fill, into)) return FALSE;
    } else {
      UINT step = keyLength + 4u;
      if (12 + n * step > kNode) return FALSE;
      for (std::size_t i = 0; (sink->out != nullptr || sink->order != nullptr) && i < n; ++i) {
        const BYTE* e = node + 12 + i * step;
        into->push_back({std::vector<BYTE>(e, e + keyLength), ReadBE32(e + keyLength)});
      }
    }
    if (!sink->InOrder(*into, from)) return FALSE;
    sink->count += n;
    return TRUE;
  }
  UINT step = keyLength + (compact ? 8u : 4u);
  // A branch has a child at least: the upkeep finds every key a place under one.
  if (n == 0 || 12 + n * step > kNode) return FALSE;
  for (std::size_t i = 0; i < n; ++i) {
    const BYTE* e = node + 12 + i * step;
    DWORD child = ReadBE32(e + step - 4);
    if (!Walk(r, child, keyLength, compact, fill, depth + 1, sink)) return FALSE;
    if (sink->order != nullptr && !sink->order->Bound(e)) return FALSE;
  }
  return TRUE;
}

// Whether a compact header's collation is machine order: no sequence named, or MACHINE (whose name
// may run on past the bytes looked at). Any other sequence stores sort weights in place of the
// characters, which cannot be kept from the records' bytes.
BOOL MachineCollation(const BYTE* h) {
  for (UINT at = kCollationFrom; at < kCollationTo;) {
    UINT end = at;
    while (end < kCollationTo && h[end] >= 'A' && h[end] <= 'Z') ++end;
    if (end - at >= 4 &&
        std::strncmp(reinterpret_cast<const char*>(h + at), kMachineCollation, end - at) != 0)
      return FALSE;
    at = end > at ? end : at + 1;
  }
  return TRUE;
}

// The header's fields of a tag, and its expression bound to the table's fields.
// How much of a tag's tree a load reads.
enum TagWalk { kWalkCount, kWalkCollect, kWalkNone };

SHORT ReadTag(Reader* r, DWORD offset, BOOL compact, const std::vector<TableField>& fields, TagWalk walk,
              FoxTag* tag) {
  tag->offset = offset;
  UINT size = compact ? 1024 : 512;
  tag->header.assign(size, 0);
  // No node may lie over the header.
  if (!r->Read(offset, tag->header.data(), size) || !r->visited.Take(offset / kNode, size / kNode))
    return kEngineDamaged;
  const BYTE* h = tag->header.data();
  tag->keyLength = ReadLE16(h + 12);
  BYTE options = h[14];
  if (options & (kUnique | kHasFor)) return kEngineCannotServe;
  if (tag->keyLength == 0 || tag->keyLength > 240) return kEngineDamaged;
  char expression[221] = {};
  if (compact) {
    std::memcpy(expression, h + 512, 220);
    tag->descending = ReadLE16(h + 502) != 0;
  } else {
    std::memcpy(expression, h + 16, 220);
  }
  if (!BindKeyExpression(expression, fields, &tag->terms)) return kEngineDamaged;
  tag->numeric = IsNumericKey(tag->terms, fields);
  if (tag->numeric && tag->keyLength != 8) return kEngineDamaged;
  if (compact && !tag->numeric && !MachineCollation(h)) return kEngineCannotServe;
  BYTE fill = tag->numeric ? 0 : ' ';
  // A file made on an empty table may hold its header alone, its root naming no node (or the header
  // itself): the tag has no entries, and its first key makes the root.
  const DWORD root = ReadLE32(h);
  tag->rootless = root == kNone || root == offset;
  WalkOrder<FoxKeyOrder> order(FoxKeyOrder{tag->keyLength, tag->descending}, tag->keyLength);
  Sink sink{walk == kWalkCollect ? &tag->entries : nullptr, 0, &order};
  if (walk != kWalkNone && !tag->rootless &&
      (!Walk(r, root, tag->keyLength, compact, fill, 0, &sink) || !order.Finish()))
    return kEngineDamaged;
  tag->count = sink.count;
  tag->highest = order.Highest();
  return kOk;
}

int CompareEntries(const FoxTag& tag, const FoxEntry& a, const FoxEntry& b) {
  int c = std::memcmp(a.key.data(), b.key.data(), tag.keyLength);
  if (tag.descending) c = -c;
  if (c != 0) return c;
  return a.record < b.record ? -1 : a.record > b.record ? 1 : 0;
}

// --- Writing -----------------------------------------------------------------------------------------

struct Writer {
  std::vector<BYTE> bytes;  // the whole file
  DWORD Place(size_t count) {
    DWORD at = static_cast<DWORD>(bytes.size());
    bytes.resize(bytes.size() + count, 0);
    return at;
  }
};

int BitsFor(unsigned long long value) {
  int bits = 1;
  while ((value >> bits) != 0) ++bits;
  return bits;
}

struct Level {
  std::vector<FoxEntry> lastOfNode;  // the highest entry of each node, with its node offset
  std::vector<DWORD> nodes;
};

// Links the nodes of one level and marks a lone node as the root.
void FinishLevel(Writer* w, const std::vector<DWORD>& nodes) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    BYTE* node = w->bytes.data() + nodes[i];
    if (nodes.size() == 1) WriteLE16(node, static_cast<WORD>(ReadLE16(node) | 1));
    WriteLE32(node + 4, i > 0 ? nodes[i - 1] : kNone);
    WriteLE32(node + 8, i + 1 < nodes.size() ? nodes[i + 1] : kNone);
  }
}

// Packs as many of the entries as fit into a compact leaf (its attributes and neighbours aside), with
// record fields wide enough for `most`: answers how many it took.
template <typename Entry>
size_t PackCompactLeaf(BYTE* node, const Entry* entries, size_t count, WORD keyLength, BYTE fill,
                       DWORD most) {
  int countBits = BitsFor(keyLength);
  int holding = (BitsFor(most) + 2 * countBits + 7) / 8;
  int recordBits = std::min(32, holding * 8 - 2 * countBits);
  node[18] = static_cast<BYTE>((1u << countBits) - 1);
  node[19] = node[18];
  node[20] = static_cast<BYTE>(recordBits);
  node[21] = static_cast<BYTE>(countBits);
  node[22] = static_cast<BYTE>(countBits);
  node[23] = static_cast<BYTE>(holding);
  WriteLE32(node + 14, recordBits >= 32 ? 0xFFFFFFFF : (DWORD{1} << recordBits) - 1);
  UINT used = 0;
  UINT end = kNode;
  size_t n = 0;
  UINT previousKept = 0;
  for (; n < count; ++n) {
    const Entry& e = entries[n];
    // Trailing blanks first: the shared bytes reach into neither key's trailing blanks, as readers
    // rebuild a key from the one before with its trailing blanks left off.
    UINT trail = 0;
    while (trail < keyLength && e.key[keyLength - 1 - trail] == fill) ++trail;
    UINT dup = 0;
    UINT shared = std::min<UINT>(keyLength - trail, previousKept);
    if (n > 0)
      while (dup < shared && entries[n - 1].key[dup] == e.key[dup]) ++dup;
    UINT stored = keyLength - dup - trail;
    if (kLeafData + used + holding + (kNode - end) + stored > kNode) break;
    unsigned long long item = e.record | (static_cast<unsigned long long>(dup) << recordBits) |
                              (static_cast<unsigned long long>(trail) << (recordBits + countBits));
    for (int b = 0; b < holding; ++b) node[kLeafData + used + b] = static_cast<BYTE>(item >> (8 * b));
    used += holding;
    end -= stored;
    std::memcpy(node + end, e.key.data() + dup, stored);
    previousKept = keyLength - trail;
  }
  WriteLE16(node + 2, static_cast<WORD>(n));
  WriteLE16(node + 12, static_cast<WORD>(kNode - kLeafData - used - (kNode - end)));
  return n;
}

// Leaves of a compact tag; records are any 32-bit payload (tag header offsets in the directory).
Level WriteCompactLeaves(Writer* w, const std::vector<FoxEntry>& entries, WORD keyLength, BYTE fill) {
  DWORD most = 1;
  for (const FoxEntry& e : entries) most = std::max(most, e.record);
  Level level;
  size_t at = 0;
  do {
    DWORD offset = w->Place(kNode);
    BYTE* node = w->bytes.data() + offset;
    WriteLE16(node, 2);
    size_t n = PackCompactLeaf(node, entries.data() + at, entries.size() - at, keyLength, fill, most);
    level.nodes.push_back(offset);
    level.lastOfNode.push_back(n > 0 ? entries[at + n - 1] : FoxEntry{std::vector<BYTE>(keyLength, fill), 0});
    at += n;
  } while (at < entries.size());
  FinishLevel(w, level.nodes);
  return level;
}

Level WritePlainLeaves(Writer* w, const std::vector<FoxEntry>& entries, WORD keyLength) {
  size_t per = (kNode - 12) / (keyLength + 4u);
  Level level;
  size_t at = 0;
  do {
    DWORD offset = w->Place(kNode);
    BYTE* node = w->bytes.data() + offset;
    size_t n = std::min(per, entries.size() - at);
    WriteLE16(node, 2);
    WriteLE16(node + 2, static_cast<WORD>(n));
    for (size_t i = 0; i < n; ++i) {
      BYTE* e = node + 12 + i * (keyLength + 4u);
      std::memcpy(e, entries[at + i].key.data(), keyLength);
      WriteBE32(e + keyLength, entries[at + i].record);
    }
    level.nodes.push_back(offset);
    level.lastOfNode.push_back(n > 0 ? entries[at + n - 1] : FoxEntry{std::vector<BYTE>(keyLength, ' '), 0});
    at += n;
  } while (at < entries.size());
  FinishLevel(w, level.nodes);
  return level;
}

// Branch levels up to the root; answers the root's offset.
DWORD WriteBranches(Writer* w, Level level, WORD keyLength, BOOL compact) {
  UINT step = keyLength + (compact ? 8u : 4u);
  size_t per = (kNode - 12) / step;
  while (level.nodes.size() > 1) {
    Level up;
    for (size_t i = 0; i < level.nodes.size(); i += per) {
      size_t n = std::min(per, level.nodes.size() - i);
      DWORD offset = w->Place(kNode);
      BYTE* node = w->bytes.data() + offset;
      WriteLE16(node + 2, static_cast<WORD>(n));
      for (size_t c = 0; c < n; ++c) {
        BYTE* e = node + 12 + c * step;
        const FoxEntry& last = level.lastOfNode[i + c];
        std::memcpy(e, last.key.data(), keyLength);
        if (compact) WriteBE32(e + keyLength, last.record);
        WriteBE32(e + step - 4, level.nodes[i + c]);
      }
      up.nodes.push_back(offset);
      up.lastOfNode.push_back(level.lastOfNode[i + n - 1]);
    }
    FinishLevel(w, up.nodes);
    level = std::move(up);
  }
  return level.nodes[0];
}

DWORD WriteTree(Writer* w, const std::vector<FoxEntry>& entries, WORD keyLength, BOOL compact, BYTE fill) {
  Level leaves =
      compact ? WriteCompactLeaves(w, entries, keyLength, fill) : WritePlainLeaves(w, entries, keyLength);
  return WriteBranches(w, std::move(leaves), keyLength, compact);
}

// A tag: its header (kept as read, with the root and an empty free list) and its nodes.
DWORD WriteTag(Writer* w, const FoxTag& tag, BOOL compact) {
  DWORD header = w->Place(tag.header.size());
  DWORD root = WriteTree(w, tag.entries, tag.keyLength, compact, tag.numeric ? 0 : ' ');
  BYTE* h = w->bytes.data() + header;
  std::memcpy(h, tag.header.data(), tag.header.size());
  WriteLE32(h, root);
  WriteLE32(h + 4, kNone);
  return header;
}

}  // namespace

SHORT FoxFile::Load(const char* name, const std::vector<TableField>& fields) {
  HFILE f = _lopen(name, OF_READ | OF_SHARE_DENY_NONE);
  if (f == HFILE_ERROR) return kEngineNotFound;
  path = name;
  tags.clear();
  directory.clear();
  LONG size = _llseek(f, 0, FILE_END);
  Reader r{f, size > 0 ? static_cast<DWORD>(size) : 0};
  BYTE head[16];
  SHORT status = r.Read(0, head, 16) ? kOk : kEngineDamaged;
  BYTE options = head[14];
  const TagWalk walk = headersOnly ? kWalkNone : keepEntries ? kWalkCollect : kWalkCount;
  if (status == kOk && (options & kCompound)) {
    layout = kFoxCompound;
    directory.assign(1024, 0);
    std::vector<FoxEntry> names;
    Sink sink{&names, 0};
    if (!r.Read(0, directory.data(), 1024) || ReadLE16(directory.data() + 12) != 10 ||
        !r.visited.Take(0, 1024 / kNode) || !Walk(&r, ReadLE32(directory.data()), 10, TRUE, ' ', 0, &sink))
      status = kEngineDamaged;
    for (size_t i = 0; status == kOk && i < names.size(); ++i) {
      FoxTag tag;
      tag.name.assign(names[i].key.begin(), names[i].key.end());
      while (!tag.name.empty() && (tag.name.back() == ' ' || tag.name.back() == 0)) tag.name.pop_back();
      status = ReadTag(&r, names[i].record, TRUE, fields, walk, &tag);
      tags.push_back(std::move(tag));
    }
  } else if (status == kOk) {
    layout = (options & kCompact) ? kFoxCompactIdx : kFoxPlainIdx;
    FoxTag tag;
    status = ReadTag(&r, 0, layout == kFoxCompactIdx, fields, walk, &tag);
    // A plain file's header counts where it ends, which is where new nodes go: on a node's bounds,
    // one node past the file at most.
    const DWORD end = status == kOk && layout == kFoxPlainIdx ? ReadLE32(tag.header.data() + 8) : 0;
    if (end % kNode != 0 || end > (r.size + kNode - 1) / kNode * kNode + kNode) status = kEngineDamaged;
    tags.push_back(std::move(tag));
  }
  _lclose(f);
  if (status != kOk) return status;
  if (keepEntries) Order();
  return kOk;
}

BOOL FoxFile::Holds(DWORD records) const {
  // One entry for each record of the table: as many entries, none past its last record (and, as
  // the load checked, none twice).
  return std::all_of(tags.begin(), tags.end(),
                     [records](const FoxTag& tag) { return tag.count == records && tag.highest <= records; });
}

SHORT FoxFile::Save() {
  Writer w;
  if (layout == kFoxCompound) {
    w.Place(1024);
    std::vector<FoxEntry> names;
    for (const FoxTag& tag : tags) {
      DWORD header = WriteTag(&w, tag, TRUE);
      std::vector<BYTE> key(tag.name.begin(), tag.name.end());
      key.resize(10, ' ');
      names.push_back({key, header});
    }
    std::sort(names.begin(), names.end(), [](const FoxEntry& a, const FoxEntry& b) {
      return std::memcmp(a.key.data(), b.key.data(), 10) < 0;
    });
    DWORD root = WriteTree(&w, names, 10, TRUE, ' ');
    std::memcpy(w.bytes.data(), directory.data(), 1024);
    WriteLE32(w.bytes.data(), root);
    WriteLE32(w.bytes.data() + 4, kNone);
  } else {
    WriteTag(&w, tags[0], layout == kFoxCompactIdx);
    if (layout == kFoxPlainIdx) WriteLE32(w.bytes.data() + 8, static_cast<DWORD>(w.bytes.size()));
  }
  return ReplaceIndexFile(path, w.bytes) != 0 ? kEngineWriteFailed : kOk;
}

void MakeFoxKey(const FoxTag& tag, const std::vector<TableField>& fields, const BYTE* record,
                std::vector<BYTE>* key) {
  if (!tag.numeric) {
    CharacterKey(tag.terms, fields, record, tag.keyLength, key);
    return;
  }
  double v = NumericKeyValue(tag.terms, fields, record);
  if (v == 0) v = 0;  // -0 sorts as 0
  unsigned long long bits = 0;
  std::memcpy(&bits, &v, 8);
  bits = (bits >> 63) ? ~bits : bits | (1ull << 63);
  key->resize(8);
  for (int i = 0; i < 8; ++i) (*key)[i] = static_cast<BYTE>(bits >> (56 - 8 * i));
}

void FoxFile::Replace(const std::vector<TableField>& fields, const BYTE* old, const BYTE* now,
                      DWORD position) {
  ReplaceInTags(&tags, fields, old, now, position, &MakeFoxKey, &CompareEntries);
}

void FoxFile::Clear() {
  for (FoxTag& tag : tags) tag.entries.clear();
}

void FoxFile::Add(const std::vector<TableField>& fields, const BYTE* record, DWORD position) {
  AddToTags(&tags, fields, record, position, &MakeFoxKey);
}

void FoxFile::Order() {
  OrderTags(&tags, &CompareEntries);
}

namespace {

// One tag's nodes of an open FoxPro file as the shared tree upkeep sees them: keyed branches (with
// records in compact files), nodes linked to their neighbours, new nodes at the end of the file.
class FoxNodes : public PagedNodes {
 public:
  FoxNodes(HFILE f, FoxTag* tag, BOOL compact, DWORD* end) : f_(f), tag_(tag), compact_(compact), end_(end) {}

  BOOL Read(DWORD offset, PagedNode* node) override {
    BYTE b[kNode];
    if (offset % kNode != 0 || offset + 1ull * kNode > *end_ ||
        _llseek(f_, static_cast<LONG>(offset), FILE_BEGIN) != static_cast<LONG>(offset) ||
        _lread(f_, b, kNode) != kNode)
      return FALSE;
    WORD attributes = ReadLE16(b);
    WORD n = ReadLE16(b + 2);
    if (attributes > 3) return FALSE;
    const WORD kl = tag_->keyLength;
    node->id = offset;
    node->leaf = (attributes & 2) != 0;
    node->left = ReadLE32(b + 4);
    node->right = ReadLE32(b + 8);
    node->items.clear();
    if (node->leaf && compact_) {
      std::vector<FoxEntry> entries;
      if (!DecodeLeaf(b, kl, Fill(), &entries)) return FALSE;
      for (FoxEntry& e : entries) node->items.push_back({std::move(e.key), e.record, 0});
      return TRUE;
    }
    UINT step = Step(node->leaf);
    if (12 + n * step > kNode) return FALSE;
    for (std::size_t i = 0; i < n; ++i) {
      const BYTE* e = b + 12 + i * step;
      PagedItem item;
      item.key.assign(e, e + kl);
      if (node->leaf) {
        item.record = ReadBE32(e + kl);
      } else {
        if (compact_) item.record = ReadBE32(e + kl);
        item.child = ReadBE32(e + step - 4);
      }
      node->items.push_back(std::move(item));
    }
    return TRUE;
  }

  BOOL Write(const PagedNode& node) override {
    BYTE b[kNode] = {};
    if (!Encode(node, b)) return FALSE;
    return _llseek(f_, static_cast<LONG>(node.id), FILE_BEGIN) == static_cast<LONG>(node.id) &&
           _lwrite(f_, b, kNode) == kNode;
  }

  BOOL Fits(const PagedNode& node) const override {
    if (node.leaf && compact_) {
      BYTE b[kNode] = {};
      return Encode(node, b);
    }
    return node.items.size() <= (kNode - 12) / Step(node.leaf);
  }
  BOOL Allocate(PagedNode* node) override {
    node->id = *end_;
    *end_ += kNode;
    grown_ = TRUE;
    return TRUE;
  }
  DWORD Root() const override { return ReadLE32(tag_->header.data()); }
  void SetRoot(DWORD offset) override {
    WriteLE32(tag_->header.data(), offset);
    rooted_ = TRUE;
  }
  BOOL Finish() override {
    // A plain file's header counts its end.
    if (grown_ && !compact_) {
      WriteLE32(tag_->header.data() + 8, *end_);
      rooted_ = TRUE;
    }
    if (!rooted_) return TRUE;
    UINT count = compact_ ? 4 : 12;
    return _llseek(f_, static_cast<LONG>(tag_->offset), FILE_BEGIN) == static_cast<LONG>(tag_->offset) &&
           _lwrite(f_, tag_->header.data(), count) == count;
  }
  int CompareKeys(const std::vector<BYTE>& a, const std::vector<BYTE>& b) const override {
    int c = std::memcmp(a.data(), b.data(), tag_->keyLength);
    return tag_->descending ? -c : c;
  }
  BOOL Tailed() const override { return FALSE; }
  BOOL BranchRecords() const override { return compact_; }
  BOOL Linked() const override { return TRUE; }
  DWORD NodeBound() const override { return *end_ / kNode; }

 private:
  BYTE Fill() const { return tag_->numeric ? 0 : ' '; }
  UINT Step(BOOL leaf) const { return tag_->keyLength + (leaf || !compact_ ? 4u : 8u); }

  BOOL Encode(const PagedNode& node, BYTE* b) const {
    WriteLE16(b, static_cast<WORD>((node.leaf ? 2 : 0) | (node.id == Root() ? 1 : 0)));
    WriteLE32(b + 4, node.left);
    WriteLE32(b + 8, node.right);
    const WORD kl = tag_->keyLength;
    if (node.leaf && compact_) {
      DWORD most = 1;
      for (const PagedItem& e : node.items) most = std::max(most, e.record);
      return PackCompactLeaf(b, node.items.data(), node.items.size(), kl, Fill(), most) == node.items.size();
    }
    UINT step = Step(node.leaf);
    if (12 + node.items.size() * step > kNode) return FALSE;
    WriteLE16(b + 2, static_cast<WORD>(node.items.size()));
    for (size_t i = 0; i < node.items.size(); ++i) {
      BYTE* e = b + 12 + i * step;
      const PagedItem& item = node.items[i];
      std::memcpy(e, item.key.data(), kl);
      if (node.leaf) {
        WriteBE32(e + kl, item.record);
      } else {
        if (compact_) WriteBE32(e + kl, item.record);
        WriteBE32(e + step - 4, item.child);
      }
    }
    return TRUE;
  }

  HFILE f_;
  FoxTag* tag_;
  BOOL compact_;
  DWORD* end_;
  BOOL grown_ = FALSE;
  BOOL rooted_ = FALSE;
};

}  // namespace

SHORT FoxFile::Update(const std::vector<TableField>& fields, const BYTE* old, const BYTE* now,
                      DWORD position) {
  DWORD end = 0;  // new nodes of every tag go behind the ones before
  auto change = [this, &end, position](FoxTag& tag, HFILE f, DWORD size, const std::vector<BYTE>* before,
                                       const std::vector<BYTE>& after) {
    end = std::max(end, (size + kNode - 1) / kNode * kNode);
    if (layout == kFoxPlainIdx) end = std::max(end, ReadLE32(tag.header.data() + 8));
    FoxNodes nodes(f, &tag, layout != kFoxPlainIdx, &end);
    if (tag.rootless) {
      // The tag's first entry goes into a root leaf of its own, at the end of the file.
      PagedNode root;
      if (!nodes.Allocate(&root)) return kEngineWriteFailed;
      nodes.SetRoot(root.id);
      if (!nodes.Write(root)) return kEngineWriteFailed;
      tag.rootless = FALSE;
    }
    return PagedReplace(&nodes, before, after, position);
  };
  return ReplaceTagKeys(path, &tags, fields, old, now, &MakeFoxKey, change);
}
