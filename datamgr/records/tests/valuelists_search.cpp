// Searching a field's sorted value list and reading it on in steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/records/valuelists.h"
#include "expr/velqexpr.h"

namespace {
// The flag byte of a blank value.
constexpr BYTE kBlankValue = 0x80;
}  // namespace

namespace {

// A value list over values built in order; blank is a value whose flag byte says blank.
class ValueList {
 public:
  explicit ValueList(WORD type) {
    list_.type = type;
    list_.fieldId = 0;
  }
  void AddNumber(double v, bool blank = false) {
    std::vector<BYTE> value(9, 0);
    if (blank) value[0] = kBlankValue;
    std::memcpy(value.data() + 1, &v, sizeof v);
    Add(value);
  }
  void AddText(const std::string& text) {
    std::vector<BYTE> value(text.size() + 2, 0);
    std::memcpy(value.data() + 1, text.data(), text.size());
    Add(value);
  }
  FieldValueList* Get() {
    list_.values = block_.data();
    list_.offsets = offsets_.data();
    return &list_;
  }

 private:
  void Add(const std::vector<BYTE>& value) {
    offsets_.push_back(static_cast<DWORD>(block_.size()));
    block_.insert(block_.end(), value.begin(), value.end());
    ++list_.count;
  }
  FieldValueList list_{};
  std::vector<BYTE> block_;
  std::vector<DWORD> offsets_;
};

std::vector<BYTE> Number(double v, bool blank = false) {
  std::vector<BYTE> key(9, 0);
  if (blank) key[0] = kBlankValue;
  std::memcpy(key.data() + 1, &v, sizeof v);
  return key;
}

struct PositionCase {
  double key;
  bool blank;
  DWORD first;
  DWORD expected;
};

TEST(ValueLists, AKeyBelongsBeforeTheFirstValueNotSmaller) {
  ValueList values(EXPR_NUMBER);
  values.AddNumber(0, true);
  for (double v : {1.0, 3.0, 5.0, 7.0, 9.0, 11.0}) values.AddNumber(v);
  FieldValueList* list = values.Get();
  const std::vector<PositionCase> cases = {
      {0, true, 0, 0},    // a blank key: the blank value
      {-4, false, 0, 1},  // below every value but the blank
      {1, false, 0, 1},  {3, false, 0, 2},  {4, false, 0, 3},
      {9, false, 0, 5},  {11, false, 0, 6},  // equal to the last
      {12, false, 0, 7},                     // above every value: the count
      {-4, false, 3, 3},                     // below every value from the first index on: the first index
      {7, false, 3, 4},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << (c.blank ? " blank" : "") << " from " << c.first);
    const std::vector<BYTE> key = Number(c.key, c.blank);
    EXPECT_EQ(FindValuePosition(list, c.first, list->count, EXPR_NUMBER, key.data()), c.expected);
  }
  const std::vector<BYTE> key = Number(5);
  EXPECT_EQ(FindValuePosition(list, 0, 0, EXPR_NUMBER, key.data()), 0u) << "an empty list";
}

TEST(ValueLists, TextValuesCompareByTheFieldsCaseRule) {
  ValueList values(EXPR_TEXT);
  for (const char* t : {"apple", "Banana", "cherry", "Damson"}) values.AddText(t);
  FieldValueList* list = values.Get();
  const std::vector<std::pair<std::string, DWORD>> cases = {
      {"APPLE", 0}, {"banana", 1}, {"c", 2}, {"DAMSON", 3}, {"e", 4}, {"", 0},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    std::vector<BYTE> key(text.size() + 2, 0);
    std::memcpy(key.data() + 1, text.data(), text.size());
    EXPECT_EQ(FindValuePosition(list, 0, list->count, EXPR_TEXT, key.data()), expected);
  }
}

// A list read on from the values 10, 20, ... up to a limit, counting its reads.
struct GrowingList {
  FieldValueList list{};
  std::vector<BYTE> block;
  std::vector<DWORD> offsets;
  int limit = 0;
  int reads = 0;
  WORD lastCount = 0;
  bool fail = false;
};

GrowingList* g_growing = nullptr;

SHORT ReadOn(FieldValueList* list, WORD count) {
  GrowingList* g = g_growing;
  EXPECT_EQ(list, &g->list);
  ++g->reads;
  g->lastCount = count;
  if (g->fail) return -1015;
  for (WORD i = 0; i < count && static_cast<int>(g->list.count) < g->limit; ++i) {
    const std::vector<BYTE> v = Number(10.0 * (g->list.count + 1));
    g->offsets.push_back(static_cast<DWORD>(g->block.size()));
    g->block.insert(g->block.end(), v.begin(), v.end());
    ++g->list.count;
  }
  g->list.values = g->block.data();
  g->list.offsets = g->offsets.data();
  return 0;
}

TEST(ValueLists, LocatingReadsOnInStepsUntilTheKeyOrTheEnd) {
  GrowingList g;
  g.list.type = EXPR_NUMBER;
  g.list.read = &ReadOn;
  g_growing = &g;
  g.limit = 50;
  std::vector<BYTE> key = Number(250);
  EXPECT_EQ(LocateValueInList(&g.list, key.data()), 24u);
  EXPECT_EQ(g.reads, 2);
  EXPECT_EQ(g.lastCount, kValueListStep);
  EXPECT_EQ(g.list.count, 40u);
  EXPECT_FALSE(g.list.done);

  key = Number(50);
  EXPECT_EQ(LocateValueInList(&g.list, key.data()), 4u);
  EXPECT_EQ(g.reads, 2) << "found among the values read";

  key = Number(1000);
  EXPECT_EQ(LocateValueInList(&g.list, key.data()), 50u);
  EXPECT_EQ(g.reads, 4) << "the read that adds nothing ends the list";
  EXPECT_TRUE(g.list.done);
  EXPECT_EQ(LocateValueInList(&g.list, key.data()), 50u);
  EXPECT_EQ(g.reads, 4);
}

TEST(ValueLists, AFailedReadLeavesTheListOpen) {
  GrowingList g;
  g.list.type = EXPR_NUMBER;
  g.list.read = &ReadOn;
  g_growing = &g;
  g.limit = 50;
  g.fail = true;
  const std::vector<BYTE> key = Number(30);
  EXPECT_EQ(LocateValueInList(&g.list, key.data()), 0u);
  EXPECT_FALSE(g.list.done);
  g.fail = false;
  EXPECT_EQ(LocateValueInList(&g.list, key.data()), 2u);
}

}  // namespace
