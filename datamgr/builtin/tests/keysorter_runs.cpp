// The key sorter: chunk sizing, payload output in key order with arrival order kept among equal keys
// (also when the entries spill to the work files), expression keys ordered as the formula library
// compares them, and refusal of keys too long for an index page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "datamgr/builtin/keysorter.h"
#include "expr/tests/testhost.h"
#include "expr/velqexpr.h"
#include "kernel/file.h"
#include "utils/tests/dosfile_testdir.h"

namespace {

struct Entry {
  std::vector<BYTE> key;
  DWORD payload;
};

// The work files go to the test's folder (TMPDIR points there).
class SorterTest : public DosFileTest {
 protected:
  // Sorts the entries through a sorter started with the expected count; the payloads it wrote.
  // With keys, the entries' keys are keys of that list (an expression key of keyLength bytes).
  std::vector<DWORD> Sort(const std::vector<Entry>& entries, WORD keyLength, DWORD expected, BOOL* spilled,
                          const ExprList* keys = nullptr) {
    std::string out = dir_ + "/OUT.BIN";
    HFILE file = _lcreat(out.c_str(), 0);
    EXPECT_NE(file, HFILE_ERROR);
    KeySorter* sorter = nullptr;
    if (keys != nullptr)
      EXPECT_EQ(StartKeySorter(file, keyLength, static_cast<WORD>(keyLength + 4), expected, keys, -1, &sorter,
                               nullptr),
                0);
    else
      EXPECT_EQ(StartByteKeySorter(file, keyLength, 4, expected, &sorter), 0);
    if (sorter == nullptr) return {};
    char work[2][160];
    SorterWorkFileName(sorter, 0, work[0]);
    SorterWorkFileName(sorter, 1, work[1]);
    EXPECT_TRUE(std::filesystem::exists(work[0]));
    for (const Entry& e : entries) {
      BYTE payload[4];
      WriteLE32(payload, e.payload);
      EXPECT_EQ(AddSorterKey(sorter, e.key.data(), payload), 0);
    }
    EXPECT_EQ(FinishKeySorter(sorter), 0);
    *spilled = SorterSpilled(sorter);
    DWORD count = 0;
    WORD length = 0;
    EXPECT_EQ(TakeSorterResult(sorter, &count, &length), 0);
    EXPECT_EQ(count, entries.size());
    EXPECT_EQ(length, 4);
    EXPECT_FALSE(std::filesystem::exists(work[0]));
    EXPECT_FALSE(std::filesystem::exists(work[1]));
    _lclose(file);
    std::vector<DWORD> payloads;
    HFILE in = _lopen(out.c_str(), OF_READ);
    BYTE b[4];
    while (_lread(in, b, 4) == 4) payloads.push_back(ReadLE32(b));
    _lclose(in);
    return payloads;
  }

  static std::vector<DWORD> Expected(std::vector<Entry> entries) {
    // Keys of one length, compared as unsigned bytes.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return std::memcmp(a.key.data(), b.key.data(), a.key.size()) < 0;
    });
    std::vector<DWORD> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.payload);
    return out;
  }
};

TEST(SorterSizing, ChunksFollowTheExpectedCount) {
  struct Case {
    WORD entry;
    DWORD expected;
    WORD chunkSize;
    WORD chunks;
  } cases[] = {
      {10, 50000, 16384, 86},       // 2 x ceil(14 x 50000 / 16376)
      {10, 1, 16384, 2},            // at least one chunk's worth, doubled
      {60, 1000000, 32768, 3908},   // above 6553 chunks of 16 KB: the chunks double
      {200, 2000000, 32768, 6553},  // capped
  };
  for (const Case& c : cases) {
    WORD size = 0;
    WORD chunks = 0;
    SizeSorterChunks(c.entry, c.expected, &size, &chunks);
    EXPECT_EQ(size, c.chunkSize) << c.entry << " " << c.expected;
    EXPECT_EQ(chunks, c.chunks) << c.entry << " " << c.expected;
  }
}

TEST_F(SorterTest, SpilledEntriesComeOutAsAStableSort) {
  std::mt19937 random(7);
  std::vector<Entry> entries;
  for (DWORD i = 0; i < 120000; ++i) {
    DWORD k = random() % 5000;  // many equal keys, spread over the runs
    entries.push_back(
        {{static_cast<BYTE>(k >> 16), static_cast<BYTE>(k >> 8), static_cast<BYTE>(k), 0, 0, 0}, i});
  }
  BOOL spilled = FALSE;
  std::vector<DWORD> got = Sort(entries, 6, 10, &spilled);
  EXPECT_TRUE(spilled);
  EXPECT_EQ(got, Expected(entries));
}

