// Reading a table through a field's index: whether another record holds a value (the record itself
// never counts; two others count without their ids being looked at; a field without an index never
// counts) and the view's value-list cache, filled ten values at a time in index order with blanks
// left out, its index built on the first read, and the end flag set once the index runs out; with a
// filter, the filter's own index read under the filter value (the engine's list entries replaced by a
// driver that keys its lists), an index the driver finds gone built again and the read repeated.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/engine/driver.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/records/indexreaders.h"
#include "datamgr/records/tests/navigation_fixture.h"
#include "datamgr/records/tests/valueslots_testing.h"
#include "datamgr/records/valuelists.h"

namespace {

constexpr WORD kName = 1;
constexpr WORD kQty = 2;

// NAME values in file order; QTY is 10 * the record number.
std::vector<std::string> Rows(const std::vector<std::string>& names) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < names.size(); ++i) {
    char row[32];
    std::snprintf(row, sizeof row, " %-8s%4d", names[i].c_str(), static_cast<int>(10 * (i + 1)));
    rows.push_back(row);
  }
  return rows;
}

class IndexReaders : public navtest::NavigationTable {
 protected:
  void SetUp() override {
    NavigationTable::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
  }
  void TearDown() override {
    FreeValueListCache(static_cast<ValueListCache*>(state_.valueListCache));
    state_.valueListCache = nullptr;
    NavigationTable::TearDown();
  }
  void OpenNames(const std::vector<std::string>& names) {
    const std::string path = (root_ / "NAMES.DBF").string();
    dbftest::MakeTable(path, {{kValueText, 8, 0, "NAME"}, {kValueNumber, 4, 0, "QTY"}}, kTableDbase3,
                       Rows(names));
    OpenOn(path, 0);
  }
  FieldDescriptor& Field(WORD n) { return doc_->tables[0].fields[n - 1]; }
  int Index(WORD n) {
    return BuildFieldIndex(&Field(n).indexRequest, MakeFieldId(1, n), kNoField, kIndexWhenNeeded);
  }
  std::vector<BYTE> Text(const char* text) { return slottest::TextSlot(Field(kName), text); }
  static std::vector<BYTE> Number(double v) { return slottest::NumberSlot(v); }
  // Puts the fixture's record on record n.
  void On(DWORD n) {
    BYTE* s = Slice();
    s[0] = kSlicePresent;
    for (int i = 0; i < 4; ++i) s[1 + i] = static_cast<BYTE>(n >> (8 * i));
  }
  ValueListCache* Cache(DWORD field) {
    auto* c = NewValueListCache(field, kNoField, nullptr, 0);
    state_.valueListCache = c;
    return c;
  }
  static std::vector<std::string> Known(const ValueListCache* c) {
    std::vector<std::string> out;
    for (DWORD i = 0; i < c->list.count; ++i) {
      const auto* v = reinterpret_cast<const char*>(c->list.values + c->list.offsets[i]);
      out.emplace_back(v + 1, strnlen(v + 1, 8));
    }
    return out;
  }
};

