// Single inserts into a table with a dBASE or FoxPro index file attached (.NDX, .MDX, compact
// .IDX, each on a 20-character name), at 10,000 and at 1,000,000 records (second size: first argument
// or VELQ_BENCH_RECORDS): each insert goes through the engine and ends as a message of the program
// ends, which syncs the table file. Beside it SQLite inserting the same rows one statement at a time
// into a table of the same size with an index on the name, like with like: durable, each statement
// synced (synchronous=FULL, in WAL and in rollback-journal mode) beside the engine on the disk; and
// without syncs (journal off, synchronous off) beside the engine on a memory file system (/dev/shm),
// where its syncs cost nothing. Also the engine without an index file. Each is the fastest of three
// batches of 2,000. Prints inserts per second, the ratio of the two sizes (goal: at most 2) and the
// ratios to SQLite. The tables and index files are made by the benchmark itself. Not run by CTest.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/engine_bench_support.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/outsideindex.h"
#include "datamgr/builtin/writerecord.h"
#include "kernel/file.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::Seconds;

constexpr DWORD kSmall = 10000;
constexpr DWORD kLarge = 1000000;
constexpr DWORD kInserts = 2000;
constexpr int kBatches = 3;
constexpr WORD kNameLength = 20;

const bench::TableField kFields[] = {{kValueNumber, 8, 0, "ID"}, {kValueText, kNameLength, 0, "NAME"}};

std::string Name(DWORD i) {
  static const char* const kFirst[] = {"Anna", "Bruno", "Clara", "David", "Elena", "Farid", "Greta", "Hugo"};
  std::uint64_t x = (i + 1) * 0x9E3779B97F4A7C15ull;
  x ^= x >> 29;
  return std::string(kFirst[x % 8]) + " " + std::to_string(x % 1000003);
}

bool MakeTable(const std::string& path, DWORD records) {
  WORD length = 0;
  HFILE file = bench::CreateTable(path, kFields, 2, &length);
  if (file == HFILE_ERROR) return false;
  std::string piece;
  char row[64];
  for (DWORD i = 1; i <= records; ++i) {
    int n = std::snprintf(row, sizeof row, " %8u%-20s", i, Name(i).c_str());
    if (!bench::AppendRecord(file, &piece, row, n, length, 1 << 20, i == records)) return false;
  }
  bench::FinishTable(file, records);
  return true;
}

void Put(std::vector<BYTE>* file, size_t at, const void* bytes, size_t count) {
  if (file->size() < at + count) file->resize(at + count, 0);
  std::memcpy(file->data() + at, bytes, count);
}
void Put16(std::vector<BYTE>* file, size_t at, WORD v) {
  BYTE b[2];
  WriteLE16(b, v);
  Put(file, at, b, 2);
}
void Put32(std::vector<BYTE>* file, size_t at, DWORD v) {
  BYTE b[4];
  WriteLE32(b, v);
  Put(file, at, b, 4);
}

// Index files on NAME without entries, in the three layouts; the module makes each again for the
// table's records when it is attached.
std::vector<BYTE> EmptyNdx() {
  std::vector<BYTE> f(1024, 0);
  WORD entry = (kNameLength + 8 + 3) / 4 * 4;
  Put32(&f, 0, 1);
  Put32(&f, 4, 2);
  Put16(&f, 12, kNameLength);
  Put16(&f, 14, static_cast<WORD>((512 - 4) / entry));
  Put16(&f, 18, entry);
  Put(&f, 24, "NAME", 5);
  return f;
}

std::vector<BYTE> EmptyCompactIdx() {
  std::vector<BYTE> f(1536, 0);
  Put32(&f, 0, 1024);
  Put32(&f, 4, 0xFFFFFFFF);
  Put16(&f, 12, kNameLength);
  f[14] = 0x20;
  f[15] = 1;
  Put16(&f, 504, 6);
  Put16(&f, 506, 1);
  Put16(&f, 510, 5);
  Put(&f, 512, "NAME", 5);
  // The root, an empty leaf: 22 record bits and 5 each for the counts in 4-byte items.
  Put16(&f, 1024, 3);
  Put32(&f, 1028, 0xFFFFFFFF);
  Put32(&f, 1032, 0xFFFFFFFF);
  Put16(&f, 1036, 512 - 24);
  Put32(&f, 1038, (1u << 22) - 1);
  const BYTE layout[] = {0x1F, 0x1F, 22, 5, 5, 4};
  Put(&f, 1042, layout, sizeof layout);
  return f;
}

