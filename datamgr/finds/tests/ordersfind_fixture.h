// ORDERS as a view's main table over many records that python3-dbf writes, about one value in eight
// blank, joined to CUSTOMER (ADAMS, BAKER, CLARK; customer 40 has none) and ITEMS below, with the same
// rows in an in-memory SQLite database (orders o, customer c) to check finds and sorts against: the
// condition set of typed requests as find mode builds it, field key lists, and SQLite's SELECT ...
// WHERE ... ORDER BY keys, record number, blanks as NULL sorting first ascending and last descending.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "datamgr/builtin/recordlistitems.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/finds/findparser.h"
#include "datamgr/finds/findstrategies.h"
#include "datamgr/finds/tests/findsql_testing.h"
#include "datamgr/records/hostprocs.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/tests/joinedslices_fixture.h"
#include "kernel/profile.h"
#include "testing/outsidetools.h"
#include "utils/intl.h"

namespace orderstest {

using namespace slicetest;

// ORDERS' fields.
enum : WORD { kOrdNo = 1, kCustNo = 2, kAmount = 3, kShipped = 4, kCity = 5, kPaid = 6 };
// CUSTOMER's name.
constexpr WORD kCustomerName = 2;

inline const char* const kCities[] = {"Berlin", "Bonn", "Paris", "Rome", "Madrid", "Oslo", "Brno", "Lyon"};

struct OrderRow {
  std::optional<int> customer;
  std::optional<double> amount;
  std::optional<LONG> shipped;  // a day number
  std::optional<std::string> city;
  std::optional<bool> paid;
};

inline std::vector<OrderRow> MakeOrders(int count) {
  std::mt19937 g(2027);
  auto blank = [&g] { return g() % 8 == 0; };
  std::vector<OrderRow> rows(static_cast<size_t>(count));
  for (OrderRow& o : rows) {
    // Customer 40 has no record in CUSTOMER: its name is blank.
    if (!blank()) o.customer = 10 * static_cast<int>(1 + g() % 4);
    if (!blank()) o.amount = static_cast<double>(static_cast<int>(g() % 4001) - 1000) / 8;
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

inline DWORD Orders(WORD field) {
  return MakeFieldId(kOrders, field);
}

// The view's main table, as the view windows would answer it.
class OrdersParts : public BasicDocumentParts {
 public:
  WORD CurrentMainTable() override { return kOrders; }
};

// The fixture; RowCount() says how many orders.
class OrdersAgainstSqlite : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbf"), "python3-dbf is not installed");
    setenv("TMPDIR", root_.c_str(), 1);
    ASSERT_NE(settings_ = formulatest::StartFormulaLibrary(), nullptr);
    // The host procedures start-up hands the library.
    settings_->hostProcs.isLastRecord = &QueryIsLastRecord;
    settings_->hostProcs.isTableRelated = &QueryTableRelated;
    settings_->hostProcs.fieldCode = &GetCalcFieldCode;
    SetIntlExprSettings(settings_);
    WriteProfileString("intl", "sList", ",");
    WriteProfileString("intl", "sDecimal", ".");
    WriteProfileString("intl", "sThousand", ",");
    WriteProfileString("intl", "sShortDate", "M/d/yyyy");
    WriteProfileString("intl", "iCountry", "1");
    LoadIntlSettings();
    InstallRecordSetServices();
    orders_ = MakeOrders(RowCount());
    Open();
    if (HasFatalFailure()) return;
    // A calculated field over the joined customer: its name.
    auto* calc = static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor)));
    ASSERT_NE(calc, nullptr);
    std::memset(calc, 0, sizeof *calc);
    calc->type = EXPR_TEXT;
    calc->length = 8;
    calc->valueSize = 9;
    calc->fieldId = MakeFieldId(kCalcTableId, 1);
    std::strcpy(calc->name, "BUYER");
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
    if (settings_) settings_->hostProcs = ExprHostProcs{};
    SetFindStrategies(nullptr);
    if (db_) sqlite3_close(db_);
    unsetenv("TMPDIR");
    JoinedTables::TearDown();
  }

  void MakeTables() override {
    JoinedTables::MakeTables();
    std::ofstream rows(root_ / "orders.txt");
    auto put = [&rows](bool has, const std::string& text) { rows << (has ? text : "") << '\t'; };
    for (size_t i = 0; i < orders_.size(); ++i) {
      const OrderRow& o = orders_[i];
      WORD y = 0, m = 0, d = 0;
      if (o.shipped) CONVDATE(*o.shipped, &y, &m, &d);
      char amount[32] = "";
      if (o.amount) std::snprintf(amount, sizeof amount, "%.3f", *o.amount);
      rows << 1001 + i << '\t';
      put(o.customer.has_value(), o.customer ? std::to_string(*o.customer) : "");
      put(o.amount.has_value(), amount);
      put(o.shipped.has_value(), std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d));
      put(o.city.has_value(), o.city.value_or(""));
      put(o.paid.has_value(), o.paid.value_or(false) ? "1" : "0");
      rows << '\n';
    }
    rows.close();
    const std::string path = PathOf(kOrders);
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
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    for (size_t i = 0; i < orders_.size(); ++i) {
      const OrderRow& o = orders_[i];
      sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i) + 1);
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

 public:
  // The SQL column of a field of ORDERS or CUSTOMER.
  static std::string Column(DWORD field) {
    // The calculated field is the customer's name.
    if (FieldTable(field) == kCustomer || FieldTable(field) == kCalcTableId) return "c.name";
    static const char* const names[] = {"", "o.rec", "o.custno", "o.amount", "o.shipped", "o.city", "o.paid"};
    return names[FieldNumber(field)];
  }

 protected:
  std::vector<long> Sqlite(const std::string& where, const std::vector<Key>& keys) {
    std::string sql = "SELECT o.rec FROM orders o LEFT JOIN customer c ON c.custno = o.custno";
    if (!where.empty()) sql += " WHERE " + where;
    sql += " ORDER BY ";
    for (const Key& k : keys) sql += Column(k.field) + (k.ascending ? " ASC, " : " DESC, ");
    sql += "o.rec";
    return SqliteRecords(sql);
  }

  // The first column of the statement's rows, as record numbers.
  std::vector<long> SqliteRecords(const std::string& sql) {
    sqlite3_stmt* select = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &select, nullptr), SQLITE_OK) << sql;
    std::vector<long> out;
    while (select && sqlite3_step(select) == SQLITE_ROW)
      out.push_back(static_cast<long>(sqlite3_column_int64(select, 0)));
    sqlite3_finalize(select);
    return out;
  }

  // The orders (record numbers) the view steps through, first to last.
  std::vector<long> Shown() {
    std::vector<long> out;
    for (int more = StepMainRecord(record_.data(), kOrders, kStepFirst); more == 1;
         more = StepMainRecord(record_.data(), kOrders, kStepNext))
      out.push_back(RecordNumber(kOrders));
    return out;
  }

  // The condition set of the requests as find mode builds it: table by table, each table's
  // conditions request by request, the fields of a request linked one after the other, the table's
  // last condition ending its block.
  HGLOBAL Conditions(const std::vector<Request>& find) {
    if (find.empty()) return nullptr;
    HGLOBAL set = NewConditionSet(static_cast<WORD>(find.size()), static_cast<WORD>(doc_->tableCount + 2));
    EXPECT_NE(set, nullptr);
    std::vector<WORD> tables;
    for (const Request& request : find)
      for (const Typed& t : request) tables.push_back(FieldTable(t.field));
    std::sort(tables.begin(), tables.end());
    tables.erase(std::unique(tables.begin(), tables.end()), tables.end());
    for (WORD table : tables) {
      int last = -1;
      for (size_t r = 0; r < find.size(); ++r) {
        bool inRequest = false;
        for (const Typed& t : find[r]) {
          if (FieldTable(t.field) != table) continue;
          if (inRequest) Link(set, static_cast<WORD>(last), kLinkNextField);
          WORD first = 0;
          EXPECT_EQ(ParseFindText(&set, t.text, t.field, static_cast<WORD>(r), &first), 0) << t.text;
          const auto* bytes = static_cast<const BYTE*>(GlobalLock(set));
          last = ConditionCount(bytes) - 1;
          GlobalUnlock(set);
          inRequest = true;
        }
      }
      Link(set, static_cast<WORD>(last), kLinkEndOfTable);
    }
    return set;
  }
  static void Link(HGLOBAL set, WORD index, WORD link) {
    auto* bytes = static_cast<BYTE*>(GlobalLock(set));
    ConditionAt(bytes, index)->link = link;
    GlobalUnlock(set);
  }

  ExprList* Keys(const std::vector<Key>& keys) {
    if (keys.empty()) return nullptr;
    ExprList* list = nullptr;
    EXPECT_EQ(EXPRCREATES(&list), 0);
    for (const Key& k : keys)
      EXPECT_EQ(AppendFieldKey(doc_, &list, k.field, kDocumentReferences, k.ascending ? 1 : 0), 0);
    return list;
  }

  // The record numbers a list of 4-byte items holds, first to last.
  static std::vector<long> ListedRecords(HGLOBAL list) {
    std::vector<long> out;
    BYTE item[4];
    for (DWORD n = 1; ReadRecordListItem(list, n, item) == 0; ++n) {
      DWORD number = 0;
      std::memcpy(&number, item, sizeof number);
      out.push_back(static_cast<long>(number));
    }
    return out;
  }

  int TempFiles() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(root_))
      n += e.path().filename().string().find("VLQ") != std::string::npos ? 1 : 0;
    return n;
  }

  virtual int RowCount() const { return 3000; }

  // The ITEMS rows in SQLite too, as items(ordno, item).
  void AddSqliteItems() {
    ASSERT_EQ(sqlite3_exec(db_, "CREATE TABLE items(ordno INTEGER, item TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const ItemRow& i : ItemRows()) {
      const std::string sql =
          "INSERT INTO items VALUES(" + std::to_string(i.order) + ", " + findsqltest::Quote(i.item) + ")";
      ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
  }

  std::vector<OrderRow> orders_;
  OrdersParts ordersParts_;
  sqlite3* db_ = nullptr;
  ExprSettings* settings_ = nullptr;
};

}  // namespace orderstest
