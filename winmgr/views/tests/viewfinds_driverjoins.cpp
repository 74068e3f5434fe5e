// Finds over joined tables whose tables a query driver serves: the query test module "dbquery.so"
// serves ORDERS and CUSTOMER through the built-in engine and runs queries over them itself. A request
// whose tables the driver joins is one driver query; a joined table on another driver, a driver that
// refuses the join, or conditions without a formula leave the walk to the program's own scans. The
// view steps through what SQLite selects every time.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/tests/driver_module/querydriver.h"
#include "datamgr/finds/applyfind.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/tests/findsort_fixture.h"
#include "datamgr/finds/tests/ordersfind_fixture.h"
#include "datamgr/finds/tests/querymodule_testing.h"
#include "datamgr/records/navigation.h"
#include "utils/dosfile.h"
#include "winmgr/views/viewfinds.h"

using namespace orderstest;

namespace {

const DWORD kName = MakeFieldId(kCustomer, kCustomerName);

class JoinedQueries : public OrdersAgainstSqlite {
 protected:
  int RowCount() const override { return 300; }

  void SetUp() override {
    OrdersAgainstSqlite::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    previousFind_ = SetMultiTableFind(&RunFindRequests);
    querymoduletest::LoadQueryModule(root_, &queryType_, &handle_, &driver_);
    if (HasFatalFailure()) return;
  }
  void TearDown() override {
    if (driver_ != nullptr) {
      ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
      UseModule(false, kOrders);
      UseModule(false, kCustomer);
    }
    SetMultiTableFind(previousFind_);
    if (handle_ != nullptr) dlclose(handle_);
    OrdersAgainstSqlite::TearDown();
  }

  // The table opened again through the module, or through the built-in engine.
  void UseModule(bool module, WORD table) {
    querymoduletest::UseQueryModule(doc_, table, PathOf(table), queryType_, module);
  }

  // Applies the find (the driver refusing joins with refuseJoins) with the keys: the view's records
  // checked against SQLite's.
  void ExpectAsSqlite(const std::vector<Request>& find, const std::string& where,
                      const std::vector<Key>& keys, bool refuseJoins = false) {
    ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
    *driver_ = QueryDriverState{};
    driver_->refuseJoins = refuseJoins ? 1 : 0;
    HGLOBAL set = Conditions(find);
    std::vector<DWORD> fields;
    for (const Request& r : find)
      for (const Typed& t : r) fields.push_back(t.field);
    const WORD n = NewStoredFind(doc_, FALSE);
    ASSERT_NE(n, 0);
    findsorttest::StoreFindConditions(doc_, n, set, fields);
    ExprList* list = Keys(keys);
    const int status = ApplyFindAndSort({static_cast<SHORT>(n), list, 0, nullptr});
    if (list) EXPRDELS(list);
    const std::vector<long> expected = Sqlite(where, keys);
    if (expected.empty()) {
      EXPECT_EQ(status, kFindSortNoRecords);
      return;
    }
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Shown(), expected);
  }

  // Runs the find of the set through the find driver (direct: RunFindRequests itself), counting the
  // records found; the set is freed.
  SHORT RunCounting(HGLOBAL set, bool direct, DWORD* found) {
    FindScanState* state = nullptr;
    HGLOBAL list = nullptr;
    BYTE item[4] = {};
    auto makeItem = [](const BYTE*, BYTE** out, void* context) -> SHORT {
      *out = static_cast<BYTE*>(context);
      return 0;
    };
    const SHORT status = direct ? RunFindRequests(set, &state, makeItem, item, 4, &list, nullptr, nullptr)
                                : RunFindDriver(set, &state, makeItem, item, 4, &list, nullptr);
    *found = 0;
    for (DWORD n = 1; list != nullptr && ReadRecordListItem(list, n, item) == 0; ++n) ++*found;
    if (state) FreeScanState(state);
    if (list) CloseEngineWorkFile(list, 1);
    FreeConditionSet(set);
    return status;
  }

