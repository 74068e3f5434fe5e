// Index builds through the key sorter: the packed tree holds every live record in key order, a
// second request reuses the index, memo keys are refused, a cancelled build leaves the companion's
// slots and page store as they were, an empty table gets an empty tree, and a changed checksum
// drops the table's other indexes; a build that spills to the work files writes the same tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/keysorter.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/enginestatus.h"
#include "expr/tests/testhost.h"
#include "expr/velqexpr.h"

using namespace dbftest;

namespace {

const std::vector<Field> kFields = {{kValueNumber, 6, 0, "KEY"}, {kValueText, 8, 0, "NAME"}};

std::vector<std::string> Rows(int n, int deletedEvery) {
  return dbftest::KeyedRows(n, deletedEvery, "N", 8, 777);
}

double KeyNumber(const std::vector<BYTE>& key) {
  std::uint64_t bits = ReadLE32(key.data() + 1) | (std::uint64_t{ReadLE32(key.data() + 5)} << 32);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

class BuildTest : public EngineDir {
 protected:
  void TearDown() override {
    SetIndexBuildProgress(nullptr);
    SetCurrentIndex(nullptr);
    if (table_ != nullptr) CloseTable(table_);
    EngineDir::TearDown();
  }
  OpenTableRecord* Make(int records, int deletedEvery, const std::vector<Field>& fields = kFields) {
    std::vector<std::string> rows;
    if (fields.size() == kFields.size()) rows = Rows(records, deletedEvery);
    MakeTable(Path("T.DBF"), fields, kTableDbase3, rows);
    EXPECT_EQ(Open(Path("T.DBF"), &table_), 0);
    if (table_ != nullptr) SelectTable(table_);
    return table_;
  }
  // Builds the index of the table of one text field of the rows and checks its order.
  void CheckTextOrder(const char* file, int width, const std::vector<std::string>& rows);
  // Every group of the tree from its first leaf along the leaf chain, with whether it continues the
  // group before; answers the number of leaves.
  static size_t ForEachGroup(IndexDescriptor* d, const std::function<void(const LeafGroup&, BOOL)>& visit) {
    SetCurrentIndex(d);
    DWORD page = d->rootPage;
    for (int depth = 0; depth < 10; ++depth) {
      BranchPage b;
      EXPECT_EQ(ReadBranchPage(page, &b), 0);
      if (b.entries.empty()) return 0;
      page = b.entries.front().child;
      if (b.leafChildren) break;
    }
    size_t leaves = 0;
    while (page != kNoPage && leaves < 100000) {
      LeafPage leaf;
      EXPECT_EQ(ReadLeafPage(page, &leaf), 0);
      ++leaves;
      for (size_t g = 0; g < leaf.groups.size(); ++g)
        visit(leaf.groups[g], g == 0 && (leaf.flags & kLeafContinuesPrevious) != 0);
      page = leaf.next;
    }
    return leaves;
  }
  static std::vector<std::pair<double, DWORD>> Walk(IndexDescriptor* d, size_t* leaves) {
    std::vector<std::pair<double, DWORD>> out;
    *leaves = ForEachGroup(d, [&out](const LeafGroup& g, BOOL) {
      for (DWORD r : g.records) out.push_back({KeyNumber(g.key), r});
    });
    return out;
  }
  std::vector<BYTE> CompanionBytes(DWORD offset, UINT count) {
    std::vector<BYTE> b(count);
    EXPECT_EQ(ReadCompanion(offset, b.data(), count), 0);
    return b;
  }
  OpenTableRecord* table_ = nullptr;
};

TEST_F(BuildTest, PackedTreeHoldsEveryLiveRecordInKeyOrder) {
  OpenTableRecord* t = Make(6000, 7);
  ASSERT_NE(t, nullptr);
  WORD position = 99;
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
  IndexDescriptor* d = &t->indexEntries[position];
  EXPECT_EQ(d->state, kIndexUsable);
  EXPECT_GE(d->slot, 0);
  size_t leaves = 0;
  std::vector<std::pair<double, DWORD>> got = Walk(d, &leaves);
  std::vector<std::pair<double, DWORD>> expected;
  for (int i = 1; i <= 6000; ++i)
    if (i % 7 != 0) expected.push_back({static_cast<double>((i * 37) % 101), static_cast<DWORD>(i)});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
  // 101 distinct keys with about 51 records each: groups of 10 + 4 x 51 bytes, 19 to a leaf.
  EXPECT_LE(leaves, 101u / 19 + 2);
  // The deleted-record count is kept for the next build's estimate.
  EXPECT_EQ(ReadLE32(CompanionBytes(kCxDeletedCount, 4).data()), 6000u / 7);
}

// A build whose keys do not fit the sorter's memory spills sorted runs and merges them: its tree is
// the one a build held in memory writes, leaf for leaf.
TEST_F(BuildTest, SpilledBuildWritesTheSameTree) {
  OpenTableRecord* t = Make(6000, 7);
  ASSERT_NE(t, nullptr);
  std::filesystem::copy_file(Path("T.DBF"), Path("U.DBF"));
  auto tree = [](IndexDescriptor* d, size_t* leaves) {
    std::vector<std::pair<std::vector<BYTE>, std::vector<DWORD>>> groups;
    *leaves = ForEachGroup(d, [&groups](const LeafGroup& g, BOOL continued) {
      groups.push_back({g.key, g.records});
      if (continued) groups.back().first.push_back(0xFF);
    });
    return groups;
  };
  size_t limit = SetSorterMemoryLimit(std::size_t{16} * 1024);  // room for a few hundred entries a run
  WORD position = 0;
  SHORT status = BuildIndex(1, nullptr, 1, &position, nullptr);
  SetSorterMemoryLimit(limit);
  ASSERT_EQ(status, 0);
  size_t spilledLeaves = 0;
  auto spilled = tree(&t->indexEntries[position], &spilledLeaves);

  OpenTableRecord* u = nullptr;
  ASSERT_EQ(Open(Path("U.DBF"), &u), 0);
  SelectTable(u);
  ASSERT_EQ(BuildIndex(1, nullptr, 1, &position, nullptr), 0);
  size_t leaves = 0;
  auto held = tree(&u->indexEntries[position], &leaves);
  SetCurrentIndex(nullptr);
  CloseTable(u);
  SelectTable(t);
  EXPECT_EQ(spilled, held);
  EXPECT_EQ(spilledLeaves, leaves);
  size_t records = 0;
  for (const auto& g : held) records += g.second.size();
  EXPECT_EQ(records, 6000u - 6000u / 7);
}

// Text keys go to the spilled runs at their used length: names of every length (blank ones, full
// ones, accented ones, many equal) built spilled and held in memory give companion files that are the
// same byte for byte, but for their stamps.
TEST_F(BuildTest, SpilledTextKeysWriteTheSameCompanionBytes) {
  const std::vector<Field> fields = {{kValueNumber, 6, 0, "KEY"}, {kValueText, 30, 0, "NAME"}};
  std::vector<std::string> rows;
  std::mt19937 random(11);
  const char* kStems[] = {"", "a", "Anna", "anna", "\xC5sa", "Zo\xEB", "M\xFCller", "Mueller", "x"};
  for (int i = 1; i <= 4000; ++i) {
    std::string name = kStems[random() % std::size(kStems)];
    if (random() % 3 == 0) name += " " + std::to_string(random() % 500);
    if (random() % 50 == 0) name = std::string(30, static_cast<char>('a' + random() % 26));
    name.resize(30, ' ');
    char key[8];
    std::snprintf(key, sizeof key, "%6d", i % 97);
    rows.push_back(std::string(i % 13 == 0 ? "*" : " ") + key + name);
  }
  for (const char* name : {"S.DBF", "H.DBF"}) MakeTable(Path(name), fields, kTableDbase3, rows);
  auto build = [&](const char* name, size_t limit) {
    OpenTableRecord* t = nullptr;
    EXPECT_EQ(Open(Path(name), &t), 0);
    if (t == nullptr) return;
    SelectTable(t);
    size_t before = SetSorterMemoryLimit(limit);
    WORD position = 0;
    EXPECT_EQ(BuildIndex(1, nullptr, 1, &position, nullptr), 0);
    SetSorterMemoryLimit(before);
    SetCurrentIndex(nullptr);
    CloseTable(t);
  };
  build("S.DBF", std::size_t{16} * 1024);
  build("H.DBF", kDefaultSorterMemory);
  std::string spilled = ReadAll(Path("S.VDX"));
  std::string held = ReadAll(Path("H.VDX"));
  ASSERT_GT(held.size(), 4096u);
  // The last-write and index-set stamps tell one companion's changes from another's (the clock moves on
  // between the builds on a busy machine): the rest is the same.
  for (std::string* bytes : {&spilled, &held}) {
    std::fill_n(bytes->begin() + kCxLastWrite, kStampSize, '\0');
    std::fill_n(bytes->begin() + kCxIndexSet, kStampSize, '\0');
  }
  EXPECT_TRUE(spilled == held);
}

// The checksum adds each byte after the deletion flag to the accumulators in turn, from the one the
// record number picks, wrapping at 16 bits: computed here byte by byte over records of every length
// around a run of nine, with sums that wrap.
TEST(RecordChecksum, MatchesTheByteByByteSums) {
  std::mt19937 random(5);
  BYTE expected[18] = {};
  BYTE got[18] = {};
  for (WORD length : {1, 2, 9, 10, 11, 18, 19, 405, 4000}) {
    for (DWORD record : {1u, 8u, 9u, 10u, 1000003u}) {
      std::vector<BYTE> image(length);
      for (BYTE& b : image) b = static_cast<BYTE>(random() % 64 + 192);
      image[0] = ' ';
      DWORD k = record % 9;
      for (WORD i = 1; i < length; ++i, k = (k + 1) % 9)
        WriteLE16(expected + std::size_t{2} * k,
                  static_cast<WORD>(ReadLE16(expected + std::size_t{2} * k) + image[i]));
      AddRecordChecksum(got, record, image.data(), length);
      ASSERT_EQ(std::vector<BYTE>(got, got + 18), std::vector<BYTE>(expected, expected + 18))
          << length << " " << record;
      image[0] = '*';  // deleted records are not counted
      AddRecordChecksum(got, record, image.data(), length);
    }
  }
  EXPECT_EQ(std::vector<BYTE>(got, got + 18), std::vector<BYTE>(expected, expected + 18));
}

// A scan's sums, counted where each byte lies (sixteen at a time) and folded in at the end, equal the
// record-by-record sums: records of every length around a run of nine, numbers of every class, deleted ones
// among them, sums that wrap, and two folds into one checksum.
TEST(RecordChecksum, ScanSumsMatchTheRecordSums) {
  std::mt19937 random(11);
  for (WORD length : {1, 2, 9, 10, 11, 16, 17, 18, 19, 33, 405, 4000}) {
    BYTE expected[18];
    BYTE got[18];
    for (BYTE& b : expected) b = static_cast<BYTE>(random());
    std::copy(std::begin(expected), std::end(expected), std::begin(got));
    ScanChecksum sums(got, length);
    std::vector<BYTE> image(length);
    for (int fold = 0; fold < 2; ++fold) {
      for (DWORD record = 1; record <= 700; ++record) {
        for (BYTE& b : image) b = static_cast<BYTE>(random() % 64 + 192);
        image[0] = record % 7 == 0 ? '*' : ' ';
        DWORD number = fold == 0 ? record : record * 65537u;
        AddRecordChecksum(expected, number, image.data(), length);
        sums.Add(number, image.data());
      }
      sums.Fold();
      ASSERT_EQ(std::vector<BYTE>(got, got + 18), std::vector<BYTE>(expected, expected + 18))
          << length << " fold " << fold;
    }
  }
}

// The scan's wide sums equal the byte-by-byte sums for records of every length up to 80 and a few
// longer ones, each lying at every offset from a 16-byte boundary (records in a mapping or a read
// buffer start anywhere).
TEST(RecordChecksum, ScanSumsMatchByteSumsAtEveryLengthAndAlignment) {
  std::mt19937 random(5);
  std::vector<WORD> lengths;
  for (WORD n = 1; n <= 80; ++n) lengths.push_back(n);
  for (WORD n : {127, 128, 129, 405, 1000}) lengths.push_back(n);
  for (WORD length : lengths) {
    for (UINT offset = 0; offset < 16; ++offset) {
      BYTE expected[18] = {};
      BYTE got[18] = {};
      ScanChecksum sums(got, length);
      std::vector<BYTE> space(length + 32u);
      BYTE* image = space.data() + (16 - reinterpret_cast<std::uintptr_t>(space.data()) % 16) + offset;
      for (DWORD record = 1; record <= 40; ++record) {
        for (WORD i = 0; i < length; ++i) image[i] = static_cast<BYTE>(random());
        image[0] = record % 5 == 0 ? '*' : ' ';
        if (image[0] != '*') {
          DWORD k = record % 9;
          for (WORD i = 1; i < length; ++i, k = (k + 1) % 9)
            WriteLE16(expected + std::size_t{2} * k,
                      static_cast<WORD>(ReadLE16(expected + std::size_t{2} * k) + image[i]));
        }
        sums.Add(record, image);
      }
      sums.Fold();
      ASSERT_EQ(std::vector<BYTE>(got, got + 18), std::vector<BYTE>(expected, expected + 18))
          << "length " << length << " offset " << offset;
    }
  }
}

TEST_F(BuildTest, SecondRequestReusesTheIndex) {
  OpenTableRecord* t = Make(50, 0);
  ASSERT_NE(t, nullptr);
  WORD first = 0;
  WORD second = 1;
  ASSERT_EQ(BuildIndex(1, nullptr, 3, &first, nullptr), 0);
  std::vector<BYTE> counter = CompanionBytes(kCxBlockCounter, 4);
  SetIndexBuildProgress([](DWORD, DWORD) -> BOOL { return FALSE; });  // a read would cancel
  ASSERT_EQ(BuildIndex(1, nullptr, 3, &second, nullptr), 0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(CompanionBytes(kCxBlockCounter, 4), counter);
}

TEST_F(BuildTest, AutomaticRebuildRequestUpgradesTheIndex) {
  OpenTableRecord* t = Make(20, 0);
  ASSERT_NE(t, nullptr);
  WORD first = 0;
  ASSERT_EQ(BuildIndex(0, nullptr, 3, &first, nullptr), 0);
  EXPECT_EQ(t->indexEntries[first].options, 3);
  WORD second = 9;
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &second, nullptr), 0);
  EXPECT_EQ(second, first);
  EXPECT_EQ(t->indexEntries[first].options, 1);
}

// 100 different keys fill one leaf under a root with a single entry.
TEST_F(BuildTest, HundredKeysMakeOneLeafUnderTheRoot) {
  OpenTableRecord* t = Make(100, 0);
  ASSERT_NE(t, nullptr);
  WORD position = 0;
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
  IndexDescriptor* d = &t->indexEntries[position];
  SetCurrentIndex(d);
  BranchPage root;
  ASSERT_EQ(ReadBranchPage(d->rootPage, &root), 0);
  EXPECT_TRUE(root.leafChildren);
  ASSERT_EQ(root.entries.size(), 1u);
  LeafPage leaf;
  ASSERT_EQ(ReadLeafPage(root.entries[0].child, &leaf), 0);
  EXPECT_EQ(leaf.groups.size(), 100u);
  EXPECT_EQ(leaf.next, kNoPage);
  EXPECT_EQ(leaf.flags, 0);
}

TEST_F(BuildTest, MemoKeyIsRefused) {
  OpenTableRecord* t = Make(0, 0, {{kValueText, 8, 0, "NAME"}, {kValueMemo, 10, 0, "NOTES"}});
  ASSERT_NE(t, nullptr);
  WORD position = 0;
  EXPECT_EQ(BuildIndex(1, nullptr, 1, &position, nullptr), kFieldTypeInvalid);
  EXPECT_EQ(t->indexCount, 0);
}

TEST_F(BuildTest, CancelLeavesSlotsAndPageStoreUnchanged) {
  OpenTableRecord* t = Make(500, 0);
  ASSERT_NE(t, nullptr);
  WORD kept = 0;
  ASSERT_EQ(BuildIndex(1, nullptr, 1, &kept, nullptr), 0);
  std::vector<BYTE> header = CompanionBytes(0, kCxHeaderSize);
  std::vector<BYTE> slots = CompanionBytes(kCxSlotTable, 8 * kIndexSlotSize);
  WORD count = t->indexCount;
  SetIndexBuildProgress([](DWORD done, DWORD) -> BOOL { return done < 200; });
  WORD position = 0;
  EXPECT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), kCancelled);
  EXPECT_EQ(CompanionBytes(kCxBlockCounter, 12),
            std::vector<BYTE>(header.begin() + kCxBlockCounter, header.begin() + kCxBlockCounter + 12));
  EXPECT_EQ(CompanionBytes(kCxSlotTable, 8 * kIndexSlotSize), slots);
  EXPECT_EQ(t->indexCount, count);
  // The next build goes through and takes the pages the cancelled one had used.
  SetIndexBuildProgress(nullptr);
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
  EXPECT_EQ(t->indexEntries[kept].state, kIndexUsable);
}

