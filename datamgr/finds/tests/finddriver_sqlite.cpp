// The find driver against SQLite over the same rows: ORDERS, 3,000 records that python3-dbf writes with
// about one value in eight blank, joined to CUSTOMER, is the view's main table. For a table of finds
// (one or several requests, conditions on one or two fields, blanks, dates, ranges, a field of
// CUSTOMER and a calculated field over it) and sorts on one to three keys either way (a field of
// CUSTOMER and the calculated field among them, judged by the host procedures), the driver's record list read
// first to last equals SQLite's SELECT ... WHERE
// ... ORDER BY keys, record number, under the rule that blanks sort first ascending and last
// descending, as SQLite orders NULLs. A sort without a find takes every record. A producer that
// answers Cancel ends the find with -999, nothing found kept and no temporary file left. The driver
// tries its strategies in order and keeps a cancelled one cancelled.
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/findstrategies.h"
#include "datamgr/finds/tests/ordersfind_fixture.h"

using namespace orderstest;

namespace {

constexpr SHORT kCancel = -999;

struct Case {
  const char* name;
  std::vector<Request> find;  // empty: a sort only
  std::vector<Key> keys;
  std::string where;  // over orders o left join customer c
};

class DriverAgainstSqlite : public OrdersAgainstSqlite {
 protected:
  // The item of a found record: its record number, from ORDNO (1000 + record number). Cancels once
  // cancelAfter items were made.
  struct Items {
    WORD ordNoSlot;
    size_t made = 0;
    size_t cancelAfter = SIZE_MAX;
    BYTE item[4] = {};
  };
  static SHORT MakeItem(const BYTE* record, BYTE** item, void* context) {
    auto* items = static_cast<Items*>(context);
    if (items->made == items->cancelAfter) return kCancel;
    double ordNo = 0;
    std::memcpy(&ordNo, record + items->ordNoSlot + 1, sizeof ordNo);
    const DWORD number = static_cast<DWORD>(ordNo) - 1000;
    std::memcpy(items->item, &number, sizeof number);
    *item = items->item;
    ++items->made;
    return 0;
  }
  Items NewItems() {
    return Items{static_cast<WORD>(GetFieldDescriptor(doc_, Orders(kOrdNo))->valueOffset - 1)};
  }

  // The driver over the items' producer, its slots empty first.
  static SHORT Run(HGLOBAL conditions, const ExprList* keys, Items* items, FindScanState** state,
                   HGLOBAL* list) {
    *state = nullptr;
    *list = nullptr;
    return RunFindDriver(conditions, state, &DriverAgainstSqlite::MakeItem, items, 4, list, keys);
  }

  // An index read delivers its records as they are asked for: all of them, then the scan is done.
  static SHORT ReadToEnd(FindScanState* state, Items* items) {
    while (state->kind != kScanStateFinished) {
      const SHORT scanned =
          ScanRecordsForFind(state, &DriverAgainstSqlite::MakeItem, items, nullptr, nullptr);
      if (scanned != kScanMore) return scanned == kScanDone ? SHORT{0} : scanned;
    }
    return 0;
  }

