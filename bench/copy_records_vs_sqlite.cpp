// Copying every record of a table into a new dBASE table of the same fields through a field map
// (CopyTableRecords), beside SQLite's INSERT INTO ... SELECT into a new table and ogr2ogr copying
// the .dbf, in the same run. The source (1,000,000 records of five fields unless the first argument
// or VELQ_BENCH_RECORDS says otherwise) is written through the engine's header writer; SQLite holds
// the same rows in a file of its own (journal off, no syncs). Best of five rounds each, a new target
// every round. Prints the times and the ratios (goal: within 1.5 of SQLite); ogr2ogr is left out,
// and says so, when it is not installed. Not run by CTest.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/engine_bench_support.h"
#include "bench/engine_start.h"
#include "bench/expr_bench_support.h"
#include "bench/sqlite_bench_support.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/tables/copying/copyrecords.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "utils/submem.h"

namespace fs = std::filesystem;

namespace {

// The best of the rounds is kept, not the mean, so a round slowed by other work on the machine
// does not count.
constexpr int kRounds = 5;

// Source and target are both made from this list, so field n means the same in either table. A
// number's width in the row text is its length plus the point and decimals: PRICE takes 8 + 1 + 2
// = 11 characters. A change here must be matched in WriteSource's format string.
const bench::TableField kFields[] = {{kValueNumber, 8, 0, "ID"},
                                     {kValueText, 20, 0, "NAME"},
                                     {kValueNumber, 8, 2, "PRICE"},
                                     {kValueDate, 8, 0, "BORN"},
                                     {kValueBoolean, 1, 0, "OK"}};
constexpr WORD kFieldCount = static_cast<WORD>(std::size(kFields));

// Writes each row as fixed-width text: a leading blank (the dBASE mark of a record not deleted),
// then 8 + 20 + 11 + 8 + 1 characters, 49 in all. IDs fit their 8 columns up to 99,999,999
// records.
bool WriteSource(const std::string& path, DWORD records) {
  WORD length = 0;
  HFILE file = bench::CreateTable(path, kFields, kFieldCount, &length);
  if (file == HFILE_ERROR) return false;
  std::string piece;
  char row[128];
  bool ok = true;
  for (DWORD i = 1; ok && i <= records; ++i) {
    // All values but the ID come from this one number, so every run writes the same rows. With m =
    // 123456 the row holds "name 23456", 234.56, 19860105 and F. Days stop at 28, so the date
    // exists in any month.
    const std::uint64_t m = bench::Mix(i);
    const int n =
        std::snprintf(row, sizeof row, " %8u%-20s%11.2f%04u%02u%02u%c", static_cast<unsigned>(i),
                      ("name " + std::to_string(m % 100000)).c_str(), static_cast<double>(m % 100000) / 100.0,
                      static_cast<unsigned>(1950 + m % 60), static_cast<unsigned>(1 + m % 12),
                      static_cast<unsigned>(1 + m % 28), m % 2 ? 'T' : 'F');
    // The rows gather in piece, with 1 MiB as the flush size; the last argument is true for the
    // final row, so the remainder is written too.
    ok = bench::AppendRecord(file, &piece, row, n, length, 1 << 20, i == records);
  }
  tablefiles::FinishTable(file, records);
  return ok;
}

sqlite3* MakeSqlite(const std::string& path, DWORD records) {
  // A file left by an earlier run would already hold table t, and CREATE TABLE would fail.
  fs::remove(path);
  sqlite3* db = bench::OpenSqlite(path);
  if (!db ||
      !bench::Exec(db, "CREATE TABLE t(id INTEGER, name TEXT, price REAL, born TEXT, ok INTEGER); BEGIN"))
    return nullptr;
  // All the inserts run in the transaction opened above; without it SQLite would commit each row
  // separately.
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?)", -1, &insert, nullptr);
  char text[32];
  for (DWORD i = 1; i <= records; ++i) {
    const std::uint64_t m = bench::Mix(i);
    std::snprintf(text, sizeof text, "name %u", static_cast<unsigned>(m % 100000));
    sqlite3_bind_int64(insert, 1, i);
    // The buffer is reused for the next row, so SQLite takes its own copy; the literal bound below
    // outlives the statement and needs none.
    sqlite3_bind_text(insert, 2, text, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 3, static_cast<double>(m % 100000) / 100.0);
    sqlite3_bind_text(insert, 4, "19500101", -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, 5, static_cast<int>(m % 2));
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  return bench::Exec(db, "COMMIT") ? db : nullptr;
}

// Returns the seconds taken, or -1 on failure. The last round's table is dropped before the clock
// starts; IF EXISTS covers the first round, when there is none.
double SqliteCopy(sqlite3* db) {
  if (!bench::Exec(db, "DROP TABLE IF EXISTS u")) return -1;
  const auto start = bench::Clock::now();
  if (!bench::Exec(db,
                   "CREATE TABLE u(id INTEGER, name TEXT, price REAL, born TEXT, ok INTEGER);"
                   "INSERT INTO u SELECT * FROM t"))
    return -1;
  return bench::Seconds(start);
}

// The document of two tables: the source, and a new target of the same fields made for each copy.
class CopyDocument {
 public:
  // Opens only the source. The target's descriptor gets its number, name and type here, but its
  // file is made by Copy, so its openTable stays null until then.
  bool Open(const std::string& folder, const std::string& source) {
    d_ = NewDocumentData((folder + "/copy.vlq").c_str(), 0);
    if (!d_) return false;
    SetCurrentDocument(d_);
    FreeSubmem(d_->tables);
    d_->tables =
        static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, 2 * sizeof(TableDescriptor), d_->pool));
    d_->tableCount = 2;
    target_ = folder + "/TARGET.DBF";
    for (WORD n = 1; n <= 2; ++n) {
      TableDescriptor* t = &d_->tables[n - 1];
      t->tableId = n;
      std::snprintf(t->name, sizeof t->name, n == 1 ? "SOURCE" : "TARGET");
      GetDatabaseTypeId(&t->typeId, 0);
    }
    if (!OpenTable(&d_->tables[0], source, false)) return false;
    return LayoutTableRecord(d_->calcTable) && LayoutTableRecord(d_->pseudoTable);
  }
  // The current document is cleared before its data is freed, so nothing is left pointing at it.
  // Works after a failed Open as well, since d_ may be null.
  void Close() {
    SetCurrentDocument(nullptr);
    if (d_) FreeDocumentData(d_, TRUE);
    d_ = nullptr;
  }
  // One copy into a new target: its time, or -1 when it failed.
  double Copy() {
    TableDescriptor* t = &d_->tables[1];
    // From the second round on, the last target is deleted through its driver, and the pointer
    // cleared before a new one is stored.
    if (t->openTable) {
      DriverDeleteTable(t->openTable);
      t->openTable = nullptr;
    }
    // The slices are laid out again once the new target has its fields and record layout.
    if (!OpenTable(t, target_, true) || !LayoutRecordSlices()) return -1;
    std::vector<FieldPair> map;
    // Pairs each source field with the target field of the same number: table 1 field 3 (PRICE)
    // goes to table 2 field 3.
    for (WORD n = 1; n <= kFieldCount; ++n)
      map.push_back({kMapEntryUsed, 0, MakeFieldId(1, n), MakeFieldId(2, n)});
    const auto start = bench::Clock::now();
    const int copied = CopyTableRecords(d_, 2, d_, 1, 1, TRUE, FALSE, {kFieldCount, map.data()});
    // Called before the clock is read, so its work counts in the copy's time.
    CallExecEndAll();
    const double seconds = bench::Seconds(start);
    // A copy that reports success but leaves the target with another record count than the source
    // is a failure too.
    return copied && t->recordCount == d_->tables[0].recordCount ? seconds : -1;
  }

 private:
  // Opens the file at path, or replaces it with an empty table when create is set, then loads the
  // fields, lays out the record and reads the count, in that order. The status is tested first, so
  // openTable is used only after the driver succeeded.
  bool OpenTable(TableDescriptor* t, const std::string& path, bool create) {
    if (SetTableFileName(d_, t, path.c_str()) != 0) return false;
    BYTE options[12] = {};
    SHORT status = 0;
    if (create) {
      fs::remove(path);
      const std::vector<BYTE> entries = tablefiles::FieldEntries(kFields, kFieldCount);
      status =
          CreateTableThroughDriver(0, 0, path.c_str(), kFieldCount, entries.data(), &t->openTable, options);
    } else {
      status = OpenTableThroughDriver(0, 0, path.c_str(), &t->openTable, options);
    }
    DWORD count = 0;
    if (status != 0 || !LoadTableFields(t, FALSE) || !LayoutTableRecord(t) ||
        GetTableRecordCount(t->openTable, &count, 0) != 0)
      return false;
    t->recordCount = static_cast<LONG>(count);
    return true;
  }

  DocumentData* d_ = nullptr;
  std::string target_;
};

