// Stepping a view's record through every record of its main table beside SQLite stepping a SELECT over
// the same rows, in the same run. The table (1,000,000 records of four fields, 83 bytes a record; first
// argument or VELQ_BENCH_RECORDS for another size) is written through the engine's header writer with
// its records appended in large pieces; SQLite holds the same rows in a file of its own (journal off, no
// syncs). Both files are kept between runs and read once before timing so that both readers find them
// in the page cache. Timed, the best of five rounds each:
//   - the view's cursors built and the record on the first record (SQLite: prepare and first step);
//   - next through every record (SQLite: `SELECT * FROM t ORDER BY rowid` stepped to its end);
//   - previous back to the first (SQLite: the same ORDER BY rowid DESC, prepared and stepped).
// Record order stands for the key's order (no index is used), which is SQLite's rowid order. The
// engine's reads alone, in the batches a step asks for, are timed as well to show the cursors' share.
// Prints the times and the ratios to SQLite (goal: the first record well under 50 ms, stepping at most
// 2.0).
// Not run by CTest.
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/engine_start.h"
#include "bench/expr_bench_support.h"
#include "bench/sqlite_bench_support.h"
#include "bench/view_bench_support.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::Exec;
using bench::OpenSqlite;
using bench::Seconds;

constexpr int kRounds = 5;
// Bumped when the rows change, so that kept files of another shape are made anew.
constexpr const char* kShape = "s1";

bool MakeTable(const std::string& path, DWORD records) {
  return bench::MakeCustomerTable(path, records);
}

bool MakeSqlite(const std::string& path, DWORD records) {
  return bench::MakeCustomerSqlite(path, records,
                                   "CREATE TABLE t(id INTEGER, name TEXT, city TEXT, amount REAL)",
                                   "INSERT INTO t VALUES(?,?,?,?)");
}

// The times of one round: to the first record, forward to the last, back to the first.
struct Round {
  double first = 1e30, next = 1e30, previous = 1e30;
  void KeepBest(const Round& r) {
    first = std::min(first, r.first);
    next = std::min(next, r.next);
    previous = std::min(previous, r.previous);
  }
};

// A one-table document over the table, with a browsing view state made current and stepping installed
// as the program installs it at start-up. The cursors are left to each round.
class StepView {
 public:
  bool Open(const std::string& path, const std::string& documentPath) {
    if (!bench::OpenTableView(path, documentPath, "STEPS", &state_, &doc_)) return false;
    record_.assign(GetCompositeRecordSize(0), 0);
    return true;
  }

  void Close() { bench::CloseTableView(&state_, &doc_); }

  // One round from fresh cursors; false when a step failed or a record came out of order.
  bool Run(DWORD records, Round* round) {
    DropCursors();
    auto start = Clock::now();
    if (BuildCursors() != 1 || ResetCalcValueCache() != 1) return false;
    InitCompositeRecord(record_.data(), 0);
    Slice()[0] = kSliceNoRecord;
    if (StepMainRecord(record_.data(), 1, kStepFirst) != 1) return false;
    round->first = Seconds(start);
    if (Current() != 1) return Wrong("first", 1);

    start = Clock::now();
    DWORD at = 1;
    bool ordered = true;
    while (StepMainRecord(record_.data(), 1, kStepNext) == 1) ordered &= Current() == ++at;
    round->next = Seconds(start);
    if (!ordered || at != records) return Wrong("next", at);

    start = Clock::now();
    while (StepMainRecord(record_.data(), 1, kStepPrevious) == 1) ordered &= Current() == --at;
    round->previous = Seconds(start);
    if (!ordered || at != 1) return Wrong("previous", at);
    return true;
  }

  // The engine's reads alone, in the batches a step asks for (the records' ids, while nothing asks for
  // their values): the whole table forward from the first record and back from the last, timed as next
  // and previous; false when a record was missed.
  bool ReadAlone(DWORD records, Round* round) {
    const TableDescriptor& t = doc_->tables[0];
    const size_t imageLength = t.recordLength - 1u;
    const WORD batch =
        static_cast<WORD>(std::min<DWORD>(kMaxBatchRecords, (GetScratchBufferSize() - 1) / t.recordLength));
    std::vector<BYTE> buffer(batch * imageLength);
    auto sweep = [&](bool forward) {
      WORD count = batch;
      SHORT status = CallReadFields(t.openTable, 0, forward ? kReadFieldsFirst : kReadFieldsLast, nullptr,
                                    nullptr, &count, buffer.data(), IdsAloneFields());
      DWORD read = 0;
      while (status == kEngineOk && count > 0) {
        read += count;
        const DWORD last = ReadLE32(buffer.data() + (count - 1u) * imageLength);
        count = batch;
        status = CallReadFields(t.openTable, 0, forward ? kReadFieldsNext : kReadFieldsPrev, nullptr, &last,
                                &count, buffer.data(), IdsAloneFields());
      }
      return read == records;
    };
    auto start = Clock::now();
    if (!sweep(true)) return false;
    round->next = Seconds(start);
    start = Clock::now();
    if (!sweep(false)) return false;
    round->previous = Seconds(start);
    return true;
  }

 private:
  BYTE* Slice() { return GetCurrentRecordSlice(record_.data(), 1); }

  DWORD Current() {
    const BYTE* s = Slice();
    return s[0] == kSlicePresent ? ReadLE32(s + 1) : 0;
  }

