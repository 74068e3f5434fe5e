// Sorting into a temporary index: many random keys with many duplicates come out as a stable sort of
// (key, arrival order) puts them, in memory and spilled; a key list's descending part reverses its order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "datamgr/builtin/keysorter.h"
#include "datamgr/records/tests/recordlists_fixture.h"
#include "expr/tests/testhost.h"
#include "expr/velqexpr.h"

using namespace recordlists_testing;

namespace {

class SortTest : public ListFixture {
 protected:
  // Sorts the pairs; the list's records in order, the list closed.
  std::vector<std::vector<BYTE>> Sorted(Pairs* p, WORD keyLength, WORD recordLength, const ExprList* keys) {
    HGLOBAL list = nullptr;
    EXPECT_EQ(SortIntoTempIndex(&Pairs::Produce, p, keyLength, recordLength, &list, keys), 0);
    if (list == nullptr) return {};
    EXPECT_EQ(GetCurrentRecordList(), list);
    EXPECT_EQ(Record(list).engine.count, p->records.size());
    EXPECT_EQ(Record(list).engine.keyLength, 0);
    std::vector<std::vector<BYTE>> items = ReadAll(list);
    EXPECT_EQ(CloseEngineWorkFile(list, 1), 0);
    EXPECT_EQ(ListFiles(), 0);
    return items;
  }
};

// The record of arrival i: its number and its key.
std::vector<BYTE> RecordOf(DWORD i, const std::vector<BYTE>& key) {
  std::vector<BYTE> r(4 + key.size());
  std::memcpy(r.data(), &i, 4);
  std::copy(key.begin(), key.end(), r.begin() + 4);
  return r;
}

TEST_F(SortTest, RandomKeysSortStablyAsBytes) {
  struct Case {
    WORD keyLength;
    size_t memoryLimit;  // small: the sorter merges runs from its work files
  } cases[] = {{3, kDefaultSorterMemory}, {3, 1 << 20}, {0, kDefaultSorterMemory}};
  std::mt19937 random(12345);
  for (const Case& c : cases) {
    Pairs p;
    for (DWORD i = 0; i < 200000; ++i) {
      // 2000 distinct keys: about 100 records share each one.
      const DWORD v = random() % 2000;
      std::vector<BYTE> key = {static_cast<BYTE>(v >> 8), static_cast<BYTE>(v), static_cast<BYTE>(v % 7)};
      p.records.push_back(RecordOf(i, key));
      key.resize(c.keyLength);
      p.keys.push_back(key);
    }
    std::vector<size_t> order(p.records.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return p.keys[a] < p.keys[b]; });
    std::vector<std::vector<BYTE>> expected;
    expected.reserve(order.size());
    for (size_t i : order) expected.push_back(p.records[i]);
    const size_t oldLimit = SetSorterMemoryLimit(c.memoryLimit);
    const std::vector<std::vector<BYTE>> sorted = Sorted(&p, c.keyLength, 7, nullptr);
    SetSorterMemoryLimit(oldLimit);
    EXPECT_TRUE(sorted == expected) << "key length " << c.keyLength << ", limit " << c.memoryLimit;
  }
}

SHORT LookupKey(LPCSTR, LPCSTR field, DWORD* fieldId, WORD* valueType, WORD* length, WORD* caseSensitive,
                ExprContext) {
  if (std::strcmp(field, "KEY") != 0) return -1;
  *fieldId = 0;
  *valueType = EXPR_NUMBER;
  *length = 8;
  *caseSensitive = 0;
  return 0;
}

// A key list of one descending number part: high numbers first, equal ones in arrival order, a blank
// key (flag bit 7) after every number, as the index orders it.
TEST_F(SortTest, ADescendingKeyPartSortsHighNumbersFirst) {
  ASSERT_NE(testhost::Start(), nullptr);
  std::vector<BYTE> code(200);
  WORD size = static_cast<WORD>(code.size());
  WORD span = 0;
  ASSERT_EQ(EXPRPARSE("KEY", &size, code.data(), &LookupKey, nullptr, &span, 0), 0);
  ExprList* keys = nullptr;
  ASSERT_EQ(EXPRCREATES(&keys), 0);
  ASSERT_EQ(EXPRADDS(code.data(), size, EXPR_NUMBER, 8, 0, &keys), 0);
  ASSERT_EQ(EXPRSIZES(keys), 9);
  std::mt19937 random(7);
  Pairs p;
  std::vector<double> values;
  for (DWORD i = 0; i < 5000; ++i) {
    const double v = static_cast<double>(static_cast<int>(random() % 41) - 20) / 4;
    std::vector<BYTE> key(9, 0);
    if (i % 97 == 0) {
      key[0] = 0x80;
    } else {
      std::memcpy(key.data() + 1, &v, 8);
    }
    values.push_back(i % 97 == 0 ? -1e300 : v);
    p.records.push_back(RecordOf(i, key));
    p.keys.push_back(key);
  }
  std::vector<size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] > values[b]; });
  std::vector<std::vector<BYTE>> expected;
  expected.reserve(order.size());
  for (size_t i : order) expected.push_back(p.records[i]);
  EXPECT_TRUE(Sorted(&p, 9, 13, keys) == expected);
  EXPECT_EQ(EXPRSIZES(keys), 9) << "the caller's key list stays";
  EXPRDELS(keys);
}

}  // namespace
