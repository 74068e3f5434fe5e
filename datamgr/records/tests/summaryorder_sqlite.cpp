// Sorts of a report on its summaries in every order, against SQLite's ORDER BY over the correlated
// aggregates of the same rows: the report groups ORDERS by customer and by city within it, showing the
// customer's total and the count of each city. Groups nest, so a level's key orders the groups within
// the level outside it wherever the key stands in the sort; a sort after a find orders the groups of
// the rows found by their values over those rows; a later sort of the rows shown orders the levels it
// names and leaves the other levels' groups in the order they had.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "datamgr/finds/findprogress.h"
#include "datamgr/finds/runplans.h"
#include "datamgr/finds/storedfinds.h"
#include "datamgr/finds/tests/findsort_fixture.h"
#include "datamgr/records/tests/summaries_fixture.h"
#include "utils/submem.h"

using namespace summarytest;

namespace {

struct OrderKey {
  DWORD field;
  bool ascending;
};
using Sort = std::vector<OrderKey>;

// Over the rows of a table expression r: the total of the row's customer, the count of its city within
// the customer.
std::string CustomerTotal(const std::string& rows) {
  return "(SELECT TOTAL(i.amount) FROM " + rows + " i WHERE i.custno IS o.custno)";
}
std::string CityCount(const std::string& rows) {
  return "(SELECT COUNT(i.amount) FROM " + rows + " i WHERE i.custno IS o.custno AND i.city IS o.city)";
}
const std::string kAll = "orders";

class SummaryOrderSorts : public SummariesAgainstSqlite {
 protected:
  void SetUp() override {
    SummariesAgainstSqlite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    bands_.fieldKeys = &CustomerCityKeys;
    AddFieldBand(Orders(kCustNo));
    AddFieldBand(Orders(kCity));
    AddBandObject(0, {amountSummary_[kSum]});
    AddBandObject(1, {amountSummary_[kCount]});
    total_ = amountSummary_[kSum];
    count_ = amountSummary_[kCount];
  }

  // The report set up afresh over all records, in its break fields' order.
  void Fresh() {
    ASSERT_EQ(ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr}), 0);
    PrepareViewRecordSet();
    ASSERT_NE(GetViewSummaries(), nullptr);
    EXPECT_EQ(FeedAll([](BYTE*) {}), RowCount());
  }

  // One request: a stored find (or none) and the keys, the first most significant.
  int Apply(SHORT find, const Sort& sort) {
    ExprList* keys = nullptr;
    if (!sort.empty()) {
      EXPECT_EQ(EXPRCREATES(&keys), 0);
    }
    for (const OrderKey& k : sort)
      EXPECT_EQ(AppendFieldKey(doc_, &keys, k.field, kDocumentReferences, k.ascending ? 1 : 0), 0);
    const int status = ApplyFindAndSort({find, keys, 0, nullptr});
    if (keys) EXPRDELS(keys);
    return status;
  }

  // A stored find of one condition typed into a field, held by the test as find mode would hold it.
  WORD StoredFindOf(DWORD field, const char* text) {
    const WORD n = NewStoredFind(doc_, FALSE);
    EXPECT_NE(n, 0);
    if (n == 0) return 0;
    findsorttest::StoreFindConditions(doc_, n, Conditions({{{field, text}}}), {field});
    AddStoredFindRef(n);
    return n;
  }

  // The report read again: every row shows its customer's total as SQLite's over the rows, in order.
  void ExpectRowTotals(const std::string& rows, const std::string& order) {
    // Every set the view is given keeps its rows' group marks.
    ASSERT_NE(GetRecordSetEntry(state_.recordSet, kOrders)->groupEntrySize, 0);
    ExpectNearRows(RowValues(total_),
                   SqliteRows("SELECT " + CustomerTotal(rows) + " FROM " + rows + " o ORDER BY " + order));
  }

  // From the report afresh, the sorts one after the other show the rows in SQLite's order over all
  // orders; each row reads its customer's total, and the set's sort applied afresh shows them again.
  void ExpectSortsOrder(const std::vector<Sort>& sorts, const std::string& order) {
    Fresh();
    if (HasFatalFailure()) return;
    for (const Sort& sort : sorts) ASSERT_EQ(Apply(kRequestNoFind, sort), 0);
    const std::vector<long> expected = SqliteOrder(kAll, order);
    EXPECT_EQ(Shown(), expected);
    ExpectRowTotals(kAll, order);
    ASSERT_NE(state_.recordSet->sortKeys, nullptr);
    auto* again = static_cast<ExprList*>(CopyGlobalBlock(state_.recordSet->sortKeys));
    ASSERT_NE(again, nullptr);
    Fresh();
    EXPECT_EQ(ApplyFindAndSort({kRequestNoFind, again, 0, nullptr}), 0);
    EXPRDELS(again);
    EXPECT_EQ(Shown(), expected) << "the set's sort applied afresh";
  }

  // Enough rows for every customer and city to have groups of several orders.
  int RowCount() const override { return 1000; }

  std::vector<long> SqliteOrder(const std::string& rows, const std::string& order) {
    return SqliteRecords("SELECT o.rec FROM " + rows + " o ORDER BY " + order);
  }

  DWORD total_ = 0;
  DWORD count_ = 0;
};

