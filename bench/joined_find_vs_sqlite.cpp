// A find of three requests over a table of 1,000,000 records (or the count given as the first
// argument) joined on CITY to a table of 500 cities, beside SQLite's join with the three conditions
// joined by OR, in the same run. The program's frame opens a document of the two tables and their
// join; the find (AMOUNT below 5,000 with the city's POP above 900,000; AMOUNT above 999,000; the
// city's POP below 1,000) is applied as Find's OK applies it and the found set counted. The peer runs
// `SELECT COUNT(*) FROM people p JOIN cities c ON p.CITY = c.CITY WHERE (...) OR (...) OR (...)`
// with an index on cities(CITY). Best of three rounds; the counts must agree; prints the times and
// the ratio (aim: within 3x). Not run by CTest.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/frame_view_support.h"
#include "bench/sqlite_bench_support.h"
#include "bench/stopwatch.h"
#include "datamgr/finds/applyfind.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findparser.h"
#include "datamgr/finds/storedfindlist.h"
#include "winmgr/frame/tests/frame_teardown.h"
#include "winmgr/views/tests/tablesdocument_testing.h"
#include "winmgr/views/viewstatus.h"

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kRounds = 3;
constexpr DWORD kCities = 500;
constexpr DWORD kAmount = MakeFieldId(1, 4);
constexpr DWORD kPop = MakeFieldId(2, 2);

constexpr bench::TableField kCityFields[] = {{kValueText, 20, 0, "CITY"}, {kValueNumber, 9, 0, "POP"}};

long Pop(DWORD i) {
  return static_cast<long>((i * 7919u) % 1000000u);
}

// CITIES.DBF and its SQLite table: "City 001" to "City 500", each with its POP.
bool MakeCities(const std::string& path, sqlite3* db) {
  WORD length = 0;
  HFILE file = bench::CreateTable(path, kCityFields, std::size(kCityFields), &length);
  if (file == HFILE_ERROR) return false;
  std::string piece;
  char row[64];
  bool ok = bench::Exec(db, "DROP TABLE IF EXISTS cities; CREATE TABLE cities(CITY TEXT, POP INTEGER)");
  for (DWORD i = 1; i <= kCities && ok; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "City %03u", static_cast<unsigned>(i));
    const int n = std::snprintf(row, sizeof row, " %-20s%9ld", name, Pop(i));
    ok = bench::AppendRecord(file, &piece, row, n, length, 1u << 20, i == kCities);
    const std::string insert =
        "INSERT INTO cities VALUES('" + std::string(name) + "'," + std::to_string(Pop(i)) + ")";
    ok = ok && bench::Exec(db, insert.c_str());
  }
  bench::FinishTable(file, kCities);
  return ok && bench::Exec(db, "CREATE INDEX IF NOT EXISTS cities_city ON cities(CITY)");
}

struct Typed {
  DWORD field;
  const char* text;
};

// The three requests as find mode stores them: each table's conditions in a block of its own, the
// fields of one request linked, each block ended.
HGLOBAL Conditions(DocumentData* doc, const std::vector<std::vector<Typed>>& find) {
  HGLOBAL set = NewConditionSet(static_cast<WORD>(find.size()), static_cast<WORD>(doc->tableCount + 2));
  if (set == nullptr) return nullptr;
  for (WORD table : {WORD{1}, WORD{2}}) {
    int last = -1;
    for (size_t r = 0; r < find.size(); ++r) {
      bool inRequest = false;
      for (const Typed& t : find[r]) {
        if (FieldTable(t.field) != table) continue;
        if (inRequest)
          ConditionAt(static_cast<BYTE*>(GlobalLock(set)), static_cast<WORD>(last))->link = kLinkNextField;
        if (inRequest) GlobalUnlock(set);
        WORD first = 0;
        if (ParseFindText(&set, t.text, t.field, static_cast<WORD>(r), &first) != 0) return nullptr;
        last = ConditionCount(static_cast<const BYTE*>(GlobalLock(set))) - 1;
        GlobalUnlock(set);
        inRequest = true;
      }
    }
    if (last >= 0) {
      ConditionAt(static_cast<BYTE*>(GlobalLock(set)), static_cast<WORD>(last))->link = kLinkEndOfTable;
      GlobalUnlock(set);
    }
  }
  return set;
}

