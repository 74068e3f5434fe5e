// Writing through the built-in engine: appending N records (1,000,000 unless the first argument
// or VELQ_BENCH_RECORDS says otherwise) through "BeginInsert" / "EndInsert", then rewriting every
// tenth of them, beside SQLite doing the same in one transaction (kept as the engine keeps its table:
// no journal, the append not synced, the rewrite synced at its end) and python3-dbf appending and
// rewriting (by default on at most 100,000 records, VELQ_BENCH_PY_RECORDS, compared per record).
// Prints each time and the ratios. Not run by CTest.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/engine_bench_support.h"
#include "bench/outside_peers.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/writerecord.h"
#include "expr/velqexpr.h"
#include "kernel/file.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::Seconds;

// Only a positive count is accepted. A null or empty text, "abc", "0" and "-3" all give the
// fallback, while "5000x" gives 5000 because strtol stops at the first character that is not a
// digit.
DWORD CountFrom(const char* text, DWORD fallback) {
  if (text == nullptr || *text == 0) return fallback;
  long v = std::strtol(text, nullptr, 10);
  return v > 0 ? static_cast<DWORD>(v) : fallback;
}

// The order is a contract with FillRecord, which addresses the fields by position 0 to 4. Moving
// or inserting an entry here means changing the indexes there too.
const bench::TableField kFields[] = {{kValueNumber, 8, 0, "ID"},
                                     {kValueText, 20, 0, "NAME"},
                                     {kValueNumber, 6, 2, "PRICE"},
                                     {kValueDate, 8, 0, "BORN"},
                                     {kValueBoolean, 1, 0, "OK"}};

// Fills nine bytes: a zero byte, then the bits of the double in little-endian order, low half
// first. For 1.0 the bits are 0x3FF0000000000000, so slot + 1 receives 0 and slot + 5 receives
// 0x3FF00000. Going through memcpy avoids reading a double through an integer pointer.
void PutNumber(BYTE* slot, double v) {
  slot[0] = 0;
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  WriteLE32(slot + 1, static_cast<DWORD>(bits));
  WriteLE32(slot + 5, static_cast<DWORD>(bits >> 32));
}

// The memory record of row i.
void FillRecord(OpenTableRecord* t, BYTE* record, DWORD i, BOOL changed) {
  // The offsets come from the opened table's own field entries, so nothing here assumes how the
  // memory record is laid out. In each slot the first byte is set to 0 and the value starts one
  // byte later.
  FieldEntry f[5];
  for (WORD k = 0; k < 5; ++k)
    LoadFieldEntry(t->fieldEntries + static_cast<std::ptrdiff_t>(k) * kFieldEntrySize, &f[k]);
  PutNumber(record + f[0].memoryOffset, i);
  BYTE* name = record + f[1].memoryOffset;
  name[0] = 0;
  // The limit 21 is the 20 characters of NAME plus the terminator. The longest possible text,
  // "changed 4294967295", has 18 characters, so no row number is cut off.
  std::snprintf(reinterpret_cast<char*>(name + 1), 21, changed ? "changed %u" : "name %u",
                static_cast<unsigned>(i));
  // Cycles through 0.00 to 99.99, which stays within the field's width of 6 with 2 decimals. Row
  // 12345 gives 2345 / 100 = 23.45.
  PutNumber(record + f[2].memoryOffset, (i % 10000) / 100.0);
  BYTE* born = record + f[3].memoryOffset;
  born[0] = 0;
  // The date moves on one day per row and returns to 1 January 1950 at every multiple of 20000.
  WriteLE32(born + 1, static_cast<DWORD>(TODATE(1950, 1, 1) + i % 20000));
  BYTE* ok = record + f[4].memoryOffset;
  ok[0] = 0;
  WriteLE16(ok + 1, i % 2);
}

// Seconds for each phase. A value of -1 means the phase did not complete, and Ratio turns it into
// "n/a".
struct Times {
  double append = -1;
  double modify = -1;
};

