// Stepping a joined table back and to its last record over CUSTOMER, ORDERS and ITEMS: within the
// current customer, across customers up to an anchor, and nothing below a parent without a record.
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/records/recordsethelpers.h"
#include "datamgr/records/tests/joinedslices_fixture.h"

using namespace slicetest;

namespace {

class JoinedSteps : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    Open();
  }
};

TEST_F(JoinedSteps, OrdersStepToTheLastAndBackWithinTheirCustomer) {
  OnCustomer(3);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  ASSERT_EQ(Order(), 1007);
  WORD table = kOrders;
  ASSERT_NE(StepToLastInTable(record_.data(), &table), 0);
  EXPECT_EQ(Order(), 1123);
  EXPECT_EQ(table, kOrders);
  EXPECT_EQ(Status(kItems), kSliceNotRead) << "the slices below are read again";
  std::vector<long> back;
  while (StepToPreviousInTable(record_.data(), &table)) back.push_back(Order());
  EXPECT_EQ(back, (std::vector<long>{1064, 1007}));
  EXPECT_EQ(RecordNumber(kCustomer), 3) << "the customer stays";
  EXPECT_EQ(Order(), 1007);
}

TEST_F(JoinedSteps, BelowAnotherAnchorThePreviousOrderIsTheLastOfTheCustomerBefore) {
  OnCustomer(3);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  ASSERT_EQ(Order(), 1007);
  EXPECT_EQ(StepJoinedPrevious(record_.data(), kCustomer, kOrders, 0), 0) << "anchored at the customer";
  EXPECT_EQ(Order(), 1007);
  // Customer 20 has no orders: the step passes over it to customer 10's last.
  ASSERT_NE(StepJoinedPrevious(record_.data(), 0, kOrders, 0), 0);
  EXPECT_EQ(RecordNumber(kCustomer), 1);
  EXPECT_EQ(Order(), 1122);
}

TEST_F(JoinedSteps, NothingStepsBelowAParentWithoutARecord) {
  OnCustomer(2);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  ASSERT_EQ(Status(kOrders), kSliceNoRecord);
  const std::vector<BYTE> before(record_);
  EXPECT_EQ(StepJoinedPrevious(record_.data(), 0, kItems, kJoinedAcceptMissing), 0);
  EXPECT_EQ(record_, before);
  WORD table = kItems;
  EXPECT_EQ(StepToPreviousInTable(record_.data(), &table), 0);
}

// The record-list items' record numbers of a table in the set.
std::vector<long> ItemRecords(RecordSet* set, WORD table, const TableDescriptor* t, WORD tableCount) {
  std::vector<long> out;
  RecordSetEntry* e = GetRecordSetEntry(set, table);
  std::vector<BYTE> item(t->sliceLength + 4u * tableCount, 0);
  for (DWORD n = 1; e && ReadRecordListItem(e->recordList, n, item.data()) == 0; ++n) {
    out.push_back(static_cast<long>(ReadLE32(item.data() + 1)));
    EXPECT_EQ(GetRowPosition(item.data(), table), n);
  }
  return out;
}

TEST_F(JoinedSteps, AViewSwitchShowsTheRecordsRelatedToTheRecordLeft) {
  OnCustomer(3);
  ViewState orders{};
  orders.document = doc_;
  orders.mainTable = kOrders;
  orders.modeWord = kViewModeBrowse;
  const StoredSelection left{&state_, record_.data()};
  ViewState* customers = SetCurrentViewState(&orders);
  RecordSet* set = BuildSelectionForRecord(&left);
  SetCurrentViewState(customers);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->mainTable, kOrders);
  EXPECT_EQ(set->rowCount, 3);
  EXPECT_EQ(ItemRecords(set, kOrders, &doc_->tables[kOrders - 1], doc_->tableCount),
            (std::vector<long>{7, 64, 123}));
  EXPECT_EQ(GetRecordSetEntry(set, kOrders)->flags, kSetEntryInSet);
  EXPECT_EQ(GetRecordSetEntry(set, kCustomer)->recordList, nullptr) << "the saved view's main table has none";
  FreeRecordSetCursors(set);

  // Items of customer 10's orders: the path is ITEMS and ORDERS, both listed row by row.
  OnCustomer(1);
  orders.mainTable = kItems;
  SetCurrentViewState(&orders);
  set = BuildSelectionForRecord(&left);
  SetCurrentViewState(customers);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(ItemRecords(set, kItems, &doc_->tables[kItems - 1], doc_->tableCount),
            (std::vector<long>{1, 3, 4}));
  EXPECT_EQ(ItemRecords(set, kOrders, &doc_->tables[kOrders - 1], doc_->tableCount),
            (std::vector<long>{1, 1, 2}));
  EXPECT_EQ(set->rowCount, 3);
  FreeRecordSetCursors(set);

  // No related record: an empty set; the same main table: none.
  OnCustomer(2);
  orders.mainTable = kOrders;
  SetCurrentViewState(&orders);
  set = BuildSelectionForRecord(&left);
  orders.mainTable = kCustomer;
  EXPECT_EQ(BuildSelectionForRecord(&left), nullptr);
  SetCurrentViewState(customers);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->rowCount, 0);
  FreeRecordSetCursors(set);
}

}  // namespace
