// Finds run as driver queries through the query test module "dbquery.so", which serves ORDERS (3,000
// records python3-dbf writes) through the built-in engine and evaluates the queries itself. The found
// set comes from the driver in the same order as SQLite's SELECT and as the program's record pass over
// the built-in table; the row count is the driver's (-1 when it cannot count); a driver that refuses
// the joins a sort key needs leaves the joins and the sort to the program; a failing formula drops the
// query and reports the failure; a built-in table and a condition without a formula decline.
#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/documents/driverqueryfields.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/engine/tests/driver_module/querydriver.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/findformulas.h"
#include "datamgr/finds/findstrategies.h"
#include "datamgr/finds/tests/ordersfind_fixture.h"
#include "datamgr/finds/tests/querymodule_testing.h"
#include "utils/dosfile.h"
#include "utils/message.h"

using namespace orderstest;

namespace {

struct Case {
  const char* name;
  std::vector<Request> find;  // empty: a sort only
  std::vector<Key> keys;
  std::string where;
};

class QueryModule : public OrdersAgainstSqlite {
 protected:
  void SetUp() override {
    OrdersAgainstSqlite::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    querymoduletest::LoadQueryModule(root_, &queryType_, &handle_, &driver_);
    if (HasFatalFailure()) return;
    UseModule(true);
  }
  void TearDown() override {
    if (driver_ != nullptr) {
      UseModule(false);
      UseModule(false, kCustomer);
    }
    if (handle_ != nullptr) dlclose(handle_);
    OrdersAgainstSqlite::TearDown();
  }

  // The table (ORDERS unless told) opened again through the module, or through the built-in engine.
  void UseModule(bool module, WORD table = kOrders) {
    querymoduletest::UseQueryModule(doc_, table, PathOf(table), queryType_, module);
  }

  // The item of a found record: its record number. Cancels once cancelAfter items were made.
  struct Items {
    WORD ordNoSlot;
    size_t cancelAfter = SIZE_MAX;
    size_t made = 0;
    BYTE item[4] = {};
  };
  static SHORT MakeItem(const BYTE* record, BYTE** item, void* context) {
    auto* items = static_cast<Items*>(context);
    if (items->made++ == items->cancelAfter) return kCancelled;
    double ordNo = 0;
    std::memcpy(&ordNo, record + items->ordNoSlot + 1, sizeof ordNo);
    const DWORD number = static_cast<DWORD>(ordNo) - 1000;
    std::memcpy(items->item, &number, sizeof number);
    *item = items->item;
    return 0;
  }

  struct Found {
    SHORT status = 0;
    WORD kind = 0xFFFF;  // of the state as the driver left it
    LONG counted = 0;
    std::vector<long> records;
  };

  // The find driver's result, a driver query's scan read to its end.
  Found Run(HGLOBAL conditions, const ExprList* keys, size_t cancelAfter = SIZE_MAX) {
    Found found;
    Items items{static_cast<WORD>(GetFieldDescriptor(doc_, Orders(kOrdNo))->valueOffset - 1), cancelAfter};
    FindScanState* state = nullptr;
    HGLOBAL list = nullptr;
    found.status = RunFindDriver(conditions, &state, &QueryModule::MakeItem, &items, 4, &list, keys);
    if (found.status != 0) {
      EXPECT_EQ(state, nullptr);
      EXPECT_EQ(list, nullptr);
      return found;
    }
    EXPECT_NE(state, nullptr);
    if (state == nullptr) return found;
    found.kind = state->kind;
    found.counted = state->delivered;
    // Only a driver query's scan is read on here: the items are made from whole records.
    const bool query = state->kind == kScanStateSearch && state->search.comparison == kSearchQuery;
    SHORT scan = kScanMore;
    while (query && state->kind != kScanStateFinished &&
           (scan = ScanRecordsForFind(state, &QueryModule::MakeItem, &items, nullptr, nullptr)) ==
               kScanMore) {
    }
    EXPECT_TRUE(scan == kScanMore || scan == kScanDone) << scan;
    BYTE item[4];
    for (DWORD n = 1; ReadRecordListItem(list, n, item) == 0; ++n) {
      DWORD number = 0;
      std::memcpy(&number, item, sizeof number);
      found.records.push_back(static_cast<long>(number));
    }
    FreeScanState(state);
    CloseEngineWorkFile(list, 1);
    return found;
  }