// A find and a sort on summaries, in one request or the sort after the find: the groups of the rows
// found come in the order of their values over those rows, and each row reads its group's value.
TEST_F(SummaryOrderSorts, ASummarySortAfterAFindOrdersTheFoundGroups) {
  struct Case {
    const char* name;
    DWORD field;
    const char* text;
    std::string where;
    bool together;  // the find and the sort in one request
    Sort sort;
    std::string order;  // over the rows found, f
  };
  const std::string f = "f";
  const Case cases[] = {
      {"one request, the totals",
       Orders(kAmount),
       ">0",
       "amount > 0",
       true,
       {{total_, false}},
       CustomerTotal(f) + " DESC, o.custno, o.city, o.rec"},
      {"the totals after the find",
       Orders(kAmount),
       ">0",
       "amount > 0",
       false,
       {{total_, false}},
       CustomerTotal(f) + " DESC, o.custno, o.city, o.rec"},
      {"the cities' counts after the find",
       Orders(kCity),
       "b",
       "city LIKE 'b%'",
       false,
       {{count_, true}},
       "o.custno, " + CityCount(f) + " ASC, o.city, o.rec"},
      {"both levels in one request",
       Orders(kAmount),
       "<0",
       "amount IS NULL OR amount < 0",
       true,
       {{total_, true}, {count_, false}},
       CustomerTotal(f) + " ASC, o.custno, " + CityCount(f) + " DESC, o.city, o.rec"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(
        sqlite3_exec(
            db_,
            ("DROP VIEW IF EXISTS f; CREATE TEMP VIEW f AS SELECT * FROM orders WHERE " + c.where).c_str(),
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    Fresh();
    if (HasFatalFailure()) return;
    const WORD n = StoredFindOf(c.field, c.text);
    ASSERT_NE(n, 0);
    if (c.together) {
      ASSERT_EQ(Apply(static_cast<SHORT>(n), c.sort), 0);
    } else {
      ASSERT_EQ(Apply(static_cast<SHORT>(n), {}), 0);
      ASSERT_EQ(Apply(kRequestNoFind, c.sort), 0);
    }
    EXPECT_EQ(Shown(), SqliteOrder(f, c.order));
    ExpectRowTotals(f, c.order);
  }
}

// Groups nest: a city's count (or the city itself) orders the cities within their customer, and a key
// on the records the rows within their city, wherever those keys stand before the customer's.
TEST_F(SummaryOrderSorts, AnInnerKeyGivenFirstOrdersWithinItsOuterGroup) {
  const std::string t = CustomerTotal(kAll), c = CityCount(kAll);
  const DWORD amount = Orders(kAmount);
  struct Case {
    Sort sort;
    std::string order;
  };
  const Case cases[] = {
      {{{count_, true}, {total_, false}}, t + " DESC, o.custno, " + c + " ASC, o.city, o.rec"},
      {{{count_, false}, {total_, true}}, t + " ASC, o.custno, " + c + " DESC, o.city, o.rec"},
      {{{amount, false}, {count_, true}, {total_, false}},
       t + " DESC, o.custno, " + c + " ASC, o.city, o.amount DESC, o.rec"},
      {{{amount, true}, {total_, true}}, t + " ASC, o.custno, o.city, o.amount ASC, o.rec"},
      {{{Orders(kCity), false}, {Orders(kCustNo), false}}, "o.custno DESC, o.city DESC, o.rec"},
      {{{Orders(kCity), false}, {amount, true}, {Orders(kCustNo), true}},
       "o.custno ASC, o.city DESC, o.amount ASC, o.rec"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.order);
    ExpectSortsOrder({k.sort}, k.order);
  }
}

// Sorts one after the other: each orders the levels it names (a summary field its own level, a break
// field its band's, any other key the records), the other levels keep their groups' order.
TEST_F(SummaryOrderSorts, ALaterSortKeepsTheOrderOfTheLevelsItDoesNotName) {
  const std::string t = CustomerTotal(kAll), c = CityCount(kAll);
  const DWORD amount = Orders(kAmount);
  struct Case {
    const char* name;
    std::vector<Sort> sorts;
    std::string order;
  };
  const Case cases[] = {
      {"the records after the totals",
       {{{total_, false}}, {{amount, true}}},
       t + " DESC, o.custno, o.city, o.amount ASC, o.rec"},
      {"the records after both levels",
       {{{total_, false}}, {{count_, true}}, {{amount, false}}},
       t + " DESC, o.custno, " + c + " ASC, o.city, o.amount DESC, o.rec"},
      {"the totals after the counts",
       {{{count_, false}}, {{total_, true}}},
       t + " ASC, o.custno, " + c + " DESC, o.city, o.rec"},
      {"the totals again, the other way",
       {{{total_, false}, {count_, true}}, {{total_, true}}},
       t + " ASC, o.custno, " + c + " ASC, o.city, o.rec"},
      {"a break field orders its level again",
       {{{total_, false}}, {{Orders(kCustNo), false}}},
       "o.custno DESC, o.city, o.rec"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ExpectSortsOrder(k.sorts, k.order);
  }
}

// A plain find or sort keeps the rows' group marks: with no set-up of the summaries and no walk of
// the report after it, each row reads its customer's total and its city's count over the rows shown,
// and the customers' first and last rows are marked where SQLite's ORDER BY puts them.
TEST_F(SummaryOrderSorts, SumfeedAPlainFindOrSortKeepsEachRowsGroupValues) {
  struct Case {
    const char* name;
    const char* where;  // the find's rows in SQLite, null for none
    DWORD field;
    const char* text;
    Sort sort;
    std::string order;
  };
  const DWORD amount = Orders(kAmount);
  const Case cases[] = {
      {"a find", "amount > 0", amount, ">0", {}, "o.custno, o.city, o.rec"},
      {"a sort of the records",
       nullptr,
       0,
       nullptr,
       {{amount, false}},
       "o.custno, o.city, o.amount DESC, o.rec"},
      {"a find and a sort in one request",
       "city LIKE 'b%'",
       Orders(kCity),
       "b",
       {{amount, true}},
       "o.custno, o.city, o.amount ASC, o.rec"},
      {"the customers the other way",
       nullptr,
       0,
       nullptr,
       {{Orders(kCustNo), false}},
       "o.custno DESC, o.city, o.rec"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string rows = c.where ? "f" : kAll;
    ASSERT_EQ(sqlite3_exec(db_,
                           ("DROP VIEW IF EXISTS f; CREATE TEMP VIEW f AS SELECT * FROM orders WHERE " +
                            std::string(c.where ? c.where : "1"))
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Fresh();
    if (HasFatalFailure()) return;
    const WORD find = c.where ? StoredFindOf(c.field, c.text) : 0;
    ASSERT_EQ(Apply(c.where ? static_cast<SHORT>(find) : kRequestNoFind, c.sort), 0);
    EXPECT_EQ(Shown(), SqliteOrder(rows, c.order));
    ASSERT_NE(GetViewSummaries(), nullptr);
    const SummaryGroup* customers = GroupOf(objects_[0].get());
    ASSERT_NE(customers, nullptr);
    std::vector<std::optional<double>> totals, counts, first, last;
    for (int more = StepMainRecord(record_.data(), kOrders, kStepFirst); more == 1;
         more = StepMainRecord(record_.data(), kOrders, kStepNext)) {
      for (auto [field, out] : {std::pair{total_, &totals}, std::pair{count_, &counts}}) {
        const BYTE* v = GetRowSummaryValue(field, record_.data());
        double d = 0;
        if (v && !(v[0] & kSlotBlank)) std::memcpy(&d, v + 1, sizeof d);
        out->push_back(v && !(v[0] & kSlotBlank) ? std::optional<double>(d) : std::nullopt);
      }
      const DWORD mark = ReadSummaryGroupMark(record_.data(), customers);
      first.emplace_back((mark & kGroupLeadingDue) ? 1 : 0);
      last.emplace_back((mark & kGroupTrailingDue) ? 1 : 0);
    }
    const std::string in = " FROM " + rows + " o WINDOW w AS (PARTITION BY o.custno ORDER BY " + c.order +
                           ") ORDER BY " + c.order;
    ExpectNearRows(totals,
                   SqliteRows("SELECT " + CustomerTotal(rows) + " FROM " + rows + " o ORDER BY " + c.order));
    ExpectNearRows(counts,
                   SqliteRows("SELECT " + CityCount(rows) + " FROM " + rows + " o ORDER BY " + c.order));
    ExpectNearRows(first, SqliteRows("SELECT ROW_NUMBER() OVER w = 1" + in));
    ExpectNearRows(last,
                   SqliteRows("SELECT ROW_NUMBER() OVER w = COUNT(*) OVER (PARTITION BY o.custno)" + in));
  }
}

// The live pools of the pool table.
int LivePools() {
  int live = 0;
  for (WORD n = 1; n <= GetSubmemPoolTableCount(); ++n) live += GetSubmemPoolEntry(n)->poolCount != 0 ? 1 : 0;
  return live;
}

// Rows of a summary-level walk, counted at each row the progress window is told about: how many kept
// their previous row in a numbered pool.
struct PooledRows {
  static inline int rows = 0;
  static inline int pooled = 0;
  static WORD Step() {
    ++rows;
    if (const BYTE* row = StepProducerRow(1); row && GetSubmemPool(row) != 0) ++pooled;
    return 0;
  }
};

// A summary-level walk keeps the row before in the producers' row pool, and the end of the sort
// destroys the pool, also when memory runs out on the way.
TEST_F(SummaryOrderSorts, TheRowProducersKeepTheirRowsInAPoolTheSortEnds) {
  const FindProgressHooks hooks{nullptr, nullptr, &PooledRows::Step, nullptr};
  SetFindProgressHooks(&hooks);
  for (long failAfter : {-1L, 0L, 200L, 2000L}) {
    SCOPED_TRACE(failAfter);
    Fresh();
    if (HasFatalFailure()) break;
    const int before = LivePools();
    PooledRows::rows = PooledRows::pooled = 0;
    ExprList* keys = nullptr;
    ASSERT_EQ(EXPRCREATES(&keys), 0);
    ASSERT_EQ(AppendFieldKey(doc_, &keys, total_, kDocumentReferences, 0), 0);
    {
      MemDebugFailureGuard guard;
      if (failAfter >= 0) MemDebugFailAfter(failAfter);
      ApplyFindAndSort({kRequestNoFind, keys, 0, nullptr});
    }
    EXPRDELS(keys);
    EXPECT_EQ(StepProducerRow(1), nullptr);
    if (failAfter < 0) {
      EXPECT_GE(PooledRows::rows, RowCount());
      EXPECT_GE(PooledRows::pooled, RowCount());
      EXPECT_EQ(LivePools(), before);
    }
  }
  SetFindProgressHooks(nullptr);
}

}  // namespace
