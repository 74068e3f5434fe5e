// The built-in engine at the speed of the disk: a 1,000,000-record table of ten fields (405 bytes a
// record: names, cities, streets, amounts, dates; first argument or VELQ_BENCH_RECORDS for another
// size), made by the benchmark itself, read and indexed beside SQLite holding the same rows (in-process,
// journal off and no syncs, as for a one-off batch, its file read through a map as the engine maps the
// table) and the table file read through in pieces as cat reads it, all in the same run:
//   - every record in record order, summing one number field, the only field decoded
//     (SELECT sum(amount));
//   - an index built on the 80-character name field (CREATE INDEX);
//   - every record in the order of two fields, city then amount, build plus read (ORDER BY);
//   - the peak memory of the name index build, each in a fresh process of its own (getrusage).
// Prints the times and the ratios to SQLite (goal: at most 1.0) and to cat. Not run by CTest.
// VELQ_BENCH_ONLY=scan, =name, =order or =orderbuild (the two-field index build alone) times one
// engine part alone, the best of a few runs; =gdal runs the part over the table as GDAL writes it
// alone, =gscan and =gorder one engine part of it.
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/engine_bench_support.h"
#include "bench/engine_field_sum.h"
#include "bench/expr_bench_support.h"
#include "bench/gdal_shape_support.h"
#include "bench/outside_peers.h"
#include "bench/sqlite_bench_support.h"
#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "kernel/file.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::Exec;
using bench::Field;
using bench::kRecordBatch;
using bench::Mix;
using bench::OpenSqlite;
using bench::ScanEngine;
using bench::Seconds;
using bench::SlotNumber;
// Bumped when the rows change, so that a kept table of another shape is made anew.
constexpr const char* kShape = "v1";

enum Column : WORD { kId, kName, kEmail, kCity, kStreet, kZip, kAmount, kBorn, kSeen, kNote };

// A number field's width is its integer digits; the file holds width + decimals + 1 characters.
const bench::TableField kFields[] = {
    {kValueNumber, 10, 0, "ID"},    {kValueText, 80, 0, "NAME"},   {kValueText, 40, 0, "EMAIL"},
    {kValueText, 30, 0, "CITY"},    {kValueText, 80, 0, "STREET"}, {kValueText, 10, 0, "ZIP"},
    {kValueNumber, 9, 2, "AMOUNT"}, {kValueDate, 8, 0, "BORN"},    {kValueDate, 8, 0, "SEEN"},
    {kValueText, 126, 0, "NOTE"},
};

struct Row {
  std::string name, email, city, street, zip, note;
  long long id;
  double amount, score;
  unsigned born, seen;  // YYYYMMDD
};

// Row i, the same for the table file and SQLite whatever else ran before.
Row MakeRow(DWORD i) {
  static const char* const kFirst[] = {"Anna",   "Bruno", "Clara",   "David",  "Elena", "Farid", "Greta",
                                       "Hugo",   "Irene", "Jonas",   "Karin",  "Lukas", "Marta", "Nils",
                                       "Olga",   "Pavel", "Queenie", "Rafael", "Sofia", "Tomas", "Ursula",
                                       "Viktor", "Wanda", "Xaver",   "Yvonne", "Zoltan"};
  static const char* const kLast[] = {"Andersen", "Berger",    "Castillo", "Dubois", "Eriksson", "Fischer",
                                      "Gonzalez", "Hansen",    "Ivanova",  "Jensen", "Kowalski", "Larsen",
                                      "Moreau",   "Novak",     "Olsen",    "Petrov", "Quist",    "Rossi",
                                      "Schmidt",  "Takahashi", "Uribe",    "Varga",  "Weber",    "Xu",
                                      "Yilmaz",   "Zimmermann"};
  static const char* const kCities[] = {
      "Lisbon", "Oslo",   "Quito",    "Perth",   "Turku",  "Accra",     "Lima",       "Bern",
      "Ghent",  "Porto",  "Tallinn",  "Bergen",  "Malmo",  "Graz",      "Krakow",     "Split",
      "Aarhus", "Leeds",  "Cork",     "Lyon",    "Turin",  "Seville",   "Utrecht",    "Bremen",
      "Basel",  "Brno",   "Debrecen", "Tartu",   "Kaunas", "Valletta",  "Nicosia",    "Reykjavik",
      "Bilbao", "Nantes", "Antwerp",  "Leipzig", "Zagreb", "Ljubljana", "Bratislava", "Riga"};
  static const char* const kStreets[] = {"High",   "Mill",    "Church", "Station", "Park",
                                         "Bridge", "Harbour", "Market", "Garden",  "Castle"};
  std::uint64_t h = Mix(i);
  std::uint64_t g = Mix(h);
  Row r;
  r.id = i + 1;
  r.name =
      std::string(kLast[h % 26]) + ", " + kFirst[(h >> 8) % 26] + " " + std::to_string((h >> 16) % 100000);
  r.email = std::string(kFirst[(h >> 8) % 26]) + "." + std::to_string(i) + "@example.org";
  r.city = kCities[(g >> 4) % 40];
  r.street = std::to_string(1 + (g >> 12) % 400) + " " + kStreets[(g >> 24) % 10] + " Street";
  r.zip = std::to_string(10000 + (g >> 32) % 90000);
  r.note =
      (g >> 40) % 4 == 0 ? "Prefers contact by letter; account reviewed " + std::to_string(i % 28 + 1) : "";
  r.amount = static_cast<double>((h >> 24) % 100000000) / 100.0;
  r.score = static_cast<double>((g >> 44) % 1000000) / 1000.0;
  r.born = static_cast<unsigned>((1930 + (g >> 20) % 75) * 10000 + (1 + (g >> 28) % 12) * 100 + 1 +
                                 (g >> 36) % 28);
  r.seen = static_cast<unsigned>((2000 + (h >> 40) % 25) * 10000 + (1 + (h >> 48) % 12) * 100 + 1 +
                                 (h >> 52) % 28);
  return r;
}