std::vector<BYTE> EmptyMdx() {
  std::vector<BYTE> f(5120, 0);
  f[0] = 2;
  Put16(&f, 20, 2);
  Put16(&f, 22, 1024);
  f[25] = 48;
  f[26] = 32;
  Put16(&f, 28, 1);
  Put32(&f, 32, 10);
  // The tag entry, its header at unit 6 and its root at unit 8.
  Put32(&f, 544, 6);
  Put(&f, 548, "NAME", 4);
  f[559] = 0x10;
  f[564] = 'C';
  Put32(&f, 3072, 8);
  Put32(&f, 3076, 10);
  f[3080] = 0x10;
  f[3081] = 'C';
  Put16(&f, 3084, kNameLength);
  WORD item = (kNameLength + 7) / 4 * 4;
  Put16(&f, 3086, static_cast<WORD>((1024 - 12) / item));
  Put16(&f, 3090, item);
  Put(&f, 3096, "NAME", 5);
  return f;
}

void FillRecord(OpenTableRecord* t, BYTE* record, DWORD i) {
  FieldEntry id;
  FieldEntry name;
  LoadFieldEntry(t->fieldEntries, &id);
  LoadFieldEntry(t->fieldEntries + kFieldEntrySize, &name);
  double v = i;
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  record[id.memoryOffset] = 0;
  WriteLE32(record + id.memoryOffset + 1, static_cast<DWORD>(bits));
  WriteLE32(record + id.memoryOffset + 5, static_cast<DWORD>(bits >> 32));
  std::string text = Name(i);
  record[name.memoryOffset] = 0;
  std::memset(record + name.memoryOffset + 1, 0, kNameLength + 1u);
  std::memcpy(record + name.memoryOffset + 1, text.data(), text.size());
}

// Inserts per second into the table of `records` records with the index file attached (none: null).
double EngineInserts(const fs::path& dir, DWORD records, const char* file, const std::vector<BYTE>& empty) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string table = (dir / "T.DBF").string();
  if (!MakeTable(table, records)) return -1;
  OpenTableRecord* t = nullptr;
  if (file == nullptr) {
    t = bench::OpenCurrentTable(table);
  } else {
    std::string index = (dir / file).string();
    FILE* out = std::fopen(index.c_str(), "wb");
    if (out == nullptr || std::fwrite(empty.data(), 1, empty.size(), out) != empty.size()) return -1;
    std::fclose(out);
    t = bench::OpenCurrentTable(table);
  }
  if (t == nullptr) return -1;
  std::string list = file != nullptr ? std::string(file) + '\0' : std::string();
  if (file != nullptr &&
      (BuiltinSetExtIdx(t, 0, list.c_str()) != 0 ||
       ReadLE16(t->outsideIndexState + std::ptrdiff_t{2} * OutsideModuleFor(file, FALSE)) == 0)) {
    std::fprintf(stderr, "%s was not attached\n", file);
    return -1;
  }
  std::vector<BYTE> record(t->memoryRecordLength, 0);
  // The fastest of a few batches, as other programs share the disk.
  double seconds = 1e30;
  DWORD next = records;
  for (int batch = 0; batch < kBatches; ++batch) {
    auto start = Clock::now();
    for (DWORD i = 0; i < kInserts; ++i) {
      FillRecord(t, record.data(), ++next);
      if (BuiltinInsertRecord(t, record.data()) < 0) return -1;
      BuiltinExecEnd();
    }
    seconds = std::min(seconds, Seconds(start));
  }
  CloseTable(t);
  fs::remove_all(dir);
  return kInserts / seconds;
}

bool Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
  std::fprintf(stderr, "sqlite: %s\n", error != nullptr ? error : "?");
  sqlite3_free(error);
  return false;
}