TEST_F(IndexReaders, ValueInUseFindsOtherRecordsOnly) {
  OpenNames({"ANN", "BOB", "CAT", "BOB", "DAN"});
  ASSERT_EQ(Index(kName), 0);
  struct Case {
    const char* what;
    const char* value;
    DWORD on;  // the record being entered, 0 for none (no composite record)
    int inUse;
  } cases[] = {
      {"an edited record keeping its value", "ANN", 1, 0},
      {"another record's value", "ANN", 2, 1},
      {"any record's value, no record given", "CAT", 0, 1},
      {"two others hold it", "BOB", 2, 1},
      {"two others hold it, the record among them", "BOB", 4, 1},
      {"nobody holds it", "EVE", 1, 0},
      {"the same text in another case", "ann", 2, 1},
      {"blank, held by nobody", nullptr, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> value = Text(c.value);
    if (c.on) On(c.on);
    SHORT failure = -1;
    EXPECT_EQ(ValueInUse(kName, 1, value.data(), c.on ? record_.data() : nullptr, &failure), c.inUse);
    EXPECT_EQ(failure, 0);
  }
  // A new record (no record id of its own yet) holding an existing value.
  Slice()[0] = kSlicePendingNew;
  std::vector<BYTE> value = Text("DAN");
  EXPECT_EQ(ValueInUse(kName, 1, value.data(), record_.data()), 1);
}

TEST_F(IndexReaders, AFieldWithoutIndexNeverCounts) {
  OpenNames({"ANN", "ANN"});
  std::vector<BYTE> value = Number(10);
  SHORT failure = -1;
  EXPECT_EQ(ValueInUse(kQty, 1, value.data(), nullptr, &failure), 0);
  EXPECT_EQ(failure, 0);
  ASSERT_EQ(Index(kQty), 0);
  EXPECT_EQ(ValueInUse(kQty, 1, value.data(), nullptr), 1);
}

TEST_F(IndexReaders, ARefusedSearchIsToldApart) {
  OpenNames({"ANN", "BOB"});
  ASSERT_EQ(Index(kName), 0);
  // An index number the table does not have: the driver refuses the search.
  Field(kName).indexRequest.indexNumber = 40;
  std::vector<BYTE> value = Text("ANN");
  SHORT failure = 0;
  EXPECT_EQ(ValueInUse(kName, 1, value.data(), nullptr, &failure), 0);
  EXPECT_NE(failure, 0);
}

TEST_F(IndexReaders, ValueListFillsInIndexOrderBuildingTheIndexOnce) {
  // 25 distinct names (two stored twice) and blanks among them.
  std::vector<std::string> names;
  for (int i = 25; i >= 1; --i) {
    char name[8];
    std::snprintf(name, sizeof name, "V%02d", i);
    names.emplace_back(name);
    if (i % 7 == 0) names.emplace_back("");
    if (i % 10 == 0) names.emplace_back(name);
  }
  OpenNames(names);
  ValueListCache* c = Cache(MakeFieldId(1, kName));
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(Field(kName).indexRequest.indexNumber, 0);

  std::vector<std::string> expected;
  for (int i = 1; i <= 25; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "V%02d", i);
    expected.emplace_back(name);
  }
  EXPECT_EQ(ExtendValueListCache(0, 5), 5u);
  EXPECT_NE(Field(kName).indexRequest.indexNumber, 0);
  // One read of ten, the blank taking room without a position.
  EXPECT_EQ(c->list.count, 9u);
  EXPECT_EQ(c->used, 10u * (Field(kName).valueSize + 1u));
  EXPECT_FALSE(c->list.done);
  EXPECT_EQ(ExtendValueListCache(5, 10), 10u);
  EXPECT_EQ(Known(c), std::vector<std::string>(expected.begin(), expected.begin() + c->list.count));
  // Past the end: fewer than asked, and the end flag.
  EXPECT_EQ(ExtendValueListCache(20, 10), 5u);
  EXPECT_TRUE(c->list.done);
  EXPECT_EQ(Known(c), expected);
  const DWORD used = c->used;
  EXPECT_EQ(ExtendValueListCache(25, 10), 0u);
  EXPECT_EQ(ExtendValueListCache(0, 25), 25u);
  EXPECT_EQ(c->used, used);
}

TEST_F(IndexReaders, TheValueListsSearchReadsOnThroughTheCache) {
  std::vector<std::string> names;
  for (int i = 1; i <= 60; ++i) names.push_back("K" + std::to_string(100 + i));
  OpenNames(names);
  ValueListCache* c = Cache(MakeFieldId(1, kName));
  ASSERT_NE(c, nullptr);
  std::vector<BYTE> key = Text("K150");
  EXPECT_EQ(LocateValueInList(&c->list, key.data()), 49u);
  EXPECT_GE(c->list.count, 50u);
  key = Text("ZZZ");
  EXPECT_EQ(LocateValueInList(&c->list, key.data()), 60u);
  EXPECT_TRUE(c->list.done);
}

TEST_F(IndexReaders, WithoutACacheNothingIsServed) {
  OpenNames({"ANN"});
  EXPECT_EQ(ExtendValueListCache(0, 10), 0u);
}

// A driver that keys its lists: what the cache's reads handed it, and the values it answers.
struct KeyedLists {
  std::vector<std::vector<BYTE>> startKeys;
  std::vector<std::vector<BYTE>> afterKeys;
  std::vector<WORD> indexes;
  int missingFirst = 0;  // reads answered -1021 before the values come
  WORD size = 0;         // bytes of one value
  WORD keySize = 0;      // bytes of the start key
  std::vector<std::string> values;
};
KeyedLists g_lists;