  WORD queryType_ = 0;
  void* handle_ = nullptr;
  QueryDriverState* driver_ = nullptr;
  MultiTableFindProc previousFind_ = nullptr;
};

struct Case {
  const char* name;
  std::vector<Request> find;
  std::string where;
  std::vector<Key> keys;
};

std::vector<Case> Cases() {
  return {
      {"both tables",
       {{{Orders(kAmount), ">100"}, {kName, "=CLARK"}}},
       "o.amount > 100 AND c.name = 'CLARK'",
       {}},
      {"the joined table only, sorted", {{{kName, ">=B"}}}, "c.name >= 'B'", {{Orders(kCity), true}}},
      {"nothing found", {{{Orders(kCity), "=Paris"}, {kName, "=NOBODY"}}}, "0", {}},
  };
}

TEST_F(JoinedQueries, ARequestTheDriverJoinsIsOneQuery) {
  UseModule(true, kOrders);
  UseModule(true, kCustomer);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ExpectAsSqlite(c.find, c.where, c.keys);
    // The customers' query is joined into the orders' query.
    EXPECT_EQ(driver_->createCalls, 2);
    EXPECT_EQ(driver_->combineCalls, 1);
    EXPECT_EQ(driver_->addJoinCalls, 1);
  }
  ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
  EXPECT_EQ(driver_->liveQueries, 0);
}

TEST_F(JoinedQueries, AJoinedTableOnAnotherDriverLeavesTheJoinToTheProgram) {
  UseModule(true, kOrders);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ExpectAsSqlite(c.find, c.where, c.keys);
    EXPECT_EQ(driver_->combineCalls, 0);
    EXPECT_EQ(driver_->liveQueries, 0);
  }
}

TEST_F(JoinedQueries, ARefusedJoinReadsTheChildsQueryInTheProgram) {
  UseModule(true, kOrders);
  UseModule(true, kCustomer);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ExpectAsSqlite(c.find, c.where, c.keys, true);
    EXPECT_EQ(driver_->combineCalls, 0);
    EXPECT_EQ(driver_->liveQueries, 0);
  }
}

// An inactive condition (its field gone) has no formula: the orders are tested by the program's
// scans, which pass that condition over, and only the customers' part is a driver query.
TEST_F(JoinedQueries, AConditionWithoutAFormulaIsRunByTheProgramsScans) {
  UseModule(true, kOrders);
  UseModule(true, kCustomer);
  HGLOBAL set = Conditions({{{Orders(kAmount), ">100"}, {Orders(kCity), "B"}, {kName, "=ADAMS"}}});
  {
    // The conditions go table by table: the customer's, then the orders' AMOUNT and CITY.
    LockedConditionSet locked(set);
    ConditionAt(locked.get(), 1)->type = kConditionInactive;
  }
  // The items are the orders' record numbers.
  struct Items {
    WORD ordNoSlot;
    BYTE item[4];
  } items{static_cast<WORD>(GetFieldDescriptor(doc_, Orders(kOrdNo))->valueOffset), {}};
  auto makeItem = [](const BYTE* record, BYTE** item, void* context) -> SHORT {
    auto* made = static_cast<Items*>(context);
    double ordNo = 0;
    std::memcpy(&ordNo, record + made->ordNoSlot, sizeof ordNo);
    const auto number = static_cast<DWORD>(ordNo) - 1000;
    std::memcpy(made->item, &number, sizeof number);
    *item = made->item;
    return 0;
  };
  *driver_ = QueryDriverState{};
  FindScanState* state = nullptr;
  HGLOBAL list = nullptr;
  ASSERT_EQ(RunFindDriver(set, &state, makeItem, &items, 4, &list, nullptr), 0);
  std::vector<long> found;
  BYTE item[4];
  for (DWORD n = 1; ReadRecordListItem(list, n, item) == 0; ++n) {
    DWORD number = 0;
    std::memcpy(&number, item, sizeof number);
    found.push_back(static_cast<long>(number));
  }
  FreeScanState(state);
  CloseEngineWorkFile(list, 1);
  FreeConditionSet(set);
  EXPECT_EQ(found, Sqlite("o.city LIKE 'B%' AND c.name = 'ADAMS'", {}));
  EXPECT_EQ(driver_->createCalls, 1);
  EXPECT_EQ(driver_->combineCalls, 0);
  EXPECT_EQ(driver_->liveQueries, 0);
}

