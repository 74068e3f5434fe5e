// Stepping a joined table back and to its last record over CUSTOMER, ORDERS and ITEMS: within the
// current customer, across customers up to an anchor, and nothing below a parent without a record.
#include <vector>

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

}  // namespace