TEST_F(BuildTest, EmptyTableGetsAnEmptyTree) {
  OpenTableRecord* t = Make(0, 0);
  ASSERT_NE(t, nullptr);
  WORD position = 0;
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
  EXPECT_EQ(t->indexEntries[position].rootPage, kNoPage);
  EXPECT_EQ(t->indexEntries[position].state, kIndexUsable);
}

TEST_F(BuildTest, ChangedRecordsDropTheOtherIndexes) {
  OpenTableRecord* t = Make(40, 0);
  ASSERT_NE(t, nullptr);
  WORD byKey = 0;
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &byKey, nullptr), 0);
  // Another program rewrites a name in place.
  LONG at = static_cast<LONG>(t->headerLength + 3 * t->fileRecordLength + 7);
  ASSERT_EQ(_llseek(t->dbfHandle, at, FILE_BEGIN), at);
  ASSERT_EQ(_lwrite(t->dbfHandle, "CHANGED!", 8), 8u);
  WORD byName = 0;
  ASSERT_EQ(BuildIndex(1, nullptr, 1, &byName, nullptr), 0);
  EXPECT_EQ(t->indexEntries[byName].state, kIndexUsable);
  EXPECT_EQ(t->indexEntries[byKey].state, kIndexStale);
  EXPECT_EQ(t->indexEntries[byKey].slot, -1);
}

