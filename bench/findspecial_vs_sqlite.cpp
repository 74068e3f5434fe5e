// Find Special beside SQLite over the same rows, in the same run: the table of the find and sort
// benchmark (1,000,000 records of ten fields; first argument or VELQ_BENCH_RECORDS for another size),
// SQLite's in-memory copy without indexes. Timed, the best of three rounds each, the records kept
// stepped through first to last:
//   - the duplicates on one text field, NAME (SQLite: the faster of WHERE name IN (... GROUP BY name
//     HAVING COUNT(*) > 1) ORDER BY name, rowid and a COUNT(*) OVER (PARTITION BY name) kept above 1);
//   - the duplicates on two fields, CITY and CODE (the same over the pair);
//   - the duplicates on NAME among the rows the view shows, as the Find Special command applies it.
// Prints the times and each ratio to SQLite. Not run by CTest.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/findview_bench_support.h"
#include "datamgr/finds/findspecialpass.h"

namespace {

using namespace findbench;

constexpr int kRounds = 3;

// A stored find of duplicates on the keys (which it takes); 0 on a failure.
WORD DuplicatesFind(DocumentData* document, ExprList* keys) {
  const WORD find = keys != nullptr ? NewStoredFind(document, FALSE) : WORD{0};
  if (find == 0) return 0;
  document->finds[find - 1].specialKind = kFindSpecialDuplicates;
  document->finds[find - 1].specialKeys = keys->handle;
  return find;
}

}  // namespace

int main(int argc, char** argv) {
  const FindBench start = StartFindBench(argc, argv);
  if (start.path.empty()) return 1;
  const DWORD records = start.records;
  sqlite3* db = start.db;
  FindView view;
  const bool opened = view.Open(start.path, start.dir + "/special.vlq");
  if (!opened) {
    std::fprintf(stderr, "the view could not be made\n");
    return 1;
  }
  // Each line's SQLite is the faster of two forms: the keys counted by GROUP BY and tested with IN,
  // and each row's key counted by a window over its partition.
  const char* const sql[3][2] = {
      {"SELECT id FROM t WHERE name IN (SELECT name FROM t GROUP BY name HAVING COUNT(*) > 1) "
       "ORDER BY name, rowid",
       "SELECT id FROM (SELECT id, name, rowid AS r, COUNT(*) OVER (PARTITION BY name) AS n FROM t) "
       "WHERE n > 1 ORDER BY name, r"},
      {"SELECT id FROM t WHERE (city, code) IN (SELECT city, code FROM t GROUP BY city, code HAVING "
       "COUNT(*) > 1) ORDER BY city, code, rowid",
       "SELECT id FROM (SELECT id, city, code, rowid AS r, COUNT(*) OVER (PARTITION BY city, code) AS n "
       "FROM t) WHERE n > 1 ORDER BY city, code, r"},
      {"SELECT id FROM t WHERE name IN (SELECT name FROM t GROUP BY name HAVING COUNT(*) > 1) "
       "ORDER BY name, rowid",
       "SELECT id FROM (SELECT id, name, rowid AS r, COUNT(*) OVER (PARTITION BY name) AS n FROM t) "
       "WHERE n > 1 ORDER BY name, r"},
  };
  double ours[3] = {1e30, 1e30, 1e30}, theirs[3] = {1e30, 1e30, 1e30};
  long long counts[3][2] = {};
  bool ok = true;
  for (int r = 0; r < kRounds && ok; ++r) {
    for (int k = 0; k < 3 && ok; ++k) {
      // Each round starts from all records with a new find: a find no record set refers to is let go.
      ok = ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr}) == 0;
      const WORD find = DuplicatesFind(
          view.Document(), k == 1 ? view.Keys({{kCity, 1}, {kCode, 1}}) : view.Keys({{kName, 1}}));
      ok = ok && find != 0;
      const double mine =
          ok ? view.Apply({static_cast<SHORT>(find), nullptr, k == 2 ? kRequestKeepRows : WORD{0}, nullptr},
                          &counts[k][0])
             : -1;
      long long windowed = -1;
      const double grouped = SqliteRows(db, sql[k][0], &counts[k][1]);
      const double window = SqliteRows(db, sql[k][1], &windowed);
      const double peer = std::min(grouped, window);
      ok = ok && mine >= 0 && grouped >= 0 && window >= 0 && counts[k][0] == counts[k][1] &&
           windowed == counts[k][1];
      ours[k] = std::min(ours[k], mine);
      theirs[k] = std::min(theirs[k], peer);
    }
  }
  view.Close();
  sqlite3_close(db);
  FreeDatabaseTypes();
  if (!ok) {
    std::fprintf(stderr,
                 "a Find Special failed or kept otherwise than SQLite (%lld/%lld, %lld/%lld, %lld/%lld)\n",
                 counts[0][0], counts[0][1], counts[1][0], counts[1][1], counts[2][0], counts[2][1]);
    return 1;
  }
  std::printf("%u records of ten fields, best of %d rounds, records kept stepped through first to last\n",
              records, kRounds);
  Line(("duplicates on NAME (" + std::to_string(counts[0][0]) + " kept)").c_str(), ours[0], theirs[0]);
  Line(("duplicates on CITY, CODE (" + std::to_string(counts[1][0]) + " kept)").c_str(), ours[1], theirs[1]);
  Line("the same on NAME, on the rows shown", ours[2], theirs[2]);
  return 0;
}
