// What the benchmarks of the program's frame over the people table share with their SQLite peers:
// the table of 1,000,000 records (or the count given as the first argument) and its SQLite copy made
// in the run's own settings folder, the frame's side opened over the table, then rounds in which the
// program and its peers each take their turn, the best (shortest) time of each kept.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/sqlite_bench_support.h"

namespace bench {

// What a run measured: the table's record count and the best seconds of each timing of a round.
template <std::size_t N>
struct PeopleRounds {
  DWORD records = 0;
  std::array<double, N> best{};
};

// The table named <folder>/<letter><records>.DBF beside its SQLite copy; open(path) opens the
// program's side over it; round(i, db, times) runs round i, filling in its N times (false on a
// failure); finish() closes the program's side (false when what it left is not what the rounds made).
// False when anything failed, the program's side closed either way.
template <std::size_t N, typename Open, typename Round, typename Finish>
bool RunPeopleRounds(int argc, char** argv, const char* folder, char letter, int rounds, PeopleRounds<N>* run,
                     Open open, Round round, Finish finish) {
  run->records = BenchRecordCount(argc, argv, 1000000);
  run->best.fill(1e30);
  const std::string stem = BenchSettingsFolder(folder) + "/" + letter + std::to_string(run->records);
  const std::string sqlitePath = stem + ".sqlite";
  if (!EnsurePeopleTables(stem + ".DBF", sqlitePath, run->records)) return false;
  sqlite3* db = OpenSqlite(sqlitePath);
  bool ok = db != nullptr && open(stem + ".DBF");
  for (int i = 0; i < rounds && ok; ++i) {
    std::array<double, N> times{};
    ok = round(i, db, times.data());
    for (std::size_t t = 0; t < N && ok; ++t) run->best[t] = std::min(run->best[t], times[t]);
  }
  ok = finish(ok) && ok;
  if (db) sqlite3_close(db);
  return ok;
}

}  // namespace bench
