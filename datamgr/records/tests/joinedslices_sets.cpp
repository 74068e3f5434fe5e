// Joined slices read through a view's record set: the orders of a customer are the run of ORDERS
// items that the customer's item names, read 50 at a time, stepped back and to the last, and fetched
// backward across customers.
#include <vector>

#include "datamgr/records/relatedrows.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/tests/joinedslices_fixture.h"
#include "utils/message.h"

using namespace slicetest;

namespace {

class JoinedSets : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    Open();
  }

  WORD ItemLength(WORD table) const {
    return static_cast<WORD>(doc_->tables[table - 1].sliceLength + 4u * doc_->tableCount);
  }

  // Appends an item of the table for the record number, its own run key and a run start of a table
  // below it.
  void Append(RecordSetEntry* e, WORD table, DWORD recordNumber, DWORD runKey, WORD child, DWORD childRun) {
    std::vector<BYTE> item(ItemLength(table), 0);
    item[0] = kSlicePresent;
    for (int i = 0; i < 4; ++i) item[1 + i] = static_cast<BYTE>(recordNumber >> (8 * i));
    SetRowPositionAt(item.data(), table, table, runKey);
    if (child) SetRowPositionAt(item.data(), table, child, childRun);
    DWORD n = 0;
    ASSERT_EQ(AppendRecordListItem(e->recordList, &n, item.data()), 0);
    e->items = n;
    e->itemsOfSet = n;
  }

  // The customers in record order, customer 10's orders as the run from item 1, customer 20 with
  // none (its run not built: 0), customer 30's as the run from item 121.
  void MakeSet(bool ordersOpen) {
    set_ = CreateRecordSet(0);
    ASSERT_NE(set_, nullptr);
    RecordSetEntry* customers = GetRecordSetEntry(set_, kCustomer);
    customers->recordList = CreateEmptyRecordList(ItemLength(kCustomer));
    ASSERT_NE(customers->recordList, nullptr);
    Append(customers, kCustomer, 1, 0, kOrders, 1);
    Append(customers, kCustomer, 2, 0, kOrders, 0);
    Append(customers, kCustomer, 3, 0, kOrders, 121);
    customers->flags = kSetEntryInSet;
    RecordSetEntry* orders = GetRecordSetEntry(set_, kOrders);
    orders->recordList = CreateEmptyRecordList(ItemLength(kOrders));
    ASSERT_NE(orders->recordList, nullptr);
    for (long r : OrdersOfCustomer(10)) Append(orders, kOrders, static_cast<DWORD>(r), 1, 0, 0);
    for (long r : OrdersOfCustomer(30)) Append(orders, kOrders, static_cast<DWORD>(r), 121, 0, 0);
    orders->flags = static_cast<WORD>(kSetEntryInSet | (ordersOpen ? kSetEntryOpenList : 0));
    set_->rowCount = 3;
    state_.recordSet = set_;
  }

  // The ORDERS rows the cursor holds (its edit row aside).
  int CachedOrders() {
    const TableCursor* c = GetTableCursor(kOrders);
    int rows = 0;
    for (CursorRow* r = c->newestRow; IsRealRow(r); r = r->older)
      rows += r != c->editRow && !IsGapRow(r) ? 1 : 0;
    return rows;
  }

  DWORD Position(WORD table) { return ReadRecordPosition(record_.data(), table); }

  RecordSet* set_ = nullptr;
};

