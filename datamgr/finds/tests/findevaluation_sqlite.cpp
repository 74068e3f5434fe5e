// Finds against SQLite: over 10,000 rows of numbers, texts, dates, booleans and memos (about one
// value in ten blank), a few hundred finds made at random from the grammar (operators, ranges, "&"
// and or, begins-with, wildcards, sounds-like, "!", several requests) select for every row exactly
// what SQLite's WHERE of the same find selects over the same rows. Blanks are NULL under the rule
// that they sort first; texts compare without regard to case (letters only, COLLATE NOCASE); begins-
// with and patterns become LIKE with the other characters escaped; sounds-like goes through a SQLite
// function made from the formula library's sound codes.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "datamgr/finds/findparser.h"
#include "findevaluation_testing.h"
#include "findrandom_testing.h"
#include "findsql_testing.h"

using namespace evaltest;
using namespace findrandomtest;
using namespace findsqltest;

namespace {

constexpr DWORD kRows = 10000;
constexpr int kFinds = 300;

// The operand's SQL literal.
std::string Literal(const Value& v) {
  switch (v.kind) {
    case kOperandNumber: {
      char buffer[64];
      // Seventeen significant digits bring a double back unchanged, so SQLite compares with the
      // very number the condition set holds.
      std::snprintf(buffer, sizeof buffer, "%.17g", v.number);
      return buffer;
    }
    case kOperandDate:
      return std::to_string(v.day);
    case kOperandBoolean:
      return std::to_string(v.flag);
    default:
      return Quote(v.text);
  }
}

// The condition as SQL that is 0 or 1 (never NULL).
std::string ToSql(const Cond& c) {
  const std::string col = Column(c.field);
  // SQLite compares text by its bytes unless told otherwise, so the collation is always spelled
  // out for text columns. A set caseFlag asks for the exact comparison.
  const std::string collate = IsText(c.field) ? (c.caseFlag ? " COLLATE BINARY" : " COLLATE NOCASE") : "";
  const auto compare = [&](const char* op, const Value& v) {
    return col + " " + op + " " + Literal(v) + collate;
  };
  // A blank operand has no value to compare with: "equal" selects the blank rows, and any other
  // condition type selects the rows that are not blank.
  if (c.first.blank) {
    return c.type == kConditionEqual ? "(" + col + " IS NULL)" : "(" + col + " IS NOT NULL)";
  }
  // A comparison with NULL yields NULL, so each branch settles blanks first. Blanks sort before
  // every value: for a blank amount "< 5" becomes 1 OR NULL, which is 1, and ">= 5" becomes 0 AND
  // NULL, which is 0. A blank also counts as unequal to any value.
  switch (c.type) {
    case kConditionAtLeast:
      return "(" + col + " IS NOT NULL AND " + compare(">=", c.first) + ")";
    case kConditionGreater:
      return "(" + col + " IS NOT NULL AND " + compare(">", c.first) + ")";
    case kConditionAtMost:
      return "(" + col + " IS NULL OR " + compare("<=", c.first) + ")";
    case kConditionLess:
      return "(" + col + " IS NULL OR " + compare("<", c.first) + ")";
    case kConditionEqual:
      return "(" + col + " IS NOT NULL AND " + compare("=", c.first) + ")";
    case kConditionNotEqual:
      return "(" + col + " IS NULL OR " + compare("<>", c.first) + ")";
    case kConditionRange:
      return "(" + col + " IS NOT NULL AND " + compare(">=", c.first) + " AND " + compare("<=", c.second) +
             ")";
    case kConditionBeginsWith:
      // SQLite's LIKE ignores the case of ASCII letters by default, so the exact form compares the
      // leading part of the column instead.
      if (c.caseFlag)
        return "(" + col + " IS NOT NULL AND substr(" + col + ", 1, " + std::to_string(c.first.text.size()) +
               ") = " + Quote(c.first.text) + " COLLATE BINARY)";
      return "(" + col + " IS NOT NULL AND " + col + " LIKE " + Quote(LikeLiteral(c.first.text) + "%") +
             " ESCAPE '\\')";
    case kConditionSoundsLike:
      // Both sides go through the registered function, so the column's code and the operand's are
      // made the same way.
      return "(" + col + " IS NOT NULL AND sounds(" + col + ") = sounds(" + Quote(c.first.text) + "))";
    default:
      // A blank is matched as an empty text here, so a pattern that accepts the empty text selects
      // blank rows too.
      return "(COALESCE(" + col + ", '') LIKE " + Quote(LikePattern(c.first.text)) + " ESCAPE '\\')";
  }
}

// Conditions in an alternative are joined by AND, alternatives of a field by OR, fields of a
// request by AND, and requests by OR. With A and B in one alternative, C in a second and D on
// another field, the result is (((A AND B) OR (C)) AND ((D))). The parentheses keep SQL's own
// precedence out of it. A find without conditions would give an empty text, which cannot follow
// WHERE.
std::string ToSql(const Find& find) {
  std::string where;
  for (const Request& r : find) {
    std::string request;
    for (const FieldGroup& f : r) {
      std::string field;
      for (const Alternative& a : f) {
        std::string alternative;
        for (const Cond& c : a) alternative += (alternative.empty() ? "" : " AND ") + ToSql(c);
        field += (field.empty() ? "" : " OR ") + ("(" + alternative + ")");
      }
      request += (request.empty() ? "" : " AND ") + ("(" + field + ")");
    }
    where += (where.empty() ? "" : " OR ") + ("(" + request + ")");
  }
  return where;
}

// Calls the formula library's own MAKESOUND, so the comparison tests how finds use the codes and
// not whether the codes themselves are right.
void SoundsFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  if (!text) {
    sqlite3_result_null(context);
    return;
  }
  std::string code(2 * std::strlen(text) + 2, '\0');
  const WORD length = MAKESOUND(text, code.data());
  // The returned length is taken to include the terminating zero, so one is subtracted; a length
  // of 0 gives an empty code.
  code.resize(length ? length - 1u : 0u);
  // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because code is destroyed on
  // return.
  sqlite3_result_text(context, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
}

// Holds the same rows twice, in a SQLite table and in rows_. A row's id is its index in rows_,
// which lets the two results be compared row by row.
class FindsAgainstSqlite : public EvalDocument {
 protected:
  void SetUp() override {
    EvalDocument::SetUp();
    // Fixed here because finds are later typed as text and parsed again, which must not depend on
    // the machine's list separator.
    UseListSeparator(",");
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    ASSERT_EQ(sqlite3_create_function(db_, "sounds", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      &SoundsFunction, nullptr, nullptr),
              SQLITE_OK);
    // The column order matches the bind numbers 1 to 6 below. Row::at has no column here.
    ASSERT_EQ(sqlite3_exec(db_,
                           "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, amount REAL, due INTEGER, "
                           "paid INTEGER, note TEXT)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    rows_ = MakeRows(kRows);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO t VALUES(?, ?, ?, ?, ?, ?)", -1, &insert, nullptr),
              SQLITE_OK);
    // One transaction around all inserts spares SQLite a commit for each row.
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    for (DWORD i = 0; i < kRows; ++i) {
      const Row& r = rows_[i];
      sqlite3_bind_int64(insert, 1, i);
      r.name ? sqlite3_bind_text(insert, 2, r.name->c_str(), -1, SQLITE_TRANSIENT)
             : sqlite3_bind_null(insert, 2);
      r.amount ? sqlite3_bind_double(insert, 3, *r.amount) : sqlite3_bind_null(insert, 3);
      r.due ? sqlite3_bind_int64(insert, 4, *r.due) : sqlite3_bind_null(insert, 4);
      r.paid ? sqlite3_bind_int64(insert, 5, *r.paid ? 1 : 0) : sqlite3_bind_null(insert, 5);
      r.note ? sqlite3_bind_text(insert, 6, r.note->c_str(), -1, SQLITE_TRANSIENT)
             : sqlite3_bind_null(insert, 6);
      ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
      // A statement that has been stepped must be reset before new values can be bound to it.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    if (db_) sqlite3_close(db_);
    EvalDocument::TearDown();
  }

  // The ids SQLite selects; false when the statement fails.
  bool Select(const std::string& where, std::set<DWORD>* ids) {
    sqlite3_stmt* query = nullptr;
    const std::string sql = "SELECT id FROM t WHERE " + where;
    // A statement that does not prepare is reported with its SQL and ends the test through the
    // caller's ASSERT_TRUE.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &query, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db_) << ": " << sql;
      return false;
    }
    while (sqlite3_step(query) == SQLITE_ROW) ids->insert(static_cast<DWORD>(sqlite3_column_int64(query, 0)));
    sqlite3_finalize(query);
    return true;
  }

