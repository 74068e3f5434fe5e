// Finds over joined tables through the view code's multi-table find: ORDERS (400 records, about one
// value in eight blank) with CUSTOMER and ITEMS joined to it, as a view on CUSTOMER (ITEMS two joins
// below) and as a view on ORDERS checked against SQLite. A joined table's condition holds for a
// record when some joined record matches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "datamgr/finds/applyfind.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/tests/findsort_fixture.h"
#include "datamgr/finds/tests/findsql_testing.h"
#include "datamgr/finds/tests/ordersfind_fixture.h"
#include "datamgr/records/navigation.h"
#include "winmgr/views/viewfinds.h"

using namespace orderstest;
using namespace findsqltest;

namespace {

const DWORD kName = MakeFieldId(kCustomer, kCustomerName);
const DWORD kItem = MakeFieldId(kItems, 2);
const DWORD kItemOrder = MakeFieldId(kItems, 1);

class JoinedFinds : public OrdersAgainstSqlite {
 protected:
  int RowCount() const override { return 400; }

  void SetUp() override {
    OrdersAgainstSqlite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    previousFind_ = SetMultiTableFind(&RunFindRequests);
    AddSqliteItems();
  }
  void TearDown() override {
    SetMultiTableFind(previousFind_);
    OrdersAgainstSqlite::TearDown();
  }

  // The view on CUSTOMER, with ORDERS below it and ITEMS below ORDERS.
  void ViewOnCustomer() {
    state_.mainTable = kCustomer;
    SetDocumentParts(&parts_);
  }

  // Applies the find of the requests (and the keys): its status.
  int Apply(const std::vector<Request>& find, const std::vector<Key>& keys = {}) {
    ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
    std::vector<DWORD> fields;
    for (const Request& r : find)
      for (const Typed& t : r)
        if (std::find(fields.begin(), fields.end(), t.field) == fields.end()) fields.push_back(t.field);
    const WORD n = NewStoredFind(doc_, FALSE);
    EXPECT_NE(n, 0);
    findsorttest::StoreFindConditions(doc_, n, Conditions(find), fields);
    ExprList* list = Keys(keys);
    const int status = ApplyFindAndSort({static_cast<SHORT>(n), list, 0, nullptr});
    if (list) EXPRDELS(list);
    return status;
  }

  // The records of the table the view steps through, first to last.
  std::vector<long> Shown(WORD table) {
    std::vector<long> out;
    for (int more = StepMainRecord(record_.data(), table, kStepFirst); more == 1;
         more = StepMainRecord(record_.data(), table, kStepNext))
      out.push_back(RecordNumber(table));
    return out;
  }

  // The customers (record numbers 1-3 for 10, 20, 30) of the orders, in record order.
  std::vector<long> CustomersOf(const std::vector<int>& orders) const {
    std::set<long> customers;
    for (int order : orders) {
      const OrderRow& o = orders_[static_cast<size_t>(order - 1001)];
      if (o.customer && *o.customer <= 30) customers.insert(*o.customer / 10);
    }
    return {customers.begin(), customers.end()};
  }

  // The temporary index files the finds left in the folder.
  int IndexFilesLeft() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(root_))
      n += e.path().filename().string().find("VIDX") != std::string::npos ? 1 : 0;
    return n;
  }

  // The ORDERS view's records against SQLite's for the find and keys.
  void ExpectAsSqlite(const std::vector<Request>& find, const std::string& where,
                      const std::vector<Key>& keys) {
    const std::vector<long> expected = Sqlite(where, keys);
    const int status = Apply(find, keys);
    if (expected.empty()) {
      EXPECT_EQ(status, kFindSortNoRecords);
      return;
    }
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Shown(kOrders), expected);
  }

  MultiTableFindProc previousFind_ = nullptr;
};

std::string ItemIs(const char* item) {
  return "EXISTS(SELECT 1 FROM items i WHERE i.ordno = o.rec + 1000 AND i.item = '" + std::string(item) +
         "')";
}

TEST_F(JoinedFinds, ConditionsTwoJoinsBelowFindTheCustomersThroughTheirOrders) {
  ViewOnCustomer();
  struct Case {
    const char* text;
    std::vector<int> orders;  // the orders of the items the find matches
  };
  // GEAR is the second item of order 1001: every joined record counts, not only the first.
  const std::vector<Case> cases = {
      {"=NUT", {1064}}, {"=GEAR", {1001}}, {"=BOLT", {1001}},
      {"=PIN", {1002}}, {"=NONE", {}},     {"<>", {1001, 1002, 1064}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int status = Apply({{{kItem, c.text}}});
    const std::vector<long> expected = CustomersOf(c.orders);
    if (expected.empty()) {
      EXPECT_EQ(status, kFindSortNoRecords);
      continue;
    }
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Shown(kCustomer), expected);
  }
  EXPECT_EQ(IndexFilesLeft(), 0);
}

