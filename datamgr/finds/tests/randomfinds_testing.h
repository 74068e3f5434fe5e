// Random finds and sorts over the ORDERS view of ordersfind_fixture.h, each with the SQL that selects
// the same rows (orders o left join customer c, items i for a joined item): finds on ORDERS' fields,
// on the joined CUSTOMER and ITEMS, several requests; sorts on one to three keys either way, a
// CUSTOMER key among them; now and then a sort of the rows shown afterwards. The fixture applies a
// case to the view and compares the records it steps through with SQLite's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "datamgr/finds/applyfind.h"
#include "datamgr/finds/tests/findsort_fixture.h"
#include "datamgr/finds/tests/findsql_testing.h"
#include "datamgr/finds/tests/ordersfind_fixture.h"
#include "datamgr/records/navigation.h"

namespace randomfinds {

using namespace orderstest;
using namespace findsqltest;

constexpr WORD kItemName = 2;

inline const DWORD kName = MakeFieldId(kCustomer, kCustomerName);
inline const DWORD kItem = MakeFieldId(kItems, kItemName);

inline const char* const kCustomerNames[] = {"ADAMS", "BAKER", "CLARK"};
// Items of the orders; GEAR is the second of order 1001.
inline const char* const kItemNames[] = {"BOLT", "NUT", "PIN", "GEAR"};

// One field's condition as typed and as SQL; keyable: an index of the field can decide it.
struct TypedCondition {
  DWORD field;
  std::string text;
  std::string sql;
  bool keyable = true;
};

struct RandomCase {
  std::vector<std::vector<TypedCondition>> requests;  // empty: a sort only
  std::vector<Key> keys;
  std::vector<Key> laterKeys;  // nonempty: then a sort of the rows shown
  std::string where;
  std::string text;  // the case as words, for failures
};

inline std::string Number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

inline std::string TypedDay(LONG day) {
  WORD y = 0, m = 0, d = 0;
  CONVDATE(day, &y, &m, &d);
  return std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y);
}

inline double Amount(std::mt19937& g) {
  return static_cast<double>(static_cast<int>(g() % 4001) - 1000) / 8;
}

inline LONG Day(std::mt19937& g) {
  return TODATE(2003, 1, 1) + static_cast<LONG>(g() % 1500);
}

inline TypedCondition RandomCondition(DWORD field, std::mt19937& g) {
  const unsigned kind = g() % 4;
  if (field == kName) {
    const std::string name = kCustomerNames[g() % std::size(kCustomerNames)];
    if (kind == 0)
      return {field, name.substr(0, 1),
              "c.name LIKE " + Quote(LikeLiteral(name.substr(0, 1)) + "%") + " ESCAPE '\\'"};
    if (kind == 1) return {field, ">=" + name, "c.name >= " + Quote(name) + " COLLATE NOCASE"};
    return {field, "=" + name, "c.name = " + Quote(name) + " COLLATE NOCASE"};
  }
  if (field == kItem) {
    const std::string item = kItemNames[g() % std::size(kItemNames)];
    return {field, "=" + item,
            "EXISTS(SELECT 1 FROM items i WHERE i.ordno = o.rec + 1000 AND i.item = " + Quote(item) +
                " COLLATE NOCASE)"};
  }
  const std::string col = OrdersAgainstSqlite::Column(field);
  switch (FieldNumber(field)) {
    case kAmount: {
      const double a = Amount(g), b = Amount(g);
      if (kind == 0)
        return {field, ">" + Number(a), "(" + col + " IS NOT NULL AND " + col + " > " + Number(a) + ")"};
      if (kind == 1)
        return {field, "<" + Number(a), "(" + col + " IS NULL OR " + col + " < " + Number(a) + ")"};
      if (kind == 2)
        return {field, Number(std::min(a, b)) + "..." + Number(std::max(a, b)),
                "(" + col + " BETWEEN " + Number(std::min(a, b)) + " AND " + Number(std::max(a, b)) + ")"};
      return {field, "=", "(" + col + " IS NULL)"};
    }
    case kShipped: {
      const LONG a = Day(g);
      if (kind == 0) return {field, ">=" + TypedDay(a), "(" + col + " >= " + std::to_string(a) + ")"};
      if (kind == 1)
        return {field, "<=" + TypedDay(a),
                "(" + col + " IS NULL OR " + col + " <= " + std::to_string(a) + ")"};
      if (kind == 2) return {field, "<>", "(" + col + " IS NOT NULL)", false};
      return {field, "=" + TypedDay(a), "(" + col + " = " + std::to_string(a) + ")"};
    }
    case kCity: {
      const std::string city = kCities[g() % std::size(kCities)];
      if (kind == 0 || kind == 1) {
        const std::string start = city.substr(0, 1 + g() % 2);
        return {field, start, "(" + col + " LIKE " + Quote(LikeLiteral(start) + "%") + " ESCAPE '\\')"};
      }
      if (kind == 2) return {field, "=" + city, "(" + col + " = " + Quote(city) + " COLLATE NOCASE)"};
      return {field, "<>" + city,
              "(" + col + " IS NULL OR " + col + " <> " + Quote(city) + " COLLATE NOCASE)", false};
    }
    default: {  // PAID
      const bool yes = g() % 2 == 0;
      if (kind == 3) return {field, "=", "(" + col + " IS NULL)"};
      return {field, yes ? "yes" : "no", "(" + col + " = " + (yes ? "1" : "0") + ")"};
    }
  }
}