Times RunEngine(const std::string& path, DWORD records, DWORD modified) {
  Times times;
  WORD length = 0;
  HFILE file = bench::CreateTable(path, kFields, std::size(kFields), &length);
  if (file == HFILE_ERROR) return times;
  // The handle from creating the table is closed first; OpenTable then opens the file by its path.
  _lclose(file);
  OpenTableRecord* t = nullptr;
  TableOpenOptions options{};
  if (OpenTable(0, path.c_str(), &t, &options, nullptr) != 0) return times;
  // One buffer serves every row. Its size is known only after the table is open, since it is read
  // from the open table record.
  std::vector<BYTE> record(t->memoryRecordLength);
  auto start = Clock::now();
  BOOL ok = BuiltinBeginInsert(t) == 0;
  for (DWORD i = 1; ok && i <= records; ++i) {
    FillRecord(t, record.data(), i, FALSE);
    ok = BuiltinInsertRecord(t, record.data()) == 0;
  }
  // Ending the bulk insert belongs to the append time. After an earlier failure ok is already
  // false, so this call is skipped, the append time stays -1 and the rewrite loop below does not
  // run.
  ok = ok && BuiltinEndInsert(t) == 0;
  times.append = ok ? Seconds(start) : -1;
  start = Clock::now();
  // Spreads the rewrites evenly over the table. With 25 records and 2 rewrites the step is 12, so
  // records 1 and 13 are changed.
  DWORD step = modified > 0 ? records / modified : 1;
  for (DWORD p = 1, done = 0; ok && done < modified && p <= records; p += step, ++done) {
    FillRecord(t, record.data(), p, TRUE);
    // BuiltinModifyRecord gets no separate record number, so the number of the record to rewrite
    // travels in the first four bytes of the buffer.
    WriteLE32(record.data(), p);
    ok = BuiltinModifyRecord(t, record.data()) == 0;
  }
  // Called before the clock is read, so its cost counts towards the rewrite.
  BuiltinExecEnd();
  times.modify = ok ? Seconds(start) : -1;
  CloseTable(t);
  return times;
}

Times RunSqlite(const std::string& path, DWORD records, DWORD modified) {
  Times times;
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return times;
  sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, price REAL, born TEXT, ok INTEGER)",
               nullptr, nullptr, nullptr);
  // Kept as the engine keeps its table: no journal; the append not synced, the rewrite synced once.
  sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA secure_delete=OFF", nullptr,
               nullptr, nullptr);
  auto start = Clock::now();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?)", -1, &insert, nullptr);
  char name[32];
  for (DWORD i = 1; i <= records; ++i) {
    std::snprintf(name, sizeof name, "name %u", static_cast<unsigned>(i));
    sqlite3_bind_int64(insert, 1, i);
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy. The name buffer must
    // therefore stay unchanged until the step is done, which holds because it is refilled only in
    // the next round.
    sqlite3_bind_text(insert, 2, name, -1, SQLITE_STATIC);
    sqlite3_bind_double(insert, 3, (i % 10000) / 100.0);
    sqlite3_bind_text(insert, 4, "19500101", -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, 5, static_cast<int>(i % 2));
    sqlite3_step(insert);
    // A stepped statement must be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  times.append = Seconds(start);
  // Must stand between the two transactions, because SQLite does not change this setting inside
  // one.
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  start = Clock::now();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* update = nullptr;
  // The id column is the table's integer primary key, so each update finds its row directly by
  // key, without a scan.
  sqlite3_prepare_v2(db, "UPDATE t SET name=? WHERE id=?", -1, &update, nullptr);
  DWORD step = modified > 0 ? records / modified : 1;
  for (DWORD p = 1, done = 0; done < modified && p <= records; p += step, ++done) {
    std::snprintf(name, sizeof name, "changed %u", static_cast<unsigned>(p));
    sqlite3_bind_text(update, 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_int64(update, 2, p);
    sqlite3_step(update);
    sqlite3_reset(update);
  }
  sqlite3_finalize(update);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  times.modify = Seconds(start);
  sqlite3_close(db);
  return times;
}

// python3-dbf: the same table appended and rewritten; it prints its two times.
Times RunPythonDbf(const std::string& path, DWORD records, DWORD modified) {
  Times times;
  // Only the two loops are timed, inside the script, so starting Python and importing dbf do not
  // count. Indexes into the table start at 0: with 100000 records and 10000 rewrites, t[0], t[10],
  // t[20] are changed, which are the rows with ID 1, 11, 21.
  const std::string script =
      "import sys, time, datetime, dbf\n"
      "n, m = int(sys.argv[2]), int(sys.argv[3])\n"
      "t = dbf.Table(sys.argv[1], 'ID N(8,0); NAME C(20); PRICE N(9,2); BORN D; OK L', dbf_type='db3')\n"
      "t.open(dbf.READ_WRITE)\n"
      "s = time.monotonic()\n"
      "base = datetime.date(1950, 1, 1)\n"
      "for i in range(1, n + 1):\n"
      "    t.append((i, 'name %d' % i, (i % 10000) / 100.0, base + datetime.timedelta(days=i % 20000), i % 2 "
      "== 1))\n"
      "a = time.monotonic() - s\n"
      "s = time.monotonic()\n"
      "step = max(1, n // m) if m else 1\n"
      "for k in range(m):\n"
      "    p = k * step\n"
      "    if p >= n: break\n"
      "    with t[p] as r: r.name = 'changed %d' % (p + 1)\n"
      "b = time.monotonic() - s\n"
      "t.close()\n"
      "print(a, b)";
  double both[2] = {-1, -1};
  if (bench::RunTimedPython(
          script, "'" + path + "' " + std::to_string(records) + " " + std::to_string(modified), 2, both)) {
    times.append = both[0];
    times.modify = both[1];
  }
  return times;
}

// Example: 2 s for 1,000,000 records against 1 s for 100,000 is 2 µs against 10 µs per record,
// printed as 0.20x and "engine faster". A time of zero or below gives no ratio, which also keeps
// the division valid.
void Ratio(const char* what, double ours, double theirs, DWORD ourCount, DWORD theirCount) {
  if (ours <= 0 || theirs <= 0) {
    std::printf("  %-40s n/a\n", what);
    return;
  }
  // Per record, so that runs of different sizes compare.
  double ratio = (ours / ourCount) / (theirs / theirCount);
  std::printf("  %-40s %8.2fx %s\n", what, ratio, ratio <= 1 ? "(engine faster)" : "(engine slower)");
}

}  // namespace