// Text keys are sorted through order keys compared byte by byte, here also through spilled runs:
// the tree must still follow the index's own comparison over case, accents, punctuation, digits
// and blanks.
// Texts of the field's width from the alphabet, most of them after the prefix, in random lengths.
std::vector<std::string> TextRows(int width, const std::string& prefix) {
  std::mt19937 random(3);
  const std::string alphabet = "aAbBzZ09 -.,'\xe0\xc0\xe9\xc9\xf1\xdf\xe6\xc6_~!";
  std::vector<std::string> rows;
  for (int i = 0; i < 4000; ++i) {
    std::string name = i % 10 == 0 ? "" : prefix;
    size_t n = random() % (width - name.size() + 1);
    for (size_t k = 0; k < n; ++k) name += alphabet[random() % alphabet.size()];
    while (!name.empty() && name.back() == ' ') name.pop_back();
    char row[64];
    std::snprintf(row, sizeof row, " %-*s", width, name.c_str());
    rows.push_back(row);
  }
  return rows;
}

// Short texts, and long ones that share a start longer than the sorter's prefixes (only the bytes
// behind those tell them apart), and texts of 50 to 70 characters of one start, told apart only
// past the order key bytes a slot keeps.
TEST_F(BuildTest, TextOrderFollowsTheIndexComparison) {
  struct Case {
    const char* file;
    int width;
    const char* prefix;
  };
  for (const Case& c : {Case{"T.DBF", 10, ""}, Case{"T40.DBF", 40, "Harbour Street, Zagreb "}}) {
    SCOPED_TRACE(c.file);
    CheckTextOrder(c.file, c.width, TextRows(c.width, c.prefix));
  }
  std::mt19937 random(8);
  const char kEnds[] = "aAbB\xe9\xc9 ";
  std::vector<std::string> rows;
  for (int i = 0; i < 3000; ++i) {
    std::string name = "Harbour Street, Zagreb, Croatia, by the old market";
    const size_t n = random() % 21;
    for (size_t k = 0; k < n; ++k) name += kEnds[random() % 7];
    name.resize(80, ' ');
    rows.push_back(" " + name);
  }
  SCOPED_TRACE("long texts of one start");
  CheckTextOrder("A80.DBF", 80, rows);
}