inline std::vector<Key> RandomKeys(std::mt19937& g) {
  std::vector<DWORD> fields = {Orders(kAmount), Orders(kShipped), Orders(kCity),
                               Orders(kPaid),   Orders(kCustNo),  kName};
  std::shuffle(fields.begin(), fields.end(), g);
  std::vector<Key> keys(1 + g() % 3);
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = {fields[i], g() % 2 == 0};
  return keys;
}

inline std::string Describe(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& k : keys) text += " " + std::to_string(k.field) + (k.ascending ? "+" : "-");
  return text;
}

// The WHERE clause and the words of the case's requests.
inline void DescribeRequests(RandomCase* c) {
  c->where.clear();
  c->text.clear();
  for (const auto& request : c->requests) {
    std::string all;
    for (const TypedCondition& t : request) {
      all += (all.empty() ? "" : " AND ") + t.sql;
      c->text += std::to_string(t.field) + ": " + t.text + "; ";
    }
    c->where += (c->where.empty() ? "(" : " OR (") + all + ")";
    c->text += "| ";
  }
}

inline RandomCase MakeCase(std::mt19937& g) {
  RandomCase c;
  const unsigned shape = g() % 10;
  if (shape != 0) {
    c.requests.resize(1 + (g() % 3 == 0 ? 1 + g() % 2 : 0));
    for (auto& request : c.requests) {
      // ORDERS' fields, now and then one of a joined table, in table order.
      std::vector<DWORD> fields = {Orders(kAmount), Orders(kShipped), Orders(kCity), Orders(kPaid)};
      std::shuffle(fields.begin(), fields.end(), g);
      fields.resize(g() % 3);
      if (g() % 4 == 0) fields.push_back(kName);
      if (g() % 6 == 0) fields.push_back(kItem);
      if (fields.empty()) fields.push_back(Orders(kAmount));
      std::sort(fields.begin(), fields.end());
      for (DWORD f : fields) request.push_back(RandomCondition(f, g));
    }
    DescribeRequests(&c);
  }
  if (shape == 0 || g() % 4 != 0) c.keys = RandomKeys(g);
  if (!c.requests.empty() && g() % 4 == 0) c.laterKeys = RandomKeys(g);
  c.text += "keys" + Describe(c.keys) + " then" + Describe(c.laterKeys);
  return c;
}

// ORDERS with its ITEMS also in SQLite, the cases applied to the view and checked.
class RandomFindsAgainstSqlite : public OrdersAgainstSqlite {
 protected:
  int RowCount() const override { return 20000; }

  void SetUp() override {
    OrdersAgainstSqlite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    AddSqliteItems();
  }

  // The stored find of the requests; 0 for none.
  WORD StoredFind(const RandomCase& c) {
    if (c.requests.empty()) return 0;
    std::vector<Request> find;
    std::vector<DWORD> fields;
    for (const auto& request : c.requests) {
      Request r;
      for (const TypedCondition& t : request) {
        r.push_back({t.field, t.text.c_str()});
        if (std::find(fields.begin(), fields.end(), t.field) == fields.end()) fields.push_back(t.field);
      }
      find.push_back(r);
    }
    HGLOBAL set = Conditions(find);
    const WORD n = NewStoredFind(doc_, FALSE);
    EXPECT_NE(n, 0);
    findsorttest::StoreFindConditions(doc_, n, set, fields);
    return n;
  }

  // The view's records against SQLite's; false after a failure.
  bool Check(const RandomCase& c, int status, const std::vector<Key>& keys) {
    const std::vector<long> expected = Sqlite(c.where, keys);
    if (expected.empty()) {
      EXPECT_EQ(status, kFindSortNoRecords) << c.text;
      return status == kFindSortNoRecords;
    }
    EXPECT_EQ(status, 0) << c.text;
    if (status != 0) return false;
    const std::vector<long> shown = Shown();
    if (shown == expected) return true;
    size_t at = 0;
    while (at < shown.size() && at < expected.size() && shown[at] == expected[at]) ++at;
    ADD_FAILURE() << c.text << "\n  where " << c.where << "\n  " << shown.size() << " records shown, SQLite "
                  << expected.size() << ", first difference at " << at;
    return false;
  }
};

}  // namespace randomfinds
