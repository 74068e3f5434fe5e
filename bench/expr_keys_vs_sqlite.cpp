// Building sort keys of three parts (a text ignoring case, a number descending, a date) with
// EXPREVALS for 1,000,000 records and sorting them with EXPRCMPVALS, beside SQLite's ORDER BY on the
// same three columns of an in-memory table. Prints the time of each and their ratio (formula
// library / SQLite; below 1 is faster).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/expr_bench_support.h"
#include "expr/velqexpr.h"
#include "kernel.h"

namespace {

using bench::Check;
using bench::Seconds;
using bench::StartLibrary;

constexpr int kRows = 1000000;
constexpr WORD kNameLength = 10;
const char* const kNames[] = {"Name", "Price", "Shipped"};
const WORD kTypes[] = {EXPR_TEXT, EXPR_NUMBER, EXPR_DATE};

std::vector<std::string> g_name;
std::vector<double> g_price;
std::vector<LONG> g_shipped;

SHORT Lookup(LPCSTR table, LPCSTR name, DWORD* id, WORD* type, WORD* length, WORD* caseSensitive,
             ExprContext) {
  if (table) return 1;
  for (DWORD i = 0; i < 3; ++i) {
    if (lstrcmpi(name, kNames[i]) == 0) {
      *id = i + 1;
      *type = kTypes[i];
      *length = i == 0 ? kNameLength : i == 1 ? 8 : 4;
      *caseSensitive = 0;
      return 0;
    }
  }
  return 1;
}

// The context is the row number; texts are handed over as the host's own.
SHORT Values(DWORD id, LPVOID destination, WORD* blank, ExprContext row) {
  const auto r = static_cast<std::size_t>(row);
  *blank = 0;
  switch (id) {
    case 1:
      *static_cast<const char**>(destination) = g_name[r].c_str();
      break;
    case 2:
      std::memcpy(*static_cast<void**>(destination), &g_price[r], 8);
      break;
    default:
      std::memcpy(*static_cast<void**>(destination), &g_shipped[r], 4);
      break;
  }
  return 0;
}

ExprList* MakeList() {
  ExprList* list = nullptr;
  if (EXPRCREATES(&list) != 0) return nullptr;
  const struct {
    const char* text;
    WORD ascending;
  } parts[] = {{"Name", 1}, {"Price", 0}, {"Shipped", 1}};
  for (const auto& p : parts) {
    BYTE code[64];
    WORD size = sizeof code;
    WORD span = 0;
    WORD type = 0;
    WORD length = 0;
    if (EXPRPARSE(p.text, &size, code, Lookup, nullptr, &span, 0) != 0 ||
        EXPRTYPE(code, &type, &length) != 0 || EXPRADDS(code, size, type, length, p.ascending, &list) != 0) {
      return nullptr;
    }
  }
  return list;
}

}  // namespace

int main() {
  std::mt19937_64 random(42);
  g_name.resize(kRows);
  g_price.resize(kRows);
  g_shipped.resize(kRows);
  for (int r = 0; r < kRows; ++r) {
    std::string name;
    const int length = 3 + static_cast<int>(random() % 7);
    for (int k = 0; k < length; ++k) {
      const char c = static_cast<char>('a' + random() % 26);
      name.push_back(random() % 4 == 0 ? static_cast<char>(c - 'a' + 'A') : c);
    }
    g_name[r] = name;
    g_price[r] = static_cast<double>(random() % 100000) / 100;
    g_shipped[r] = 729000 + static_cast<LONG>(random() % 4000);
  }
  if (!StartLibrary()) {
    std::fprintf(stderr, "the formula library did not start\n");
    return 1;
  }
  ExprList* list = MakeList();
  if (!list) {
    std::fprintf(stderr, "the key list did not build\n");
    return 1;
  }
  const WORD keySize = EXPRSIZES(list);

  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return 1;
  sqlite3_stmt* insert = nullptr;
  bool ok = Check(sqlite3_exec(db, "CREATE TABLE t(Name TEXT, Price REAL, Shipped INTEGER)", nullptr, nullptr,
                               nullptr),
                  db, "create") &&
            Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin") &&
            Check(sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?)", -1, &insert, nullptr), db, "prepare");
  for (int r = 0; ok && r < kRows; ++r) {
    sqlite3_bind_text(insert, 1, g_name[r].c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_double(insert, 2, g_price[r]);
    sqlite3_bind_int(insert, 3, g_shipped[r]);
    ok = Check(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ok = ok && Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  if (!ok) return 1;

  double bestLibrary = 1e9;
  double bestKeys = 1e9;
  double bestSqlite = 1e9;
  std::vector<BYTE> keys(static_cast<std::size_t>(kRows) * keySize);
  std::vector<int> order(kRows);
  long long sqliteCheck = 0;
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kRows; ++r) {
      BYTE* key = nullptr;
      if (EXPREVALS(list, Values, r, &key) != 0) return 1;
      std::memcpy(&keys[static_cast<std::size_t>(r) * keySize], key, keySize);
    }
    bestKeys = std::min(bestKeys, Seconds(start));
    std::iota(order.begin(), order.end(), 0);
    const BYTE* base = keys.data();
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      return EXPRCMPVALS(base + static_cast<std::size_t>(a) * keySize,
                         base + static_cast<std::size_t>(b) * keySize, list) < 0;
    });
    bestLibrary = std::min(bestLibrary, Seconds(start));

    start = std::chrono::steady_clock::now();
    sqlite3_stmt* query = nullptr;
    if (!Check(sqlite3_prepare_v2(
                   db, "SELECT Name, Price, Shipped FROM t ORDER BY Name COLLATE NOCASE, Price DESC, Shipped",
                   -1, &query, nullptr),
               db, "prepare")) {
      return 1;
    }
    long long rows = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
      sqliteCheck += sqlite3_column_bytes(query, 0) + sqlite3_column_int(query, 2);
      ++rows;
    }
    sqlite3_finalize(query);
    bestSqlite = std::min(bestSqlite, Seconds(start));
    if (rows != kRows) return 1;
  }
  sqlite3_close(db);
  // The library's order is a sorted one.
  for (int i = 1; i < kRows; ++i) {
    if (EXPRCMPVALS(&keys[static_cast<std::size_t>(order[i - 1]) * keySize],
                    &keys[static_cast<std::size_t>(order[i]) * keySize], list) > 0) {
      std::fprintf(stderr, "the keys are out of order at %d\n", i);
      return 1;
    }
  }
  EXPRDELS(list);
  std::printf("keys: Name, Price descending, Shipped; %d records of %u key bytes\n", kRows, keySize);
  std::printf("VELQEXPR EXPREVALS + sort by EXPRCMPVALS: %7.3f s (keys alone %.3f s)\n", bestLibrary,
              bestKeys);
  std::printf("SQLite ORDER BY (in memory):              %7.3f s (check %lld)\n", bestSqlite, sqliteCheck);
  std::printf("ratio VELQEXPR / SQLite: %.2f\n", bestLibrary / bestSqlite);
  return 0;
}