// A walk reads leaf after leaf into one page, each leaf holding other groups, keys of other lengths
// and other record counts than the one before: what it reads is what a fresh page reads, going both
// ways along the chain.
TEST_F(BuildTest, LeavesReadIntoOnePageMatchFreshReads) {
  MakeTable(Path("R.DBF"), {{kValueText, 40, 0, "NAME"}}, kTableDbase3, TextRows(40, "Harbour Street "));
  ASSERT_EQ(Open(Path("R.DBF"), &table_), 0);
  SelectTable(table_);
  WORD position = 0;
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
  IndexDescriptor* d = &table_->indexEntries[position];
  std::vector<DWORD> pages;
  SetCurrentIndex(d);
  DWORD page = d->rootPage;
  for (int depth = 0; depth < 10; ++depth) {
    BranchPage b;
    ASSERT_EQ(ReadBranchPage(page, &b), 0);
    ASSERT_FALSE(b.entries.empty());
    page = b.entries.front().child;
    if (b.leafChildren) break;
  }
  for (; page != kNoPage && pages.size() < 10000;) {
    pages.push_back(page);
    LeafPage leaf;
    ASSERT_EQ(ReadLeafPage(page, &leaf), 0);
    page = leaf.next;
  }
  ASSERT_GT(pages.size(), 3u);
  std::vector<DWORD> both = pages;
  both.insert(both.end(), pages.rbegin(), pages.rend());
  LeafPage reused;
  for (DWORD p : both) {
    SCOPED_TRACE(p);
    LeafPage fresh;
    ASSERT_EQ(ReadLeafPage(p, &fresh), 0);
    ASSERT_EQ(ReadLeafPage(p, &reused), 0);
    EXPECT_EQ(reused.flags, fresh.flags);
    EXPECT_EQ(reused.previous, fresh.previous);
    EXPECT_EQ(reused.next, fresh.next);
    ASSERT_EQ(reused.groups.size(), fresh.groups.size());
    for (size_t g = 0; g < fresh.groups.size(); ++g) {
      EXPECT_EQ(reused.groups[g].key, fresh.groups[g].key) << g;
      EXPECT_EQ(reused.groups[g].records, fresh.groups[g].records) << g;
    }
  }
  SetCurrentIndex(nullptr);
}