const std::vector<Request> kTwoRequests = {{{Orders(kAmount), ">100"}, {kName, "=ADAMS"}},
                                           {{Orders(kCity), "B"}, {kName, "=CLARK"}}};
const char* const kTwoRequestsWhere =
    "(o.amount > 100 AND c.name = 'ADAMS') OR (o.city LIKE 'B%' AND c.name = 'CLARK')";

// Requests answered by one driver are united on its side: the first request's query is closed as an
// alternative and the second's combined into it, sorted or in record order.
TEST_F(JoinedQueries, RequestsOfOneDriverAreUnitedByTheDriver) {
  UseModule(true, kOrders);
  UseModule(true, kCustomer);
  for (const std::vector<Key>& keys : {std::vector<Key>{{Orders(kAmount), false}}, std::vector<Key>{}}) {
    SCOPED_TRACE(keys.size());
    ExpectAsSqlite(kTwoRequests, kTwoRequestsWhere, keys);
    EXPECT_EQ(driver_->createCalls, 4);
    // Two joins of a request's customers, then the union.
    EXPECT_EQ(driver_->unionCalls, 1);
    EXPECT_EQ(driver_->combineCalls, 3);
    EXPECT_EQ(driver_->addJoinCalls, 2);
  }
  const std::vector<Request> three = {
      {{Orders(kAmount), ">300"}}, {{kName, "=BAKER"}}, {{Orders(kCity), "=Paris"}, {kName, "=ADAMS"}}};
  ExpectAsSqlite(
      three, "o.amount > 300 OR c.name = 'BAKER' OR (o.city = 'Paris' COLLATE NOCASE AND c.name = 'ADAMS')",
      {});
  EXPECT_EQ(driver_->unionCalls, 2);
  ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
  EXPECT_EQ(driver_->liveQueries, 0);
}

// A driver that keeps no alternatives has its requests' queries read as positions and united by the
// program.
TEST_F(JoinedQueries, ADriverWithoutUnionsHasItsQueriesUnitedByTheProgram) {
  UseModule(true, kOrders);
  UseModule(true, kCustomer);
  ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
  driver_->refuseUnions = 1;
  DWORD found = 0;
  ASSERT_EQ(RunCounting(Conditions(kTwoRequests), false, &found), 0);
  EXPECT_EQ(found, Sqlite(kTwoRequestsWhere, {}).size());
  EXPECT_EQ(driver_->unionCalls, 1);
  EXPECT_EQ(driver_->combineCalls, 2);
  EXPECT_EQ(driver_->liveQueries, 0);
}

// A driver's failure in the second request ends the find: its queries are dropped and neither
// temporary index file stays in the temporary folder.
TEST_F(JoinedQueries, AFailureInTheSecondRequestLeavesNothingBehind) {
  UseModule(true, kOrders);
  UseModule(true, kCustomer);
  ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
  // The first request's two formulas, then the second request's first.
  driver_->failAddExprCall = 3;
  DWORD found = 0;
  EXPECT_EQ(RunCounting(Conditions(kTwoRequests), true, &found), kEngineFileError);
  EXPECT_EQ(found, 0u);
  EXPECT_EQ(driver_->addExprCalls, 3);
  EXPECT_EQ(driver_->liveQueries, 0);
  int indexFiles = 0;
  for (const auto& e : std::filesystem::directory_iterator(root_))
    indexFiles += e.path().filename().string().find("VIDX") != std::string::npos ? 1 : 0;
  EXPECT_EQ(indexFiles, 0);
}

}  // namespace