// Keys that differ only at one depth, that agree to the end, or whose differences lie beyond the
// first 24 bytes, in key lengths on both sides of that mark: each comes out as a stable sort.
TEST_F(SorterTest, KeysDifferingAtEveryDepthComeOutAsAStableSort) {
  struct Case {
    WORD keyLength;
    DWORD count;
    DWORD expected;  // small: the entries spill
  } cases[] = {{3, 30000, 30000},  {8, 30000, 30000}, {24, 30000, 30000}, {25, 30000, 30000},
               {40, 30000, 30000}, {40, 60000, 10},   {90, 20000, 20000}};
  std::mt19937 random(11);
  for (const Case& c : cases) {
    std::vector<Entry> entries;
    for (DWORD i = 0; i < c.count; ++i) {
      std::vector<BYTE> key(c.keyLength, 'A');
      // A shared start, then one depth that decides among a few bytes; some keys differ nowhere.
      const size_t depth = random() % c.keyLength;
      if (random() % 8 != 0)
        key[depth] = static_cast<BYTE>(random() % 4 == 0 ? random() % 256 : 'A' + random() % 3);
      if (random() % 3 == 0) key[c.keyLength - 1] = static_cast<BYTE>(random() % 256);
      entries.push_back({key, i});
    }
    BOOL spilled = FALSE;
    std::vector<DWORD> got = Sort(entries, c.keyLength, c.expected, &spilled);
    EXPECT_EQ(spilled, c.expected < c.count) << c.keyLength;
    EXPECT_EQ(got, Expected(entries)) << c.keyLength << " " << c.count;
  }
}

TEST_F(SorterTest, InMemorySortKeepsArrivalOrderOfOneKey) {
  std::vector<Entry> entries;
  for (DWORD i = 0; i < 5000; ++i) entries.push_back({{'K', 'E', 'Y'}, 5000 - i});
  BOOL spilled = TRUE;
  std::vector<DWORD> got = Sort(entries, 3, 5000, &spilled);
  EXPECT_FALSE(spilled);
  EXPECT_EQ(got, Expected(entries));
}

WORD g_nameLength = 10;  // the NAME field's width

SHORT LookupSortField(LPCSTR, LPCSTR field, DWORD* fieldId, WORD* valueType, WORD* length,
                      WORD* caseSensitive, ExprContext) {
  const bool text = std::strcmp(field, "NAME") == 0;
  if (!text && std::strcmp(field, "AMOUNT") != 0) return -1;
  *fieldId = text ? 1 : 2;
  *valueType = text ? EXPR_TEXT : EXPR_NUMBER;
  *length = text ? g_nameLength : 8;
  *caseSensitive = 0;
  return 0;
}

// The key list NAME (of the width g_nameLength gives), AMOUNT ascending or descending.
ExprList* NameAmountKeys(WORD ascending) {
  ExprList* keys = nullptr;
  if (EXPRCREATES(&keys) != 0) return nullptr;
  for (const char* field : {"NAME", "AMOUNT"}) {
    std::vector<BYTE> code(200);
    WORD size = static_cast<WORD>(code.size());
    WORD span = 0;
    const bool text = field[0] == 'N';
    if (EXPRPARSE(field, &size, code.data(), &LookupSortField, nullptr, &span, 0) != 0 ||
        EXPRADDS(code.data(), size, text ? EXPR_TEXT : EXPR_NUMBER, text ? g_nameLength : 8,
                 text ? WORD{1} : ascending, &keys) != 0) {
      EXPRDELS(keys);
      return nullptr;
    }
  }
  return keys;
}

// The payloads of the entries in a stable sort by the library's comparison of their keys.
std::vector<DWORD> LibraryOrder(std::vector<Entry> entries, const ExprList* keys) {
  std::stable_sort(entries.begin(), entries.end(), [keys](const Entry& a, const Entry& b) {
    return EXPRCMPVALS(a.key.data(), b.key.data(), keys) < 0;
  });
  std::vector<DWORD> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.payload);
  return out;
}

