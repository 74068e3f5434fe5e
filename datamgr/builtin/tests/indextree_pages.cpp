// Index trees in the companion file: splits and new roots, continuation leaves, deletes down to an
// empty tree, free-list reuse, random insert/delete sequences checked against a sorted reference
// after every step by an independent reader of the page layouts, and damaged pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexcursor.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"

using namespace dbftest;

namespace {

constexpr WORD kKeyBytes = 64;  // long keys give few entries per page, so trees grow tall quickly

std::vector<BYTE> KeyOf(DWORD value) {
  std::vector<BYTE> k(kKeyBytes, 0);
  k[0] = static_cast<BYTE>(value >> 24);
  k[1] = static_cast<BYTE>(value >> 16);
  k[2] = static_cast<BYTE>(value >> 8);
  k[3] = static_cast<BYTE>(value);
  return k;
}

DWORD ValueOf(const std::string& key) {
  return (DWORD{static_cast<BYTE>(key[0])} << 24) | (DWORD{static_cast<BYTE>(key[1])} << 16) |
         (DWORD{static_cast<BYTE>(key[2])} << 8) | DWORD{static_cast<BYTE>(key[3])};
}

using Pair = std::pair<DWORD, DWORD>;  // key value, record number

// What an independent walk of the file finds.
struct TreeShape {
  std::vector<Pair> pairs;
  size_t leaves = 0;
  size_t branchPages = 0;
  size_t depth = 0;
  std::set<DWORD> pages;
};

class IndexTreeTest : public EngineDir {
 protected:
  void SetUp() override {
    EngineDir::SetUp();
    path_ = Path("TREE.DBF");
    MakeTable(path_, {{kValueText, 4, 0, "NAME"}}, kTableDbase3, {});
    ASSERT_EQ(Open(path_, &table_), 0);
    SelectTable(table_);
    IndexDescriptor d{};
    d.slot = 0;
    d.identity = 1;
    d.fieldIndex = 0;
    d.keyKind = static_cast<WORD>(7 + kKeyBytes);
    d.keyLength = kKeyBytes;
    d.recordRefSize = 4;
    d.rootPage = kNoPage;
    d.options = 1;
    int at = AddIndexDescriptor(table_, d);
    ASSERT_GE(at, 0);
    index_ = &table_->indexEntries[at];
    ASSERT_EQ(WriteIndexSlot(index_), 0);
    SetCurrentIndex(index_);
    companion_ = Path("TREE.VDX");
  }
  void TearDown() override {
    SetCurrentIndex(nullptr);
    CloseTable(table_);
    EngineDir::TearDown();
  }

  void Insert(DWORD value, DWORD record) {
    std::vector<BYTE> k = KeyOf(value);
    ASSERT_EQ(AddIndexKey(k.data(), record), 0) << value << "/" << record;
    reference_.insert({value, record});
  }
  void Remove(DWORD value, DWORD record) {
    std::vector<BYTE> k = KeyOf(value);
    ASSERT_EQ(RemoveIndexKey(k.data(), record), 0) << value << "/" << record;
    reference_.erase({value, record});
  }

  DWORD Header32(size_t at) {
    std::string b = ReadAll(companion_);
    return ReadLE32(b.data() + at);
  }