  // The same find over the built-in table by the program's record pass.
  Found RunRecordPass(HGLOBAL conditions, const ExprList* keys) {
    static const FindStrategyProcs declining = {
        [](const FindStrategyArgs*) { return kStrategyDeclined; },
        [](const FindStrategyArgs*, BOOL, void**, BOOL) { return kStrategyDeclined; },
        [](const FindStrategyArgs*, void*, void**, BOOL) { return kStrategyDeclined; },
    };
    UseModule(false);
    SetFindStrategies(&declining);
    Found found = Run(conditions, keys);
    SetFindStrategies(nullptr);
    UseModule(true);
    EXPECT_EQ(found.kind, kScanStateFinished);
    return found;
  }

  WORD queryType_ = 0;
  void* handle_ = nullptr;
  QueryDriverState* driver_ = nullptr;
};

TEST_F(QueryModule, TheDriverFindsWhatSqliteAndTheRecordPassFind) {
  const DWORD amount = Orders(kAmount), city = Orders(kCity), shipped = Orders(kShipped),
              paid = Orders(kPaid);
  const std::vector<Case> cases = {
      {"greater, one key", {{{amount, ">100"}}}, {{amount, true}}, "o.amount > 100"},
      {"begins with, two keys", {{{city, "b"}}}, {{city, false}, {amount, true}}, "o.city LIKE 'b%'"},
      {"two requests",
       {{{amount, "10...50"}}, {{paid, "yes"}}},
       {{shipped, false}},
       "(o.amount BETWEEN 10 AND 50) OR o.paid = 1"},
      {"two fields of one request, no keys",
       {{{amount, ">0"}, {city, "=Paris"}}},
       {},
       "o.amount > 0 AND o.city = 'Paris'"},
      {"blank dates", {{{shipped, "="}}}, {{city, true}, {amount, false}}, "o.shipped IS NULL"},
      {"less takes the blanks",
       {{{amount, "<-100, >120"}}},
       {{amount, true}},
       "o.amount IS NULL OR o.amount < -100 OR o.amount > 120"},
      {"nothing found", {{{amount, ">100000"}}}, {{amount, true}}, "o.amount > 100000"},
      {"sort only", {}, {{city, true}, {amount, false}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HGLOBAL conditions = Conditions(c.find);
    ExprList* keys = Keys(c.keys);
    *driver_ = QueryDriverState{};
    const Found found = Run(conditions, keys);
    const std::vector<long> expected = Sqlite(c.where, c.keys);
    ASSERT_EQ(found.status, 0);
    EXPECT_EQ(driver_->createCalls, 1);
    EXPECT_EQ(driver_->lastKeyCount, keys ? keys->count : 0);
    EXPECT_EQ(driver_->addExprCalls, c.find.empty() ? 0 : 1);
    // The driver keeps the query and delivers it batch by batch; its count is the state's.
    EXPECT_EQ(found.kind, kScanStateSearch);
    EXPECT_EQ(found.counted, static_cast<LONG>(expected.size()));
    EXPECT_EQ(found.records, expected);
    EXPECT_EQ(driver_->liveQueries, 0);
    if (conditions) {
      const Found pass = RunRecordPass(conditions, keys);
      ASSERT_EQ(pass.status, 0);
      EXPECT_EQ(pass.records, expected);
    }
    if (keys) EXPRDELS(keys);
    if (conditions) FreeConditionSet(conditions);
    EXPECT_EQ(TempFiles(), 0);
  }
}

TEST_F(QueryModule, ACountTheDriverRefusesIsUnknownAndTheRecordsStillCome) {
  const DWORD amount = Orders(kAmount);
  HGLOBAL conditions = Conditions({{{amount, ">=100"}}});
  ExprList* keys = Keys({{amount, false}});
  driver_->refuseCounting = 1;
  const Found found = Run(conditions, keys);
  ASSERT_EQ(found.status, 0);
  EXPECT_EQ(driver_->countCalls, 1);
  EXPECT_EQ(found.kind, kScanStateSearch);
  EXPECT_EQ(found.counted, -1);
  EXPECT_EQ(found.records, Sqlite("o.amount >= 100", {{amount, false}}));
  EXPECT_EQ(driver_->liveQueries, 0);
  EXPRDELS(keys);
  FreeConditionSet(conditions);
}

// A key on the joined customer's name: the driver reads the customer itself, or, refusing the join
// (or the customer being another driver's), hands over the found records unsorted and the program sorts
// them with the customers read beside.
TEST_F(QueryModule, JoinsTheDriverRefusesAreDoneByTheProgram) {
  const DWORD city = Orders(kCity), shipped = Orders(kShipped), amount = Orders(kAmount);
  const DWORD name = MakeFieldId(kCustomer, kCustomerName);
  const std::vector<Key> sort = {{name, false}, {shipped, true}};
  struct JoinCase {
    const char* name;
    bool customerOnModule;
    bool refuse;
    bool driverJoins;
    int joinTrueCalls;
    Typed typed;
    const char* where;
  };
  // The last finds more records than one batch of the query holds.
  const std::vector<JoinCase> cases = {
      {"taken", true, false, true, 1, {city, "Rome"}, "o.city LIKE 'Rome%'"},
      {"refused", true, true, false, 1, {city, "Rome"}, "o.city LIKE 'Rome%'"},
      {"another driver's customer", false, false, false, 0, {city, "Rome"}, "o.city LIKE 'Rome%'"},
      {"refused, many batches", true, true, false, 1, {amount, ">=-125"}, "o.amount >= -125"},
      {"taken, many batches", true, false, true, 1, {amount, ">=-125"}, "o.amount >= -125"},
      {"a sort alone, taken, many batches", true, false, true, 1, {0, nullptr}, ""},
      {"a sort alone, refused, many batches", true, true, false, 1, {0, nullptr}, ""},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseModule(c.customerOnModule, kCustomer);
    HGLOBAL conditions = c.typed.text != nullptr ? Conditions({{c.typed}}) : nullptr;
    ExprList* keys = Keys(sort);
    *driver_ = QueryDriverState{};
    driver_->refuseJoins = c.refuse ? 1 : 0;
    const Found found = Run(conditions, keys);
    const std::vector<long> expected = Sqlite(c.where, sort);
    ASSERT_EQ(found.status, 0);
    EXPECT_EQ(driver_->joinTrueCalls, c.joinTrueCalls);
    EXPECT_EQ(found.records, expected);
    EXPECT_EQ(found.counted, static_cast<LONG>(expected.size()));
    EXPECT_EQ(found.kind, c.driverJoins ? kScanStateSearch : kScanStateFinished);
    EXPECT_EQ(driver_->lastKeyCount, c.driverJoins ? 2 : 0);
    EXPECT_EQ(driver_->lookupJoins, c.driverJoins ? 1 : 0);
    EXPECT_EQ(driver_->liveQueries, 0);
    const WORD perBatch = static_cast<WORD>(65535 / doc_->tables[kOrders - 1].openTable->memoryRecordLength);
    // The many-batch cases must really outgrow one batch.
    EXPECT_EQ(expected.size() > perBatch, std::string(c.name).find("many") != std::string::npos);
    EXPRDELS(keys);
    if (conditions) FreeConditionSet(conditions);
    EXPECT_EQ(TempFiles(), 0);
  }
}

TEST_F(QueryModule, AFormulaTheDriverCannotTakeDropsTheQuery) {
  const DWORD amount = Orders(kAmount);
  HGLOBAL conditions = Conditions({{{amount, ">0"}}});
  ExprList* keys = Keys({{amount, true}});
  driver_->addExprStatus = kEngineFileError;
  const Found found = Run(conditions, keys);
  EXPECT_EQ(found.status, kEngineFileError);
  EXPECT_EQ(driver_->createCalls, 1);
  EXPECT_EQ(driver_->deleteCalls, 1);
  EXPECT_EQ(driver_->liveQueries, 0);
  EXPECT_EQ(TempFiles(), 0);
  EXPRDELS(keys);
  FreeConditionSet(conditions);
}

// A busy driver asks "Someone locked this record ...": Retry adds the formula again, Cancel ends the find
// with the query dropped.
TEST_F(QueryModule, ABusyDriverIsAskedAgainWhileTheUserRetries) {
  const DWORD amount = Orders(kAmount);
  for (const bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "retry" : "cancel");
    HGLOBAL conditions = Conditions({{{amount, ">10"}}});
    ExprList* keys = Keys({{amount, true}});
    *driver_ = QueryDriverState{};
    driver_->busyAddExpr = 1;
    ResetShownMessages();
    ShowMessageAnswer(retry ? kAnswerRetry : kAnswerCancel);
    const Found found = Run(conditions, keys);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_RECORD_BUSY});
    EXPECT_EQ(driver_->addExprCalls, retry ? 2 : 1);
    if (retry) {
      ASSERT_EQ(found.status, 0);
      EXPECT_EQ(found.records, Sqlite("o.amount > 10", {{amount, true}}));
    } else {
      EXPECT_EQ(found.status, kCancelled);
    }
    EXPECT_EQ(driver_->liveQueries, 0);
    EXPRDELS(keys);
    FreeConditionSet(conditions);
  }
}