  bool Wrong(const char* step, DWORD at) {
    std::fprintf(stderr, "stepping %s: record %u reached after record %u\n", step, Current(), at);
    return false;
  }

  void DropCursors() {
    FreeCursors(state_.cursors, state_.cursorCount);
    state_.cursors = nullptr;
    state_.cursorCount = 0;
  }

  DocumentData* doc_ = nullptr;
  ViewState state_{};
  std::vector<BYTE> record_;
};

// Steps the statement to its end from the row it stands on; the rows stepped, -1 on a fault or when an
// id is out of order (by +1 or -1).
long long StepRows(sqlite3_stmt* s, long long id, int by) {
  long long rows = 0;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    id += by;
    if (sqlite3_column_int64(s, 0) != id) return -1;
    ++rows;
  }
  return rc == SQLITE_DONE ? rows : -1;
}

bool SqliteRun(sqlite3* db, DWORD records, Round* round) {
  sqlite3_stmt* s = nullptr;
  auto start = Clock::now();
  bool ok = sqlite3_prepare_v2(db, "SELECT * FROM t ORDER BY rowid", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW;
  round->first = Seconds(start);
  ok = ok && sqlite3_column_int64(s, 0) == 1;
  start = Clock::now();
  ok = ok && StepRows(s, 1, 1) == records - 1ll;
  round->next = Seconds(start);
  sqlite3_finalize(s);
  s = nullptr;

  start = Clock::now();
  ok = ok && sqlite3_prepare_v2(db, "SELECT * FROM t ORDER BY rowid DESC", -1, &s, nullptr) == SQLITE_OK &&
       sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int64(s, 0) == records &&
       StepRows(s, records, -1) == records - 1ll;
  round->previous = Seconds(start);
  sqlite3_finalize(s);
  return ok;
}

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void Line(const char* what, double ours, double theirs, const char* aim) {
  std::printf("  %-34s %9.3f ms   SQLite %9.3f ms   %6.2fx  (aim: %s)\n", what, ours * 1e3, theirs * 1e3,
              theirs > 0 ? ours / theirs : 0.0, aim);
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 1000000);
  const std::string dir = bench::BenchSettingsFolder("velq-bench-step-records");
  const std::string stem = dir + "/S" + std::to_string(records) + kShape;
  const std::string path = stem + ".DBF";
  const std::string sqlitePath = stem + ".sqlite";
  if (!fs::exists(path) || !fs::exists(sqlitePath)) {
    std::printf("making %u records in %s and %s ...\n", records, path.c_str(), sqlitePath.c_str());
    if (!MakeTable(path, records) || !MakeSqlite(sqlitePath, records)) {
      fs::remove(path);
      fs::remove(sqlitePath);
      std::fprintf(stderr, "the tables could not be made\n");
      return 1;
    }
  }
  // Warm the page cache for both readers alike.
  if (std::system(("cat '" + path + "' '" + sqlitePath + "' >/dev/null").c_str()) != 0) return 1;

  if (!bench::StartEngineAndTypes()) {
    std::fprintf(stderr, "the engine could not be started\n");
    return 1;
  }
  StepView view;
  if (!view.Open(path, dir + "/steps.vlq")) {
    std::fprintf(stderr, "the table could not be opened in a view\n");
    view.Close();
    return 1;
  }
  // The rounds take turns, so that both readers meet the machine as it is; the engine's peak is taken
  // before SQLite is opened.
  Round engine, reads, sqlite;
  sqlite3* db = nullptr;
  double enginePeak = 0;
  bool ok = true;
  for (int i = 0; i < kRounds && ok; ++i) {
    Round step, read, peer;
    ok = view.Run(records, &step) && view.ReadAlone(records, &read);
    engine.KeepBest(step);
    reads.KeepBest(read);
    if (i == 0) {
      enginePeak = PeakMegabytes();
      db = ok ? OpenSqlite(sqlitePath) : nullptr;
      ok = db != nullptr;
    }
    if (ok && !SqliteRun(db, records, &peer)) {
      std::fprintf(stderr, "SQLite's rows came out wrong\n");
      ok = false;
    }
    sqlite.KeepBest(peer);
  }
  sqlite3_close(db);
  view.Close();
  FreeDatabaseTypes();
  if (!ok) return 1;

  std::printf("%u records of 83 bytes, best of %d rounds (engine peak memory %.1f MB)\n", records, kRounds,
              enginePeak);
  Line("cursors built, first record", engine.first, sqlite.first, "well under 50 ms");
  Line("next through every record", engine.next, sqlite.next, "at most 2.0");
  Line("previous back to the first", engine.previous, sqlite.previous, "at most 2.0");
  std::printf("of which the engine's reads alone (batches of %u records):\n", kMaxBatchRecords);
  Line("reads forward", reads.next, sqlite.next, "-");
  Line("reads backward", reads.previous, sqlite.previous, "-");
  std::printf("  %-34s %9.0f ns   SQLite %9.0f ns\n", "one step next, on average",
              engine.next * 1e9 / (records - 1), sqlite.next * 1e9 / (records - 1));
  // What the cursors and the placing of rows add to the reads, the part the 2.0 aim leaves them.
  std::printf("  %-34s %9.0f ns   (room at the aim: %.0f ns)\n", "a step next beyond the reads",
              (engine.next - reads.next) * 1e9 / (records - 1),
              (2.0 * sqlite.next - reads.next) * 1e9 / (records - 1));
  return 0;
}
