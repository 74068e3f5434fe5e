// The find driver against SQLite over the same rows: ORDERS, 3,000 records that python3-dbf writes with
// about one value in eight blank, joined to CUSTOMER, is the view's main table. For a table of finds
// (one or several requests, conditions on one or two fields, blanks, dates, ranges, a field of
// CUSTOMER and a calculated field over it) and sorts on one to three keys either way (a field of
// CUSTOMER among them), the driver's record list read first to last equals SQLite's SELECT ... WHERE
// ... ORDER BY keys, record number, under the rule that blanks sort first ascending and last
// descending, as SQLite orders NULLs. A sort without a find takes every record. A producer that
// answers Cancel ends the find with -999, nothing found kept and no temporary file left. The driver
// tries its strategies in order and keeps a cancelled one cancelled.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/records/finddriver.h"
#include "datamgr/records/findparser.h"
#include "datamgr/records/findstrategies.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/tests/joinedslices_fixture.h"
#include "kernel/profile.h"
#include "testing/outsidetools.h"
#include "utils/intl.h"

using namespace slicetest;

namespace {

// Runs the find driver and SQLite over the same generated rows and compares the record numbers
// they return. MakeOrders fills orders_, which must happen before MakeTables writes the rows to
// the ORDERS file; MakeSqlite then puts them into a database in memory. A case goes through
// Conditions and Keys into Run, where MakeItem turns a found record into its number. Read takes
// the numbers back out of the driver's list for the comparison with Sqlite. The last test replaces
// the strategies and checks just the order in which they are called.
constexpr int kRows = 3000;
// MakeItem answers this to cancel, and the driver must hand it back unchanged.
constexpr SHORT kCancel = -999;

// ORDERS' fields.
enum : WORD { kOrdNo = 1, kCustNo = 2, kAmount = 3, kShipped = 4, kCity = 5, kPaid = 6 };
// CUSTOMER's name.
constexpr WORD kCustomerName = 2;

const char* const kCities[] = {"Berlin", "Bonn", "Paris", "Rome", "Madrid", "Oslo", "Brno", "Lyon"};

// A field without a value is a blank: an empty column in the text file for Python, NULL in SQLite.
struct OrderRow {
  std::optional<int> customer;
  std::optional<double> amount;
  std::optional<LONG> shipped;  // a day number
  std::optional<std::string> city;
  std::optional<bool> paid;
};

std::vector<OrderRow> MakeOrders() {
  // The fixed seed gives the same rows on each run, so a failing case can be repeated.
  std::mt19937 g(2027);
  auto blank = [&g] { return g() % 8 == 0; };
  std::vector<OrderRow> rows(kRows);
  for (OrderRow& o : rows) {
    // Customer 40 has no record in CUSTOMER: its name is blank.
    if (!blank()) o.customer = 10 * static_cast<int>(1 + g() % 4);
    // Eighths from -1000 / 8 = -125 to 3000 / 8 = 375. They are exact both in binary and with
    // three decimals, so the two sides hold equal values.
    if (!blank()) o.amount = static_cast<double>(static_cast<int>(g() % 4001) - 1000) / 8;
    // The 1500 days from the start of 2003 reach into February 2007, so the range test on 2005 has
    // dates on both sides.
    if (!blank()) o.shipped = TODATE(2003, 1, 1) + static_cast<LONG>(g() % 1500);
    if (!blank()) o.city = kCities[g() % std::size(kCities)];
    if (!blank()) o.paid = g() % 2 == 0;
  }
  return rows;
}

// One condition text typed into a field of a request.
struct Typed {
  DWORD field;
  const char* text;
};
using Request = std::vector<Typed>;

struct Key {
  DWORD field;
  bool ascending;
};

// The same find stated twice, as typed texts and as an SQL condition. Whoever changes one must
// change the other.
struct Case {
  const char* name;
  std::vector<Request> find;  // empty: a sort only
  std::vector<Key> keys;
  std::string where;  // over orders o left join customer c
};

DWORD Orders(WORD field) {
  return MakeFieldId(kOrders, field);
}

// The view's main table, as the view windows would answer it.
class OrdersParts : public BasicDocumentParts {
 public:
  WORD CurrentMainTable() override { return kOrders; }
};

class DriverAgainstSqlite : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
    // Temporary files go into the test's own folder, where TempFiles can count what the driver
    // leaves behind.
    setenv("TMPDIR", root_.c_str(), 1);
    ASSERT_NE(settings_ = formulatest::StartFormulaLibrary(), nullptr);
    SetIntlExprSettings(settings_);
    // The finds are typed with commas between alternatives and dates such as 1/1/2005, so these
    // settings are fixed. They are written before LoadIntlSettings, which takes them up.
    WriteProfileString("intl", "sList", ",");
    WriteProfileString("intl", "sDecimal", ".");
    WriteProfileString("intl", "sThousand", ",");
    WriteProfileString("intl", "sShortDate", "M/d/yyyy");
    WriteProfileString("intl", "iCountry", "1");
    LoadIntlSettings();
    InstallRecordSetServices();
    orders_ = MakeOrders();
    Open();
    // A failed ASSERT inside Open returns from Open alone, so SetUp has to stop by itself before
    // it touches the document.
    if (HasFatalFailure()) return;
    // A calculated field over the joined customer: its name.
    auto* calc = static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor)));
    ASSERT_NE(calc, nullptr);
    std::memset(calc, 0, sizeof *calc);
    calc->type = EXPR_TEXT;
    calc->length = 8;
    // One byte more than the eight characters of the text.
    calc->valueSize = 9;
    calc->fieldId = MakeFieldId(kCalcTableId, 1);
    std::strcpy(calc->name, "BUYER");
    // The former field block is freed before the new one takes its place; the record layout is
    // then worked out again for this one field.
    if (doc_->calcTable->fields) FreeGlobalBlock(doc_->calcTable->fields);
    doc_->calcTable->fields = calc;
    doc_->calcTable->fieldCount = 1;
    ASSERT_TRUE(LayoutTableRecord(doc_->calcTable));
    ASSERT_EQ(CompileFormula("CUSTOMER.NAME", doc_, 0, kDocumentReferences, &calc->formula), 0);
    // The view's main table is ORDERS.
    state_.mainTable = kOrders;
    SetDocumentParts(&ordersParts_);
    MakeSqlite();
  }
  void TearDown() override {
    // One test installs strategies that live on its stack, so they are taken out before the next
    // test runs.
    SetFindStrategies(nullptr);
    if (db_) sqlite3_close(db_);
    unsetenv("TMPDIR");
    JoinedTables::TearDown();
  }

  void MakeTables() override {
    JoinedTables::MakeTables();
    std::ofstream rows(root_ / "orders.txt");
    // Writes a column and a tab, leaving the column empty for a blank; the script turns an empty
    // column into None.
    auto put = [&rows](bool has, const std::string& text) { rows << (has ? text : "") << '\t'; };
    for (size_t i = 0; i < orders_.size(); ++i) {
      const OrderRow& o = orders_[i];
      WORD y = 0, m = 0, d = 0;
      if (o.shipped) CONVDATE(*o.shipped, &y, &m, &d);
      char amount[32] = "";
      if (o.amount) std::snprintf(amount, sizeof amount, "%.3f", *o.amount);
      // The first record gets ORDNO 1001, so ORDNO less 1000 is the record number. MakeItem relies
      // on this.
      rows << 1001 + i << '\t';
      put(o.customer.has_value(), o.customer ? std::to_string(*o.customer) : "");
      put(o.amount.has_value(), amount);
      // For a blank date the text is 0-0-0, but put leaves it out.
      put(o.shipped.has_value(), std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d));
      put(o.city.has_value(), o.city.value_or(""));
      put(o.paid.has_value(), o.paid.value_or(false) ? "1" : "0");
      rows << '\n';
    }
    // Closed here so that the rows are in the file before Python reads it.
    rows.close();
    const std::string path = PathOf(kOrders);
    // The table the base class made is replaced by one with this test's six fields.
    std::filesystem::remove(path);
    const std::string script =
        "/usr/bin/python3 -c \"import dbf,sys,datetime\n"
        "t=dbf.Table(sys.argv[1], 'ORDNO N(5,0); CUSTNO N(4,0); AMOUNT N(9,3); SHIPPED D; CITY C(10); PAID "
        "L',"
        " dbf_type='db3'); t.open(dbf.READ_WRITE)\n"
        "for line in open(sys.argv[2]):\n"
        "  f=line.rstrip('\\n').split('\\t')\n"
        "  v=lambda s,c: c(s) if s else None\n"
        "  day=lambda s: datetime.date(*map(int, s.split('-')))\n"
        "  t.append((int(f[0]), v(f[1],int), v(f[2],float), v(f[3],day), v(f[4],str), v(f[5],lambda s: "
        "s=='1')))\n"
        "t.close()\" " +
        path + " " + (root_ / "orders.txt").string();
    ASSERT_EQ(std::system(script.c_str()), 0);
  }

  void MakeSqlite() {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    // Customer 40 is left out here as well, so the left join gives NULL for the name where the
    // driver finds no record.
    ASSERT_EQ(sqlite3_exec(db_,
                           "CREATE TABLE orders(rec INTEGER, custno INTEGER, amount REAL, shipped INTEGER, "
                           "city TEXT, paid INTEGER);"
                           "CREATE TABLE customer(custno INTEGER, name TEXT);"
                           "INSERT INTO customer VALUES(10, 'ADAMS'), (20, 'BAKER'), (30, 'CLARK');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO orders VALUES(?, ?, ?, ?, ?, ?)", -1, &insert, nullptr),
              SQLITE_OK);
    // One transaction around the rows; otherwise SQLite would commit each insert by itself.
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    for (size_t i = 0; i < orders_.size(); ++i) {
      const OrderRow& o = orders_[i];
      // rec is the position counted from 1, the same as the record number in the ORDERS file.
      sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i + 1));
      o.customer ? sqlite3_bind_int64(insert, 2, *o.customer) : sqlite3_bind_null(insert, 2);
      o.amount ? sqlite3_bind_double(insert, 3, *o.amount) : sqlite3_bind_null(insert, 3);
      o.shipped ? sqlite3_bind_int64(insert, 4, *o.shipped) : sqlite3_bind_null(insert, 4);
      o.city ? sqlite3_bind_text(insert, 5, o.city->c_str(), -1, SQLITE_TRANSIENT)
             : sqlite3_bind_null(insert, 5);
      o.paid ? sqlite3_bind_int64(insert, 6, *o.paid ? 1 : 0) : sqlite3_bind_null(insert, 6);
      ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
      sqlite3_reset(insert);
    }
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
  }

  // The name is the one CUSTOMER field the cases sort on. ORDNO maps to rec, as the two rise
  // together.
  static std::string Column(DWORD field) {
    if (FieldTable(field) == kCustomer) return "c.name";
    static const char* const names[] = {"", "o.rec", "o.custno", "o.amount", "o.shipped", "o.city", "o.paid"};
    return names[FieldNumber(field)];
  }

  std::vector<long> Sqlite(const Case& c) {
    std::string sql = "SELECT o.rec FROM orders o LEFT JOIN customer c ON c.custno = o.custno";
    if (!c.where.empty()) sql += " WHERE " + c.where;
    sql += " ORDER BY ";
    for (const Key& k : c.keys) sql += Column(k.field) + (k.ascending ? " ASC, " : " DESC, ");
    // The record number breaks ties, so the expected order is fully determined and the driver must
    // leave records with equal keys in file order.
    sql += "o.rec";
    sqlite3_stmt* select = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &select, nullptr), SQLITE_OK) << sql;
    std::vector<long> out;
    while (select && sqlite3_step(select) == SQLITE_ROW)
      out.push_back(static_cast<long>(sqlite3_column_int64(select, 0)));
    sqlite3_finalize(select);
    return out;
  }

  // The condition set of the requests as find mode builds it: the fields of a request linked one
  // after the other, the block's last condition ending the table's conditions.
  HGLOBAL Conditions(const std::vector<Request>& find) {
    // No set at all stands for a sort without a find.
    if (find.empty()) return nullptr;
    HGLOBAL set = NewConditionSet(static_cast<WORD>(find.size()), static_cast<WORD>(doc_->tableCount + 2));
    EXPECT_NE(set, nullptr);
    // Index of the newest condition. One typed text can become several conditions, as "<-100,
    // >120" does, so links are set on this one and not counted by field.
    int last = -1;
    for (WORD r = 0; r < find.size(); ++r) {
      for (size_t g = 0; g < find[r].size(); ++g) {
        // The link goes on the last condition of the field before, and just within a request;
        // where a new request starts, that condition keeps the link it has.
        if (last >= 0 && g > 0) Link(set, static_cast<WORD>(last), kLinkNextField);
        WORD first = 0;
        EXPECT_EQ(ParseFindText(&set, find[r][g].text, find[r][g].field, r, &first), 0) << find[r][g].text;
        // Locked again after each parse, because ParseFindText takes the address of the handle and
        // can change it.
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(set));
        last = ConditionCount(bytes) - 1;
        GlobalUnlock(set);
      }
    }
    // Needs at least one typed text in the requests, or last would still be -1.
    Link(set, static_cast<WORD>(last), kLinkEndOfTable);
    return set;
  }
  static void Link(HGLOBAL set, WORD index, WORD link) {
    auto* bytes = static_cast<BYTE*>(GlobalLock(set));
    ConditionAt(bytes, index)->link = link;
    GlobalUnlock(set);
  }

  ExprList* Keys(const std::vector<Key>& keys) {
    // Without keys there is no list, and the tests check for null before they delete it.
    if (keys.empty()) return nullptr;
    ExprList* list = nullptr;
    EXPECT_EQ(EXPRCREATES(&list), 0);
    for (const Key& k : keys)
      EXPECT_EQ(AppendFieldKey(doc_, &list, k.field, kDocumentReferences, k.ascending ? 1 : 0), 0);
    return list;
  }

  // The item of a found record: its record number, from ORDNO (1000 + record number). Cancels once
  // cancelAfter items were made.
  struct Items {
    WORD ordNoSlot;
    size_t made = 0;
    // The largest size there is, so a find runs to its end unless a test sets a smaller number.
    size_t cancelAfter = SIZE_MAX;
    BYTE item[4] = {};
  };
  static SHORT MakeItem(const BYTE* record, BYTE** item, void* context) {
    auto* items = static_cast<Items*>(context);
    // Compared before the item is made: with cancelAfter at 700, 700 items are delivered and the
    // next call cancels, leaving made at 700.
    if (items->made == items->cancelAfter) return kCancel;
    double ordNo = 0;
    std::memcpy(&ordNo, record + items->ordNoSlot + 1, sizeof ordNo);
    const DWORD number = static_cast<DWORD>(ordNo) - 1000;
    // The item lies in Items and is overwritten by the next record, so the driver has to take its
    // bytes before it asks again.
    std::memcpy(items->item, &number, sizeof number);
    *item = items->item;
    ++items->made;
    return 0;
  }
  Items NewItems() {
    // The record handed to MakeItem starts one byte later than the slice valueOffset counts from,
    // hence the 1 taken off. MakeItem adds 1 again to step over the field's flag byte.
    return Items{static_cast<WORD>(GetFieldDescriptor(doc_, Orders(kOrdNo))->valueOffset - 1)};
  }

  // The driver over the items' producer, its slots empty first.
  static SHORT Run(HGLOBAL conditions, const ExprList* keys, Items* items, FindScanState** state,
                   HGLOBAL* list) {
    *state = nullptr;
    *list = nullptr;
    // The 4 is the size of Items::item, the record number that MakeItem delivers.
    return RunFindDriver(conditions, state, &DriverAgainstSqlite::MakeItem, items, 4, list, keys);
  }

  static std::vector<long> Read(HGLOBAL list) {
    std::vector<long> out;
    BYTE item[4];
    // Items count from 1, and the first status other than 0 is taken as the end of the list. A
    // list that breaks off early shows in the comparison of sizes.
    for (DWORD n = 1; ReadRecordListItem(list, n, item) == 0; ++n) {
      DWORD number = 0;
      std::memcpy(&number, item, sizeof number);
      out.push_back(static_cast<long>(number));
    }
    return out;
  }

  // The folder is the one TMPDIR names, so a work file left by the driver would be found here.
  int TempFiles() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(root_))
      n += e.path().filename().string().find("VLQ") != std::string::npos ? 1 : 0;
    return n;
  }

  std::vector<OrderRow> orders_;
  OrdersParts ordersParts_;
  sqlite3* db_ = nullptr;
  ExprSettings* settings_ = nullptr;
};

