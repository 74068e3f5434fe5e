// .NDX files: a 512-byte header (root page, page count, key length, keys per page, key type, entry
// size, unique flag, key expression) and 512-byte pages of (left page, record, key) entries. Leaves
// have left page 0; a branch page has one more left page than keys, its keys the highest key under
// each child. Character keys sort as bytes, numeric and date keys as doubles (dates as day numbers).
#include "platform/components/kix3/ndxfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/file.h"
#include "platform/components/kix3/indexfilewrite.h"
#include "platform/components/kix3/indexmodule.h"
#include "platform/components/kix3/pagedtree.h"

namespace {

constexpr UINT kPage = 512;
constexpr SHORT kOk = 0;

BOOL ReadPage(HFILE f, DWORD page, BYTE* buffer) {
  LONG at = static_cast<LONG>(page * kPage);
  return _llseek(f, at, FILE_BEGIN) == at && _lread(f, buffer, kPage) == kPage;
}

double NumberKeyOf(const BYTE* key) {
  double v = 0;
  std::memcpy(&v, key, 8);
  return v;
}

int CompareNdxKeyBytes(const NdxFile& file, const BYTE* a, const BYTE* b) {
  if (file.numeric) {
    const double x = NumberKeyOf(a);
    const double y = NumberKeyOf(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return std::memcmp(a, b, file.keyLength);
}

struct NdxKeyOrder {
  const NdxFile* file;
  int operator()(const BYTE* a, const BYTE* b) const { return CompareNdxKeyBytes(*file, a, b); }
};

// Reads the entries under a page in order, each checked against the order; the depth and the number
// of pages bound the walk, so that a damaged file cannot lead it in circles.
BOOL Walk(HFILE f, NdxFile* file, DWORD page, DWORD pages, int depth, NodesSeen* visited,
          WalkOrder<NdxKeyOrder>* order) {
  if (depth > 32 || page == 0 || page >= pages || !visited->First(page)) return FALSE;
  BYTE b[kPage];
  if (!ReadPage(f, page, b)) return FALSE;
  DWORD n = ReadLE32(b);
  if (n > file->maxKeys || 4 + n * file->entrySize + 4 > kPage + 4) return FALSE;
  BOOL branch = n > 0 ? ReadLE32(b + 4) != 0 : (4 + 4 <= kPage && ReadLE32(b + 4) != 0);
  for (DWORD i = 0; i < n; ++i) {
    const BYTE* e = b + 4 + static_cast<std::size_t>(i) * file->entrySize;
    DWORD left = ReadLE32(e);
    // A number key that is no number orders nowhere.
    if (file->numeric && std::isnan(NumberKeyOf(e + 8))) return FALSE;
    if (branch) {
      if (left == 0 || !Walk(f, file, left, pages, depth + 1, visited, order) || !order->Bound(e + 8))
        return FALSE;
    } else {
      if (!order->Next(e + 8, ReadLE32(e + 4))) return FALSE;
      if (file->keepEntries)
        file->entries.push_back({std::vector<BYTE>(e + 8, e + 8 + file->keyLength), ReadLE32(e + 4)});
      ++file->count;
    }
  }
  if (branch) {
    UINT last = 4 + n * file->entrySize;
    if (last + 4 > kPage) return FALSE;
    DWORD left = ReadLE32(b + last);
    // A branch always has its child behind the last key, where the upkeep looks for keys above them.
    if (left == 0 || !Walk(f, file, left, pages, depth + 1, visited, order)) return FALSE;
  }
  return TRUE;
}

}  // namespace

SHORT LoadNdxFile(const char* path, const std::vector<TableField>& fields, NdxFile* out) {
  HFILE f = _lopen(path, OF_READ | OF_SHARE_DENY_NONE);
  if (f == HFILE_ERROR) return kEngineNotFound;
  out->path = path;
  out->entries.clear();
  out->count = 0;
  out->highest = 0;
  out->terms.clear();
  BOOL ok = ReadPage(f, 0, out->header);
  LONG size = ok ? _llseek(f, 0, FILE_END) : 0;
  DWORD pages = static_cast<DWORD>(size / kPage);
  if (ok) {
    out->keyLength = ReadLE16(out->header + 12);
    out->maxKeys = ReadLE16(out->header + 14);
    out->numeric = ReadLE16(out->header + 16) != 0;
    out->entrySize = ReadLE16(out->header + 18);
    if (out->entrySize < out->keyLength + 8u)
      out->entrySize = static_cast<WORD>((out->keyLength + 8 + 3) / 4 * 4);
    // A unique index keeps one record per key; keeping it means rescanning the table, so it is
    // refused rather than let go wrong.
    if (out->header[23] != 0) {
      _lclose(f);
      return kEngineCannotServe;
    }
    // The header's page count is where new pages go: one past the pages the file holds at most.
    // A full branch of one key cannot be split in two with a key between.
    ok = out->keyLength > 0 && out->keyLength <= 100 && out->maxKeys > 1 &&
         ReadLE32(out->header + 4) <= pages + 1 && 4u + UINT{out->maxKeys} * out->entrySize <= kPage &&
         (!out->numeric || out->keyLength == 8);
  }
  if (ok) {
    char expression[489] = {};
    std::memcpy(expression, out->header + 24, 488);
    ok = BindKeyExpression(expression, fields, &out->terms) &&
         out->numeric == IsNumericKey(out->terms, fields);
  }
  DWORD root = ReadLE32(out->header);
  NodesSeen visited(pages);
  if (ok && !out->headersOnly) {
    WalkOrder<NdxKeyOrder> order(NdxKeyOrder{out}, out->keyLength);
    ok = Walk(f, out, root, pages, 0, &visited, &order) && order.Finish();
    out->highest = order.Highest();
  }
  _lclose(f);
  if (!ok) return kEngineDamaged;
  if (out->keepEntries) OrderNdxEntries(out);
  return kOk;
}

void OrderNdxEntries(NdxFile* file) {
  std::stable_sort(file->entries.begin(), file->entries.end(), [file](const NdxEntry& a, const NdxEntry& b) {
    int c = CompareNdxKeys(*file, a.key, b.key);
    return c != 0 ? c < 0 : a.record < b.record;
  });
}

void MakeNdxKey(const NdxFile& file, const std::vector<TableField>& fields, const BYTE* record,
                std::vector<BYTE>* key) {
  if (file.numeric) {
    double v = NumericKeyValue(file.terms, fields, record);
    BYTE b[8];
    std::memcpy(b, &v, 8);  // the key is the IEEE double in the file's (little-endian) order
    key->assign(b, b + 8);
    return;
  }
  CharacterKey(file.terms, fields, record, file.keyLength, key);
}

int CompareNdxKeys(const NdxFile& file, const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  return CompareNdxKeyBytes(file, a.data(), b.data());
}

void ReplaceNdxKey(NdxFile* file, const std::vector<TableField>& fields, const BYTE* oldRecord,
                   const BYTE* newRecord, DWORD position) {
  auto less = [file](const NdxEntry& a, const NdxEntry& b) {
    int c = CompareNdxKeys(*file, a.key, b.key);
    return c != 0 ? c < 0 : a.record < b.record;
  };
  NdxEntry before{{}, position};
  if (oldRecord != nullptr) MakeNdxKey(*file, fields, oldRecord, &before.key);
  NdxEntry after{{}, position};
  MakeNdxKey(*file, fields, newRecord, &after.key);
  ReplaceInOrder(&file->entries, oldRecord != nullptr ? &before : nullptr, std::move(after), less);
}

SHORT SaveNdxFile(NdxFile* file) {
  // Leaves packed full, then branch levels with up to maxKeys keys (one more child) per page.
  struct Node {
    std::vector<BYTE> lastKey;
    DWORD page;
  };
  std::vector<std::vector<BYTE>> pages;
  std::vector<Node> level;
  const UINT es = file->entrySize;
  size_t at = 0;
  do {
    std::vector<BYTE> b(kPage, 0);
    size_t n = std::min<size_t>(file->maxKeys, file->entries.size() - at);
    WriteLE32(b.data(), static_cast<DWORD>(n));
    for (size_t i = 0; i < n; ++i) {
      const NdxEntry& e = file->entries[at + i];
      BYTE* p = b.data() + 4 + i * es;
      WriteLE32(p + 4, e.record);
      std::memcpy(p + 8, e.key.data(), file->keyLength);
    }
    pages.push_back(std::move(b));
    level.push_back({n > 0 ? file->entries[at + n - 1].key : std::vector<BYTE>(file->keyLength, 0),
                     static_cast<DWORD>(pages.size())});
    at += n;
  } while (at < file->entries.size());
  // A branch needs room for the extra left page behind its keys.
  size_t perBranch = std::min<size_t>(file->maxKeys, (kPage - 8) / es);
  if (perBranch < 1) perBranch = 1;
  while (level.size() > 1) {
    std::vector<Node> up;
    // Children spread evenly, so that no branch page is left with a single child and no key.
    size_t count = (level.size() + perBranch) / (perBranch + 1);
    for (size_t i = 0, made = 0; i < level.size(); ++made) {
      size_t children = (level.size() - i) / (count - made);
      std::vector<BYTE> b(kPage, 0);
      WriteLE32(b.data(), static_cast<DWORD>(children - 1));
      for (size_t c = 0; c < children; ++c) {
        BYTE* p = b.data() + 4 + c * es;
        WriteLE32(p, level[i + c].page);
        if (c + 1 < children) std::memcpy(p + 8, level[i + c].lastKey.data(), file->keyLength);
      }
      pages.push_back(std::move(b));
      up.push_back({level[i + children - 1].lastKey, static_cast<DWORD>(pages.size())});
      i += children;
    }
    level = std::move(up);
  }
  WriteLE32(file->header, level[0].page);
  WriteLE32(file->header + 4, static_cast<DWORD>(pages.size() + 1));
  std::vector<BYTE> bytes(file->header, file->header + kPage);
  for (const std::vector<BYTE>& b : pages) bytes.insert(bytes.end(), b.begin(), b.end());
  return ReplaceIndexFile(file->path, bytes) != 0 ? kEngineWriteFailed : kOk;
}

namespace {

// The pages of an open .NDX file as the shared tree upkeep sees them: tailed branches without
// records; new pages at the end, counted in the header.
class NdxNodes : public PagedNodes {
 public:
  NdxNodes(HFILE f, NdxFile* file, DWORD filePages)
      : f_(f), file_(file), pages_(std::max(filePages, ReadLE32(file->header + 4))) {}

  BOOL Read(DWORD id, PagedNode* node) override {
    BYTE b[kPage];
    if (id == 0 || id >= pages_ || !ReadPage(f_, id, b)) return FALSE;
    const UINT es = file_->entrySize;
    DWORD n = ReadLE32(b);
    BOOL branch = ReadLE32(b + 4) != 0;
    if (n > file_->maxKeys || 4 + n * es + (branch ? 4 : 0) > kPage) return FALSE;
    node->id = id;
    node->leaf = !branch;
    node->items.assign(n, {});
    for (DWORD i = 0; i < n; ++i) {
      const BYTE* e = b + 4 + static_cast<std::size_t>(i) * es;
      PagedItem& item = node->items[i];
      item.key.assign(e + 8, e + 8 + file_->keyLength);
      if (branch) {
        item.child = ReadLE32(e);
        if (item.child == 0) return FALSE;
      } else {
        item.record = ReadLE32(e + 4);
      }
    }
    node->tail = branch ? ReadLE32(b + 4 + static_cast<std::size_t>(n) * es) : 0;
    return TRUE;
  }

  BOOL Write(const PagedNode& node) override {
    BYTE b[kPage] = {};
    const UINT es = file_->entrySize;
    WriteLE32(b, static_cast<DWORD>(node.items.size()));
    for (size_t i = 0; i < node.items.size(); ++i) {
      BYTE* e = b + 4 + i * es;
      if (node.leaf)
        WriteLE32(e + 4, node.items[i].record);
      else
        WriteLE32(e, node.items[i].child);
      std::memcpy(e + 8, node.items[i].key.data(), file_->keyLength);
    }
    if (!node.leaf) WriteLE32(b + 4 + node.items.size() * es, node.tail);
    return WritePage(node.id, b);
  }

  BOOL Fits(const PagedNode& node) const override {
    size_t most =
        node.leaf ? file_->maxKeys : std::min<size_t>(file_->maxKeys, (kPage - 8) / file_->entrySize);
    return node.items.size() <= most;
  }
  BOOL Allocate(PagedNode* node) override {
    node->id = pages_++;
    WriteLE32(file_->header + 4, pages_);
    headerChanged_ = TRUE;
    return TRUE;
  }
  DWORD Root() const override { return ReadLE32(file_->header); }
  void SetRoot(DWORD id) override {
    WriteLE32(file_->header, id);
    headerChanged_ = TRUE;
  }
  BOOL Finish() override { return !headerChanged_ || WritePage(0, file_->header); }
  int CompareKeys(const std::vector<BYTE>& a, const std::vector<BYTE>& b) const override {
    return CompareNdxKeys(*file_, a, b);
  }
  BOOL Tailed() const override { return TRUE; }
  BOOL BranchRecords() const override { return FALSE; }
  BOOL Linked() const override { return FALSE; }
  DWORD NodeBound() const override { return pages_; }

 private:
  BOOL WritePage(DWORD page, const BYTE* b) {
    LONG at = static_cast<LONG>(page * kPage);
    return _llseek(f_, at, FILE_BEGIN) == at && _lwrite(f_, b, kPage) == kPage;
  }

  HFILE f_;
  NdxFile* file_;
  DWORD pages_;
  BOOL headerChanged_ = FALSE;
};

}  // namespace

SHORT NdxFile::Update(const std::vector<TableField>& fields, const BYTE* old, const BYTE* now,
                      DWORD position) {
  std::vector<BYTE> before;
  std::vector<BYTE> after;
  MakeNdxKey(*this, fields, now, &after);
  if (old != nullptr) {
    MakeNdxKey(*this, fields, old, &before);
    if (before == after) return kOk;
  }
  HFILE f = _lopen(path.c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
  if (f == HFILE_ERROR) return kEngineWriteFailed;
  LONG size = _llseek(f, 0, FILE_END);
  NdxNodes nodes(f, this, size > 0 ? static_cast<DWORD>(size / kPage) : 0);
  SHORT status = PagedReplace(&nodes, old != nullptr ? &before : nullptr, after, position);
  _lclose(f);
  return status;
}
