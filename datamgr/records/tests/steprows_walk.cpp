// The row producer of plan steps over a view on CUSTOMER with ORDERS and ITEMS joined below it: the
// rows come in nested order, the sequence number counts the groups of the scan table's parent (never
// the records), a new walk starts it again, and Cancel in the progress window ends the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "datamgr/finds/findplans.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/steprows.h"
#include "joinedslices_fixture.h"

namespace {

using namespace slicetest;

// A progress window whose Cancel is pressed at the n-th step (0: never).
struct FakeProgress {
  int steps = 0;
  int cancelAt = 0;
  std::vector<std::pair<DWORD, WORD>> stages;
};
FakeProgress g_progress;

const FindProgressHooks kFakeHooks{
    [](WORD) -> BOOL { return TRUE; },
    [](DWORD steps, WORD stage) {
      g_progress.stages.push_back({steps, stage});
    },
    []() -> WORD { return ++g_progress.steps == g_progress.cancelAt ? 1 : 0; },
    []() {},
};

struct Row {
  long customer;
  long order;
  long item;
  DWORD sequence;
};

class StepRows : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    Open();
    g_progress = FakeProgress{};
    SetFindProgressHooks(&kFakeHooks);
  }
  void TearDown() override {
    SetFindProgressHooks(nullptr);
    for (FindPlanStep* step : steps_) FreeFindPlan(step);
    JoinedTables::TearDown();
  }

  FindPlanStep* Step(WORD result, WORD scan) {
    FindPlanStep* step = NewFindPlanStep(result, scan, nullptr, nullptr);
    EXPECT_NE(step, nullptr);
    steps_.push_back(step);
    return step;
  }

  long NumberIn(BYTE* record, WORD table) {
    const BYTE* s = GetCurrentRecordSlice(record, table);
    if (s[0] != kSlicePresent) return 0;
    return static_cast<long>(s[1] | s[2] << 8 | s[3] << 16 | static_cast<DWORD>(s[4]) << 24);
  }

  // Every row of the walk, with the sequence number at the time it was delivered.
  std::vector<Row> Walk(FindPlanStep* step) {
    std::vector<Row> rows;
    const BYTE* key = nullptr;
    const BYTE* row = nullptr;
    while (ProduceStepRow(step, &key, &row) == 0) {
      EXPECT_EQ(row, step->rowBuffer);
      BYTE* r = step->firstRecord;
      rows.push_back(
          {NumberIn(r, kCustomer), NumberIn(r, kOrders), NumberIn(r, kItems), GetSequenceParameter()});
      if (rows.size() > 1000) break;
    }
    return rows;
  }

  std::vector<FindPlanStep*> steps_;
};

TEST_F(StepRows, RowsComeInNestedOrderWithOneSequenceNumberPerParentGroup) {
  struct Case {
    const char* name;
    WORD result;
    WORD scan;
    WORD groupTable;  // the scan table's parent, whose records the sequence number counts (0: none)
  };
  const std::vector<Case> cases = {
      {"orders under customers", kOrders, kOrders, kCustomer},
      {"items under orders", kItems, kItems, kOrders},
      {"customers alone", kCustomer, kCustomer, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FindPlanStep* step = Step(c.result, c.scan);
    const std::vector<Row> rows = Walk(step);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(step->stopCode, kStepStopNormal);
    // Nested order: the customers never go back, nor the orders within one customer.
    std::set<long> customersSeen;
    long customer = 0;
    DWORD expected = 0;
    long group = -1;
    for (const Row& r : rows) {
      if (r.customer != customer) {
        EXPECT_EQ(customersSeen.count(r.customer), 0u) << r.customer;
        customersSeen.insert(r.customer);
        customer = r.customer;
      }
      const long g = c.groupTable == kCustomer ? r.customer : c.groupTable == kOrders ? r.order : 0;
      if (c.groupTable != 0 && g != group) {
        ++expected;
        group = g;
      }
      EXPECT_EQ(r.sequence, expected) << r.customer << " " << r.order << " " << r.item;
    }
    EXPECT_EQ(customersSeen, (std::set<long>{1, 2, 3}));
    EXPECT_EQ(step->found, 3u);
    EXPECT_EQ(GetStepEntry(step, c.result)->items, rows.size());
  }
}

TEST_F(StepRows, OrdersOfEachCustomerAreDeliveredOnce) {
  FindPlanStep* step = Step(kOrders, kOrders);
  std::vector<long> of10;
  std::vector<long> of30;
  for (const Row& r : Walk(step)) {
    if (r.customer == 1) of10.push_back(r.order);
    if (r.customer == 3) of30.push_back(r.order);
  }
  std::sort(of10.begin(), of10.end());
  std::sort(of30.begin(), of30.end());
  EXPECT_EQ(of10, OrdersOfCustomer(10));
  EXPECT_EQ(of30, OrdersOfCustomer(30));
}

TEST_F(StepRows, ANewWalkStartsTheSequenceAgain) {
  FindPlanStep* first = Step(kOrders, kOrders);
  Walk(first);
  EXPECT_EQ(GetSequenceParameter(), 3u);
  FindPlanStep* second = Step(kOrders, kOrders);
  const BYTE* key = nullptr;
  const BYTE* row = nullptr;
  ASSERT_EQ(ProduceStepRow(second, &key, &row), 0);
  EXPECT_EQ(GetSequenceParameter(), 1u);
}

TEST_F(StepRows, CancelEndsTheWalkAtTheNextRecord) {
  for (int at : {1, 2, 3}) {
    SCOPED_TRACE(at);
    g_progress = FakeProgress{};
    g_progress.cancelAt = at;
    FindPlanStep* step = Step(kOrders, kOrders);
    const std::vector<Row> rows = Walk(step);
    EXPECT_EQ(step->stopCode, kStepStopCancelled);
    // The progress steps once per main record; the walk ends before the record it was cancelled on.
    std::set<long> customers;
    for (const Row& r : rows) customers.insert(r.customer);
    EXPECT_EQ(customers.size(), static_cast<size_t>(at - 1));
  }
}

}  // namespace