void BuildTest::CheckTextOrder(const char* file, int width, const std::vector<std::string>& rows) {
  MakeTable(Path(file), {{kValueText, static_cast<WORD>(width), 0, "NAME"}}, kTableDbase3, rows);
  ASSERT_EQ(Open(Path(file), &table_), 0);
  SelectTable(table_);
  // A stored deleted count that leaves an estimate of one record: the sorter sizes its memory for
  // that and has to spill and merge.
  BYTE deleted[4];
  WriteLE32(deleted, static_cast<DWORD>(rows.size() - 1));
  ASSERT_EQ(WriteCompanion(kCxDeletedCount, deleted, 4), 0);
  WORD position = 0;
  ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0);
  std::vector<BYTE> previous;
  size_t records = 0;
  ForEachGroup(&table_->indexEntries[position], [&](const LeafGroup& group, BOOL continued) {
    if (!previous.empty()) {
      int c = CMPVALUES(previous.data(), group.key.data(), kValueText, 0);
      EXPECT_TRUE(continued ? c == 0 : c < 0) << records;
    }
    EXPECT_TRUE(std::is_sorted(group.records.begin(), group.records.end()));
    // Each record of a group has its key: equal keys only are grouped.
    for (DWORD p : group.records) {
      BYTE key[kMaxKeyLength] = {};
      ASSERT_EQ(ReadFileRecord(p, FALSE, TRUE), 0);
      ASSERT_EQ(BuildFieldKeyFrom(0, table_->recordImage, key), 0);
      EXPECT_EQ(CMPVALUES(key, group.key.data(), kValueText, 0), 0) << "record " << p;
    }
    records += group.records.size();
    previous = group.key;
  });
  EXPECT_EQ(records, rows.size());
  CloseTable(table_);
  table_ = nullptr;
}

