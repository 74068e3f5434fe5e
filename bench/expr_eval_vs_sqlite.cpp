// Evaluating a compiled formula of fields and arithmetic over 1,000,000 records through the value
// procedure, beside SQLite computing the same expression over the same rows in memory. Prints the
// time per row of each and their ratio (formula library / SQLite; below 1 is faster).
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/expr_bench_support.h"
#include "expr/velqexpr.h"
#include "kernel.h"

namespace {

using bench::Check;
using bench::Seconds;
using bench::StartLibrary;

constexpr int kRows = 1000000;
constexpr const char* kFormula = "Price * Qty * (1 - Discount) + Tax";
const char* const kNames[] = {"Price", "Qty", "Discount", "Tax"};

std::vector<double> g_columns[4];

SHORT Lookup(LPCSTR table, LPCSTR name, DWORD* id, WORD* type, WORD* length, WORD* caseSensitive,
             ExprContext) {
  if (table) return 1;
  for (DWORD i = 0; i < 4; ++i) {
    if (lstrcmpi(name, kNames[i]) == 0) {
      *id = i + 1;
      *type = EXPR_NUMBER;
      *length = 8;
      *caseSensitive = 0;
      return 0;
    }
  }
  return 1;
}

// The context is the row number.
SHORT Values(DWORD id, LPVOID destination, WORD* blank, ExprContext row) {
  *blank = 0;
  std::memcpy(*static_cast<void**>(destination), &g_columns[id - 1][static_cast<std::size_t>(row)], 8);
  return 0;
}

}  // namespace

int main() {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> price(1, 500), qty(1, 20), discount(0, 0.3), tax(0, 40);
  for (auto& c : g_columns) c.resize(kRows);
  for (int r = 0; r < kRows; ++r) {
    g_columns[0][r] = price(random);
    g_columns[1][r] = std::floor(qty(random));
    g_columns[2][r] = discount(random);
    g_columns[3][r] = tax(random);
  }

  if (!StartLibrary()) {
    std::fprintf(stderr, "the formula library did not start\n");
    return 1;
  }
  BYTE code[256];
  WORD size = sizeof code;
  WORD span = 0;
  if (EXPRPARSE(kFormula, &size, code, Lookup, nullptr, &span, 0) != 0) {
    std::fprintf(stderr, "the formula did not compile\n");
    return 1;
  }

  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return 1;
  sqlite3_stmt* insert = nullptr;
  bool ok =
      Check(sqlite3_exec(db, "CREATE TABLE t(Price REAL, Qty REAL, Discount REAL, Tax REAL)", nullptr,
                         nullptr, nullptr),
            db, "create") &&
      Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin") &&
      Check(sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?)", -1, &insert, nullptr), db, "prepare");
  for (int r = 0; ok && r < kRows; ++r) {
    for (int c = 0; c < 4; ++c) sqlite3_bind_double(insert, c + 1, g_columns[c][r]);
    ok = Check(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ok = ok && Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  if (!ok) return 1;

  double bestLibrary = 1e9;
  double bestSqlite = 1e9;
  double librarySum = 0;
  double sqliteSum = 0;
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (int r = 0; r < kRows; ++r) {
      EvalResult result;
      if (EXPREVAL(code, &result, Values, nullptr, r) != 0) return 1;
      double value;
      std::memcpy(&value, result.address, 8);
      sum += value;
    }
    bestLibrary = std::min(bestLibrary, Seconds(start));
    librarySum = sum;

    start = std::chrono::steady_clock::now();
    sqlite3_stmt* query = nullptr;
    if (!Check(sqlite3_prepare_v2(db, "SELECT sum(Price * Qty * (1 - Discount) + Tax) FROM t", -1, &query,
                                  nullptr),
               db, "prepare") ||
        !Check(sqlite3_step(query), db, "query")) {
      return 1;
    }
    sqliteSum = sqlite3_column_double(query, 0);
    sqlite3_finalize(query);
    bestSqlite = std::min(bestSqlite, Seconds(start));
  }
  sqlite3_close(db);

  const double perRowLibrary = bestLibrary / kRows * 1e9;
  const double perRowSqlite = bestSqlite / kRows * 1e9;
  std::printf("formula: %s over %d records\n", kFormula, kRows);
  std::printf("VELQEXPR EXPREVAL: %8.1f ns per row (sum %.6e)\n", perRowLibrary, librarySum);
  std::printf("SQLite sum(...):   %8.1f ns per row (sum %.6e)\n", perRowSqlite, sqliteSum);
  std::printf("ratio VELQEXPR / SQLite: %.2f\n", perRowLibrary / perRowSqlite);
  if (std::fabs(librarySum - sqliteSum) > 1e-9 * std::fabs(sqliteSum)) {
    std::fprintf(stderr, "the two sums differ\n");
    return 1;
  }
  return 0;
}
