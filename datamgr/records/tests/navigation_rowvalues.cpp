// Stepping enters rows by their record ids alone until something asks for a row's values: such a row
// reads them from the table when asked, the records stepped are the same, and once values were asked
// for, later batches bring whole records. In record order and through a record set.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tests/navigation_fixture.h"

namespace {

struct RowValuesCase {
  const char* name;
  bool throughSet;
};

class SortorderRowValues : public navtest::NavigationTable,
                           public ::testing::WithParamInterface<RowValuesCase> {
 protected:
  // 130 records, every 7th deleted; the set (when asked for) lists them all in record order.
  void OpenCase() {
    Open(130, 7);
    if (!GetParam().throughSet) return;
    std::vector<DWORD> all;
    for (DWORD r = 1; r <= 130; ++r) all.push_back(r);
    MakeSet(all);
  }

  // The value state of each record's row the cursor holds, by record number.
  std::vector<std::pair<long, BYTE>> RowStates() {
    std::vector<std::pair<long, BYTE>> states;
    const TableCursor* c = GetTableCursor(1);
    for (const CursorRow* row = c->newestRow; IsRealRow(row); row = row->older) {
      if (IsGapRow(row) || row == c->editRow) continue;
      const BYTE* s = GetRowSlice(row);
      states.emplace_back(static_cast<long>(s[1] | s[2] << 8 | s[3] << 16 | static_cast<DWORD>(s[4]) << 24),
                          row->valueState);
    }
    return states;
  }

  static std::vector<long> Live(long from, long to) {
    std::vector<long> live;
    for (long i = from; i <= to; ++i)
      if (i % 7 != 0) live.push_back(i);
    return live;
  }
};

TEST_P(SortorderRowValues, RowsHoldNoValuesUntilAskedAndWholeRecordsAfterwards) {
  OpenCase();
  std::vector<long> stepped;
  for (int r = Step(kStepFirst); r == 1 && Current() < 60; r = Step(kStepNext)) stepped.push_back(Current());
  EXPECT_EQ(stepped, Live(1, 59));
  stepped.push_back(Current());
  std::set<long> readBefore;
  for (const auto& [record, state] : RowStates()) {
    EXPECT_EQ(state, kRowValuesNone) << record;
    readBefore.insert(record);
  }
  EXPECT_FALSE(GetTableCursor(1)->valuesAsked);

  // Asked for, a row's values are the record's, read from the table.
  ASSERT_EQ(Current(), 60);
  EXPECT_EQ(CachedQty(), 600.0);
  EXPECT_TRUE(GetTableCursor(1)->valuesAsked);

  // The rows of the batches read from now on hold their values as read.
  for (int r = Step(kStepNext); r == 1; r = Step(kStepNext)) stepped.push_back(Current());
  EXPECT_EQ(stepped, Live(1, 130));
  int whole = 0;
  for (const auto& [record, state] : RowStates()) {
    if (readBefore.count(record) != 0) continue;
    EXPECT_EQ(state, kRowValuesInBlock) << record;
    ++whole;
  }
  EXPECT_GT(whole, 0);
  // Back to the start, every row serves its own record's values.
  for (long expected : std::vector<long>(stepped.rbegin() + 1, stepped.rend())) {
    ASSERT_EQ(Step(kStepPrevious), 1);
    ASSERT_EQ(Current(), expected);
    ASSERT_EQ(CachedQty(), 10.0 * expected);
  }
}

// A row entered by its id reads the record as it is when asked, not as it was when stepped over.
TEST_P(SortorderRowValues, ValuesAskedLaterAreTheRecordsValuesThen) {
  OpenCase();
  ASSERT_EQ(Step(kStepFirst), 1);
  ASSERT_EQ(Step(kStepNext), 1);
  ASSERT_EQ(Current(), 2);
  std::vector<BYTE> values(doc_->tables[0].recordLength, 0);
  const FieldDescriptor& qty = doc_->tables[0].fields[1];
  const double changed = 1234;
  values[0] = kSlicePresent;
  ASSERT_EQ(AdjustRowUseCount(record_.data(), 1, 1), 1);
  // The record as the table holds it, with a new QTY written through the driver.
  std::vector<DWORD> id = AlignedRecordId(Slice(), &doc_->tables[0]);
  WORD one = 1;
  ASSERT_EQ(CallReadRecord(doc_->tables[0].openTable, &one, id.data(), values.data() + 1, 1), 0);
  std::memcpy(values.data() + qty.valueOffset + 1, &changed, sizeof changed);
  ASSERT_EQ(CallModifyRecord(doc_->tables[0].openTable, values.data() + 1), 0);
  CallUnlockRecord(doc_->tables[0].openTable);
  AdjustRowUseCount(record_.data(), 1, -1);
  EXPECT_EQ(CachedQty(), changed);
}

INSTANTIATE_TEST_SUITE_P(Reads, SortorderRowValues,
                         ::testing::Values(RowValuesCase{"RecordOrder", false},
                                           RowValuesCase{"RecordSet", true}),
                         [](const ::testing::TestParamInfo<RowValuesCase>& p) { return p.param.name; });

}  // namespace