// A sort in the program that the user cancels leaves no query, no list and no file behind.
TEST_F(QueryModule, ACancelledSortOfTheQueryDropsIt) {
  UseModule(true, kCustomer);
  driver_->refuseJoins = 1;
  HGLOBAL conditions = Conditions({{{Orders(kAmount), ">0"}}});
  ExprList* keys = Keys({{MakeFieldId(kCustomer, kCustomerName), true}});
  EXPECT_EQ(Run(conditions, keys, 100).status, kCancelled);
  EXPECT_EQ(driver_->createCalls, 1);
  EXPECT_EQ(driver_->liveQueries, 0);
  EXPECT_EQ(TempFiles(), 0);
  EXPRDELS(keys);
  FreeConditionSet(conditions);
}

// The entries a find over joined tables builds its driver query with: a query of CUSTOMER combined
// into one of ORDERS keeps the orders whose customer the child query holds.
TEST_F(QueryModule, ACombinedChildQueryKeepsTheRecordsItMatches) {
  UseModule(true, kCustomer);
  OpenTableHead* orders = doc_->tables[kOrders - 1].openTable;
  OpenTableHead* customer = doc_->tables[kCustomer - 1].openTable;
  const DWORD name = MakeFieldId(kCustomer, kCustomerName);
  HGLOBAL conditions = Conditions({{{name, "=CLARK"}}});
  auto* bytes = static_cast<BYTE*>(GlobalLock(conditions));
  ExprList* formula =
      CompileGeneratedFormula(bytes, GetConditionEntry(bytes, 0, kCustomer), kCustomer, FALSE);
  GlobalUnlock(conditions);
  ASSERT_NE(formula, nullptr);
  ExprList* parentKeys = MakeFieldKeyList(doc_, Orders(kCustNo), kDocumentReferences);
  ExprList* childKeys = MakeFieldKeyList(doc_, MakeFieldId(kCustomer, 1), kDocumentReferences);
  ASSERT_NE(parentKeys, nullptr);
  ASSERT_NE(childKeys, nullptr);
  EXPECT_NE(CallExtJoinTrue(orders, customer), 0);
  WORD child = 0, parent = 0;
  ASSERT_EQ(CallExtCreate(customer, childKeys, &child, &DriverQueryFieldCallback), 0);
  ASSERT_EQ(CallExtAddExpr(customer, child, formula), 0);
  ASSERT_EQ(CallExtCreate(orders, nullptr, &parent, &DriverQueryFieldCallback), 0);
  EXPECT_EQ(driver_->liveQueries, 2);
  ASSERT_EQ(CallExtCombine(orders, parent, child), 0);
  ASSERT_EQ(CallExtAddJoin(orders, parent, parentKeys, child, childKeys), 0);
  DWORD count = 0;
  ASSERT_EQ(CallSearchCount(orders, parent, nullptr, kSearchQuery, &count), 0);
  const std::vector<long> expected = Sqlite("c.name = 'CLARK'", {});
  EXPECT_EQ(count, expected.size());
  // The records come in batches, each after the last one delivered, in record order.
  const WORD length = orders->memoryRecordLength;
  std::vector<BYTE> batch(std::size_t{length} * 50);
  std::vector<long> found;
  WORD n = 50;
  ASSERT_EQ(CallSearchIdx(orders, parent, nullptr, kSearchQuery, &n, batch.data()), 0);
  while (n != 0) {
    DWORD last = 0;
    for (WORD i = 0; i < n; ++i) {
      std::memcpy(&last, batch.data() + std::size_t{i} * length, sizeof last);
      found.push_back(static_cast<long>(last));
    }
    n = 50;
    ASSERT_EQ(CallSearchNextIdx(orders, parent, nullptr, nullptr, &last, kSearchQuery, &n, batch.data()), 0);
  }
  EXPECT_EQ(found, expected);
  // The parent's query takes its child with it.
  EXPECT_EQ(CallDeleteIndex(orders, parent), 0);
  EXPECT_EQ(driver_->liveQueries, 0);
  EXPRDELS(formula);
  EXPRDELS(parentKeys);
  EXPRDELS(childKeys);
  FreeConditionSet(conditions);
}

