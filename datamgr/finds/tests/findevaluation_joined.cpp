// The find-condition test of a view's composite records over CUSTOMER (the view's main table) and
// its joined ORDERS: every request of a set, with the main table passed over (only the orders'
// conditions count) and without (every condition). Each customer-and-order record's answer is
// checked against SQLite's join over the same rows, and the customers some order lets through
// against SQLite's EXISTS.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/fields/formulas.h"
#include "datamgr/finds/findevaluation.h"
#include "datamgr/finds/tests/ordersfind_fixture.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/joinedslices.h"

using namespace orderstest;

namespace {

using Pairs = std::vector<std::pair<long, long>>;  // (customer record, order record)

class FindConditionTest : public OrdersAgainstSqlite {
 protected:
  int RowCount() const override { return 400; }
  void SetUp() override {
    OrdersAgainstSqlite::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // The view steps through CUSTOMER; ORDERS follows each customer.
    state_.mainTable = kCustomer;
    SetDocumentParts(&parts_);
    // Values are read for the test alone, not for rows a window shows.
    state_.directRead = 1;
  }

  struct Found {
    Pairs matches;                // RecordMatchesFindConditions
    Pairs skipping;               // TestFindConditions, the main table passed over
    Pairs everything;             // TestFindConditions over every table
    std::vector<long> customers;  // those with a matching order
  };
  Found Test(HGLOBAL set) {
    Found found;
    for (int more = StepMainRecord(record_.data(), kCustomer, kStepFirst); more == 1;
         more = StepMainRecord(record_.data(), kCustomer, kStepNext)) {
      const long customer = RecordNumber(kCustomer);
      bool any = false;
      int read = ReadJoinedSlice(record_.data(), kOrders);
      while (read == 1 && Status(kOrders) == kSlicePresent) {
        const std::pair<long, long> pair{customer, RecordNumber(kOrders)};
        if (RecordMatchesFindConditions(set, record_.data()) == 1) {
          found.matches.push_back(pair);
          any = true;
        }
        FormulaContext context{doc_, kAnyTable, kDocumentReferences, record_.data()};
        WORD answer = 2;
        EXPECT_EQ(TestFindConditions(set, &FetchFormulaFieldValue, ToExprContext(&context), &answer, TRUE),
                  0);
        if (answer == 1) found.skipping.push_back(pair);
        answer = 2;
        EXPECT_EQ(TestFindConditions(set, &FetchFormulaFieldValue, ToExprContext(&context), &answer, FALSE),
                  0);
        EXPECT_LE(answer, 1);
        if (answer == 1) found.everything.push_back(pair);
        read = FetchTableRecord(record_.data(), kOrders, 0);
      }
      if (any) found.customers.push_back(customer);
    }
    return found;
  }
  Pairs SqlitePairs(const std::string& where) {
    const std::string sql =
        "SELECT c.custno / 10, o.rec FROM customer c JOIN orders o ON o.custno = c.custno WHERE " + where +
        " ORDER BY 1, 2";
    sqlite3_stmt* select = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &select, nullptr), SQLITE_OK) << sql;
    Pairs out;
    while (select && sqlite3_step(select) == SQLITE_ROW)
      out.emplace_back(static_cast<long>(sqlite3_column_int64(select, 0)),
                       static_cast<long>(sqlite3_column_int64(select, 1)));
    sqlite3_finalize(select);
    return out;
  }
};

TEST_F(FindConditionTest, JoinedConditionsAgreeWithSqlite) {
  const DWORD amount = Orders(kAmount), city = Orders(kCity), paid = Orders(kPaid);
  const DWORD name = MakeFieldId(kCustomer, kCustomerName);
  struct Case {
    const char* what;
    std::vector<Request> find;
    std::string joined;  // the conditions on ORDERS, the table joined to the view's main table
    std::string all;     // every condition
  };
  const std::vector<Case> cases = {
      {"a joined field", {{{amount, ">100"}}}, "o.amount > 100", "o.amount > 100"},
      {"two fields of the joined table",
       {{{amount, "10...200"}, {city, "b"}}},
       "o.amount BETWEEN 10 AND 200 AND o.city LIKE 'b%'",
       "o.amount BETWEEN 10 AND 200 AND o.city LIKE 'b%'"},
      {"two requests",
       {{{city, "=Paris"}}, {{paid, "yes"}}},
       "o.city = 'Paris' OR o.paid = 1",
       "o.city = 'Paris' OR o.paid = 1"},
      {"a main-table condition never rejects when passed over",
       {{{name, "=CLARK"}, {amount, ">100"}}},
       "o.amount > 100",
       "c.name = 'CLARK' AND o.amount > 100"},
      {"a first request with no chain on the joined table holds",
       {{{name, "=ADAMS"}}, {{city, "=Rome"}}},
       "1",
       "c.name = 'ADAMS' OR o.city = 'Rome'"},
      {"main-table conditions only", {{{name, "=BAKER"}}}, "1", "c.name = 'BAKER'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HGLOBAL set = Conditions(c.find);
    ASSERT_NE(set, nullptr);
    const Found found = Test(set);
    const Pairs joined = SqlitePairs(c.joined);
    EXPECT_FALSE(joined.empty());
    EXPECT_EQ(found.matches, joined);
    EXPECT_EQ(found.skipping, joined);
    EXPECT_EQ(found.everything, SqlitePairs(c.all));
    std::vector<long> exists;
    for (long customer :
         SqliteRecords("SELECT c.custno / 10 FROM customer c WHERE EXISTS (SELECT 1 FROM orders o "
                       "WHERE o.custno = c.custno AND (" +
                       c.joined + ")) ORDER BY 1"))
      exists.push_back(customer);
    EXPECT_EQ(found.customers, exists);
    FreeConditionSet(set);
  }
}

TEST_F(FindConditionTest, ASetWithoutRequestsAnswersNo) {
  HGLOBAL set = NewConditionSet(0, static_cast<WORD>(doc_->tableCount + 2));
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(StepMainRecord(record_.data(), kCustomer, kStepFirst), 1);
  ASSERT_EQ(ReadJoinedSlice(record_.data(), kOrders), 1);
  FormulaContext context{doc_, kAnyTable, kDocumentReferences, record_.data()};
  WORD answer = 2;
  EXPECT_EQ(TestFindConditions(set, &FetchFormulaFieldValue, ToExprContext(&context), &answer, FALSE), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(RecordMatchesFindConditions(set, record_.data()), 0);
  FreeConditionSet(set);
}

}  // namespace