  static std::vector<long> Read(HGLOBAL list) { return ListedRecords(list); }
};

TEST_F(DriverAgainstSqlite, FoundAndSortedAsSqliteSelects) {
  const DWORD amount = Orders(kAmount), city = Orders(kCity), shipped = Orders(kShipped),
              paid = Orders(kPaid);
  const DWORD name = MakeFieldId(kCustomer, kCustomerName);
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
      {"blank dates, blanks in the keys",
       {{{shipped, "="}}},
       {{city, true}, {amount, false}},
       "o.shipped IS NULL"},
      {"a date range with and, three keys",
       {{{shipped, ">=1/1/2005 & <1/1/2006"}}},
       {{paid, false}, {city, true}, {amount, false}},
       "o.shipped >= " + std::to_string(TODATE(2005, 1, 1)) + " AND o.shipped < " +
           std::to_string(TODATE(2006, 1, 1))},
      {"less takes the blanks, or in a field",
       {{{amount, "<-100, >120"}}},
       {{amount, true}},
       "o.amount IS NULL OR o.amount < -100 OR o.amount > 120"},
      {"a key of the joined customer",
       {{{city, "Rome"}}},
       {{name, false}, {shipped, true}},
       "o.city LIKE 'Rome%'"},
      {"a condition on the joined customer", {{{name, "=CLARK"}}}, {{amount, false}}, "c.name = 'CLARK'"},
      {"a calculated field of the joined customer",
       {{{MakeFieldId(kCalcTableId, 1), "=BAKER"}, {amount, ">0"}}},
       {{city, true}},
       "c.name = 'BAKER' AND o.amount > 0"},
      {"nothing found", {{{amount, ">100000"}}}, {{amount, true}}, "o.amount > 100000"},
      {"sort only, two keys", {}, {{city, true}, {amount, false}}, ""},
      {"sort only, a key of the joined customer", {}, {{name, true}, {paid, false}}, ""},
      {"sort only, the calculated field", {}, {{MakeFieldId(kCalcTableId, 1), true}}, ""},
      {"sort only, the calculated field descending, then a field",
       {},
       {{MakeFieldId(kCalcTableId, 1), false}, {amount, true}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HGLOBAL conditions = Conditions(c.find);
    ExprList* keys = Keys(c.keys);
    Items items = NewItems();
    FindScanState* state;
    HGLOBAL list;
    ASSERT_EQ(Run(conditions, keys, &items, &state, &list), 0);
    ASSERT_NE(state, nullptr);
    ASSERT_NE(list, nullptr);
    const std::vector<long> expected = Sqlite(c.where, c.keys);
    ASSERT_EQ(ReadToEnd(state, &items), 0);
    const std::vector<long> found = Read(list);
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(state->kind, kScanStateFinished);
    EXPECT_EQ(state->delivered, static_cast<LONG>(expected.size()));
    EXPECT_EQ(state->resultList, list);
    FreeScanState(state);
    CloseEngineWorkFile(list, 1);
    if (keys) EXPRDELS(keys);
    if (conditions) FreeConditionSet(conditions);
    EXPECT_EQ(TempFiles(), 0);
  }
}

TEST_F(DriverAgainstSqlite, CancelEndsTheFindWithNothingKept) {
  const DWORD amount = Orders(kAmount), city = Orders(kCity);
  struct CancelCase {
    std::vector<Request> find;
    std::vector<Key> keys;
    size_t cancelAfter;
  };
  // At the first record and in the middle; a find with and without sort, and a sort alone.
  const std::vector<CancelCase> cases = {
      {{{{amount, ">0"}}}, {{city, true}}, 0},
      {{{{amount, ">0"}}}, {{city, true}}, 700},
      {{{{amount, ">0"}}}, {}, 700},
      {{}, {{amount, false}}, 1500},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.cancelAfter);
    HGLOBAL conditions = Conditions(c.find);
    ExprList* keys = Keys(c.keys);
    Items items = NewItems();
    items.cancelAfter = c.cancelAfter;
    FindScanState* state = nullptr;
    HGLOBAL list = nullptr;
    SHORT status = RunFindDriver(conditions, &state, &DriverAgainstSqlite::MakeItem, &items, 4, &list, keys);
    if (status == 0 && state) {
      // An index read meets the cancel while its records are read; the cancelled scan is freed, and
      // its holder drops the state and the list.
      status = ReadToEnd(state, &items);
      EXPECT_EQ(state->kind, kScanStateFinished);
      FreeScanState(state);
      state = nullptr;
      if (list) CloseEngineWorkFile(list, 1);
      list = nullptr;
    }
    EXPECT_EQ(status, kCancel);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(items.made, c.cancelAfter);
    EXPECT_EQ(TempFiles(), 0);
    if (keys) EXPRDELS(keys);
    if (conditions) FreeConditionSet(conditions);
  }
}

TEST_F(DriverAgainstSqlite, NoFindAndNoSortDoesNothing) {
  Items items = NewItems();
  FindScanState* state;
  HGLOBAL list;
  EXPECT_EQ(Run(nullptr, nullptr, &items, &state, &list), 0);
  EXPECT_EQ(state, nullptr);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(items.made, 0u);
}

// Strategies of the test's own: each answers what the case says and counts its calls.
struct Strategies {
  static inline SHORT answers[3];
  static inline int calls[3];
  static SHORT Query(const FindStrategyArgs*) { return ++calls[0], answers[0]; }
  static SHORT Indexes(const FindStrategyArgs*, BOOL, void**, BOOL) { return ++calls[1], answers[1]; }
  static SHORT Sequential(const FindStrategyArgs*, void*, void**, BOOL) { return ++calls[2], answers[2]; }
};

TEST_F(DriverAgainstSqlite, StrategiesAreTriedInOrderUntilOneDoesTheFind) {
  const DWORD amount = Orders(kAmount);
  struct OrderCase {
    bool find;  // else a sort alone
    SHORT query, indexes, sequential;
    SHORT result;
    std::vector<int> calls;
    bool pass;  // the record pass or the whole-table sort ran
  };
  const std::vector<OrderCase> cases = {
      {true, -1, -1, -1, 0, {1, 1, 1}, true},
      {true, 0, -1, -1, 0, {1, 0, 0}, false},
      // A cancelled query stays cancelled, and so does a cancelled sequential pass.
      {true, kCancel, -1, -1, kCancel, {1, 0, 0}, false},
      {true, -1, -1046, -1, -1046, {1, 1, 0}, false},
      {true, -1, kCancel, -1, kCancel, {1, 1, 0}, false},
      {true, -1, 0, -1, 0, {1, 1, 0}, false},
      {true, -1, -1, 0, 0, {1, 1, 1}, false},
      {true, -1, -1, kCancel, kCancel, {1, 1, 1}, false},
      {true, -1017, -1, -1, -1017, {1, 0, 0}, false},
      {true, -1, -1, -1017, -1017, {1, 1, 1}, false},
      {false, -1, -1, -1, 0, {1, 0, 0}, true},
      {false, 0, -1, -1, 0, {1, 0, 0}, false},
      {false, kCancel, -1, -1, kCancel, {1, 0, 0}, false},
      // Any failure of the query falls back to the sort.
      {false, -1017, -1, -1, 0, {1, 0, 0}, true},
  };
  const FindStrategyProcs procs{&Strategies::Query, &Strategies::Indexes, &Strategies::Sequential};
  SetFindStrategies(&procs);
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.find) + " " + std::to_string(c.query) + " " + std::to_string(c.indexes) +
                 " " + std::to_string(c.sequential));
    Strategies::answers[0] = c.query;
    Strategies::answers[1] = c.indexes;
    Strategies::answers[2] = c.sequential;
    for (int& n : Strategies::calls) n = 0;
    HGLOBAL conditions = c.find ? Conditions({{{amount, ">100"}}}) : nullptr;
    ExprList* keys = Keys({{amount, true}});
    Items items = NewItems();
    FindScanState* state;
    HGLOBAL list;
    EXPECT_EQ(Run(conditions, keys, &items, &state, &list), c.result);
    if (state && (state->kind == kScanStateSearch || state->kind == kScanStateSortedIndex)) {
      EXPECT_EQ(ReadToEnd(state, &items), 0);
    }
    EXPECT_EQ(std::vector<int>(std::begin(Strategies::calls), std::end(Strategies::calls)), c.calls);
    EXPECT_EQ(list != nullptr, c.pass);
    EXPECT_EQ(items.made != 0, c.pass);
    FreeScanState(state);
    if (list) CloseEngineWorkFile(list, 1);
    EXPRDELS(keys);
    if (conditions) FreeConditionSet(conditions);
  }
}

}  // namespace
