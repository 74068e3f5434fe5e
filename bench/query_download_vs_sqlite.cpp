// Opening a query file whose statement selects 100,000 rows (or the first argument's count) from a
// SQLite data source through dbodbc.so: the rows downloaded into the local copy, beside SQLite copying
// the same rows into a table of a local file (ATTACH, CREATE TABLE AS) in the same process. A third timing
// reads the selection through the driver alone, so that the report shows where the download's time goes
// (driver reads against local inserts). Best of three rounds each. Prints the times and the ratio; no goal.
// Not run by CTest.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/run_folder.h"
#include "bench/sqlite_bench_support.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "kernel.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 3;
constexpr WORD kOdbcTypeCode = 120;
constexpr char kStatement[] = "SELECT id, name, price, note FROM t ORDER BY id";

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool MakeSource(const std::string& path, long rows) {
  fs::remove(path);
  sqlite3* db = bench::OpenSqlite(path);
  if (!db || !bench::Exec(db,
                          "CREATE TABLE t(id INTEGER PRIMARY KEY, name VARCHAR(40), price NUMERIC(10,2),"
                          " note VARCHAR(200)); BEGIN"))
    return false;
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?)", -1, &insert, nullptr);
  char name[48];
  char note[220];
  for (long i = 1; i <= rows; ++i) {
    const std::uint64_t m = bench::Mix(static_cast<std::uint64_t>(i));
    std::snprintf(name, sizeof name, "name %u", static_cast<unsigned>(m % 100000));
    std::snprintf(note, sizeof note, "note %u of a longer text kept beside it",
                  static_cast<unsigned>(m % 977));
    sqlite3_bind_int64(insert, 1, i);
    sqlite3_bind_text(insert, 2, name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 3, static_cast<double>(m % 100000) / 100.0);
    sqlite3_bind_text(insert, 4, note, -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  const bool ok = bench::Exec(db, "COMMIT");
  sqlite3_close(db);
  return ok;
}

// SQLite copying the statement's rows from the source into a new table of a local file, in the same
// process: the time, or -1 when it fails.
double SqliteLocalCopy(const std::string& source, const std::string& local) {
  fs::remove(local);
  const auto start = std::chrono::steady_clock::now();
  sqlite3* db = bench::OpenSqlite(source);
  if (db == nullptr) return -1;
  sqlite3_stmt* attach = nullptr;
  bool ok = sqlite3_prepare_v2(db, "ATTACH ?1 AS local", -1, &attach, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(attach, 1, local.c_str(), -1, SQLITE_STATIC) == SQLITE_OK &&
            sqlite3_step(attach) == SQLITE_DONE;
  sqlite3_finalize(attach);
  ok = ok && bench::Exec(db, "PRAGMA local.journal_mode=OFF; PRAGMA local.synchronous=OFF") &&
       bench::Exec(db, (std::string("CREATE TABLE local.copy AS ") + kStatement).c_str());
  sqlite3_close(db);
  return ok ? Seconds(start) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::max(1L, std::atol(argv[1])) : 100000;
  const std::string folder = bench::MakeRunFolder("velq-bench-qry");
  if (folder.empty()) return 1;
  const fs::path root = folder;
  fs::create_directories(root / "bin");
  fs::create_directories(root / "temp");
  fs::copy_file(VELQ_DBODBC_MODULE, root / "bin" / "dbodbc.so");
  setenv("VELQUIST_HOME", root.c_str(), 1);
  setenv("TMPDIR", (root / "temp").c_str(), 1);
  setenv("ODBCSYSINI", root.c_str(), 1);
  setenv("ODBCINI", (root / "odbc.ini").c_str(), 1);
  std::ofstream(root / "odbcinst.ini")
      << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
  const std::string database = (root / "bench.db").string();
  std::ofstream(root / "odbc.ini") << "[benchlite]\nDriver=SQLite3\nDatabase=" << database << "\n";
  if (!MakeSource(database, rows)) return 1;
  std::ofstream(root / "BENCH.QRY") << "TYPE=ODBC\nSERVER=benchlite\nUSER=\nPASSWORD=\n"
                                    << kStatement << "\n";

  SetDriverDirectoryForTests((root / "bin").c_str());
  DatabaseType* types = nullptr;
  WORD count = 0;
  WORD odbc = 0;
  WORD query = 0;
  if (BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &count) != 0 ||
      !FindDatabaseType(&odbc, kOdbcTypeCode, 0) || !FindDatabaseType(&query, kTypeQuery, 0)) {
    std::fprintf(stderr, "no ODBC type: is dbodbc.so built?\n");
    return 1;
  }

  double download = 1e9;
  double reads = 1e9;
  double local = 1e9;
  DWORD downloaded = 0;
  for (int round = 0; round < kRounds; ++round) {
    BYTE options[12] = {};
    OpenTableHead* table = nullptr;
    auto start = std::chrono::steady_clock::now();
    if (OpenTableThroughDriver(query, 0, (root / "BENCH.QRY").c_str(), &table, options) != 0) {
      std::fprintf(stderr, "the query file did not open\n");
      return 1;
    }
    download = std::min(download, Seconds(start));
    GetTableRecordCount(table, &downloaded, 0);
    CallCloseTable(table);

    // The driver alone: the same selection read row by row into one buffer.
    char user[33] = {};
    char password[32] = {};
    char server[256] = "benchlite";
    char name[296] = {};
    DWORD handle = 0;
    CallDBLogin(odbc, reinterpret_cast<LPARAM>(user), reinterpret_cast<LPARAM>(password),
                reinterpret_cast<LPARAM>(server), reinterpret_cast<LPARAM>(name),
                reinterpret_cast<LPARAM>(&handle));
    start = std::chrono::steady_clock::now();
    OpenTableHead* selection = nullptr;
    BYTE selectOptions[12] = {};
    if (CallOpenSelect(odbc, handle, kStatement, &selection, selectOptions) == 0) {
      std::vector<BYTE> row(selection->memoryRecordLength);
      WORD one = 1;
      while (CallReadSelect(selection, &one, row.data()) == 0 && one == 1) one = 1;
      CallCloseSelect(selection);
    }
    reads = std::min(reads, Seconds(start));
    CallDBLogout(odbc, handle);

    const double copied = SqliteLocalCopy(database, (root / "copy.db").string());
    if (copied < 0) return 1;
    local = std::min(local, copied);
  }
  std::printf("rows: %ld (downloaded %lu)\n", rows, static_cast<unsigned long>(downloaded));
  std::printf("query file download through dbodbc.so: %.3f s\n", download);
  std::printf("  of which the driver's reads alone:    %.3f s (%.0f %%)\n", reads, 100.0 * reads / download);
  std::printf("SQLite copying the rows into a local table: %.3f s\n", local);
  std::printf("download / SQLite's local copy: %.2fx\n", download / local);
  FreeDatabaseTypes();
  fs::remove_all(root);
  return 0;
}
