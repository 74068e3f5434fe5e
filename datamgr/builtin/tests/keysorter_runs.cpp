// The key sorter: chunk sizing, payload output in key order with arrival order kept among equal keys
// (also when the entries spill to the work files), and refusal of keys too long for an index page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "datamgr/builtin/keysorter.h"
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
  std::vector<DWORD> Sort(const std::vector<Entry>& entries, WORD keyLength, DWORD expected, BOOL* spilled) {
    std::string out = dir_ + "/OUT.BIN";
    HFILE file = _lcreat(out.c_str(), 0);
    EXPECT_NE(file, HFILE_ERROR);
    KeySorter* sorter = nullptr;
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

TEST_F(SorterTest, InMemorySortKeepsArrivalOrderOfOneKey) {
  std::vector<Entry> entries;
  for (DWORD i = 0; i < 5000; ++i) entries.push_back({{'K', 'E', 'Y'}, 5000 - i});
  BOOL spilled = TRUE;
  std::vector<DWORD> got = Sort(entries, 3, 5000, &spilled);
  EXPECT_FALSE(spilled);
  EXPECT_EQ(got, Expected(entries));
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
