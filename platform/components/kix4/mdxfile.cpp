// .MDX files. The header (version, date, table name, node size in 512-byte units at 20 and in bytes
// at 22, tag entry count and length at 25 and 26, tags in use at 28, units in the file at 32, free
// list at 36) is followed at 544 by the tag table: per tag the unit of its header, its name, key
// format and key type. A tag's header holds its root unit, key format and type, key length, keys per
// node, the length of one node item and the key expression from 24. Nodes hold the key count, then
// items of (record or child unit, key); a branch has one more child behind its last item, where a
// leaf has 0. Character keys sort as bytes, number keys (BCD) and date keys (a double of the day
// number) by value.
#include "platform/components/kix4/mdxfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "kernel.h"
#include "platform/components/kix3/indexfilewrite.h"
#include "platform/components/kix3/indexmodule.h"
#include "platform/components/kix3/pagedtree.h"

namespace {

constexpr UINT kUnit = 512;
constexpr UINT kTagTable = 544;
constexpr SHORT kOk = 0;
constexpr BYTE kDescending = 0x08;
constexpr BYTE kUnique = 0x40;
constexpr int kMaxDepth = 32;
constexpr WORD kNumberKeyLength = 12;
constexpr WORD kDateKeyLength = 8;
constexpr BYTE kPointBase = 0x34;
constexpr UINT kBcdDigits = 20;

struct Reader {
  HFILE file;
  DWORD size;
  NodesSeen visited{size / kUnit};
  // Offsets in 64 bits: a unit number past the file must not wrap round onto a unit inside it.
  BOOL Read(unsigned long long offset, BYTE* buffer, UINT count) {
    return offset + count <= size &&
           _llseek(file, static_cast<LONG>(offset), FILE_BEGIN) == static_cast<LONG>(offset) &&
           _lread(file, buffer, count) == count;
  }
};

double DateKeyValue(const BYTE* key) {
  unsigned long long bits = ReadLE32(key) | (static_cast<unsigned long long>(ReadLE32(key + 4)) << 32);
  double v = 0;
  std::memcpy(&v, &bits, 8);
  return v;
}

int CompareKeys(const MdxTag& tag, const BYTE* a, const BYTE* b) {
  if (tag.type == 'N') return CompareMdxNumbers(a, b);
  if (tag.type == 'D') {
    double x = DateKeyValue(a);
    double y = DateKeyValue(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return std::memcmp(a, b, tag.keyLength);
}

int Compare(const MdxTag& tag, const MdxEntry& a, const MdxEntry& b) {
  int c = CompareKeys(tag, a.key.data(), b.key.data());
  if (tag.descending) c = -c;
  if (c != 0) return c;
  return a.record < b.record ? -1 : a.record > b.record ? 1 : 0;
}

// A number or date tag is kept only over one field of its type, with the key length of its type.
BOOL KeyFitsTag(const MdxTag& tag, const std::vector<TableField>& fields) {
  BOOL numeric = IsNumericKey(tag.terms, fields);
  if (tag.type == 'C') return !numeric;
  if (!numeric) return FALSE;
  char field = fields[tag.terms[0].field].type;
  if (tag.type == 'N') return (field == 'N' || field == 'F') && tag.keyLength == kNumberKeyLength;
  return field == 'D' && tag.keyLength == kDateKeyLength;
}

// Two keys of a tag in its order.
struct TagKeyOrder {
  const MdxTag* tag;
  int operator()(const BYTE* a, const BYTE* b) const {
    const int c = CompareKeys(*tag, a, b);
    return tag->descending ? -c : c;
  }
};

// Counts a tag's entries (and collects them into out when given), each checked against the order.
BOOL Walk(Reader* r, MdxTag* tag, UINT nodeBytes, DWORD unit, int depth, std::vector<MdxEntry>* out,
          WalkOrder<TagKeyOrder>* order) {
  if (depth > kMaxDepth || unit == 0 || !r->visited.Take(unit, nodeBytes / kUnit)) return FALSE;
  std::vector<BYTE> node(nodeBytes);
  if (!r->Read(unit * 1ull * kUnit, node.data(), nodeBytes)) return FALSE;
  DWORD n = ReadLE32(node.data());
  if (n > (nodeBytes - 8) / tag->itemLength) return FALSE;
  UINT after = 8 + n * tag->itemLength;
  DWORD last = after + 4 <= nodeBytes ? ReadLE32(node.data() + after) : 0;
  for (DWORD i = 0; i < n; ++i) {
    const BYTE* item = node.data() + 8 + static_cast<std::size_t>(i) * tag->itemLength;
    // A date key that is no number orders nowhere.
    if (tag->type == 'D' && std::isnan(DateKeyValue(item + 4))) return FALSE;
    if (last != 0) {
      if (!Walk(r, tag, nodeBytes, ReadLE32(item), depth + 1, out, order) || !order->Bound(item + 4))
        return FALSE;
    } else {
      if (!order->Next(item + 4, ReadLE32(item))) return FALSE;
      if (out != nullptr)
        out->push_back({std::vector<BYTE>(item + 4, item + 4 + tag->keyLength), ReadLE32(item)});
      ++tag->count;
    }
  }
  return last == 0 || Walk(r, tag, nodeBytes, last, depth + 1, out, order);
}

struct Node {
  std::vector<BYTE> lastKey;
  DWORD unit;
};

}  // namespace

SHORT MdxFile::Load(const char* name, const std::vector<TableField>& fields) {
  HFILE f = _lopen(name, OF_READ | OF_SHARE_DENY_NONE);
  if (f == HFILE_ERROR) return kEngineNotFound;
  path = name;
  tags.clear();
  LONG size = _llseek(f, 0, FILE_END);
  Reader r{f, size > 0 ? static_cast<DWORD>(size) : 0};
  BYTE head[kTagTable];
  SHORT status = r.Read(0, head, kTagTable) ? kOk : kEngineDamaged;
  WORD entryLength = head[26];
  WORD used = ReadLE16(head + 28);
  nodeUnits = ReadLE16(head + 20);
  UINT nodeBytes = ReadLE16(head + 22);
  // New nodes go at the units the header counts: one node past the file's at most.
  if (status == kOk &&
      (entryLength < 21 || used > head[25] || nodeUnits == 0 || nodeBytes != nodeUnits * kUnit ||
       nodeBytes > 32768 || ReadLE32(head + 32) > r.size / kUnit + nodeUnits))
    status = kEngineDamaged;
  // Nodes lie past the header and the tag table, and apart from the tags' headers.
  if (status == kOk && !r.visited.Take(0, (kTagTable + std::size_t{used} * entryLength + kUnit - 1) / kUnit))
    status = kEngineDamaged;
  DWORD firstHeader = r.size / kUnit;
  for (WORD i = 0; status == kOk && i < used; ++i) {
    // Only the start of an entry is read; entries may be longer than the usual 32 bytes.
    BYTE entry[32];
    if (!r.Read(kTagTable + i * entryLength, entry, std::min<UINT>(entryLength, sizeof entry))) {
      status = kEngineDamaged;
      break;
    }
    MdxTag tag;
    tag.slot = i;
    DWORD unit = ReadLE32(entry);
    tag.unit = unit;
    firstHeader = std::min(firstHeader, unit);
    tag.header.assign(kUnit, 0);
    if (unit == 0 || !r.visited.First(unit) || !r.Read(unit * 1ull * kUnit, tag.header.data(), kUnit)) {
      status = kEngineDamaged;
      break;
    }
    const BYTE* h = tag.header.data();
    BYTE format = h[8];
    tag.keyLength = ReadLE16(h + 12);
    tag.perNode = ReadLE16(h + 14);
    tag.itemLength = ReadLE16(h + 18);
    tag.descending = (format & kDescending) != 0;
    char expression[221] = {};
    std::memcpy(expression, h + 24, 220);
    tag.type = static_cast<char>(h[9]);
    // NOLINTBEGIN(bugprone-branch-clone): the checks' order decides which of the two codes a tag gets
    if ((format & kUnique) || h[23] != 0 || (tag.type != 'C' && tag.type != 'N' && tag.type != 'D')) {
      status = kEngineCannotServe;
    } else if (tag.keyLength == 0 || tag.keyLength > 100 || tag.itemLength < tag.keyLength + 4u ||
               tag.perNode < 2 || 8u + UINT{tag.perNode} * tag.itemLength + 4u > nodeBytes ||
               !BindKeyExpression(expression, fields, &tag.terms)) {
      status = kEngineDamaged;
    } else if (!KeyFitsTag(tag, fields)) {
      status = kEngineCannotServe;
    } else if (!headersOnly) {
      WalkOrder<TagKeyOrder> order(TagKeyOrder{&tag}, tag.keyLength);
      if (!Walk(&r, &tag, nodeBytes, ReadLE32(h), 0, keepEntries ? &tag.entries : nullptr, &order) ||
          !order.Finish())
        status = kEngineDamaged;
      tag.highest = order.Highest();
    }
    // NOLINTEND(bugprone-branch-clone)
    tags.push_back(std::move(tag));
  }
  if (status == kOk && (firstHeader * kUnit < kTagTable + used * entryLength)) status = kEngineDamaged;
  if (status == kOk) {
    front.assign(static_cast<std::size_t>(firstHeader) * kUnit, 0);
    if (!r.Read(0, front.data(), static_cast<UINT>(front.size()))) status = kEngineDamaged;
  }
  _lclose(f);
  if (status != kOk) return status;
  if (keepEntries) Order();
  return kOk;
}

BOOL MdxFile::Holds(DWORD records) const {
  // One entry for each record of the table: as many entries, none past its last record (and, as
  // the load checked, none twice).
  return std::all_of(tags.begin(), tags.end(),
                     [records](const MdxTag& tag) { return tag.count == records && tag.highest <= records; });
}

SHORT MdxFile::Save() {
  std::vector<BYTE> bytes = front;
  UINT nodeBytes = nodeUnits * kUnit;
  auto place = [&bytes](size_t count) {
    DWORD at = static_cast<DWORD>(bytes.size());
    bytes.resize(bytes.size() + count, 0);
    return at;
  };
  for (MdxTag& tag : tags) {
    DWORD header = place(nodeBytes);
    std::memcpy(bytes.data() + header, tag.header.data(), kUnit);
    // Leaves packed full, then branches of up to perNode items and one more child.
    std::vector<Node> level;
    size_t at = 0;
    do {
      DWORD offset = place(nodeBytes);
      size_t n = std::min<size_t>(tag.perNode, tag.entries.size() - at);
      WriteLE32(bytes.data() + offset, static_cast<DWORD>(n));
      for (size_t i = 0; i < n; ++i) {
        BYTE* item = bytes.data() + offset + 8 + i * tag.itemLength;
        WriteLE32(item, tag.entries[at + i].record);
        std::memcpy(item + 4, tag.entries[at + i].key.data(), tag.keyLength);
      }
      level.push_back(
          {n > 0 ? tag.entries[at + n - 1].key : std::vector<BYTE>(tag.keyLength, ' '), offset / kUnit});
      at += n;
    } while (at < tag.entries.size());
    while (level.size() > 1) {
      std::vector<Node> up;
      size_t count = (level.size() + tag.perNode) / (tag.perNode + 1u);
      for (size_t i = 0, made = 0; i < level.size(); ++made) {
        size_t children = (level.size() - i) / (count - made);
        DWORD offset = place(nodeBytes);
        WriteLE32(bytes.data() + offset, static_cast<DWORD>(children - 1));
        for (size_t c = 0; c < children; ++c) {
          BYTE* item = bytes.data() + offset + 8 + c * tag.itemLength;
          WriteLE32(item, level[i + c].unit);
          if (c + 1 < children) std::memcpy(item + 4, level[i + c].lastKey.data(), tag.keyLength);
        }
        up.push_back({level[i + children - 1].lastKey, offset / kUnit});
        i += children;
      }
      level = std::move(up);
    }
    BYTE* h = bytes.data() + header;
    WriteLE32(h, level[0].unit);
    WriteLE32(bytes.data() + kTagTable + static_cast<std::ptrdiff_t>(tag.slot) * bytes[26], header / kUnit);
  }
  DWORD units = static_cast<DWORD>(bytes.size() / kUnit);
  for (MdxTag& tag : tags) {
    BYTE* entry = bytes.data() + kTagTable + static_cast<std::ptrdiff_t>(tag.slot) * bytes[26];
    WriteLE32(bytes.data() + static_cast<std::size_t>(ReadLE32(entry)) * kUnit + 4, units);
  }
  WriteLE32(bytes.data() + 32, units);
  WriteLE32(bytes.data() + 36, 0);
  WriteLE32(bytes.data() + 40, 0);
  return ReplaceIndexFile(path, bytes) != 0 ? kEngineWriteFailed : kOk;
}

namespace {

void MdxKey(const MdxTag& tag, const std::vector<TableField>& fields, const BYTE* record,
            std::vector<BYTE>* key) {
  if (tag.type == 'C') {
    CharacterKey(tag.terms, fields, record, tag.keyLength, key);
    return;
  }
  key->assign(tag.keyLength, 0);
  if (tag.type == 'N') {
    const TableField& f = fields[tag.terms[0].field];
    MdxNumberKey(reinterpret_cast<const char*>(record + f.offset), f.width, key->data());
    return;
  }
  double day = NumericKeyValue(tag.terms, fields, record);
  unsigned long long bits = 0;
  std::memcpy(&bits, &day, 8);
  WriteLE32(key->data(), static_cast<DWORD>(bits));
  WriteLE32(key->data() + 4, static_cast<DWORD>(bits >> 32));
}

// The 20 digit places of a number key, the ones past its digit count read as 0.
void BcdDigits(const BYTE* key, BYTE digits[kBcdDigits]) {
  UINT count = std::min<UINT>((key[1] >> 2) & 0x1F, kBcdDigits);
  for (UINT i = 0; i < kBcdDigits; ++i) {
    BYTE pair = key[2 + i / 2];
    digits[i] = i < count ? static_cast<BYTE>(i % 2 ? pair & 0x0F : pair >> 4) : 0;
  }
}

}  // namespace

void MdxNumberKey(const char* text, size_t length, BYTE key[12]) {
  std::memset(key, 0, kNumberKeyLength);
  size_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  BOOL negative = i < length && text[i] == '-';
  if (negative || (i < length && text[i] == '+')) ++i;
  // The digits without leading zeros, and where the decimal point falls among them.
  std::string digits;
  int point = 0;
  BOOL seenPoint = FALSE;
  for (; i < length; ++i) {
    char c = text[i];
    if (c == '.' && !seenPoint) {
      seenPoint = TRUE;
    } else if (c >= '0' && c <= '9') {
      if (digits.empty() && c == '0') {
        if (seenPoint) --point;
      } else {
        digits += c;
        if (!seenPoint) ++point;
      }
    } else {
      break;
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.size() > kBcdDigits) digits.resize(kBcdDigits);
  if (digits.empty()) {
    point = 0;
    negative = FALSE;  // -0 is 0
  }
  key[0] = static_cast<BYTE>(kPointBase + point);
  key[1] = static_cast<BYTE>((digits.size() << 2) | 1 | (negative ? 0x80 : 0));
  for (size_t d = 0; d < digits.size(); ++d)
    key[2 + d / 2] |= static_cast<BYTE>((digits[d] - '0') << (d % 2 ? 0 : 4));
}

int CompareMdxNumbers(const BYTE* a, const BYTE* b) {
  BYTE da[kBcdDigits];
  BYTE db[kBcdDigits];
  BcdDigits(a, da);
  BcdDigits(b, db);
  auto sign = [](const BYTE* key, const BYTE* digits) {
    if (std::all_of(digits, digits + kBcdDigits, [](BYTE d) { return d == 0; })) return 0;
    return (key[1] & 0x80) ? -1 : 1;
  };
  int sa = sign(a, da);
  int sb = sign(b, db);
  if (sa != sb || sa == 0) return sa < sb ? -1 : sa > sb ? 1 : 0;
  // Same sign: the place of the point, then the digits, decide the size.
  int c = a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : std::memcmp(da, db, kBcdDigits);
  if (c != 0) c = c < 0 ? -1 : 1;
  return sa * c;
}

void MdxFile::Replace(const std::vector<TableField>& fields, const BYTE* old, const BYTE* now,
                      DWORD position) {
  ReplaceInTags(&tags, fields, old, now, position, &MdxKey, &Compare);
}

void MdxFile::Clear() {
  for (MdxTag& tag : tags) tag.entries.clear();
}

void MdxFile::Add(const std::vector<TableField>& fields, const BYTE* record, DWORD position) {
  AddToTags(&tags, fields, record, position, &MdxKey);
}

void MdxFile::Order() {
  OrderTags(&tags, &Compare);
}

namespace {

// One tag's nodes of an open .MDX file as the shared tree upkeep sees them: tailed branches of (child
// unit, key) items; new nodes at the end of the file, counted in its header and every tag header.
class MdxNodes : public PagedNodes {
 public:
  MdxNodes(HFILE f, MdxFile* file, MdxTag* tag, DWORD fileUnits)
      : f_(f), file_(file), tag_(tag), units_(std::max(fileUnits, ReadLE32(file->front.data() + 32))) {}

  BOOL Read(DWORD unit, PagedNode* node) override {
    const UINT bytes = NodeBytes();
    if (unit == 0 || unit + 1ull * file_->nodeUnits > units_) return FALSE;
    node->raw.assign(bytes, 0);
    LONG at = static_cast<LONG>(unit * kUnit);
    if (_llseek(f_, at, FILE_BEGIN) != at || _lread(f_, node->raw.data(), bytes) != bytes) return FALSE;
    const BYTE* b = node->raw.data();
    DWORD n = ReadLE32(b);
    if (n > (bytes - 8) / tag_->itemLength) return FALSE;
    UINT after = 8 + n * tag_->itemLength;
    node->tail = after + 4 <= bytes ? ReadLE32(b + after) : 0;
    node->id = unit;
    node->leaf = node->tail == 0;
    node->items.assign(n, {});
    for (DWORD i = 0; i < n; ++i) {
      const BYTE* item = b + 8 + static_cast<std::size_t>(i) * tag_->itemLength;
      PagedItem& e = node->items[i];
      e.key.assign(item + 4, item + 4 + tag_->keyLength);
      (node->leaf ? e.record : e.child) = ReadLE32(item);
      if (!node->leaf && e.child == 0) return FALSE;
    }
    return TRUE;
  }

  BOOL Write(const PagedNode& node) override {
    const UINT bytes = NodeBytes();
    std::vector<BYTE> b(bytes, 0);
    if (node.raw.size() >= 8) std::memcpy(b.data() + 4, node.raw.data() + 4, 4);
    WriteLE32(b.data(), static_cast<DWORD>(node.items.size()));
    for (size_t i = 0; i < node.items.size(); ++i) {
      BYTE* item = b.data() + 8 + i * tag_->itemLength;
      WriteLE32(item, node.leaf ? node.items[i].record : node.items[i].child);
      std::memcpy(item + 4, node.items[i].key.data(), tag_->keyLength);
    }
    if (!node.leaf) WriteLE32(b.data() + 8 + node.items.size() * tag_->itemLength, node.tail);
    return Put(node.id * kUnit, b.data(), bytes);
  }

  BOOL Fits(const PagedNode& node) const override { return node.items.size() <= tag_->perNode; }
  BOOL Allocate(PagedNode* node) override {
    node->id = units_;
    units_ += file_->nodeUnits;
    WriteLE32(file_->front.data() + 32, units_);
    grown_ = TRUE;
    return TRUE;
  }
  DWORD Root() const override { return ReadLE32(tag_->header.data()); }
  void SetRoot(DWORD unit) override {
    WriteLE32(tag_->header.data(), unit);
    rooted_ = TRUE;
  }
  BOOL Finish() override {
    if (rooted_ && !Put(tag_->unit * kUnit, tag_->header.data(), 4)) return FALSE;
    if (!grown_) return TRUE;
    BYTE units[4];
    WriteLE32(units, units_);
    for (MdxTag& tag : file_->tags) {
      WriteLE32(tag.header.data() + 4, units_);
      if (!Put(tag.unit * kUnit + 4, units, 4)) return FALSE;
    }
    return Put(32, units, 4);
  }
  int CompareKeys(const std::vector<BYTE>& a, const std::vector<BYTE>& b) const override {
    int c = ::CompareKeys(*tag_, a.data(), b.data());
    return tag_->descending ? -c : c;
  }
  BOOL Tailed() const override { return TRUE; }
  BOOL BranchRecords() const override { return FALSE; }
  BOOL Linked() const override { return FALSE; }
  DWORD NodeBound() const override { return units_; }

 private:
  UINT NodeBytes() const { return file_->nodeUnits * kUnit; }
  BOOL Put(DWORD offset, const BYTE* bytes, UINT count) {
    LONG at = static_cast<LONG>(offset);
    return _llseek(f_, at, FILE_BEGIN) == at && _lwrite(f_, bytes, count) == count;
  }

  HFILE f_;
  MdxFile* file_;
  MdxTag* tag_;
  DWORD units_;
  BOOL grown_ = FALSE;
  BOOL rooted_ = FALSE;
};

}  // namespace

SHORT MdxFile::Update(const std::vector<TableField>& fields, const BYTE* old, const BYTE* now,
                      DWORD position) {
  // The units of the file grow with each tag's new nodes, which the header counts.
  auto change = [this, position](MdxTag& tag, HFILE f, DWORD size, const std::vector<BYTE>* before,
                                 const std::vector<BYTE>& after) {
    MdxNodes nodes(f, this, &tag, (size + kUnit - 1) / kUnit);
    return PagedReplace(&nodes, before, after, position);
  };
  return ReplaceTagKeys(path, &tags, fields, old, now, &MdxKey, change);
}