// The time includes starting the shell and the ogr2ogr process. The output folder is emptied
// first, so each run writes a new file.
double OgrCopy(const std::string& folder, const std::string& source) {
  const std::string out = folder + "/ogr";
  fs::remove_all(out);
  fs::create_directories(out);
  const std::string command =
      "ogr2ogr -f 'ESRI Shapefile' '" + out + "/COPY.DBF' '" + source + "' >/dev/null 2>&1";
  const auto start = bench::Clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return bench::Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 1000000);
  const std::string folder = bench::BenchSettingsFolder("velq-bench-copy-records");
  if (!bench::StartEngineAndTypes()) {
    std::fprintf(stderr, "the engine could not be started\n");
    return 1;
  }
  const std::string source = folder + "/SOURCE.DBF";
  sqlite3* db = MakeSqlite(folder + "/copy.sqlite", records);
  CopyDocument document;
  // The source must be written before Open, which reads its fields and record count.
  if (!WriteSource(source, records) || !db || !document.Open(folder, source)) {
    std::fprintf(stderr, "the source table or SQLite's table could not be made\n");
    return 1;
  }
  const bool haveOgr = std::system("command -v ogr2ogr >/dev/null 2>&1") == 0;
  double ours = 1e30, sqlite = 1e30, ogr = 1e30;
  bool ok = true;
  for (int r = 0; r < kRounds && ok; ++r) {
    const double a = document.Copy();
    const double b = SqliteCopy(db);
    // A failed copy's -1 would win the minimum below, but it also ends the loop, and main returns
    // before printing any time.
    ok = a >= 0 && b >= 0;
    ours = std::min(ours, a);
    sqlite = std::min(sqlite, b);
    if (haveOgr) {
      const double c = OgrCopy(folder, source);
      // A failed ogr2ogr run does not fail the benchmark; its -1 is just kept out of the minimum.
      if (c >= 0) ogr = std::min(ogr, c);
    }
  }
  // Everything is closed before ok is tested, so a failed round is cleaned up as well.
  document.Close();
  sqlite3_close(db);
  FreeDatabaseTypes();
  if (!ok) {
    std::fprintf(stderr, "a copy failed\n");
    return 1;
  }
  std::printf("%u records, best of %d rounds\n", records, kRounds);
  std::printf("  %-44s %8.3f s\n", "CopyTableRecords into a new dBASE table", ours);
  std::printf("  %-44s %8.3f s   ratio %.2f (aim: at most 1.5)\n", "SQLite INSERT INTO ... SELECT", sqlite,
              ours / sqlite);
  if (haveOgr && ogr < 1e30)
    std::printf("  %-44s %8.3f s   ratio %.2f\n", "ogr2ogr copying the .dbf", ogr, ours / ogr);
  else
    std::printf("  ogr2ogr is not installed: its copy is left out\n");
  return 0;
}