// Without the driver: a built-in table, and a condition that has no formula (its field vanished).
TEST_F(QueryModule, TheProgramScansWhenNoQueryCanBeMade) {
  const DWORD amount = Orders(kAmount);
  for (const bool inactive : {false, true}) {
    SCOPED_TRACE(inactive ? "inactive condition" : "built-in table");
    HGLOBAL conditions = Conditions({{{amount, ">50"}}});
    ExprList* keys = Keys({{amount, true}});
    if (inactive) {
      auto* bytes = static_cast<BYTE*>(GlobalLock(conditions));
      FindCondition* first = GetConditionEntry(bytes, 0, kOrders);
      ASSERT_NE(first, nullptr);
      FindStrategyArgs args{conditions, first,   kOrders, nullptr, nullptr, nullptr,
                            4,          nullptr, keys,    nullptr, 0};
      first->type = kConditionInactive;
      EXPECT_EQ(FindThroughDriverQuery(&args), kStrategyDeclined);
      GlobalUnlock(conditions);
    } else {
      UseModule(false);
      auto* bytes = static_cast<BYTE*>(GlobalLock(conditions));
      FindStrategyArgs args{conditions, GetConditionEntry(bytes, 0, kOrders),
                            kOrders,    nullptr,
                            nullptr,    nullptr,
                            4,          nullptr,
                            keys,       nullptr,
                            0};
      EXPECT_EQ(FindThroughDriverQuery(&args), kStrategyDeclined);
      GlobalUnlock(conditions);
      EXPECT_EQ(Run(conditions, keys).status, 0);
      UseModule(true);
    }
    EXPECT_EQ(driver_->createCalls, 0);
    EXPRDELS(keys);
    FreeConditionSet(conditions);
  }
}