  // Reads the tree straight from the file and checks every page rule on the way.
  TreeShape Check() {
    TreeShape shape;
    std::string f = ReadAll(companion_);
    DWORD counter = ReadLE32(f.data() + kCxBlockCounter);
    DWORD root = ReadLE32(f.data() + kCxSlotTable + 4);
    EXPECT_EQ(root, index_->rootPage);
    if (root == kNoPage) {
      EXPECT_TRUE(reference_.empty());
      return shape;
    }
    auto page = [&](DWORD p, size_t size) {
      EXPECT_LT(p, counter);
      EXPECT_LE((p + 1) * 1024, f.size() + std::size_t{1024} * 3);
      return std::string(
          f.data() + std::min<size_t>(static_cast<std::size_t>(p) * 1024u, f.size()),
          std::min(size, f.size() - std::min<size_t>(static_cast<std::size_t>(p) * 1024u, f.size())));
    };
    // Branch levels: entry keys ascend, each is the highest key below its child.
    std::vector<std::pair<std::string, DWORD>> leafEntries;
    std::function<std::string(DWORD, size_t)> branch = [&](DWORD p, size_t depth) -> std::string {
      EXPECT_LT(depth, 40u);
      if (depth >= 40) return {};
      shape.pages.insert(p);
      ++shape.branchPages;
      shape.depth = std::max(shape.depth, depth + 1);
      std::string b = page(p, 1024);
      WORD n = ReadLE16(b.data());
      WORD leafLevel = ReadLE16(b.data() + 2);
      EXPECT_GE(n, 1);
      EXPECT_LE(4u + n * (kKeyBytes + 4u), 1014u);
      std::string last;
      for (WORD i = 0; i < n; ++i) {
        std::string key = b.substr(4 + i * (kKeyBytes + 4), kKeyBytes);
        DWORD child = ReadLE32(b.data() + 4 + static_cast<std::ptrdiff_t>(i) * (kKeyBytes + 4) + kKeyBytes);
        if (i > 0) {
          EXPECT_LT(last, key) << "branch " << p;
        }
        last = key;
        if (leafLevel == 1) {
          leafEntries.push_back({key, child});
        } else {
          EXPECT_EQ(branch(child, depth + 1), key) << "branch " << p << " entry " << i;
        }
      }
      return last;
    };
    branch(root, 0);
    // The leaf chain from the first leaf named at the lowest level.
    EXPECT_FALSE(leafEntries.empty());
    if (leafEntries.empty()) return shape;
    std::map<DWORD, std::string> entryOf;
    for (auto& e : leafEntries) entryOf[e.second] = e.first;
    DWORD p = leafEntries.front().second;
    DWORD previous = kNoPage;
    std::string previousLast;
    BOOL previousContinues = FALSE;
    size_t named = 0;
    while (p != kNoPage && shape.leaves < 100000) {
      EXPECT_EQ(shape.pages.count(p), 0u) << "leaf " << p << " twice";
      for (DWORD b = 0; b < 4; ++b) shape.pages.insert(p + b);
      ++shape.leaves;
      std::string l = page(p, 4096);
      WORD n = ReadLE16(l.data());
      WORD flags = ReadLE16(l.data() + 2);
      EXPECT_EQ(ReadLE32(l.data() + 4), previous) << "leaf " << p;
      EXPECT_GE(n, 1) << "leaf " << p;
      UINT end = 4096;
      std::string firstKey;
      std::string lastKey;
      for (WORD g = 0; g < n; ++g) {
        WORD count = ReadLE16(l.data() + 12 + std::ptrdiff_t{4} * g);
        WORD offset = ReadLE16(l.data() + 14 + std::ptrdiff_t{4} * g);
        EXPECT_EQ(end - offset, kKeyBytes + 4u * count) << "leaf " << p << " group " << g;
        std::string key = l.substr(offset, kKeyBytes);
        if (g == 0) firstKey = key;
        if (g > 0) {
          EXPECT_LT(lastKey, key);
        }
        lastKey = key;
        DWORD before = 0;
        for (WORD r = 0; r < count; ++r) {
          DWORD rec = ReadLE32(l.data() + offset + kKeyBytes + std::ptrdiff_t{4} * r);
          if (r > 0) {
            EXPECT_LT(before, rec);
          }
          before = rec;
          shape.pairs.push_back({ValueOf(key), rec});
        }
        end = offset;
      }
      EXPECT_LE(12u + 4u * n, end) << "leaf " << p;
      // Continuation flags agree with the neighbour.
      BOOL continues = (flags & 2) != 0;
      EXPECT_EQ(continues, previousContinues && previousLast == firstKey) << "leaf " << p;
      if (previous != kNoPage && previousLast == firstKey) {
        EXPECT_TRUE(continues) << "leaf " << p;
      }
      BOOL pure = n == 1 && continues;
      if (pure) {
        EXPECT_EQ(entryOf.count(p), 0u) << "continuation leaf " << p << " has an entry";
      } else {
        EXPECT_EQ(entryOf.count(p), 1u) << "leaf " << p << " lacks an entry";
        if (entryOf.count(p)) {
          EXPECT_EQ(entryOf[p], lastKey) << "leaf " << p;
        }
        if (named < leafEntries.size()) {
          EXPECT_EQ(leafEntries[named].second, p);
        }
        ++named;
      }
      previousContinues = (flags & 1) != 0;
      previousLast = lastKey;
      previous = p;
      p = ReadLE32(l.data() + 8);
    }
    EXPECT_FALSE(previousContinues);
    EXPECT_EQ(named, leafEntries.size());
    // Order and contents against the reference.
    EXPECT_TRUE(std::is_sorted(shape.pairs.begin(), shape.pairs.end()));
    std::vector<Pair> expected(reference_.begin(), reference_.end());
    EXPECT_EQ(shape.pairs, expected);
    // Free pages lie below the counter and apart from the tree.
    for (int list = 0; list < 2; ++list) {
      DWORD q = ReadLE32(f.data() + (list == 0 ? kCxFreeOneBlock : kCxFreeFourBlock));
      for (int guard = 0; q != kNoPage && guard < 100000; ++guard) {
        EXPECT_LT(q, counter);
        EXPECT_EQ(shape.pages.count(q), 0u) << "free page " << q << " in use";
        std::string h = page(q, 12);
        EXPECT_EQ(ReadLE32(h.data()), 0xFFFFFFFFu);
        q = ReadLE32(h.data() + 4);
      }
    }
    return shape;
  }