TEST_F(JoinedSets, ACustomersRunIsRead50AtATimeInItsOrder) {
  MakeSet(false);
  OnCustomer(1);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  EXPECT_EQ(CachedOrders(), 50);
  std::vector<long> seen = {RecordNumber(kOrders)};
  std::vector<DWORD> positions = {Position(kOrders)};
  while (FetchTableRecord(record_.data(), kOrders, 0) == 1) {
    seen.push_back(RecordNumber(kOrders));
    positions.push_back(Position(kOrders));
    if (seen.size() == 51) {
      EXPECT_EQ(CachedOrders(), 100);
    }
  }
  EXPECT_EQ(seen, OrdersOfCustomer(10));
  ASSERT_EQ(positions.size(), 120u);
  for (DWORD i = 0; i < 120; ++i) EXPECT_EQ(positions[i], i + 1);
  // The run ends where customer 30's begins: nothing is read past it.
  EXPECT_EQ(RecordNumber(kOrders), 122);
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(JoinedSets, TheLastOrderAndTheOneBeforeComeFromTheRunsEnd) {
  MakeSet(false);
  OnCustomer(1);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  ASSERT_EQ(ReadJoinedRow(record_.data(), kOrders, kJoinedLast, 0), 1);
  EXPECT_EQ(RecordNumber(kOrders), 122);
  EXPECT_EQ(Position(kOrders), 120u);
  ASSERT_EQ(ReadJoinedRow(record_.data(), kOrders, kJoinedPrevious, 0), 1);
  EXPECT_EQ(RecordNumber(kOrders), 121);
  // From the first order there is none before.
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  EXPECT_EQ(ReadJoinedRow(record_.data(), kOrders, kJoinedPrevious, 0), 0);
  EXPECT_EQ(RecordNumber(kOrders), 1);
  OnCustomer(3);
  EXPECT_EQ(ReadLastRelatedRow(record_.data(), kCustomer, kOrders, 0), 1);
  EXPECT_EQ(RecordNumber(kOrders), 123);
}

TEST_F(JoinedSets, AFetchBackFromACustomersFirstOrderEndsOnTheLastOrderBefore) {
  MakeSet(false);
  OnCustomer(3);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  EXPECT_EQ(Order(), 1007);
  // Customer 20 has no orders: the step back passes over it.
  ASSERT_EQ(FetchPreviousJoinedRecord(record_.data(), 0, kOrders, 0), 1);
  EXPECT_EQ(RecordNumber(kCustomer), 1);
  EXPECT_EQ(RecordNumber(kOrders), 122);
  // Before customer 10's first order nothing moves.
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  EXPECT_EQ(FetchPreviousJoinedRecord(record_.data(), 0, kOrders, 0), 0);
  EXPECT_EQ(RecordNumber(kCustomer), 1);
  EXPECT_EQ(RecordNumber(kOrders), 1);
}

TEST_F(JoinedSets, ACustomerWhoseRunIsNotBuiltHasNoOrdersYet) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open);
    MakeSet(open);
    OnCustomer(2);
    EXPECT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
    EXPECT_EQ(Status(kOrders), kSliceNoRecord);
    EXPECT_EQ(GetShownMessageCount(), 0);
    state_.recordSet = nullptr;
    FreeRecordSetCursors(set_);
    set_ = nullptr;
  }
}

// A view whose layout shows joined rows keeps a related-rows set for the record it stands on.
BOOL PartsBelowRoot() {
  return TRUE;
}

TEST_F(JoinedSets, TheRelatedRowsSetLastsWhileTheRecordStaysOnItsCustomer) {
  const LayoutPartsBelowRootProc previous = SetLayoutPartsBelowRoot(PartsBelowRoot);
  OnCustomer(1);
  ASSERT_NE(state_.relatedRows, nullptr);
  RecordSet* kept = state_.relatedRows;
  EXPECT_EQ(RecordNumber(kCustomer), 1);
  EXPECT_EQ(GetCurrentRecordSlice(state_.relatedAnchor, kCustomer)[1], 1);
  SyncRelatedRowLists(record_.data(), kCustomer);
  EXPECT_EQ(state_.relatedRows, kept);
  // Another customer, or the view asking for the rows again, drops the set and makes a new one.
  ASSERT_EQ(StepMainRecord(record_.data(), kCustomer, kStepNext), 1);
  EXPECT_EQ(GetCurrentRecordSlice(state_.relatedAnchor, kCustomer)[1], 2);
  state_.flagWord |= kViewRereadJoinedRows;
  SyncRelatedRowLists(record_.data(), kCustomer);
  EXPECT_EQ(state_.flagWord & kViewRereadJoinedRows, 0);
  EXPECT_NE(state_.relatedRows, nullptr);
  // Without layout parts below the root none is made.
  SetLayoutPartsBelowRoot(previous);
  state_.flagWord |= kViewRereadJoinedRows;
  SyncRelatedRowLists(record_.data(), kCustomer);
  EXPECT_EQ(state_.relatedRows, nullptr);
  EXPECT_EQ(state_.relatedAnchor, nullptr);
}

}  // namespace
