// Finds and sorts applied to a view on CUSTOMER (customers 10, 20, 30; ORDERS and ITEMS joined
// below) through the whole run: the records the view steps through afterwards, a find that matches
// nothing keeping the view's set, and showing all records again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datamgr/finds/applyfind.h"
#include "findsort_fixture.h"
#include "utils/message.h"

namespace {

using namespace findsorttest;

class ApplyFindRuns : public FindSortTables {
 protected:
  void SetUp() override {
    FindSortTables::SetUp();
    ResetShownMessages();
  }

  WORD FindOn(DWORD field, BYTE type, double value) { return StoredFindOf({{field, type, value}}, {field}); }

  // The customers (record numbers) the view steps through, first to last.
  std::vector<long> Customers() {
    std::vector<long> out;
    for (int more = StepMainRecord(record_.data(), kCustomer, kStepFirst); more == 1 && out.size() < 10;
         more = StepMainRecord(record_.data(), kCustomer, kStepNext))
      out.push_back(RecordNumber(kCustomer));
    return out;
  }
};

const DWORD kCustNo = MakeFieldId(kCustomer, 1);
const DWORD kName = MakeFieldId(kCustomer, 2);

TEST_F(ApplyFindRuns, TheViewStepsThroughWhatWasFoundInTheOrderAskedFor) {
  struct Case {
    const char* name;
    BYTE type;
    double value;
    WORD ascending;
    std::vector<long> customers;
  };
  const std::vector<Case> cases = {
      {"at least 20, by name", kConditionAtLeast, 20, 1, {2, 3}},
      {"at least 20, by name descending", kConditionAtLeast, 20, 0, {3, 2}},
      {"every customer, descending", kConditionAtLeast, 0, 0, {3, 2, 1}},
      {"one customer", kConditionEqual, 10, 1, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WORD n = FindOn(kCustNo, c.type, c.value);
    ExprList* keys = Keys({kName}, c.ascending);
    ASSERT_EQ(ApplyFindAndSort({static_cast<SHORT>(n), keys, 0, nullptr}), 0);
    ASSERT_NE(state_.recordSet, nullptr);
    EXPECT_EQ(state_.recordSet->storedFind, n);
    EXPECT_EQ(Customers(), c.customers);
    EXPRDELS(keys);
  }
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(ApplyFindRuns, AFindMatchingNothingKeepsTheSetShown) {
  const WORD some = FindOn(kCustNo, kConditionAtLeast, 20);
  ASSERT_EQ(ApplyFindAndSort({static_cast<SHORT>(some), nullptr, 0, nullptr}), 0);
  RecordSet* shown = state_.recordSet;
  ASSERT_NE(shown, nullptr);
  const WORD none = FindOn(kCustNo, kConditionEqual, 99);
  EXPECT_EQ(ApplyFindAndSort({static_cast<SHORT>(none), nullptr, 0, nullptr}), kFindSortNoRecords);
  EXPECT_EQ(state_.recordSet, shown);
  EXPECT_EQ(Customers(), (std::vector<long>{2, 3}));
  // Not reported here: the caller asks whether to find again.
  EXPECT_EQ(GetShownMessageCount(), 0);
  // Neither a find nor a sort: every record again, no set.
  EXPECT_EQ(ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr}), 0);
  EXPECT_EQ(state_.recordSet, nullptr);
  EXPECT_EQ(Customers(), (std::vector<long>{1, 2, 3}));
}

}  // namespace