  std::string path_;
  std::string companion_;
  OpenTableRecord* table_ = nullptr;
  IndexDescriptor* index_ = nullptr;
  std::set<Pair> reference_;
};

TEST_F(IndexTreeTest, SplitsGrowNewRoots) {
  std::vector<DWORD> values(3000);
  for (DWORD i = 0; i < values.size(); ++i) values[i] = i * 7 + 1;
  std::shuffle(values.begin(), values.end(), std::mt19937(5));
  DWORD firstRoot = kNoPage;
  for (size_t i = 0; i < values.size(); ++i) {
    Insert(values[i], static_cast<DWORD>(i + 1));
    if (i == 0) firstRoot = index_->rootPage;
  }
  TreeShape shape = Check();
  EXPECT_GE(shape.depth, 2u);
  EXPECT_NE(index_->rootPage, firstRoot);
  // The slot holds the new root.
  EXPECT_EQ(Header32(kCxSlotTable + 4), index_->rootPage);
}

TEST_F(IndexTreeTest, EqualKeysMakeContinuationRunAndShrinkBack) {
  for (DWORD r = 1; r <= 2000; ++r) Insert(42, r);
  Insert(10, 5000);
  Insert(90, 5001);
  TreeShape full = Check();
  EXPECT_GE(full.leaves, 3u);
  DWORD counterFull = Header32(kCxBlockCounter);
  // Deleting all but one record of the key frees every emptied leaf.
  std::vector<DWORD> order(1999);
  for (DWORD i = 0; i < order.size(); ++i) order[i] = i + 1;
  std::shuffle(order.begin(), order.end(), std::mt19937(9));
  for (size_t i = 0; i < order.size(); ++i) {
    Remove(42, order[i]);
    if (i % 97 == 0) Check();
  }
  // Leaves are not merged, so the three keys may lie in up to three leaves, but the run is gone: the
  // check finds no continuation flag left and an entry for every leaf.
  TreeShape small = Check();
  EXPECT_LE(small.leaves, 3u);
  EXPECT_LT(small.leaves, full.leaves);
  EXPECT_EQ(small.pairs.size(), 3u);
  EXPECT_LE(Header32(kCxBlockCounter), counterFull);
}

TEST_F(IndexTreeTest, DeletingEverythingEmptiesTreeAndPagesAreReused) {
  for (DWORD i = 1; i <= 800; ++i) Insert(i * 3, i);
  DWORD counter = Header32(kCxBlockCounter);
  for (DWORD i = 1; i <= 800; ++i) Remove(i * 3, i);
  Check();
  EXPECT_EQ(index_->rootPage, kNoPage);
  EXPECT_EQ(Header32(kCxSlotTable + 4), kNoPage);
  // The next insertion starts a new tree; refilling takes the freed pages again.
  for (DWORD i = 1; i <= 800; ++i) Insert(i * 5, i);
  Check();
  EXPECT_LE(Header32(kCxBlockCounter), counter + 8);
  // Freeing the last pages lowers the block counter.
  for (DWORD i = 1; i <= 800; ++i) Remove(i * 5, i);
  EXPECT_LT(Header32(kCxBlockCounter), counter + 8);
  std::vector<BYTE> k = KeyOf(1);
  EXPECT_EQ(RemoveIndexKey(k.data(), 1), kEndOfIndex);
}

class RandomTreeTest : public IndexTreeTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomTreeTest, MatchesSortedReferenceAfterEveryStep) {
  std::mt19937 random(GetParam());
  // Few distinct keys with many records each give continuation runs; many keys give splits.
  DWORD keys = GetParam() % 2 == 0 ? 6 : 400;
  std::vector<Pair> present;
  DWORD nextRecord = 1;
  for (int step = 0; step < 1200; ++step) {
    BOOL insert = present.empty() || random() % 100 < 62;
    if (insert) {
      DWORD value = random() % keys;
      DWORD record = random() % 3 == 0 ? 1 + random() % (nextRecord + 1) : nextRecord++;
      if (reference_.count({value, record})) continue;
      Insert(value, record);
      present.push_back({value, record});
    } else {
      size_t at = random() % present.size();
      Remove(present[at].first, present[at].second);
      present[at] = present.back();
      present.pop_back();
    }
    if (step % 5 == 0 || step > 1150) {
      Check();
      if (HasFailure()) FAIL() << "step " << step;
    }
  }
  // Empty it completely.
  for (const Pair& p : present) Remove(p.first, p.second);
  Check();
  EXPECT_EQ(index_->rootPage, kNoPage);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomTreeTest, ::testing::Values(1u, 2u, 3u, 4u, 11u, 12u));