bool MakeTable(const std::string& path, DWORD records) {
  WORD length = 0;
  HFILE file = bench::CreateTable(path, kFields, std::size(kFields), &length);
  if (file == HFILE_ERROR) return false;
  std::string piece;
  const size_t flushAt = size_t{length} * 10000u;
  piece.reserve(flushAt + length);
  char row[512];
  for (DWORD i = 0; i < records; ++i) {
    Row r = MakeRow(i);
    int n = std::snprintf(row, sizeof row, " %10lld%-80s%-40s%-30s%-80s%-10s%12.2f%08u%08u%-126s", r.id,
                          r.name.c_str(), r.email.c_str(), r.city.c_str(), r.street.c_str(), r.zip.c_str(),
                          r.amount, r.born, r.seen, r.note.c_str());
    if (!bench::AppendRecord(file, &piece, row, n, length, flushAt, i + 1 == records)) return false;
  }
  bench::FinishTable(file, records);
  return true;
}

// The five columns both SQLite copies begin with: id, name, email, city and street.
void BindLeadingColumns(sqlite3_stmt* insert, const Row& r) {
  sqlite3_bind_int64(insert, 1, r.id);
  sqlite3_bind_text(insert, 2, r.name.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_text(insert, 3, r.email.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_text(insert, 4, r.city.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_text(insert, 5, r.street.c_str(), -1, SQLITE_STATIC);
}

// The rows as a user's import would hold them: texts without their padding, dates as numbers.
bool MakeSqlite(const std::string& path, DWORD records) {
  return bench::FillSqlite(
      path,
      "CREATE TABLE t(id INTEGER, name TEXT, email TEXT, city TEXT, street TEXT, zip TEXT, "
      "amount REAL, born INTEGER, seen INTEGER, note TEXT)",
      "INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?)", records, MakeRow, [](sqlite3_stmt* insert, const Row& r) {
        BindLeadingColumns(insert, r);
        sqlite3_bind_text(insert, 6, r.zip.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 7, r.amount);
        sqlite3_bind_int64(insert, 8, r.born);
        sqlite3_bind_int64(insert, 9, r.seen);
        if (r.note.empty())
          sqlite3_bind_null(insert, 10);
        else
          sqlite3_bind_text(insert, 10, r.note.c_str(), -1, SQLITE_STATIC);
      });
}

// The table whose fields the key formulas name.
OpenTableRecord* keyTable = nullptr;

SHORT LookupField(LPCSTR, LPCSTR name, DWORD* id, WORD* type, WORD* length, WORD* caseSensitive,
                  ExprContext) {
  for (WORD i = 0; keyTable != nullptr && i < keyTable->fieldCount; ++i) {
    FieldEntry f = Field(keyTable, i);
    if (std::strcmp(name, f.name) != 0) continue;
    *id = i;
    *type = f.type == kValueText ? EXPR_TEXT : EXPR_NUMBER;
    *length = f.type == kValueText ? f.width : 8;
    *caseSensitive = 0;
    return 0;
  }
  return -1;
}

// The key list CITY, AMOUNT of the table: two parts, ordered by the first and then the second.
ExprList* CityAmountKeys(OpenTableRecord* t) {
  keyTable = t;
  ExprList* list = nullptr;
  if (EXPRCREATES(&list) != 0) return nullptr;
  for (const char* part : {"CITY", "AMOUNT"}) {
    std::vector<BYTE> code(200);
    WORD size = static_cast<WORD>(code.size());
    WORD span = 0;
    DWORD id = 0;
    WORD type = 0, length = 0, cased = 0;
    SHORT status = LookupField(nullptr, part, &id, &type, &length, &cased, 0);
    if (status == 0) status = EXPRPARSE(part, &size, code.data(), &LookupField, nullptr, &span, 0);
    if (status == 0) status = EXPRADDS(code.data(), size, type, length, 1, &list);
    if (status != 0) {
      std::fprintf(stderr, "key list %s: %d\n", part, status);
      EXPRDELS(list);
      return nullptr;
    }
  }
  return list;
}

// Builds the (city, amount) index and reads every record through it; the build's share of the time.
double OrderedEngine(OpenTableRecord* t, double* buildPart, DWORD* delivered, bool* ordered) {
  ExprList* keys = CityAmountKeys(t);
  if (keys == nullptr) return -1;
  FieldEntry city = Field(t, kCity);
  FieldEntry amount = Field(t, kAmount);
  auto start = Clock::now();
  WORD position = 0;
  SHORT status = BuildIndex(-1, keys, 3, &position, nullptr);
  EXPRDELS(keys);
  *buildPart = Seconds(start);
  if (status != 0) {
    std::fprintf(stderr, "two-field index build failed: %d\n", status);
    return -1;
  }
  WORD index = static_cast<WORD>(position + 1);
  std::vector<BYTE> buffer(size_t{kMaxIndexBatch} * t->memoryRecordLength);
  // Each record's city and amount are kept while reading (as the SQL loop touches every column) and
  // their order is checked after the clock has stopped.
  struct Seen {
    char city[31];
    double amount;
  };
  std::vector<Seen> seen(t->recordCount);
  WORD count = kMaxIndexBatch;
  status = BuiltinReadFirst(t, index, &count, buffer.data());
  *delivered = 0;
  while (status == 0 && count > 0) {
    for (WORD k = 0; k < count && *delivered + k < seen.size(); ++k) {
      const BYTE* r = buffer.data() + size_t{k} * t->memoryRecordLength;
      Seen& s = seen[*delivered + k];
      std::memcpy(s.city, r + city.memoryOffset + 1, sizeof s.city);
      s.amount = SlotNumber(r, amount);
    }
    *delivered += count;
    const BYTE* last = buffer.data() + size_t{count - 1u} * t->memoryRecordLength;
    DWORD at = ReadLE32(last);
    count = kMaxIndexBatch;
    status = BuiltinReadNext(t, index, last + 4, &at, &count, buffer.data());
  }
  double seconds = Seconds(start);
  *ordered = *delivered == seen.size();
  for (size_t i = 1; *ordered && i < seen.size(); ++i) {
    int c = lstrcmpi(seen[i].city, seen[i - 1].city);
    *ordered = c > 0 || (c == 0 && seen[i].amount >= seen[i - 1].amount);
  }
  if (status != 0) std::fprintf(stderr, "index read stopped with %d\n", status);
  return seconds;
}

double SqliteSum(sqlite3* db, const char* sql, double* sum) {
  sqlite3_stmt* s = nullptr;
  auto start = Clock::now();
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  *sum = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_double(s, 0) : -1;
  sqlite3_finalize(s);
  return Seconds(start);
}

double SqliteTimed(sqlite3* db, const char* sql) {
  auto start = Clock::now();
  return Exec(db, sql) ? Seconds(start) : -1;
}

// Every row in (city, amount) order, each of its columns fetched as the engine decodes each field.
double SqliteOrdered(sqlite3* db, DWORD* rows) {
  sqlite3_stmt* s = nullptr;
  auto start = Clock::now();
  sqlite3_prepare_v2(db, "SELECT * FROM t ORDER BY city, amount", -1, &s, nullptr);
  *rows = 0;
  size_t bytes = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    for (int c = 0; c < 10; ++c) {
      if (c == kId || c == kBorn || c == kSeen)
        bytes += static_cast<size_t>(sqlite3_column_int64(s, c) & 1);
      else if (c == kAmount)
        bytes += sqlite3_column_double(s, c) > 0;
      else
        bytes += static_cast<size_t>(sqlite3_column_bytes(s, c));
    }
    ++*rows;
  }
  sqlite3_finalize(s);
  double seconds = Seconds(start);
  return bytes > 0 ? seconds : -1;
}

// --- The same rows as GDAL writes them -------------------------------------------------------------

// Written from a CSV by GDAL's shapefile driver: text 80 wide, reals N(24,15); 405 bytes a record.
enum GdalColumn : WORD { kGId, kGName, kGEmail, kGCity, kGStreet, kGAmount, kGScore, kGBorn, kGSeen, kGZip };
const bench::GdalField kGdalFields[] = {
    {"ID", 'N', 9, 0},      {"NAME", 'C', 80, 0},    {"EMAIL", 'C', 80, 0},  {"CITY", 'C', 80, 0},
    {"STREET", 'C', 80, 0}, {"AMOUNT", 'N', 24, 15}, {"SCORE", 'N', 24, 15}, {"BORN", 'D', 8, 0},
    {"SEEN", 'D', 8, 0},    {"ZIP", 'C', 11, 0},
};

bool MakeGdalTable(const std::string& path, DWORD records) {
  return bench::WriteGdalTable(
      path, kGdalFields, std::size(kGdalFields), records, [](DWORD i, char* out, size_t size) {
        Row r = MakeRow(i);
        return std::snprintf(out, size, " %9lld%-80s%-80s%-80s%-80s%24.15f%24.15f%08u%08u%-11s", r.id,
                             r.name.c_str(), r.email.c_str(), r.city.c_str(), r.street.c_str(), r.amount,
                             r.score, r.born, r.seen, r.zip.c_str());
      });
}

bool MakeGdalSqlite(const std::string& path, DWORD records) {
  return bench::FillSqlite(
      path,
      "CREATE TABLE g(id INTEGER, name TEXT, email TEXT, city TEXT, street TEXT, amount REAL, "
      "score REAL, born INTEGER, seen INTEGER, zip TEXT)",
      "INSERT INTO g VALUES(?,?,?,?,?,?,?,?,?,?)", records, MakeRow, [](sqlite3_stmt* insert, const Row& r) {
        BindLeadingColumns(insert, r);
        sqlite3_bind_double(insert, 6, r.amount);
        sqlite3_bind_double(insert, 7, r.score);
        sqlite3_bind_int64(insert, 8, r.born);
        sqlite3_bind_int64(insert, 9, r.seen);
        sqlite3_bind_text(insert, 10, r.zip.c_str(), -1, SQLITE_STATIC);
      });
}

// Every value of the number field the engine decodes against the C library's strtod of the field's
// characters in the file, bit for bit: the count that differ (or -1 when the file cannot be read).
long CheckAgainstStrtod(OpenTableRecord* t, const std::string& path, WORD field) {
  FieldEntry f = Field(t, field);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  const WORD wanted[] = {field};
  const ReadFieldList fields{1, wanted};
  std::vector<BYTE> buffer(size_t{kRecordBatch} * t->memoryRecordLength);
  std::vector<char> run;
  WORD count = kRecordBatch;
  SHORT status = BuiltinReadFields(t, 0, kReadFieldsFirst, nullptr, nullptr, &count, buffer.data(), &fields);
  long differ = 0;
  const UINT width = FieldFileWidth(f);
  while (status == 0 && count > 0) {
    const DWORD first = ReadLE32(buffer.data());
    run.resize(size_t{count} * t->fileRecordLength);
    if (fseeko(file, t->headerLength + off_t{first - 1} * t->fileRecordLength, SEEK_SET) != 0 ||
        std::fread(run.data(), 1, run.size(), file) != run.size())
      break;
    for (WORD k = 0; k < count; ++k) {
      const BYTE* r = buffer.data() + size_t{k} * t->memoryRecordLength;
      const DWORD position = ReadLE32(r);
      std::string text(run.data() + size_t{position - first} * t->fileRecordLength + f.fileOffset, width);
      const double expected = std::strtod(text.c_str(), nullptr);
      double got = 0;
      std::memcpy(&got, r + f.memoryOffset + 1, 8);
      std::uint64_t gotBits = 0;
      std::uint64_t expectedBits = 0;
      std::memcpy(&gotBits, &got, 8);
      std::memcpy(&expectedBits, &expected, 8);
      if (gotBits != expectedBits || (r[f.memoryOffset] & 0x80) != 0) ++differ;
    }
    DWORD last = ReadLE32(buffer.data() + size_t{count - 1u} * t->memoryRecordLength);
    count = kRecordBatch;
    status = BuiltinReadFields(t, 0, kReadFieldsNext, nullptr, &last, &count, buffer.data(), &fields);
  }
  std::fclose(file);
  return differ;
}

double Median3(double a, double b, double c);

// The index build's record checksum alone: every record of the file added as a build adds it, runs
// of records read first and only the additions timed (the median of three passes).
double ChecksumAlone(const OpenTableRecord* t, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return -1;
  const size_t length = t->fileRecordLength;
  std::vector<BYTE> run(size_t{kRecordBatch} * length);
  double passes[3] = {};
  for (double& pass : passes) {
    BYTE checksum[kChecksumSize] = {};
    ScanChecksum sums(checksum, t->fileRecordLength);
    if (fseeko(file, t->headerLength, SEEK_SET) != 0) break;
    DWORD record = 1;
    size_t got = 0;
    while ((got = std::fread(run.data(), length, kRecordBatch, file)) > 0) {
      auto at = Clock::now();
      for (size_t k = 0; k < got; ++k, ++record) sums.Add(record, run.data() + k * length);
      pass += Seconds(at);
    }
    sums.Fold();
  }
  std::fclose(file);
  return Median3(passes[0], passes[1], passes[2]);
}

// Builds the (city, amount) index and reads every record through it, only its ID decoded (as the SQL
// query selects only the id); the ids in their order, and the build's share of the time.
double OrderedIds(OpenTableRecord* t, double* buildPart, std::vector<DWORD>* ids) {
  ExprList* keys = CityAmountKeys(t);
  if (keys == nullptr) return -1;
  FieldEntry id = Field(t, kGId);
  auto start = Clock::now();
  WORD position = 0;
  SHORT status = BuildIndex(-1, keys, 3, &position, nullptr);
  EXPRDELS(keys);
  *buildPart = Seconds(start);
  if (status != 0) {
    std::fprintf(stderr, "two-field index build failed: %d\n", status);
    return -1;
  }
  const WORD index = static_cast<WORD>(position + 1);
  const WORD wanted[] = {kGId};
  const ReadFieldList fields{1, wanted};
  std::vector<BYTE> buffer(size_t{kMaxIndexBatch} * t->memoryRecordLength);
  ids->clear();
  ids->reserve(t->recordCount);
  WORD count = kMaxIndexBatch;
  status = BuiltinReadFields(t, index, kReadFieldsFirst, nullptr, nullptr, &count, buffer.data(), &fields);
  while (status == 0 && count > 0) {
    for (WORD k = 0; k < count; ++k)
      ids->push_back(static_cast<DWORD>(SlotNumber(buffer.data() + size_t{k} * t->memoryRecordLength, id)));
    const BYTE* last = buffer.data() + size_t{count - 1u} * t->memoryRecordLength;
    DWORD at = ReadLE32(last);
    count = kMaxIndexBatch;
    status = BuiltinReadFields(t, index, kReadFieldsNext, last + 4, &at, &count, buffer.data(), &fields);
  }
  if (status != 0) std::fprintf(stderr, "index read stopped with %d\n", status);
  return Seconds(start);
}

// The ids of the query's rows in their order, stepped and each fetched.
double SqliteIds(sqlite3* db, const char* sql, std::vector<DWORD>* ids) {
  sqlite3_stmt* s = nullptr;
  ids->clear();
  auto start = Clock::now();
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return -1;
  while (sqlite3_step(s) == SQLITE_ROW) ids->push_back(static_cast<DWORD>(sqlite3_column_int64(s, 0)));
  sqlite3_finalize(s);
  return Seconds(start);
}

// Runs the program with its arguments, its output into the file out names; the seconds from its
// start to its end, or -1 when it failed.
double TimedProcess(std::vector<std::string> arguments, const char* out) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  auto start = Clock::now();
  pid_t child = 0;
  int status = 0;
  bool ok = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
            waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  double seconds = Seconds(start);
  posix_spawn_file_actions_destroy(&actions);
  return ok ? seconds : -1;
}

// The middle one of an odd count of times (a failed run's -1 among them sorts first).
double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double Median3(double a, double b, double c) {
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

long PeakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The children: one index build each, in a process of its own, printing the peak before and after.
int BuildChild(const char* what, const std::string& path) {
  long before = PeakKilobytes();
  bool ok = false;
  if (std::strcmp(what, "engine") == 0) {
    OpenTableRecord* t = bench::StartEngine() ? bench::OpenCurrentTable(path) : nullptr;
    WORD position = 0;
    before = PeakKilobytes();
    ok = t != nullptr && BuildIndex(kName, nullptr, 3, &position, nullptr) == 0;
    if (t != nullptr) CloseTable(t);
    BuiltinExitDB(nullptr);
  } else {
    // Without the map here: the pages of the file it would map count in the peak, and are not memory
    // SQLite holds.
    sqlite3* db = OpenSqlite(path);
    before = PeakKilobytes();
    ok = db != nullptr && Exec(db, "PRAGMA mmap_size=0") && Exec(db, "CREATE INDEX byname_peak ON t(name)") &&
         Exec(db, "DROP INDEX byname_peak");
    sqlite3_close(db);
  }
  std::printf("%ld %ld\n", before, PeakKilobytes());
  return ok ? 0 : 1;
}

// Runs this program as a build child; its peak and its starting peak in kilobytes.
bool ChildPeak(const char* what, const std::string& path, long* before, long* peak) {
  std::string command =
      "'" + fs::read_symlink("/proc/self/exe").string() + "' --peak " + what + " '" + path + "'";
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return false;
  bool ok = std::fscanf(child, "%ld %ld", before, peak) == 2;
  return pclose(child) == 0 && ok;
}

void Ratio(const char* what, double ours, double theirs, double goal);

// The table as GDAL writes it beside SQLite holding the same rows: the one-field sum in this process
// (the median of three runs each) and in whole processes beside cat's (three of each, alternating),
// the NAME index, and the ids in CITY, AMOUNT order; each decoded number checked against strtod, the
// sums and the order against SQLite's. only: one engine part alone ("gscan", "gname", "gorder").
bool GdalPart(const std::string& dir, DWORD records, const char* only) {
  const std::string stem = dir + "/G" + std::to_string(records) + kShape;
  const std::string path = stem + ".DBF";
  const std::string sqlitePath = stem + ".sqlite";
  if (!fs::exists(path) || !fs::exists(sqlitePath)) {
    std::printf("making %u records as GDAL writes them in %s and %s ...\n", records, path.c_str(),
                sqlitePath.c_str());
    if (!MakeGdalTable(path, records) || !MakeGdalSqlite(sqlitePath, records)) {
      fs::remove(path);
      fs::remove(sqlitePath);
      return false;
    }
  }
  fs::remove(stem + ".VDX");
  bench::ReadFilesThrough({path, sqlitePath});
  if (!bench::StartEngine()) return false;
  OpenTableRecord* t = bench::OpenCurrentTable(path);
  if (t == nullptr) return false;
  double sum = 0;
  DWORD scanned = 0;
  double scans[3];
  for (double& one : scans) one = ScanEngine(t, kGAmount, &sum, &scanned);
  const double scan = Median3(scans[0], scans[1], scans[2]);
  std::vector<DWORD> ids;
  double orderBuild = 0;
  if (only != nullptr) {
    if (std::strcmp(only, "gscan") == 0) {
      double best = scan;
      for (int i = 0; i < 20; ++i) best = std::min(best, ScanEngine(t, kGAmount, &sum, &scanned));
      std::printf("sum of AMOUNT N(24,15): median of 3 %.3f s, best of 23 %.3f s\n", scan, best);
    } else if (std::strcmp(only, "gname") == 0) {
      auto at = Clock::now();
      WORD built = 0;
      const SHORT status = BuildIndex(kGName, nullptr, 3, &built, nullptr);
      std::printf("index build on NAME (80): %.3f s%s\n", Seconds(at), status == 0 ? "" : "  (FAILED)");
    } else {
      double total = OrderedIds(t, &orderBuild, &ids);
      std::printf("CITY, AMOUNT order of the ids: build %.3f s, read %.3f s\n", orderBuild,
                  total - orderBuild);
    }
    CloseTable(t);
    BuiltinExitDB(nullptr);
    return true;
  }
  const long differ = CheckAgainstStrtod(t, path, kGAmount) + CheckAgainstStrtod(t, path, kGScore);
  auto start = Clock::now();
  WORD position = 0;
  const double build = BuildIndex(kGName, nullptr, 3, &position, nullptr) == 0 ? Seconds(start) : -1;
  const double ordered = OrderedIds(t, &orderBuild, &ids);
  const double checksum = ChecksumAlone(t, path);
  CloseTable(t);
  BuiltinExitDB(nullptr);
  fs::remove(stem + ".VDX");
  // The whole processes' answer file made now, so that the folder has settled by their runs, as a
  // folder of tables mostly has when a program opens one.
  const std::string out = dir + "/sum.txt";
  std::fclose(std::fopen(out.c_str(), "w"));

  sqlite3* db = OpenSqlite(sqlitePath);
  if (db == nullptr) return false;
  double sqliteSum = 0;
  for (double& one : scans) one = SqliteSum(db, "SELECT sum(amount) FROM g", &sqliteSum);
  const double sqliteScan = Median3(scans[0], scans[1], scans[2]);
  const double sqliteBuild = SqliteTimed(db, "CREATE INDEX gname ON g(name)");
  std::vector<DWORD> sqliteIds;
  const double sqliteOrdered = SqliteIds(db, "SELECT id FROM g ORDER BY city, amount", &sqliteIds);
  // Rows of equal keys come in record order from the engine: the check breaks SQLite's ties alike.
  SqliteIds(db, "SELECT id FROM g ORDER BY city, amount, id", &sqliteIds);
  Exec(db, "DROP INDEX gname");
  sqlite3_close(db);

  // Whole processes, alternating: the engine's summing program started, the engine and the table
  // opened, the sum read; and cat of the table file to /dev/null. Each takes tens of milliseconds,
  // so that more runs than three settle the medians on a shared machine.
  const std::string summer =
      (fs::read_symlink("/proc/self/exe").parent_path() / "bench_engine_sum_process").string();
  constexpr int kProcessRuns = 11;
  std::vector<double> ours(kProcessRuns), cats(kProcessRuns);
  for (int i = 0; i < kProcessRuns; ++i) {
    ours[i] = TimedProcess({summer, path, std::to_string(kGAmount)}, out.c_str());
    cats[i] = TimedProcess({"/bin/cat", path}, "/dev/null");
  }
  double childSum = 0;
  unsigned childCount = 0;
  std::FILE* answer = std::fopen(out.c_str(), "r");
  const bool childRight = answer != nullptr && std::fscanf(answer, "%lf %u", &childSum, &childCount) == 2 &&
                          childCount == records && childSum == sqliteSum;
  if (answer != nullptr) std::fclose(answer);
  const double process = Median(ours);
  const double catProcess = Median(cats);

  std::printf(
      "\n%u records of 405 bytes as GDAL writes them from a CSV (text 80 wide, AMOUNT and SCORE "
      "N(24,15) by %%24.15f, e.g. \"     9478.649999999999636\"); SQLite %s in this process, REAL "
      "columns, journal off, no syncs, mmap 2 GB; page cache warm\n",
      records, sqlite3_libversion());
  std::printf("  %-40s %8.3f s   SQLite %8.3f s   (median of 3 each)\n", "sum of AMOUNT, only it decoded",
              scan, sqliteScan);
  std::printf(
      "  %-40s %8.3f s   cat    %8.3f s   (whole processes, median of %d: %s beside /bin/cat "
      "of the file to /dev/null)\n",
      "the same, a whole process", process, catProcess, kProcessRuns, "bench_engine_sum_process");
  std::printf("  %-40s %8.3f s   SQLite %8.3f s   (CREATE INDEX)\n", "index build on NAME (80)", build,
              sqliteBuild);
  std::printf(
      "  %-40s %8.3f s   SQLite %8.3f s   (SELECT id ... ORDER BY city, amount; engine build %.3f s)\n",
      "CITY, AMOUNT order of the ids", ordered, sqliteOrdered, orderBuild);
  std::printf("  %-40s %8.3f s   (median of 3; %.0f%% of the NAME build)\n",
              "the build's record checksum alone", checksum, build > 0 ? 100 * checksum / build : 0.0);
  std::printf("ratios (engine time / peer time, goal in brackets):\n");
  Ratio("N(24,15) sum vs SQLite sum() (1.0)", scan, sqliteScan, 1.0);
  Ratio("N(24,15) sum, whole process vs cat (2.0)", process, catProcess, 2.0);
  Ratio("NAME index vs SQLite CREATE INDEX (1.0)", build, sqliteBuild, 1.0);
  Ratio("CITY, AMOUNT ids vs SQLite ORDER BY (1.0)", ordered, sqliteOrdered, 1.0);
  const bool right = differ == 0 && scanned == records && sum == sqliteSum && ids == sqliteIds && childRight;
  std::printf(
      "checks: %ld numbers differ from strtod's; sum %.17g, SQLite's %.17g; order %s SQLite's; "
      "whole-process sum %s\n",
      differ, sum, sqliteSum, ids == sqliteIds ? "the same as" : "NOT the same as",
      childRight ? "the same" : "WRONG");
  return right;
}

void Ratio(const char* what, double ours, double theirs, double goal) {
  if (ours <= 0 || theirs <= 0) {
    std::printf("  %-44s n/a\n", what);
    return;
  }
  std::printf("  %-44s %6.2fx%s\n", what, ours / theirs, ours <= goal * theirs ? "" : "  (above the goal)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) return BuildChild(argv[2], argv[3]);
  DWORD records = 1000000;
  const char* size = argc > 1 ? argv[1] : std::getenv("VELQ_BENCH_RECORDS");
  if (size != nullptr && std::atol(size) > 0) records = static_cast<DWORD>(std::atol(size));
  const std::string dir = bench::BenchSettingsFolder("velq-bench-engine-vs-sqlite");
  const char* only = std::getenv("VELQ_BENCH_ONLY");
  if (only != nullptr && only[0] == 'g') {
    const char* part = std::strcmp(only, "gdal") == 0 ? nullptr : only;
    return bench::StartLibrary() && GdalPart(dir, records, part) ? 0 : 1;
  }
  std::string stem = dir + "/T" + std::to_string(records) + kShape;
  std::string path = stem + ".DBF";
  std::string sqlitePath = stem + ".sqlite";
  if (!fs::exists(path) || !fs::exists(sqlitePath)) {
    std::printf("making %u records in %s and %s ...\n", records, path.c_str(), sqlitePath.c_str());
    if (!MakeTable(path, records) || !MakeSqlite(sqlitePath, records)) {
      fs::remove(path);
      fs::remove(sqlitePath);
      return 1;
    }
  }
  fs::remove(stem + ".VDX");  // every run builds its indexes anew

  // Warm the page cache for every reader alike.
  bench::ReadFilesThrough({path, sqlitePath});
  double cat = bench::ReadFilesThrough({path});

  if (!bench::StartLibrary() || !bench::StartEngine()) return 1;
  OpenTableRecord* t = bench::OpenCurrentTable(path);
  if (t == nullptr) return 1;
  double sum = 0;
  DWORD scanned = 0;
  double scan = ScanEngine(t, kAmount, &sum, &scanned);
  // Tuning one part: VELQ_BENCH_ONLY=scan runs the scan alone, =name the name index build,
  // =orderbuild the two-field index build, =order the two-field order, whose later runs find the
  // index built and time its read alone; the best of a few runs.
  if (only != nullptr) {
    BOOL name = std::strcmp(only, "name") == 0;
    if (name || std::strcmp(only, "orderbuild") == 0) {
      CloseTable(t);
      double best = 1e9;
      for (int i = 0; i < 3; ++i) {
        fs::remove(stem + ".VDX");
        t = bench::OpenCurrentTable(path);
        ExprList* keys = name ? nullptr : CityAmountKeys(t);
        if (t == nullptr || (!name && keys == nullptr)) return 1;
        auto at = Clock::now();
        WORD built = 0;
        if (BuildIndex(name ? kName : -1, keys, 3, &built, nullptr) == 0) best = std::min(best, Seconds(at));
        if (keys != nullptr) EXPRDELS(keys);
        CloseTable(t);
      }
      fs::remove(stem + ".VDX");
      std::printf("index build on %s, best of 3: %.3f s\n", name ? "NAME" : "CITY, AMOUNT", best);
      BuiltinExitDB(nullptr);
      return 0;
    }
    if (std::strcmp(only, "scan") == 0) {
      double best = scan;
      for (int i = 0; i < 10; ++i) best = std::min(best, ScanEngine(t, kAmount, &sum, &scanned));
      std::printf("record order, best of 11: %.3f s  (cat %.3f s)\n", best, cat);
    } else {
      double build = 0;
      DWORD n = 0;
      bool inOrder = false;
      double first = OrderedEngine(t, &build, &n, &inOrder);
      double best = 1e9;
      for (int i = 0; i < 4; ++i) best = std::min(best, OrderedEngine(t, &build, &n, &inOrder));
      std::printf("two-field order: build %.3f s, read %.3f s (best of 4)%s\n", first - best, best,
                  inOrder && n == records ? "" : "  (WRONG)");
    }
    CloseTable(t);
    BuiltinExitDB(nullptr);
    return 0;
  }
  auto start = Clock::now();
  WORD position = 0;
  SHORT status = BuildIndex(kName, nullptr, 3, &position, nullptr);
  double build = status == 0 ? Seconds(start) : -1;
  double orderedBuild = 0;
  DWORD inOrder = 0;
  bool ordered = false;
  double orderedTotal = OrderedEngine(t, &orderedBuild, &inOrder, &ordered);
  CloseTable(t);
  BuiltinExitDB(nullptr);

  sqlite3* db = OpenSqlite(sqlitePath);
  if (db == nullptr) return 1;
  Exec(db, "DROP INDEX IF EXISTS byname");
  double sqliteSum = 0;
  double sqliteScan = SqliteSum(db, "SELECT sum(amount) FROM t", &sqliteSum);
  double sqliteBuild = SqliteTimed(db, "CREATE INDEX byname ON t(name)");
  DWORD sqliteRows = 0;
  double sqliteOrdered = SqliteOrdered(db, &sqliteRows);
  Exec(db, "DROP INDEX IF EXISTS byname");
  sqlite3_close(db);

  fs::remove(stem + ".VDX");
  long engineBefore = 0, enginePeak = 0, sqliteBefore = 0, sqlitePeak = 0;
  bool peaks = ChildPeak("engine", path, &engineBefore, &enginePeak) &&
               ChildPeak("sqlite", sqlitePath, &sqliteBefore, &sqlitePeak);
  fs::remove(stem + ".VDX");

  std::printf("%u records of %u bytes\n", records, 405u);
  std::printf("  %-40s %8.3f s   SQLite %8.3f s   cat %8.3f s\n", "record order, sum of AMOUNT", scan,
              sqliteScan, cat);
  std::printf("  %-40s %8.3f s   SQLite %8.3f s\n", "index build on NAME (80)", build, sqliteBuild);
  std::printf("  %-40s %8.3f s   SQLite %8.3f s   (engine build %.3f s)\n",
              "order of CITY, AMOUNT (build + read)", orderedTotal, sqliteOrdered, orderedBuild);
  auto megabytes = [](long kilobytes) { return static_cast<double>(kilobytes) / 1024.0; };
  if (peaks)
    std::printf("  %-40s %8.1f MB   SQLite %8.1f MB   (at start %.1f MB and %.1f MB)\n",
                "peak memory, NAME build", megabytes(enginePeak), megabytes(sqlitePeak),
                megabytes(engineBefore), megabytes(sqliteBefore));
  std::printf("ratios (engine time / peer time, goal in brackets):\n");
  Ratio("record order vs SQLite sum() (1.0)", scan, sqliteScan, 1.0);
  Ratio("record order vs cat (2.0)", scan, cat, 2.0);
  Ratio("index build vs SQLite CREATE INDEX (1.0)", build, sqliteBuild, 1.0);
  Ratio("two-field order vs SQLite ORDER BY (1.0)", orderedTotal, sqliteOrdered, 1.0);
  if (peaks) {
    std::printf("  %-44s %6.2fx  (%s 64 MB)\n", "peak memory vs SQLite",
                megabytes(enginePeak) / megabytes(sqlitePeak),
                enginePeak <= long{64} * 1024 ? "within" : "above");
  }
  bool right = scanned == records && inOrder == records && sqliteRows == records && ordered &&
               std::abs(sum - sqliteSum) < 1e-6 * std::abs(sqliteSum) + 1;
  if (!right)
    std::fprintf(stderr, "results differ: %u/%u/%u records, %s, sums %.2f and %.2f\n", scanned, inOrder,
                 sqliteRows, ordered ? "ordered" : "out of order", sum, sqliteSum);
  const bool gdalRight = GdalPart(dir, records, nullptr);
  return right && gdalRight ? 0 : 1;
}