SHORT LookupFields(LPCSTR, LPCSTR field, DWORD* fieldId, WORD* valueType, WORD* length, WORD* caseSensitive,
                   ExprContext) {
  BOOL key = std::strcmp(field, "KEY") == 0;
  BOOL name = std::strcmp(field, "NAME") == 0;
  if (std::strcmp(field, "DAY") == 0 || std::strcmp(field, "AT") == 0) {
    *fieldId = field[0] == 'D' ? 2 : 3;
    *valueType = field[0] == 'D' ? EXPR_DATE : EXPR_TIME;
    *length = 4;
    *caseSensitive = 0;
    return 0;
  }
  if (!key && !name && std::strcmp(field, "NOTES") != 0) return -1;
  *fieldId = key ? 0 : name ? 1 : 2;
  *valueType = key ? EXPR_NUMBER : EXPR_TEXT;
  *length = key ? 8 : name ? 8 : 10;
  *caseSensitive = 0;
  return 0;
}

ExprList* KeyList(const char* text, WORD type, WORD length, WORD ascending = 1, ExprList* list = nullptr) {
  std::vector<BYTE> code(200);
  WORD size = static_cast<WORD>(code.size());
  WORD span = 0;
  if (EXPRPARSE(text, &size, code.data(), &LookupFields, nullptr, &span, 0) != 0 ||
      (list == nullptr && EXPRCREATES(&list) != 0) ||
      EXPRADDS(code.data(), size, type, length, ascending, &list) != 0)
    return nullptr;
  return list;
}