TEST_F(DriverAgainstSqlite, FoundAndSortedAsSqliteSelects) {
  const DWORD amount = Orders(kAmount), city = Orders(kCity), shipped = Orders(kShipped),
              paid = Orders(kPaid);
  const DWORD name = MakeFieldId(kCustomer, kCustomerName);
  // A blank counts as less than a value, so the SQL for "<-100" has to add IS NULL. A typed "b"
  // finds Berlin, Bonn and Brno, and LIKE in SQLite ignores the case of ASCII letters too. The
  // case without keys expects plain record order.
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HGLOBAL conditions = Conditions(c.find);
    ExprList* keys = Keys(c.keys);
    Items items = NewItems();
    // Both slots are left unset because Run empties them before it calls the driver.
    FindScanState* state;
    HGLOBAL list;
    ASSERT_EQ(Run(conditions, keys, &items, &state, &list), 0);
    ASSERT_NE(state, nullptr);
    // There is a list even when nothing was found; it is then empty.
    ASSERT_NE(list, nullptr);
    const std::vector<long> expected = Sqlite(c);
    const std::vector<long> found = Read(list);
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(state->kind, kScanStateFinished);
    EXPECT_EQ(state->delivered, static_cast<LONG>(expected.size()));
    EXPECT_EQ(state->resultList, list);
    // The state names the same list handle but does not take the list along: the list is closed on
    // its own afterwards.
    FreeScanState(state);
    CloseEngineWorkFile(list, 1);
    if (keys) EXPRDELS(keys);
    if (conditions) FreeConditionSet(conditions);
    // Counted after the list is closed, so that a file belonging to the list is not taken for one
    // left behind.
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
    EXPECT_EQ(RunFindDriver(conditions, &state, &DriverAgainstSqlite::MakeItem, &items, 4, &list, keys),
              kCancel);
    // With both slots still null there is nothing for the caller to free after a cancel.
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(list, nullptr);
    // Shows that the cancel came at the intended record and not before it.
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
  // Success with both slots empty: the caller has to look at the list, as the status alone does
  // not tell that nothing was done.
  EXPECT_EQ(Run(nullptr, nullptr, &items, &state, &list), 0);
  EXPECT_EQ(state, nullptr);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(items.made, 0u);
}

