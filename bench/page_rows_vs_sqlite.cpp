// Laying out every page of a report, as Last Record does, beside SQLite stepping `SELECT * FROM
// people ORDER BY ID` over the same rows, in the same run. The report shows one quarter-inch line a
// record on letter paper (44 records a page) over a table of four fields (83 bytes a record) written
// through the engine's header writer; SQLite holds the same rows (ID its integer key) in a file of its
// own. For 10,000, 100,000 and 1,000,000 records (or the sizes given as arguments), best of five
// rounds each: the report laid out anew (its record set and page table made again) and every page
// laid out until the last is known; SQLite prepares the statement and steps it to its end. Prints
// the times, the ratio at each size and how the ratio changes as the report grows (aim: flat, within
// 3x of SQLite's walk).
// Not run by CTest.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/engine_start.h"
#include "bench/expr_bench_support.h"
#include "bench/layout_view_support.h"
#include "bench/sqlite_bench_support.h"
#include "bench/view_bench_support.h"
#include "datamgr/documents/viewrecord.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/relayout.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::Exec;
using bench::OpenSqlite;
using bench::Seconds;

constexpr int kRounds = 5;
constexpr const char* kShape = "p2";
constexpr LONG kPageBottom = bench::kLetterPageBottom;
constexpr LONG kRecordHeight = bench::kQuarterInchLine;

bool MakeTable(const std::string& path, DWORD records) {
  return bench::MakeCustomerTable(path, records);
}

bool MakeSqlite(const std::string& path, DWORD records) {
  return bench::MakeCustomerSqlite(
      path, records, "CREATE TABLE people(ID INTEGER PRIMARY KEY, NAME TEXT, CITY TEXT, AMOUNT REAL)",
      "INSERT INTO people VALUES(?,?,?,?)");
}

// A report over the table as the view windows keep it current: its view record, a quarter-inch record
// line on letter paper, and the view state browsing it.
class PagedReport {
 public:
  bool Open(const std::string& path, const std::string& documentPath) {
    if (!bench::OpenTableView(path, documentPath, "PEOPLE", &state_, &doc_)) return false;
    if (!bench::OpenLayoutView(doc_, &state_, kViewReport, kPageBottom, kRecordHeight, &layout_))
      return false;
    return true;
  }

  void Close() {
    bench::CloseLayoutView(&layout_);
    bench::CloseTableView(&state_, &doc_);
  }

  // Laid out anew and every page laid out: the pages, 0 when a page could not be.
  WORD Run(double* seconds) {
    const auto start = Clock::now();
    RelayoutView();
    ViewPageTable& t = state_.pageTable;
    for (WORD p = 1; !t.lastPage && p < 0xFFFF; ++p)
      if (!BuildPageRows(p, FALSE, FALSE)) return 0;
    *seconds = Seconds(start);
    return t.lastPage;
  }

 private:
  DocumentData* doc_ = nullptr;
  ViewState state_{};
  bench::LayoutView layout_;
};

// SQLite's walk of the same rows in key order: its seconds, or a negative time when the rows came out
// wrong.
double SqliteWalk(sqlite3* db, DWORD records) {
  sqlite3_stmt* s = nullptr;
  const auto start = Clock::now();
  if (sqlite3_prepare_v2(db, "SELECT * FROM people ORDER BY ID", -1, &s, nullptr) != SQLITE_OK) return -1;
  long long id = 0;
  bool ordered = true;
  while (sqlite3_step(s) == SQLITE_ROW) ordered &= sqlite3_column_int64(s, 0) == ++id;
  const double seconds = Seconds(start);
  sqlite3_finalize(s);
  return ordered && id == records ? seconds : -1;
}

struct Result {
  DWORD records = 0;
  WORD pages = 0;
  double ours = 1e30, theirs = 1e30;
};

bool Measure(const std::string& dir, DWORD records, Result* result) {
  const std::string stem = dir + "/P" + std::to_string(records) + kShape;
  const std::string path = stem + ".DBF";
  const std::string sqlitePath = stem + ".sqlite";
  if (!fs::exists(path) || !fs::exists(sqlitePath)) {
    std::printf("making %u records ...\n", records);
    if (!MakeTable(path, records) || !MakeSqlite(sqlitePath, records)) {
      fs::remove(path);
      fs::remove(sqlitePath);
      return false;
    }
  }
  if (std::system(("cat '" + path + "' '" + sqlitePath + "' >/dev/null").c_str()) != 0) return false;
  PagedReport report;
  sqlite3* db = OpenSqlite(sqlitePath);
  bool ok = db != nullptr && report.Open(path, stem + ".vlq");
  result->records = records;
  for (int i = 0; i < kRounds && ok; ++i) {
    double ours = 0;
    const WORD pages = report.Run(&ours);
    const double theirs = SqliteWalk(db, records);
    ok = pages != 0 && theirs >= 0;
    result->pages = pages;
    result->ours = std::min(result->ours, ours);
    result->theirs = std::min(result->theirs, theirs);
  }
  report.Close();
  sqlite3_close(db);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<DWORD> sizes;
  for (int i = 1; i < argc; ++i)
    if (std::atol(argv[i]) > 1) sizes.push_back(static_cast<DWORD>(std::atol(argv[i])));
  if (sizes.empty()) sizes = {10000, 100000, 1000000};
  const std::string dir = bench::BenchSettingsFolder("velq-bench-page-rows");
  if (!bench::StartEngineAndTypes()) {
    std::fprintf(stderr, "the engine could not be started\n");
    return 1;
  }
  std::vector<Result> results;
  for (DWORD records : sizes) {
    Result r;
    if (!Measure(dir, records, &r)) {
      std::fprintf(stderr, "%u records: the report or SQLite's walk failed\n", records);
      FreeDatabaseTypes();
      return 1;
    }
    results.push_back(r);
  }
  FreeDatabaseTypes();
  std::printf(
      "every page of a report laid out (a quarter-inch line a record, 44 a page), best of %d rounds\n",
      kRounds);
  for (const Result& r : results) {
    const double ratio = r.theirs > 0 ? r.ours / r.theirs : 0;
    std::printf(
        "  %8u records %6u pages %10.3f ms   SQLite ORDER BY ID %9.3f ms   %5.2fx  (aim: within 3x)\n",
        r.records, r.pages, r.ours * 1e3, r.theirs * 1e3, ratio);
  }
  const Result& first = results.front();
  const Result& last = results.back();
  if (results.size() > 1 && first.theirs > 0 && last.theirs > 0)
    std::printf("  ratio at %u records over the ratio at %u: %.2f  (aim: flat, near 1)\n", last.records,
                first.records, (last.ours / last.theirs) / (first.ours / first.theirs));
  return 0;
}