// Key lists of a text part and a number part, one of them descending, built spilled and held in
// memory: both trees hold every record once, in the order the list compares the keys (equal keys in
// one group, their records ascending), leaf for leaf the same.
TEST_F(BuildTest, ExpressionKeysOfSeveralPartsSortAsTheListCompares) {
  ASSERT_NE(testhost::Start(), nullptr);
  const char* kNames[] = {"", "ann", "Ann", "ANNA", "\xC5sa", "asa", "Zo\xEB", "zoe", "M\xFCller", "b"};
  std::vector<std::string> rows;
  for (int i = 1; i <= 3000; ++i) {
    char row[32];
    std::snprintf(row, sizeof row, " %6d%-8s", (i * 37) % 23,
                  kNames[static_cast<size_t>(i) * 7 % std::size(kNames)]);
    rows.push_back(row);
  }
  for (const char* name : {"S.DBF", "H.DBF"}) MakeTable(Path(name), kFields, kTableDbase3, rows);
  using Groups = std::vector<std::pair<std::vector<BYTE>, std::vector<DWORD>>>;
  auto build = [&](const char* name, size_t limit, WORD textAscending, Groups* groups) {
    ExprList* keys = KeyList("NAME", EXPR_TEXT, 8, textAscending);
    keys = keys != nullptr ? KeyList("KEY", EXPR_NUMBER, 8, textAscending ? 0 : 1, keys) : nullptr;
    ASSERT_NE(keys, nullptr);
    OpenTableRecord* t = nullptr;
    ASSERT_EQ(Open(Path(name), &t), 0);
    SelectTable(t);
    size_t before = SetSorterMemoryLimit(limit);
    WORD position = 0;
    EXPECT_EQ(BuildIndex(-1, keys, 1, &position, nullptr), 0);
    SetSorterMemoryLimit(before);
    IndexDescriptor* d = &t->indexEntries[position];
    size_t records = 0;
    std::vector<BYTE> previous;
    ForEachGroup(d, [&](const LeafGroup& g, BOOL continued) {
      if (!previous.empty()) {
        int c = EXPRCMPVALS(previous.data(), g.key.data(), keys);
        EXPECT_TRUE(continued ? c == 0 : c < 0) << records;
      }
      EXPECT_TRUE(std::is_sorted(g.records.begin(), g.records.end()));
      records += g.records.size();
      previous = g.key;
      groups->push_back({g.key, g.records});
      if (continued) groups->back().first.push_back(0xFF);
    });
    EXPECT_EQ(records, rows.size());
    SetCurrentIndex(nullptr);
    CloseTable(t);
    EXPRDELS(keys);
  };
  for (WORD textAscending : {1, 0}) {
    SCOPED_TRACE(textAscending ? "number descending" : "text descending");
    Groups spilled;
    Groups held;
    build("S.DBF", std::size_t{8} * 1024, textAscending, &spilled);
    build("H.DBF", kDefaultSorterMemory, textAscending, &held);
    EXPECT_GT(held.size(), 50u);
    EXPECT_EQ(spilled, held);
    for (const char* name : {"S.VDX", "H.VDX"}) std::filesystem::remove(Path(name));
  }
}

// An expression key: evaluated over every record, ordered by its value, found again by an equal
// list, and refused when it reads a memo field.
TEST_F(BuildTest, ExpressionKeysAreBuiltFoundAgainAndChecked) {
  ASSERT_NE(testhost::Start(), nullptr);
  OpenTableRecord* t = Make(300, 0);
  ASSERT_NE(t, nullptr);
  ExprList* keys = KeyList("0-KEY", EXPR_NUMBER, 8);
  ASSERT_NE(keys, nullptr);
  WORD position = 0;
  ASSERT_EQ(BuildIndex(-1, keys, 1, &position, nullptr), 0);
  IndexDescriptor* d = &t->indexEntries[position];
  EXPECT_EQ(d->keyKind, kExpressionKey);
  EXPECT_NE(d->expression, reinterpret_cast<BYTE*>(keys));  // the descriptor's own copy
  size_t leaves = 0;
  std::vector<std::pair<double, DWORD>> got = Walk(d, &leaves);
  std::vector<std::pair<double, DWORD>> expected;
  for (int i = 1; i <= 300; ++i)
    expected.push_back({-static_cast<double>((i * 37) % 101), static_cast<DWORD>(i)});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
  WORD again = 99;
  ExprList* same = KeyList("0-KEY", EXPR_NUMBER, 8);
  ASSERT_EQ(BuildIndex(-1, same, 1, &again, nullptr), 0);
  EXPECT_EQ(again, position);
  EXPRDELS(same);
  EXPRDELS(keys);
  CloseTable(table_);
  table_ = nullptr;
  std::filesystem::remove(Path("T.VDX"));

  Make(0, 0, {{kValueNumber, 6, 0, "KEY"}, {kValueText, 8, 0, "NAME"}, {kValueMemo, 10, 0, "NOTES"}});
  ASSERT_NE(table_, nullptr);
  ExprList* memo = KeyList("NOTES", EXPR_TEXT, 10);
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(BuildIndex(-1, memo, 1, &position, nullptr), kFieldTypeInvalid);
  EXPECT_EQ(table_->indexCount, 0);
  EXPRDELS(memo);
}