// Strategies of the test's own: each answers what the case says and counts its calls.
struct Strategies {
  // Static, because the strategies are called through plain function pointers that carry nothing
  // of the test.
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
  // For a find, -1 passes it on to the next strategy and another answer ends the search with that
  // value: {-1, -1046, -1} calls the query and the indexes once each and returns -1046. If the
  // three answer -1, the driver makes the record pass itself and returns 0. For a sort alone just
  // the query is asked; 0 and Cancel are final, and another answer leads to the driver's own sort.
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
    // The counters are static and would otherwise carry over from the case before.
    for (int& n : Strategies::calls) n = 0;
    HGLOBAL conditions = c.find ? Conditions({{{amount, ">100"}}}) : nullptr;
    ExprList* keys = Keys({{amount, true}});
    Items items = NewItems();
    FindScanState* state;
    HGLOBAL list;
    EXPECT_EQ(Run(conditions, keys, &items, &state, &list), c.result);
    EXPECT_EQ(std::vector<int>(std::begin(Strategies::calls), std::end(Strategies::calls)), c.calls);
    // The test's strategies make no list and no items, so either one shows that the driver's own
    // pass ran.
    EXPECT_EQ(list != nullptr, c.pass);
    EXPECT_EQ(items.made != 0, c.pass);
    FreeScanState(state);
    if (list) CloseEngineWorkFile(list, 1);
    EXPRDELS(keys);
    if (conditions) FreeConditionSet(conditions);
  }
}

}  // namespace