// SQLite's settings of one comparison.
struct SqliteMode {
  const char* name;
  const char* pragmas;
};
constexpr SqliteMode kDurableWal{"SQLite WAL, synchronous=FULL",
                                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"};
constexpr SqliteMode kDurableRollback{"SQLite rollback journal, synchronous=FULL",
                                      "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"};
constexpr SqliteMode kNoSync{"SQLite journal off, synchronous=OFF",
                             "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"};

double SqliteInserts(const fs::path& dir, DWORD records, const SqliteMode& mode) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  sqlite3* db = nullptr;
  std::string path = (dir / "t.sqlite").string();
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || !Exec(db, mode.pragmas) ||
      !Exec(db, "CREATE TABLE t(id INTEGER, name TEXT); CREATE INDEX t_name ON t(name); BEGIN")) {
    sqlite3_close(db);
    return -1;
  }
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
  auto add = [insert](DWORD i) {
    std::string name = Name(i);
    sqlite3_bind_int64(insert, 1, i);
    sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    bool ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    return ok;
  };
  bool ok = true;
  for (DWORD i = 1; ok && i <= records; ++i) ok = add(i);
  ok = ok && Exec(db, "COMMIT");
  // Each insert a statement of its own, as each of the engine's is a message of its own.
  double seconds = 1e30;
  DWORD next = records;
  for (int batch = 0; ok && batch < kBatches; ++batch) {
    auto start = Clock::now();
    for (DWORD i = 0; ok && i < kInserts; ++i) ok = add(++next);
    seconds = std::min(seconds, Seconds(start));
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  fs::remove_all(dir);
  return ok ? kInserts / seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  DWORD large = kLarge;
  const char* given = argc > 1 ? argv[1] : getenv("VELQ_BENCH_RECORDS");
  if (given != nullptr && std::strtol(given, nullptr, 10) > 0)
    large = static_cast<DWORD>(std::strtol(given, nullptr, 10));
  const fs::path base = bench::BenchSettingsFolder("velq-bench-outside");
  if (!bench::StartEngine()) return 1;
  struct Kind {
    const char* file;
    std::vector<BYTE> empty;
  } kinds[] = {{"NAME.NDX", EmptyNdx()}, {"NAME.MDX", EmptyMdx()}, {"NAME.IDX", EmptyCompactIdx()}};
  // The memory file system's folder: the comparison without syncs.
  fs::path memory;
  if (fs::is_directory("/dev/shm")) {
    memory = fs::path("/dev/shm") / fs::path(base).filename();
    fs::create_directories(memory);
  }
  const double durableWal = SqliteInserts(base / "sqlite", large, kDurableWal);
  const double durableRollback = SqliteInserts(base / "sqlite", large, kDurableRollback);
  const double noSync = memory.empty() ? -1 : SqliteInserts(memory / "sqlite", large, kNoSync);
  std::printf("%u records of an id and a 20-character name, an index on the name; SQLite %s\n", large,
              sqlite3_libversion());
  std::printf("  %-42s %8.0f inserts/s (on the disk)\n", kDurableWal.name, durableWal);
  std::printf("  %-42s %8.0f inserts/s (on the disk)\n", kDurableRollback.name, durableRollback);
  std::printf("  %-42s %8.0f inserts/s (on /dev/shm)\n", kNoSync.name, noSync);
  // What an insert costs the engine without outside index files.
  std::printf("  %-42s %8.0f inserts/s (on the disk)\n", "engine, no index file, each insert synced",
              EngineInserts(base / "table", large, nullptr, {}));
  int status = 0;
  for (const Kind& k : kinds) {
    double small = EngineInserts(base / "table", kSmall, k.file, k.empty);
    double big = EngineInserts(base / "table", large, k.file, k.empty);
    double unsynced = memory.empty() ? -1 : EngineInserts(memory / "table", large, k.file, k.empty);
    if (small <= 0 || big <= 0) {
      status = 1;
      continue;
    }
    std::printf(
        "%s: %.0f inserts/s at %u records, %.0f at %u: %.2fx slower at the larger size (aim: 2.0 at most)\n",
        k.file, small, kSmall, big, large, small / big);
    std::printf("  durable, engine time / SQLite's: %.2fx WAL, %.2fx rollback journal\n", durableWal / big,
                durableRollback / big);
    if (unsynced > 0 && noSync > 0)
      std::printf("  without syncs (/dev/shm, %.0f inserts/s): %.2fx SQLite's time\n", unsynced,
                  noSync / unsynced);
  }
  if (!memory.empty()) fs::remove_all(memory);
  BuiltinExitDB(nullptr);
  fs::remove_all(base);
  return status;
}
