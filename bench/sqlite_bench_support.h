// What the benchmarks beside SQLite share: running a statement with its error shown, opening a file
// for a one-off batch (no journal, no sync), and the mixer their generated rows come from.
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

// splitmix64: the same rows for the same index on both sides.
inline std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace bench
