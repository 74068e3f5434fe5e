// Duplicate on a worksheet beside SQLite copying the same rows, in the same run. The program's frame
// opens a table of 1,000,000 records (or the count given as the first argument) into its window and
// shows its worksheet, whose grid the program builds over the table's fields; the first 1,000 rows
// are selected on the record axis and Duplicate runs as the menu runs it on the grid: each copy is
// made from its row and saved on its own through the engine. The peer runs
// `INSERT INTO people(NAME, CITY, AMOUNT) SELECT NAME, CITY, AMOUNT FROM people LIMIT 1000` in its own
// transaction, with SQLite's default journal and sync, and (as a second figure) the same rows one
// transaction each, as the program saves each copy, unsynced, as the program syncs once at the end. Best of
// three rounds (each adds 1,000 rows to both); prints the times and the ratio (aim: within 5x), and the
// processor time the Duplicate used in the program and in the system. Not run by CTest.
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "bench/frame_view_support.h"
#include "bench/people_frame_rounds.h"
#include "bench/sqlite_bench_support.h"
#include "bench/stopwatch.h"
#include "datamgr/grids/gridparts.h"
#include "user/testing.h"
#include "winmgr/frame/tests/frame_teardown.h"
#include "winmgr/grids/grid.h"
#include "winmgr/views/gridcommands.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kRounds = 3;
constexpr int kCopies = 1000;

// The frame with the table's worksheet shown, its grid the program's own.
class Worksheet {
 public:
  bool Open(const std::string& path) {
    child_ = bench::OpenTableInFrame(path);
    const ViewState* state = child_ != nullptr ? GetCurrentViewState() : nullptr;
    HANDLE sheet = state != nullptr ? NthView(GetCurrentDocumentData(), 2) : nullptr;
    if (sheet == nullptr || SwitchView(0, sheet, FALSE) != 1) return false;
    UserPumpUntilIdle();
    SetCurrentView(child_);
    const ViewRecord* view = CurrentViewRecord();
    grid_ = view != nullptr ? view->gridObject : nullptr;
    return grid_ != nullptr && dynamic_cast<RowPart*>(grid_->axisParts[1]) != nullptr;
  }
  void Close() { TearDownMainFrame(); }

  // One Duplicate of the first kCopies rows: its seconds, negative when it made nothing; the
  // processor seconds it used in the program's code and in the system's are added to *total.
  double Run(bench::ProcessorSeconds* total) {
    SetCurrentView(child_);
    ResetGridState(1, grid_);
    RecordItem* first = ConstructRecordItem(grid_->axisParts[1]);
    if (first == nullptr) return -1;
    ResetRecordItem(first);
    VPos* last = first->Clone();
    for (int i = 1; i < kCopies; ++i) StepRowInUse(last);
    SetAxisSelection(grid_->axisParts[1], first, last);
    delete first;
    delete last;
    const bench::ProcessorSeconds used = bench::UsedProcessor();
    const auto start = Clock::now();
    const int made = AddGridRecords(1, grid_);
    UserPumpUntilIdle();
    const double seconds = Seconds(start);
    const bench::ProcessorSeconds after = bench::UsedProcessor();
    total->user += after.user - used.user;
    total->system += after.system - used.system;
    return made ? seconds : -1;
  }
  LONG Count() {
    SetCurrentView(child_);
    LONG count = 0;
    GetViewRecordCount(&count, TRUE);
    return count;
  }

 private:
  HWND child_ = nullptr;
  Grid* grid_ = nullptr;
};

double SqliteDuplicate(sqlite3* db) {
  if (!bench::Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;")) return -1;
  const auto start = Clock::now();
  const bool ok = bench::Exec(db,
                              "INSERT INTO people(NAME, CITY, AMOUNT) SELECT NAME, CITY, AMOUNT FROM people "
                              "LIMIT 1000") &&
                  sqlite3_changes(db) == kCopies;
  const double seconds = Seconds(start);
  return ok ? seconds : -1;
}

// The same rows copied one statement and one transaction each, as the program saves each copy on its
// own where other programs see it at once; the transactions are not synced (the Duplicate syncs once,
// at its end): the seconds, negative on a failure.
double SqliteDuplicateEach(sqlite3* db) {
  if (!bench::Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF;")) return -1;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db,
                         "INSERT INTO people(NAME, CITY, AMOUNT) SELECT NAME, CITY, AMOUNT FROM people "
                         "WHERE ID = ?",
                         -1, &s, nullptr) != SQLITE_OK)
    return -1;
  bool ok = true;
  const auto start = Clock::now();
  for (int i = 1; i <= kCopies && ok; ++i) {
    ok = sqlite3_bind_int(s, 1, i) == SQLITE_OK && sqlite3_step(s) == SQLITE_DONE && sqlite3_changes(db) == 1;
    sqlite3_reset(s);
  }
  const double seconds = Seconds(start);
  sqlite3_finalize(s);
  return ok ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  Worksheet sheet;
  bench::PeopleRounds<3> run;
  // Summed over the rounds: the system counts processor time in ticks, too coarse for one round.
  bench::ProcessorSeconds processor;
  LONG count = -1;
  const bool ok = bench::RunPeopleRounds(
      argc, argv, "velq-bench-worksheet-duplicate", 'W', kRounds, &run,
      [&](const std::string& path) { return sheet.Open(path); },
      [&](int, sqlite3* db, double* times) {
        times[0] = sheet.Run(&processor);
        times[1] = SqliteDuplicate(db);
        times[2] = SqliteDuplicateEach(db);
        return times[0] >= 0 && times[1] >= 0 && times[2] >= 0;
      },
      [&](bool rounds) {
        count = rounds ? sheet.Count() : -1;
        sheet.Close();
        return count == static_cast<LONG>(run.records) + kRounds * kCopies;
      });
  if (!ok) {
    std::fprintf(stderr, "the worksheet, its Duplicate or SQLite's insert failed (records now %ld)\n",
                 static_cast<long>(count));
    return 1;
  }
  const double ours = run.best[0], theirs = run.best[1], each = run.best[2];
  std::printf(
      "Duplicate of %d selected rows of a worksheet of %u records, each saved alone, best of %d rounds\n",
      kCopies, run.records, kRounds);
  std::printf(
      "  SQLite: INSERT INTO people SELECT ... LIMIT %d in one transaction (rollback journal, synced)\n",
      kCopies);
  std::printf("  Duplicate %9.3f ms   SQLite %9.3f ms   %6.2fx  (aim: within 5x)\n", ours * 1e3, theirs * 1e3,
              ours / theirs);
  std::printf("  beside SQLite copying each row in a transaction of its own, unsynced: %9.3f ms   %6.2fx\n",
              each * 1e3, ours / each);
  std::printf(
      "  the Duplicate's processor time, a round's mean: %9.3f ms in the program, %9.3f ms in the system "
      "(writing back and syncing); the rest waits for the sync\n",
      processor.user * 1e3 / kRounds, processor.system * 1e3 / kRounds);
  return 0;
}