// Key lists of plain fields: every record's key in the tree is byte for byte the key the list's
// evaluation gives for it (numbers blank, overflowed, signed and cut; texts blank, full, padded and
// longer than their part; dates and times blank, malformed and at their ends), and a list with a
// computed part still keys as it evaluates.
TEST_F(BuildTest, KeysOfPlainFieldListsEqualTheEvaluatedKeys) {
  ASSERT_NE(testhost::Start(), nullptr);
  const char* kKeys[] = {"     7", "    -3", "      ", "******", "  1.5 ",
                         "999999", "  12  ", "     -", "   0.9"};
  const char* kNames[] = {"", "alpha", "Bravo", "charlie8", " delta", "echo  ", "f", "golf g"};
  const char* kDays[] = {"20240131", "        ", "19991301", "2024013x", "00000000", "18991230", "99991231"};
  const char* kTimes[] = {"12345678", "        ", "99999999", "0000000 ", "23595999", "00000001"};
  const std::vector<Field> fields = {{kValueNumber, 6, 0, "KEY"},
                                     {kValueText, 8, 0, "NAME"},
                                     {kValueDate, 8, 0, "DAY"},
                                     {kValueTime, 8, 0, "AT"}};
  std::vector<std::string> rows;
  size_t live = 0;
  for (size_t i = 0; i < 500; ++i) {
    live += i % 11 == 3 ? 0 : 1;
    char row[48];
    std::snprintf(row, sizeof row, "%c%s%-8s%s%s", i % 11 == 3 ? '*' : ' ', kKeys[i % std::size(kKeys)],
                  kNames[(i * 5 / 3) % std::size(kNames)], kDays[(i * 3) % std::size(kDays)],
                  kTimes[(i / 2) % std::size(kTimes)]);
    rows.push_back(row);
  }
  struct Case {
    const char* name;
    const char* parts[2];
    WORD types[2];
    WORD lengths[2];
  };
  const Case kCases[] = {
      {"text then number", {"NAME", "KEY"}, {EXPR_TEXT, EXPR_NUMBER}, {8, 8}},
      {"number then text", {"KEY", "NAME"}, {EXPR_NUMBER, EXPR_TEXT}, {8, 8}},
      {"text part shorter than the field", {"NAME", "KEY"}, {EXPR_TEXT, EXPR_NUMBER}, {4, 8}},
      {"a computed part", {"NAME", "0-KEY"}, {EXPR_TEXT, EXPR_NUMBER}, {8, 8}},
      {"date then time", {"DAY", "AT"}, {EXPR_DATE, EXPR_TIME}, {4, 4}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MakeTable(Path("P.DBF"), fields, kTableDbase3, rows);
    OpenTableRecord* t = nullptr;
    ASSERT_EQ(Open(Path("P.DBF"), &t), 0);
    SelectTable(t);
    ExprList* keys = KeyList(c.parts[0], c.types[0], c.lengths[0]);
    keys = keys != nullptr ? KeyList(c.parts[1], c.types[1], c.lengths[1], 1, keys) : nullptr;
    ASSERT_NE(keys, nullptr);
    WORD position = 0;
    ASSERT_EQ(BuildIndex(-1, keys, 1, &position, nullptr), 0);
    const WORD size = EXPRSIZES(keys);
    size_t records = 0;
    ForEachGroup(&t->indexEntries[position], [&](const LeafGroup& g, BOOL) {
      std::vector<BYTE> stored = g.key;
      stored.resize(size, 0);
      for (DWORD p : g.records) {
        ++records;
        ASSERT_EQ(ReadFileRecord(p, FALSE, TRUE), 0);
        BYTE* key = nullptr;
        ASSERT_EQ(EXPREVALS(keys, &RecordFieldValue, reinterpret_cast<ExprContext>(t->recordImage), &key), 0);
        EXPECT_EQ(stored, std::vector<BYTE>(key, key + size)) << "record " << p;
      }
    });
    EXPECT_EQ(records, live);
    SetCurrentIndex(nullptr);
    CloseTable(t);
    EXPRDELS(keys);
    std::filesystem::remove(Path("P.VDX"));
  }
}

}  // namespace