// The stored find of the three requests: its number, 0 on a failure.
WORD MakeFind(DocumentData* doc) {
  HGLOBAL set =
      Conditions(doc, {{{kAmount, "<5000"}, {kPop, ">900000"}}, {{kAmount, ">999000"}}, {{kPop, "<1000"}}});
  const WORD find = set != nullptr ? NewStoredFind(doc, FALSE) : 0;
  if (find == 0) return 0;
  doc->finds[find - 1].conditions = set;
  auto* ids = static_cast<DWORD*>(AllocSubmem(GMEM_ZEROINIT, 12, doc->pool));
  if (ids != nullptr) {
    ids[0] = kAmount;
    ids[1] = kPop;
  }
  doc->finds[find - 1].keyBlock = reinterpret_cast<BYTE*>(ids);
  return find;
}

// One find applied and its found set counted: the seconds, negative on a failure.
double RunFind(HWND child, WORD find, LONG* count) {
  SetCurrentView(child);
  // The view steps through PEOPLE, the cities joined below it.
  if (ViewState* state = GetCurrentViewState()) state->mainTable = 1;
  ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
  const auto start = Clock::now();
  const int status = ApplyFindAndSort({static_cast<SHORT>(find), nullptr, 0, nullptr});
  if (status != kFindSortDone) {
    std::fprintf(stderr, "the find answered %d\n", status);
    return -1;
  }
  *count = 0;
  GetViewRecordCount(count, TRUE);
  return Seconds(start);
}

double SqliteFind(sqlite3* db, long long* count) {
  sqlite3_stmt* s = nullptr;
  const auto start = Clock::now();
  const bool ok = sqlite3_prepare_v2(db,
                                     "SELECT COUNT(*) FROM people p JOIN cities c ON p.CITY = c.CITY WHERE "
                                     "(p.AMOUNT < 5000 AND c.POP > 900000) OR (p.AMOUNT > 999000) OR "
                                     "(c.POP < 1000)",
                                     -1, &s, nullptr) == SQLITE_OK &&
                  sqlite3_step(s) == SQLITE_ROW;
  if (ok) *count = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  const double seconds = Seconds(start);
  return ok ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 1000000);
  const std::string dir = bench::BenchSettingsFolder("velq-bench-joined-find");
  const std::string sqlitePath = dir + "/people.sqlite";
  if (!bench::EnsurePeopleTables(dir + "/PEOPLE.DBF", sqlitePath, records, kCities)) return 1;
  sqlite3* db = bench::OpenSqlite(sqlitePath);
  const tablesdocument::JoinedFields join{MakeFieldId(1, 3), MakeFieldId(2, 1)};
  bool ok = db != nullptr && MakeCities(dir + "/CITIES.DBF", db);
  // The frame is made (and the engine started) over the cities before the document of both is made
  // and opened.
  ok = ok && bench::OpenTableInFrame(dir + "/CITIES.DBF") != nullptr &&
       tablesdocument::MakeTablesDocument(dir + "/PC.VLQ", {"PEOPLE", "CITIES"}, &join) &&
       OpenFileByName(kOpenFileMessage, 0, (dir + "/PC.VLQ").c_str()) == 1;
  if (ok) UserPumpUntilIdle();
  HWND child = ok ? ActiveViewWindow : nullptr;
  if (child != nullptr) SetCurrentView(child);
  DocumentData* doc = child != nullptr ? GetCurrentDocumentData() : nullptr;
  WORD find = doc != nullptr ? MakeFind(doc) : 0;
  ok = ok && find != 0;
  double ours = 1e30, theirs = 1e30;
  LONG found = -1;
  long long expected = -2;
  for (int i = 0; i < kRounds && ok; ++i) {
    // Each round's find is a new one, as each Find's OK makes it.
    if (i > 0) find = MakeFind(doc);
    const double round = find != 0 ? RunFind(child, find, &found) : -1;
    const double peer = SqliteFind(db, &expected);
    ok = round >= 0 && peer >= 0 && found == expected;
    ours = std::min(ours, round);
    theirs = std::min(theirs, peer);
  }
  TearDownMainFrame();
  if (db) sqlite3_close(db);
  if (!ok) {
    std::fprintf(stderr, "the document, the find or SQLite's join failed (found %ld, SQLite %lld)\n",
                 static_cast<long>(found), expected);
    return 1;
  }
  std::printf(
      "A find of three requests over %u records joined on CITY to %u cities (%ld found), best of %d\n",
      records, kCities, static_cast<long>(found), kRounds);
  std::printf(
      "  SQLite: SELECT COUNT(*) ... JOIN ... WHERE (...) OR (...) OR (...), an index on cities(CITY)\n");
  std::printf("  Find %9.3f ms   SQLite %9.3f ms   %6.2fx  (aim: within 3x)\n", ours * 1e3, theirs * 1e3,
              ours / theirs);
  return 0;
}
