// Building an index on a text field and on a number field of a table (1,000,000 records by default;
// first argument or VELQ_BENCH_RECORDS for another size) through the built-in engine, beside SQLite's
// CREATE INDEX on the same rows, in the same run. Prints the times and the ratios (goal: within 1.5x
// of SQLite). Not run by CTest.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/engine_bench_support.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/opentable.h"
#include "kernel/file.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::Seconds;

// MakeRows fills one vector of these, and both WriteTable and TimeSqlite read it, so the engine
// and SQLite index identical rows. In main the engine opens the table, builds its two indexes and
// shuts down before SQLite starts, so the two never run at once.
struct Row {
  std::string name;
  long number;
};

// The fixed seed gives the same rows on each run. Names and numbers can repeat. The longest name,
// "Name 399999 96", has 14 characters and the largest number 7 digits, so both fit their fields of
// 24 and 8.
std::vector<Row> MakeRows(DWORD count) {
  std::mt19937 random(11);
  std::vector<Row> rows;
  rows.reserve(count);
  for (DWORD i = 0; i < count; ++i)
    rows.push_back({"Name " + std::to_string(random() % 400000) + " " + std::to_string(i % 97),
                    static_cast<long>(random() % 10000000)});
  return rows;
}

bool WriteTable(const std::string& path, const std::vector<Row>& rows) {
  static const bench::TableField kFields[] = {{kValueText, 24, 0, "NAME"}, {kValueNumber, 8, 0, "AMOUNT"}};
  WORD length = 0;
  HFILE file = bench::CreateTable(path, kFields, std::size(kFields), &length);
  if (file == HFILE_ERROR) return false;
  std::string piece;
  char row[64];
  for (size_t i = 0; i < rows.size(); ++i) {
    // A record is one leading space (the mark of a live record in a DBF file), the name padded to
    // 24 and the number right-aligned in 8: n is 33, well inside row.
    int n = std::snprintf(row, sizeof row, " %-24s%8ld", rows[i].name.c_str(), rows[i].number);
    if (!bench::AppendRecord(file, &piece, row, n, length, 1u << 20, i + 1 == rows.size())) return false;
  }
  bench::FinishTable(file, static_cast<DWORD>(rows.size()));
  return true;
}

// SQLite: the rows in a table of a file database, then the two CREATE INDEX statements timed.
bool TimeSqlite(const std::string& path, const std::vector<Row>& rows, double* text, double* number) {
  // A database left by an earlier run would still hold t and its indexes, and CREATE INDEX would
  // then fail on the name.
  fs::remove(path);
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
  sqlite3_exec(db,
               "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; CREATE TABLE t(name TEXT, amount INTEGER);",
               nullptr, nullptr, nullptr);
  // One transaction around all the inserts; without it each insert would commit on its own.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
  for (const Row& r : rows) {
    // SQLITE_STATIC makes SQLite use the string in place, which holds because rows outlives the
    // statement.
    sqlite3_bind_text(insert, 1, r.name.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert, 2, r.number);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  // The clock starts after the commit, so loading the rows is not counted.
  auto start = Clock::now();
  bool ok = sqlite3_exec(db, "CREATE INDEX byname ON t(name)", nullptr, nullptr, nullptr) == SQLITE_OK;
  *text = Seconds(start);
  start = Clock::now();
  ok = ok && sqlite3_exec(db, "CREATE INDEX byamount ON t(amount)", nullptr, nullptr, nullptr) == SQLITE_OK;
  *number = Seconds(start);
  sqlite3_close(db);
  return ok;
}

// With 3.0 s against 2.0 s it prints 1.50x and no note; with 3.2 s it prints 1.60x and the goal.
void Ratio(const char* what, double ours, double theirs) {
  std::printf("  %-36s %6.2fx of SQLite's time%s\n", what, ours / theirs,
              ours <= 1.5 * theirs ? "" : " (goal 1.5x)");
}

}  // namespace

int main(int argc, char** argv) {
  DWORD records = 1000000;
  // The environment is read only when there is no argument. Text that atol turns into 0 or less
  // keeps the default of 1,000,000.
  const char* size = argc > 1 ? argv[1] : std::getenv("VELQ_BENCH_RECORDS");
  if (size != nullptr && std::atol(size) > 0) records = static_cast<DWORD>(std::atol(size));
  const std::string dir = bench::BenchSettingsFolder("velq-bench-index-build");
  std::vector<Row> rows = MakeRows(records);
  std::string path = dir + "/BUILD.DBF";
  if (!WriteTable(path, rows)) return 1;

  if (!bench::StartEngine()) return 1;
  OpenTableRecord* t = bench::OpenCurrentTable(path);
  if (t == nullptr) return 1;
  WORD position = 0;
  auto start = Clock::now();
  SHORT status = BuildIndex(0, nullptr, 3, &position, nullptr);
  double text = Seconds(start);
  start = Clock::now();
  // The first argument follows the order of kFields: 0 for NAME, 1 for AMOUNT. A failed first
  // build skips this one, and its near-zero time is never printed because main returns on the
  // status.
  if (status == 0) status = BuildIndex(1, nullptr, 3, &position, nullptr);
  double number = Seconds(start);
  CloseTable(t);
  BuiltinExitDB(nullptr);
  if (status != 0) {
    std::fprintf(stderr, "index build failed: %d\n", status);
    return 1;
  }
  double sqliteText = 0;
  double sqliteNumber = 0;
  if (!TimeSqlite(dir + "/build.sqlite", rows, &sqliteText, &sqliteNumber)) return 1;
  fs::remove_all(dir);

  std::printf("%u records\n", records);
  std::printf("  engine, text field (24)     %8.3f s   SQLite %8.3f s\n", text, sqliteText);
  std::printf("  engine, number field (8)    %8.3f s   SQLite %8.3f s\n", number, sqliteNumber);
  Ratio("text field", text, sqliteText);
  Ratio("number field", number, sqliteNumber);
  return 0;
}
