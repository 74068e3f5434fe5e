// Finds through the table's indexes applied to a view beside SQLite with the same indexes, in the
// same run. The table of find_sort_vs_sqlite (1,000,000 records of ten fields; first argument or
// VELQ_BENCH_RECORDS for another size) gets indexes on CITY, AMOUNT and QTY, SQLite's in-memory table
// the same three. Timed, the best of three rounds each, the records put in order and stepped through
// first to last:
//   - an equal find on the indexed text field CITY;
//   - a range on the indexed number AMOUNT;
//   - a find on AMOUNT and QTY together (the two indexes' candidates intersected);
//   - a find of about 10 % (QTY below 100) sorted by the indexed AMOUNT.
// SQLite's side of each find is the fastest of the forms a competent user writes for it over the same
// indexes (which index a condition goes through, "+column" keeping one out, or a sort of the rows
// found instead of a walk of an index): its query planner alone picks a poor plan for two of them.
// Prints the times, the form SQLite ran best, and each ratio to SQLite (lower is better). Not run by
// CTest.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/findview_bench_support.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/records/fieldindexes.h"

namespace fs = std::filesystem;

namespace {

using namespace findbench;

constexpr int kRounds = 3;
constexpr int kFinds = 4;

struct IndexFind {
  const char* what;
  std::initializer_list<std::pair<WORD, const char*>> conditions;
  std::initializer_list<std::pair<WORD, WORD>> keys;  // empty: in record order
  std::initializer_list<const char*> sql;             // the forms SQLite is given, each the same rows
};

// The view's field indexes, as the document's index requests make them: false on a failure.
bool MakeIndexes(DocumentData* doc, std::initializer_list<WORD> fields) {
  TableDescriptor* t = GetTableDescriptor(doc, 1);
  if (!t) return false;
  for (WORD f : fields) {
    FieldDescriptor* field = GetFieldDescriptor(doc, MakeFieldId(1, f));
    if (!field ||
        RunIndexRequest(t->openTable, &field->indexRequest, MakeFieldId(1, f), kIndexWhenNeeded) != 0 ||
        field->indexRequest.indexNumber == 0)
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 1000000);
  const std::string dir = bench::BenchSettingsFolder("velq-bench-find-index");
  const std::string path = dir + "/I" + std::to_string(records) + ".DBF";
  // A fresh table each run, so that its companion file holds only this run's indexes.
  fs::remove(path);
  if (!MakeTable(path, records)) {
    fs::remove(path);
    std::fprintf(stderr, "the table could not be made\n");
    return 1;
  }
  sqlite3* db = MakeSqlite(records);
  DatabaseType* types = nullptr;
  WORD typeCount = 0;
  if (!db || !bench::StartLibrary() ||
      BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &typeCount) != 0 ||
      !Exec(db,
            "CREATE INDEX t_city ON t(city); CREATE INDEX t_amount ON t(amount); "
            "CREATE INDEX t_qty ON t(qty); ANALYZE")) {
    std::fprintf(stderr, "the engine or SQLite could not be started\n");
    return 1;
  }
  FindView view;
  if (!view.Open(path, dir + "/index.vlq") || !MakeIndexes(view.Document(), {kCity, kAmount, kQty})) {
    std::fprintf(stderr, "the view or its indexes could not be made\n");
    view.Close();
    return 1;
  }
  const IndexFind finds[kFinds] = {
      {"equal on indexed CITY",
       {{kCity, "=Quito"}},
       {},
       {"SELECT id FROM t WHERE city = 'Quito' ORDER BY rowid"}},
      {"range on indexed AMOUNT",
       {{kAmount, "200...210"}},
       {},
       {"SELECT id FROM t WHERE amount BETWEEN 200 AND 210 ORDER BY rowid"}},
      {"AMOUNT and QTY (intersection)",
       {{kAmount, "100...300"}, {kQty, "<50"}},
       {},
       {"SELECT id FROM t WHERE amount BETWEEN 100 AND 300 AND qty < 50 ORDER BY rowid",
        "SELECT id FROM t WHERE +amount BETWEEN 100 AND 300 AND qty < 50 ORDER BY rowid",
        "SELECT id FROM t WHERE amount BETWEEN 100 AND 300 AND +qty < 50 ORDER BY rowid"}},
      {"10 % sorted by indexed AMOUNT",
       {{kQty, "<100"}},
       {{kAmount, 1}},
       {"SELECT id FROM t WHERE qty < 100 ORDER BY amount, rowid",
        "SELECT id FROM t WHERE qty < 100 ORDER BY +amount, rowid",
        "SELECT id FROM t NOT INDEXED WHERE qty < 100 ORDER BY amount, rowid"}},
  };
  double ours[kFinds], theirs[kFinds];
  const char* best[kFinds] = {};
  long long counts[kFinds][2] = {};
  std::fill(ours, ours + kFinds, 1e30);
  std::fill(theirs, theirs + kFinds, 1e30);
  bool ok = true;
  for (int r = 0; r < kRounds && ok; ++r) {
    for (int k = 0; k < kFinds && ok; ++k) {
      // Each find starts from all records with a find of its own.
      ok = ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr}) == 0;
      const WORD find = view.MakeFind(finds[k].conditions);
      ExprList* keys = finds[k].keys.size() ? view.Keys(finds[k].keys) : nullptr;
      ok = ok && find != 0 && (keys || !finds[k].keys.size());
      const double mine = ok ? view.Apply({static_cast<SHORT>(find), keys, 0, nullptr}, &counts[k][0]) : -1;
      if (keys) EXPRDELS(keys);
      ok = ok && mine >= 0;
      ours[k] = std::min(ours[k], mine);
      for (const char* sql : finds[k].sql) {
        const double sqlite = SqliteRows(db, sql, &counts[k][1]);
        ok = ok && sqlite >= 0 && counts[k][0] == counts[k][1];
        if (sqlite < theirs[k]) {
          theirs[k] = sqlite;
          best[k] = sql;
        }
      }
    }
  }
  view.Close();
  sqlite3_close(db);
  FreeDatabaseTypes();
  fs::remove(path);
  if (!ok) {
    std::fprintf(stderr, "a find failed or found otherwise than SQLite:");
    for (int k = 0; k < kFinds; ++k) std::fprintf(stderr, " %lld/%lld", counts[k][0], counts[k][1]);
    std::fprintf(stderr, "\n");
    return 1;
  }
  std::printf(
      "%u records of ten fields, indexes on CITY, AMOUNT and QTY in both; SQLite %s in memory, "
      "ANALYZE run, the fastest of its forms; best of %d rounds\n",
      records, sqlite3_libversion(), kRounds);
  for (int k = 0; k < kFinds; ++k) {
    Line((std::string(finds[k].what) + " (" + std::to_string(counts[k][0]) + " found)").c_str(), ours[k],
         theirs[k]);
    std::printf("    SQLite: %s\n", best[k]);
  }
  return 0;
}