TEST_F(IndexTreeTest, CursorStepsBothWaysAndStaysAtTheEnd) {
  for (DWORD i = 1; i <= 1500; ++i) Insert(i % 50, i);
  std::vector<Pair> expected(reference_.begin(), reference_.end());
  DWORD* ref = nullptr;
  ASSERT_EQ(FirstIndexEntry(&ref), 0);
  std::vector<DWORD> forward{*ref};
  while (NextIndexEntry(&ref) == 0) forward.push_back(*ref);
  EXPECT_EQ(NextIndexEntry(&ref), kEndOfIndex);
  EXPECT_EQ(NextIndexEntry(&ref), kEndOfIndex);
  ASSERT_EQ(forward.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(forward[i], expected[i].second);
  ASSERT_EQ(LastIndexEntry(&ref), 0);
  std::vector<DWORD> backward{*ref};
  while (PrevIndexEntry(&ref) == 0) backward.push_back(*ref);
  EXPECT_EQ(PrevIndexEntry(&ref), kEndOfIndex);
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, forward);
  // Compare: 0 equal, 1 the key is smaller, 2 greater.
  std::vector<BYTE> k = KeyOf(7);
  ASSERT_EQ(SearchIndexKey(k.data(), &ref), 0);
  EXPECT_EQ(CompareIndexEntry(k.data()), 0);
  std::vector<BYTE> lower = KeyOf(3);
  std::vector<BYTE> higher = KeyOf(9);
  EXPECT_EQ(CompareIndexEntry(lower.data()), 1);
  EXPECT_EQ(CompareIndexEntry(higher.data()), 2);
  SetCurrentIndex(nullptr);
  EXPECT_EQ(NextIndexEntry(&ref), kNoSuchIndex);
}