TEST_F(JoinedFinds, AParentWithoutAMatchingChildIsLeftOut) {
  ViewOnCustomer();
  struct Case {
    std::vector<Request> find;
    std::vector<long> customers;
  };
  // Customer 20 when one of the orders with items is BAKER's.
  std::vector<long> bakerWithItems;
  for (int order : {1001, 1002, 1064})
    if (orders_[static_cast<size_t>(order - 1001)].customer == 20) bakerWithItems = {2};
  // Customer 40 of ORDERS has no record in CUSTOMER; ADAMS (10) comes before "B".
  const std::vector<Case> cases = {
      {{{{Orders(kCustNo), "=30"}}}, {3}},
      {{{{Orders(kCustNo), "=40"}}}, {}},
      {{{{kName, ">=B"}, {Orders(kCustNo), "=10"}}}, {}},
      {{{{kName, ">=B"}, {Orders(kCustNo), "10...30"}}}, {2, 3}},
      {{{{Orders(kCustNo), "=20"}, {kItemOrder, ">0"}}}, bakerWithItems},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    const int status = Apply(c.find);
    if (c.customers.empty()) {
      EXPECT_EQ(status, kFindSortNoRecords);
      continue;
    }
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Shown(kCustomer), c.customers);
  }
  EXPECT_EQ(IndexFilesLeft(), 0);
}

TEST_F(JoinedFinds, RequestsAreUnitedAndSortedByJoinedKeys) {
  struct Case {
    std::vector<Request> find;
    std::string where;
    std::vector<Key> keys;
  };
  const std::vector<Case> cases = {
      {{{{kItem, "=GEAR"}}, {{kName, "=BAKER"}}}, ItemIs("GEAR") + " OR c.name = 'BAKER'", {}},
      {{{{Orders(kAmount), ">100"}, {kName, "=CLARK"}}, {{kItem, "=PIN"}}, {{Orders(kCity), "=Paris"}}},
       "(o.amount > 100 AND c.name = 'CLARK') OR " + ItemIs("PIN") + " OR o.city = 'Paris' COLLATE NOCASE",
       {{kName, false}, {Orders(kAmount), true}}},
      {{{{kName, "A"}, {kItem, "<>"}}},
       "c.name LIKE 'A%' AND EXISTS(SELECT 1 FROM items i WHERE i.ordno = o.rec + 1000)",
       {{Orders(kCity), true}}},
      {{{{kName, ">=B"}}}, "c.name >= 'B'", {{kName, true}, {Orders(kShipped), false}}},
      {{{{kName, "=NOBODY"}}}, "c.name = 'NOBODY'", {}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].where);
    ExpectAsSqlite(cases[i].find, cases[i].where, cases[i].keys);
  }
  EXPECT_EQ(IndexFilesLeft(), 0);
}

// An inactive condition (its field vanished) has no formula a driver could run: the program's own
// scans test it, and the find gives what the record pass gives.
TEST_F(JoinedFinds, AnInactiveConditionIsTestedByTheProgramsScans) {
  const std::vector<Request> find = {{{Orders(kAmount), ">0"}, {kName, "=ADAMS"}}, {{kItem, "=NUT"}}};
  auto run = [&](bool walk) {
    SetMultiTableFind(walk ? &RunFindRequests : nullptr);
    ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
    HGLOBAL set = Conditions(find);
    {
      LockedConditionSet locked(set);
      ConditionAt(locked.get(), 0)->type = kConditionInactive;
    }
    const WORD n = NewStoredFind(doc_, FALSE);
    findsorttest::StoreFindConditions(doc_, n, set, {Orders(kAmount), kName, kItem});
    const int status = ApplyFindAndSort({static_cast<SHORT>(n), nullptr, 0, nullptr});
    return std::make_pair(status, status == 0 ? Shown(kOrders) : std::vector<long>{});
  };
  const auto walked = run(true);
  const auto passed = run(false);
  EXPECT_EQ(walked.first, passed.first);
  EXPECT_EQ(walked.second, passed.second);
  EXPECT_FALSE(walked.second.empty());
}

}  // namespace