SHORT Deliver(WORD index, const BYTE* startKey, size_t from, WORD* count, BYTE* buffer) {
  g_lists.indexes.push_back(index);
  g_lists.startKeys.emplace_back(startKey, startKey + g_lists.keySize);
  if (g_lists.missingFirst > 0) {
    --g_lists.missingFirst;
    return kNoSuchIndex;
  }
  WORD n = 0;
  for (size_t i = from; i < g_lists.values.size() && n < *count; ++i, ++n) {
    BYTE* to = buffer + std::size_t{n} * g_lists.size;
    std::memset(to, 0, g_lists.size);
    std::strncpy(reinterpret_cast<char*>(to + 1), g_lists.values[i].c_str(), g_lists.size - 2u);
  }
  *count = n;
  return 0;
}
SHORT KeyedList(OpenTableHead*, WORD index, const BYTE* startKey, WORD* count, BYTE* buffer) {
  return Deliver(index, startKey, 0, count, buffer);
}
SHORT KeyedListNext(OpenTableHead*, WORD index, const BYTE* afterKey, const BYTE* startKey, WORD* count,
                    BYTE* buffer) {
  g_lists.afterKeys.emplace_back(afterKey, afterKey + g_lists.size);
  size_t from = 0;
  while (from < g_lists.values.size() && g_lists.values[from] != reinterpret_cast<const char*>(afterKey + 1))
    ++from;
  return Deliver(index, startKey, from + 1, count, buffer);
}

// The built-in engine's list entries replaced by the keyed ones while a test runs.
class FilteredLists : public IndexReaders {
 protected:
  void SetUp() override {
    IndexReaders::SetUp();
    g_lists = KeyedLists{};
    entries_ = GetDriverEntryTable(-2);
    ASSERT_NE(entries_, nullptr);
    saved_[0] = entries_->entries[kEntryList];
    saved_[1] = entries_->entries[kEntryListNext];
    entries_->entries[kEntryList] = reinterpret_cast<DriverProc>(&KeyedList);
    entries_->entries[kEntryListNext] = reinterpret_cast<DriverProc>(&KeyedListNext);
  }
  void TearDown() override {
    if (entries_) {
      entries_->entries[kEntryList] = saved_[0];
      entries_->entries[kEntryListNext] = saved_[1];
    }
    IndexReaders::TearDown();
  }
  DriverEntryTable* entries_ = nullptr;
  DriverProc saved_[2] = {};
};

TEST_F(FilteredLists, AFilterReadsItsOwnIndexUnderTheFilterValue) {
  OpenNames({"ANN", "BOB", "CAT"});
  const std::vector<BYTE> filter = Number(20);
  auto* c = NewValueListCache(MakeFieldId(1, kName), MakeFieldId(1, kQty), filter.data(),
                              static_cast<WORD>(filter.size()));
  ASSERT_NE(c, nullptr);
  state_.valueListCache = c;
  g_lists.size = static_cast<WORD>(Field(kName).valueSize + 1u);
  g_lists.keySize = static_cast<WORD>(filter.size());
  for (int i = 1; i <= 14; ++i) g_lists.values.push_back("F" + std::to_string(10 + i));

  // The filter's own index over QTY and NAME is built before the first read.
  EXPECT_EQ(ExtendValueListCache(0, 5), 5u);
  ASSERT_NE(c->filterIndex.indexNumber, 0);
  EXPECT_EQ(Field(kName).indexRequest.indexNumber, 0);
  EXPECT_EQ(c->list.count, 10u);
  // The driver finds the index gone: it is built again and the read repeated, after the last value.
  g_lists.missingFirst = 1;
  EXPECT_EQ(ExtendValueListCache(5, 10), 9u);
  ASSERT_EQ(g_lists.indexes.size(), 3u);
  for (WORD index : g_lists.indexes) EXPECT_EQ(index, c->filterIndex.indexNumber);
  for (const auto& key : g_lists.startKeys) EXPECT_EQ(key, filter);
  ASSERT_EQ(g_lists.afterKeys.size(), 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(g_lists.afterKeys[1].data() + 1), "F20");
  EXPECT_TRUE(c->list.done);
  EXPECT_EQ(c->list.count, 14u);
}

TEST_F(FilteredLists, AMissingIndexIsBuiltOncePerRead) {
  OpenNames({"ANN"});
  ValueListCache* c = Cache(MakeFieldId(1, kName));
  ASSERT_NE(c, nullptr);
  g_lists.size = static_cast<WORD>(Field(kName).valueSize + 1u);
  g_lists.values = {"A", "B"};
  // The index stays missing after its build: the read gives up with nothing known.
  g_lists.missingFirst = 5;
  EXPECT_EQ(ExtendValueListCache(0, 5), 0u);
  EXPECT_EQ(g_lists.startKeys.size(), 1u);  // the first read found no index number: built, read once
  EXPECT_EQ(c->list.count, 0u);
  EXPECT_FALSE(c->list.done);
}

}  // namespace