// Damaged pages: each must end in -1015 (or -1025), never a crash or an endless walk.
TEST_F(IndexTreeTest, DamagedPagesAreReportedNotFollowed) {
  for (DWORD i = 1; i <= 600; ++i) Insert(i, i);
  Check();
  std::string good = ReadAll(companion_);
  DWORD root = index_->rootPage;
  DWORD lowest = root;
  while (ReadLE16(good.data() + static_cast<std::size_t>(lowest) * 1024 + 2) == 0)
    lowest = ReadLE32(good.data() + static_cast<std::size_t>(lowest) * 1024 + 4 + kKeyBytes);
  DWORD firstLeaf = ReadLE32(good.data() + static_cast<std::size_t>(lowest) * 1024 + 4 + kKeyBytes);
  struct Damage {
    const char* what;
    DWORD at;
    std::string bytes;
  };
  auto le16 = [](WORD v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
  auto le32 = [](DWORD v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  std::vector<Damage> damages = {
      {"leaf group count", firstLeaf * 1024, le16(0xFFFF)},
      {"leaf group offset", firstLeaf * 1024 + 14, le16(3)},
      {"leaf next to itself", firstLeaf * 1024 + 8, le32(firstLeaf)},
      {"leaf flags", firstLeaf * 1024 + 2, le16(0x7777)},
      {"branch count", root * 1024, le16(0x4000)},
      {"branch level flag", root * 1024 + 2, le16(9)},
      {"branch child past the file", root * 1024 + 4 + kKeyBytes, le32(0x00FFFFFF)},
      {"branch child to itself", root * 1024 + 4 + kKeyBytes, le32(root)},
  };
  for (const Damage& d : damages) {
    std::string bad = good;
    bad.replace(d.at, d.bytes.size(), d.bytes);
    WriteAll(companion_, bad);
    SetCurrentIndex(nullptr);
    SetCurrentIndex(index_);
    DWORD* ref = nullptr;
    std::vector<BYTE> k = KeyOf(300);
    SHORT search = SearchIndexKey(k.data(), &ref);
    SHORT walk = FirstIndexEntry(&ref);
    for (int guard = 0; walk == 0 && guard < 100000; ++guard) walk = NextIndexEntry(&ref);
    SHORT insert = AddIndexKey(KeyOf(5000).data(), 5000);
    SHORT remove = RemoveIndexKey(KeyOf(1).data(), 1);
    for (SHORT s : {search, walk, insert, remove})
      EXPECT_TRUE(s == kIndexPageBad || s == kEndOfIndex || s >= 0) << d.what << ": " << s;
    EXPECT_TRUE(search == kIndexPageBad || walk == kIndexPageBad || insert == kIndexPageBad ||
                remove == kIndexPageBad || remove == kEndOfIndex)
        << d.what;
    // Dropping a damaged tree frees what it can and clears the slot.
    SHORT drop = DropIndex();
    EXPECT_TRUE(drop == 0 || drop == kIndexPageBad) << d.what;
    EXPECT_EQ(Header32(kCxSlotTable), 0u) << d.what;
    index_->rootPage = root;
    index_->slot = 0;
  }
  WriteAll(companion_, good);
}

TEST_F(IndexTreeTest, DropFreesEveryPageOnce) {
  for (DWORD i = 1; i <= 1200; ++i) Insert(i % 300, i);
  TreeShape shape = Check();
  ASSERT_EQ(DropIndex(), 0);
  std::string f = ReadAll(companion_);
  EXPECT_EQ(ReadLE32(f.data() + kCxSlotTable), 0u);
  DWORD counter = ReadLE32(f.data() + kCxBlockCounter);
  std::set<DWORD> freed;
  size_t listed = 0;
  for (int list = 0; list < 2; ++list) {
    DWORD q = ReadLE32(f.data() + (list == 0 ? kCxFreeOneBlock : kCxFreeFourBlock));
    for (int guard = 0; q != kNoPage && guard < 100000; ++guard) {
      EXPECT_TRUE(freed.insert(q).second) << "page " << q << " listed twice";
      EXPECT_LT(q, counter);
      ++listed;
      q = ReadLE32(f.data() + static_cast<std::size_t>(q) * 1024 + 4);
    }
  }
  EXPECT_LE(listed, shape.leaves + shape.branchPages);
  EXPECT_EQ(index_->rootPage, kNoPage);
}

}  // namespace