// A key list of NAME (a text regardless of case) ascending and AMOUNT ascending or descending, with
// blank parts among them (a key whose parts are all blank too): payloads come out as a stable sort by
// the library's comparison of the keys, held in memory and spilled alike.
TEST_F(SorterTest, ExpressionKeysComeOutAsTheLibraryComparesThem) {
  ASSERT_NE(testhost::Start(), nullptr);
  const char* const names[] = {"abc", "ABD", "Ab", "b", "Lima", "LISBON", "lisbon", "Z", "zz", "a b"};
  for (const WORD ascending : {WORD{1}, WORD{0}}) {
    ExprList* keys = NameAmountKeys(ascending);
    ASSERT_NE(keys, nullptr);
    const WORD keyLength = EXPRSIZES(keys);
    ASSERT_EQ(keyLength, 20);
    std::mt19937 random(11);
    std::vector<Entry> entries;
    for (DWORD i = 0; i < 40000; ++i) {
      std::vector<BYTE> key(keyLength, 0);
      const DWORD pick = random() % (std::size(names) + 1);
      if (pick == std::size(names))
        key[0] = 0x80;
      else
        std::memcpy(key.data() + 1, names[pick], std::strlen(names[pick]));
      if (random() % 13 == 0) {
        key[11] = 0x80;
      } else {
        const double v = static_cast<double>(static_cast<int>(random() % 201) - 100) / 8;
        std::memcpy(key.data() + 12, &v, 8);
      }
      entries.push_back({key, i});
    }
    const std::vector<DWORD> expected = LibraryOrder(entries, keys);
    for (const size_t limit : {kDefaultSorterMemory, size_t{64} * 1024}) {
      const size_t before = SetSorterMemoryLimit(limit);
      BOOL spilled = FALSE;
      const std::vector<DWORD> got = Sort(entries, keyLength, 40000, &spilled, keys);
      SetSorterMemoryLimit(before);
      EXPECT_EQ(spilled, limit != kDefaultSorterMemory);
      EXPECT_TRUE(got == expected) << "ascending " << ascending << ", limit " << limit;
    }
    EXPRDELS(keys);
  }
}

// Names of every length the field holds that share their start, differing (in the letter, in
// its case alone or in its accent alone) at one depth or nowhere, so that most keys agree well past
// their first bytes and the entries held differ widely in length; in memory, in groups of equal first
// bytes larger than the sorter sorts at once, spilled, and at the smallest memory limit: each comes out
// as a stable sort by the library's comparison.
TEST_F(SorterTest, KeysOfManyLengthsTiedPastTheirStartComeOutAsAStableSort) {
  ASSERT_NE(testhost::Start(), nullptr);
  struct Case {
    WORD width;
    DWORD count;
    size_t limit;
    BOOL spills;
  } cases[] = {
      {60, 30000, kDefaultSorterMemory, FALSE}, {60, 100000, kDefaultSorterMemory, FALSE},
      {60, 30000, size_t{64} * 1024, TRUE},     {60, 3000, 1, TRUE},
      {10, 40000, size_t{64} * 1024, TRUE},
  };
  std::mt19937 random(5);
  for (const Case& c : cases) {
    g_nameLength = c.width;
    ExprList* keys = NameAmountKeys(1);
    ASSERT_NE(keys, nullptr);
    const WORD keyLength = EXPRSIZES(keys);
    std::vector<Entry> entries;
    for (DWORD i = 0; i < c.count; ++i) {
      std::vector<BYTE> key(keyLength, 0);
      const size_t length = random() % c.width;  // a terminating zero in the part
      if (random() % 40 == 0) {
        key[0] = 0x80;
      } else {
        std::memset(key.data() + 1, 'a', length);
        if (length > 0 && random() % 4 != 0) {
          const BYTE marks[] = {'b', 'A', 0xE1, 'c'};
          key[1 + random() % length] = marks[random() % std::size(marks)];
        }
      }
      const size_t amount = c.width + 1u;
      if (random() % 30 == 0) {
        key[amount] = 0x80;
      } else {
        const double v = static_cast<double>(random() % 5);
        std::memcpy(key.data() + amount + 1, &v, 8);
      }
      entries.push_back({key, i});
    }
    const std::vector<DWORD> expected = LibraryOrder(entries, keys);
    const size_t before = SetSorterMemoryLimit(c.limit);
    BOOL spilled = FALSE;
    const std::vector<DWORD> got = Sort(entries, keyLength, c.count, &spilled, keys);
    SetSorterMemoryLimit(before);
    EXPECT_EQ(spilled, c.spills) << c.width << " " << c.count << " " << c.limit;
    EXPECT_TRUE(got == expected) << c.width << " " << c.count << " " << c.limit;
    EXPRDELS(keys);
  }
  g_nameLength = 10;
}

TEST_F(SorterTest, KeysTooLongForAnIndexPageAreRefused) {
  SorterPageStore store{};
  store.blockSize = 1024;
  store.leafSize = 4096;
  KeySorter* sorter = nullptr;
  EXPECT_EQ(StartKeySorter(kSorterToCompanion, 600, 604, 100, nullptr, 0, &sorter, &store),
            kSorterKeyTooLong);
  EXPECT_EQ(sorter, nullptr);
  // No expression list and no field: nothing to order by.
  EXPECT_EQ(StartKeySorter(5, 10, 14, 100, nullptr, -1, &sorter, nullptr), -2008);
}

}  // namespace
