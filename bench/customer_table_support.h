// The table of the view benchmarks that step a report's or a view's records: four fields, 83 bytes a
// record (ID, NAME, CITY, AMOUNT), written through the engine's header writer, and the same rows in
// a SQLite file of the benchmark's own, the SQLite table made by the statement the benchmark gives.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/engine_bench_support.h"
#include "bench/expr_bench_support.h"
#include "bench/sqlite_bench_support.h"

namespace bench {

inline constexpr TableField kCustomerFields[] = {
    {kValueNumber, 10, 0, "ID"},
    {kValueText, 40, 0, "NAME"},
    {kValueText, 20, 0, "CITY"},
    {kValueNumber, 9, 2, "AMOUNT"},
};

struct CustomerRow {
  long long id;
  std::string name, city;
  double amount;
};

// Row i (from 0), the same for the table file and SQLite: one of fourteen named cities, or with
// cities given one of that many numbered ones ("City 001" ...).
inline CustomerRow MakeCustomerRow(DWORD i, DWORD cities = 0) {
  static const char* const kCities[] = {"Lisbon", "Oslo",  "Quito", "Perth", "Turku", "Accra",  "Lima",
                                        "Bern",   "Ghent", "Porto", "Riga",  "Graz",  "Krakow", "Split"};
  const std::uint64_t h = Mix(i);
  char numbered[16];
  if (cities)
    std::snprintf(numbered, sizeof numbered, "City %03u", static_cast<unsigned>((h >> 20) % cities + 1));
  return CustomerRow{i + 1ll, "Customer " + std::to_string(h % 1000000) + " of the list",
                     cities ? numbered : kCities[(h >> 20) % 14],
                     static_cast<double>((h >> 24) % 100000000) / 100.0};
}

inline bool MakeCustomerTable(const std::string& path, DWORD records, DWORD cities = 0) {
  WORD length = 0;
  HFILE file = CreateTable(path, kCustomerFields, std::size(kCustomerFields), &length);
  if (file == HFILE_ERROR) return false;
  std::string piece;
  const size_t flushAt = size_t{length} * 10000u;
  piece.reserve(flushAt + length);
  char row[128];
  for (DWORD i = 0; i < records; ++i) {
    const CustomerRow r = MakeCustomerRow(i, cities);
    const int n = std::snprintf(row, sizeof row, " %10lld%-40s%-20s%12.2f", r.id, r.name.c_str(),
                                r.city.c_str(), r.amount);
    if (!AppendRecord(file, &piece, row, n, length, flushAt, i + 1 == records)) {
      _lclose(file);
      return false;
    }
  }
  FinishTable(file, records);
  return true;
}

// The table kept from an earlier run, else made now (saying so); a table that could not be made is
// removed and said so.
inline bool EnsureCustomerTable(const std::string& path, DWORD records) {
  if (std::filesystem::exists(path)) return true;
  std::printf("making %u records ...\n", records);
  if (MakeCustomerTable(path, records)) return true;
  std::filesystem::remove(path);
  std::fprintf(stderr, "the table could not be made\n");
  return false;
}

// The rows in a new SQLite file, the table made by create and filled by insert (four parameters).
inline bool MakeCustomerSqlite(const std::string& path, DWORD records, const char* create,
                               const char* insertSql, DWORD cities = 0) {
  return FillSqlite(
      path, create, insertSql, records, [cities](DWORD i) { return MakeCustomerRow(i, cities); },
      [](sqlite3_stmt* insert, const CustomerRow& r) {
        sqlite3_bind_int64(insert, 1, r.id);
        sqlite3_bind_text(insert, 2, r.name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, r.city.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 4, r.amount);
      });
}

// The table of records at path and its SQLite copy at sqlitePath, made when either is missing:
// false (both gone, the reason printed) when they could not be.
inline bool EnsurePeopleTables(const std::string& path, const std::string& sqlitePath, DWORD records,
                               DWORD cities = 0) {
  namespace fs = std::filesystem;
  if (fs::exists(path) && fs::exists(sqlitePath)) return true;
  std::printf("making %u records ...\n", records);
  if (MakeCustomerTable(path, records, cities) &&
      MakeCustomerSqlite(sqlitePath, records,
                         "CREATE TABLE people(ID INTEGER PRIMARY KEY, NAME TEXT, CITY TEXT, AMOUNT REAL)",
                         "INSERT INTO people VALUES(?,?,?,?)", cities))
    return true;
  fs::remove(path);
  fs::remove(sqlitePath);
  std::fprintf(stderr, "the tables could not be made\n");
  return false;
}

}  // namespace bench