// The built-in engine runs no queries: every query entry answers that it is missing, ExtJoinTrue no.
TEST_F(QueryModule, TheBuiltinEngineOffersNoQueryEntries) {
  OpenTableHead* builtin = doc_->tables[kCustomer - 1].openTable;
  WORD query = 7;
  DWORD count = 0;
  EXPECT_EQ(CallExtCreate(builtin, nullptr, &query, &DriverQueryFieldCallback), kEngineMissingEntry);
  EXPECT_EQ(CallExtAddExpr(builtin, 1, nullptr), kEngineMissingEntry);
  EXPECT_EQ(CallExtAddJoin(builtin, 1, nullptr, 2, nullptr), kEngineMissingEntry);
  EXPECT_EQ(CallExtCombine(builtin, 1, 2), kEngineMissingEntry);
  EXPECT_EQ(CallSearchCount(builtin, 1, nullptr, kSearchQuery, &count), kEngineMissingEntry);
  EXPECT_EQ(CallExtJoinTrue(builtin, builtin), 0);
  OpenTableHead* orders = doc_->tables[kOrders - 1].openTable;
  EXPECT_EQ(CallExtJoinTrue(orders, builtin), 0);  // tables of two drivers
  EXPECT_EQ(driver_->joinTrueCalls, 0);
}

TEST_F(QueryModule, TheFieldCallbackNamesTheOpenTableAndTheFieldIndex) {
  OpenTableHead* orders = doc_->tables[kOrders - 1].openTable;
  OpenTableHead* customer = doc_->tables[kCustomer - 1].openTable;
  struct FieldCase {
    WORD table, field;
    OpenTableHead* given;
    SHORT status;
    OpenTableHead* table_out;
    WORD index;
  };
  const std::vector<FieldCase> cases = {
      {kOrders, kCity, nullptr, 0, orders, kCity - 1},
      {kCustomer, kCustomerName, nullptr, 0, customer, kCustomerName - 1},
      {0, 3, orders, 0, orders, 3},  // a reference made local to the query's table
      {kOrders, 0, nullptr, -1, nullptr, 0},
      {kOrders, 99, nullptr, -1, nullptr, 0},
      {77, 1, nullptr, -1, nullptr, 0},
      {kCalcTableId, 1, nullptr, -1, nullptr, 0},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.table << "." << c.field);
    OpenTableHead* table = reinterpret_cast<OpenTableHead*>(1);
    WORD index = 55;
    EXPECT_EQ(DriverQueryFieldCallback(c.table, c.field, &table, &index, c.given), c.status);
    EXPECT_EQ(table, c.table_out);
    EXPECT_EQ(index, c.index);
  }
}

}  // namespace