  // How many rows the set finds otherwise than SQLite; the first such row in *first.
  DWORD Differences(HGLOBAL set, const std::set<DWORD>& theirs, DWORD* first, DWORD* found) {
    // Evaluates the set on every row through RowValue. *first is written only when some row
    // differs, and *found is added to, not cleared, so the caller can total it over many sets.
    DWORD differing = 0;
    for (DWORD i = 0; i < kRows; ++i) {
      BOOL matched = FALSE;
      const int status =
          TestAllRequests(set, &RowValue, reinterpret_cast<ExprContext>(&rows_[i]), &matched, FALSE);
      EXPECT_EQ(status, 0);
      // An evaluation that fails makes the whole set count as differing.
      if (status != 0) return kRows;
      // The counter is reached only for a row that differs, so it is still 0 at the first one,
      // whose index is kept.
      if ((matched != FALSE) != (theirs.count(i) != 0) && differing++ == 0) *first = i;
      *found += matched ? 1 : 0;
    }
    return differing;
  }

  std::string Describe(DWORD i) { return DescribeRow(rows_[i], i); }

  sqlite3* db_ = nullptr;
  // Evaluation receives the addresses of these elements, so the vector must not change size while
  // a set is tested.
  std::vector<Row> rows_;
};

TEST_F(FindsAgainstSqlite, EveryRowIsFoundAsSqliteFindsIt) {
  // The fixed seed produces the same sequence from the generator on each run, so a failing find
  // can be met again by its number.
  std::mt19937 g(1234);
  int mismatchedFinds = 0;
  DWORD found = 0;
  DWORD everywhere = 0;
  for (int n = 0; n < kFinds; ++n) {
    const Find find = RandomFind(g);
    const std::string where = ToSql(find);
    std::set<DWORD> theirs;
    ASSERT_TRUE(Select(where, &theirs));
    everywhere += theirs.size() == kRows ? 1 : 0;
    SetBuilder direct(doc_, static_cast<WORD>(find.size()));
    ASSERT_TRUE(direct.Build(find)) << where;
    SetBuilder parsed(doc_, static_cast<WORD>(find.size()));
    std::string typed;
    ASSERT_TRUE(ParseFind(find, &parsed, &typed)) << typed;
    // Each find is tested twice, as a set built directly and as one parsed from typed text. If
    // only the parsed one differs, the fault lies in the typing or parsing rather than in the
    // evaluation.
    for (const SetBuilder* set : {&direct, &parsed}) {
      DWORD first = 0;
      const DWORD differing = Differences(set->handle(), theirs, &first, &found);
      // Only the first six mismatches are described, but all are counted. A find that differs in
      // both forms counts twice.
      if (differing && ++mismatchedFinds <= 6)
        ADD_FAILURE() << "find " << n << (set == &direct ? " built directly" : " parsed") << ": " << differing
                      << " rows differ, first " << Describe(first) << ", SQLite "
                      << (theirs.count(first) ? "finds" : "does not find") << " it: " << typed << "\n  "
                      << where;
    }
  }
  EXPECT_EQ(mismatchedFinds, 0);
  // The finds are no trivial ones: they found something, and not everything every time.
  EXPECT_GT(found, DWORD{kRows});
  // Fewer than 75 of the 300 finds may select every row.
  EXPECT_LT(everywhere, DWORD{kFinds / 4});
}

}  // namespace