int main(int argc, char** argv) {
  // The environment variable is read only when there is no argument. An argument that is not a
  // positive number leads to 1,000,000, not to the variable.
  DWORD records = CountFrom(argc > 1 ? argv[1] : std::getenv("VELQ_BENCH_RECORDS"), 1000000);
  // At least one record is rewritten even for fewer than ten records, which keeps the count usable
  // as a divisor in Ratio.
  DWORD modified = std::max<DWORD>(1, records / 10);
  // Never more than the main run: with 5000 records, python3-dbf gets 5000 as well.
  DWORD pyRecords = std::min(records, CountFrom(std::getenv("VELQ_BENCH_PY_RECORDS"), 100000));
  DWORD pyModified = std::max<DWORD>(1, pyRecords / 10);
  const fs::path dir = bench::BenchSettingsFolder("velq-bench-write");
  if (!bench::StartEngine()) return 1;

  std::printf("Appending %u records and rewriting %u of them\n", static_cast<unsigned>(records),
              static_cast<unsigned>(modified));
  Times engine = RunEngine((dir / "ENGINE.DBF").string(), records, modified);
  Times sqlite = RunSqlite((dir / "sqlite.db").string(), records, modified);
  Times python = RunPythonDbf((dir / "python.dbf").string(), pyRecords, pyModified);
  std::printf("  engine, bulk insert                  %8.3f s\n", engine.append);
  std::printf("  engine, rewrite                      %8.3f s\n", engine.modify);
  std::printf("  SQLite, one transaction, insert      %8.3f s\n", sqlite.append);
  std::printf("  SQLite, one transaction, update      %8.3f s\n", sqlite.modify);
  std::printf("  python3-dbf (%u records), append     %8.3f s\n", static_cast<unsigned>(pyRecords),
              python.append);
  std::printf("  python3-dbf (%u rewritten), rewrite  %8.3f s\n", static_cast<unsigned>(pyModified),
              python.modify);
  std::printf("Ratios per record (engine / other):\n");
  Ratio("append vs SQLite", engine.append, sqlite.append, records, records);
  Ratio("rewrite vs SQLite", engine.modify, sqlite.modify, modified, modified);
  // The two sides may have handled different numbers of records here, so each time is passed with
  // its own count.
  Ratio("append vs python3-dbf", engine.append, python.append, records, pyRecords);
  Ratio("rewrite vs python3-dbf", engine.modify, python.modify, modified, pyModified);
  BuiltinExitDB(nullptr);
  fs::remove_all(dir);
  return 0;
}
