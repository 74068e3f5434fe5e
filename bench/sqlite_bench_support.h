// What the benchmarks beside SQLite share: running a statement with its error shown, opening a file
// for a one-off batch (no journal, no sync), filling one with generated rows, and the mixer those rows
// come from.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace bench {

inline bool Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  std::fprintf(stderr, "SQLite: %s: %s\n", sql, error != nullptr ? error : "?");
  sqlite3_free(error);
  return false;
}

inline sqlite3* OpenSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
      // The file read through a map, as the engine maps its tables.
      !Exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA mmap_size=2147418112;")) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

// A new SQLite file of records rows: the table made by create, row i (makeRow(i)) bound to insert's
// statement by bind, all in one transaction.
template <typename MakeRow, typename Bind>
bool FillSqlite(const std::string& path, const char* create, const char* insertSql, std::uint32_t records,
                MakeRow makeRow, Bind bind) {
  std::remove(path.c_str());
  sqlite3* db = OpenSqlite(path);
  if (db == nullptr) return false;
  sqlite3_stmt* insert = nullptr;
  bool ok = Exec(db, create) && Exec(db, "BEGIN") &&
            sqlite3_prepare_v2(db, insertSql, -1, &insert, nullptr) == SQLITE_OK;
  for (std::uint32_t i = 0; ok && i < records; ++i) {
    // The row lives until its statement has run: its texts are bound without a copy.
    const auto row = makeRow(i);
    bind(insert, row);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ok = ok && Exec(db, "COMMIT");
  sqlite3_close(db);
  return ok;
}

// splitmix64: the same rows for the same index on both sides.
inline std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace bench
