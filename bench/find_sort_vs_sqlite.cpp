// Finds and sorts applied to a view beside SQLite over the same rows, in the same run. The table
// (1,000,000 records of ten fields; first argument or VELQ_BENCH_RECORDS for another size) is written
// through the engine's header writer with its records appended in large pieces; SQLite holds the same
// rows in an in-memory table without indexes. Timed, the best of three rounds each, the records put in
// order and stepped through first to last:
//   - a find of two conditions, AMOUNT in a range and CITY beginning with "L" (SQLite: WHERE);
//   - a sort on CITY ascending and AMOUNT descending (SQLite: ORDER BY);
//   - the found records sorted again on NAME, the rows shown kept (SQLite: the found rows' ids, kept in
//     a table of their own, joined to their rows in ORDER BY).
// Prints the times and each ratio to SQLite. Not run by CTest.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/findview_bench_support.h"

namespace {

using namespace findbench;

constexpr int kRounds = 3;
}  // namespace

int main(int argc, char** argv) {
  const FindBench start = StartFindBench(argc, argv);
  if (start.path.empty()) return 1;
  const DWORD records = start.records;
  sqlite3* db = start.db;
  FindView view;
  const bool opened = view.Open(start.path, start.dir + "/finds.vlq");
  ExprList* sortKeys = opened ? view.Keys({{kCity, 1}, {kAmount, 0}}) : nullptr;
  ExprList* laterKeys = opened ? view.Keys({{kName, 1}}) : nullptr;
  if (!sortKeys || !laterKeys) {
    std::fprintf(stderr, "the view, its find or its keys could not be made\n");
    view.Close();
    return 1;
  }
  const char* const where = "SELECT id FROM t WHERE amount BETWEEN 100 AND 500 AND city LIKE 'L%'";
  const char* const order = "SELECT id FROM t ORDER BY city, amount DESC, rowid";
  // The rows found are kept by id, as the view keeps its rows, before their sort is timed.
  const char* const keep =
      "DROP TABLE IF EXISTS temp.found; CREATE TEMP TABLE found(rid INTEGER PRIMARY KEY); "
      "INSERT INTO found SELECT rowid FROM t WHERE amount BETWEEN 100 AND 500 AND city LIKE 'L%'";
  const char* const again =
      "SELECT t.id FROM found CROSS JOIN t ON t.rowid = found.rid ORDER BY t.name, t.rowid";
  double ours[3] = {1e30, 1e30, 1e30}, theirs[3] = {1e30, 1e30, 1e30};
  long long counts[3][2] = {};
  bool ok = true;
  for (int r = 0; r < kRounds && ok; ++r) {
    // Each round starts from all records with a new find: a find no record set refers to is let go.
    ok = ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr}) == 0;
    const WORD find = view.MakeFind({{kAmount, "100...500"}, {kCity, "L"}});
    ok = ok && find != 0 && sqlite3_exec(db, keep, nullptr, nullptr, nullptr) == SQLITE_OK;
    const double times[6] = {
        view.Apply({static_cast<SHORT>(find), nullptr, 0, nullptr}, &counts[0][0]),
        view.Apply({kRequestCurrentFind, laterKeys, kRequestKeepRows, nullptr}, &counts[2][0]),
        view.Apply({kRequestNoFind, sortKeys, 0, nullptr}, &counts[1][0]),
        SqliteRows(db, where, &counts[0][1]),
        SqliteRows(db, again, &counts[2][1]),
        SqliteRows(db, order, &counts[1][1]),
    };
    for (int k = 0; k < 6; ++k) ok = ok && times[k] >= 0;
    for (int k = 0; k < 3; ++k) {
      ok = ok && counts[k][0] == counts[k][1];
      if (ok) {
        ours[k] = std::min(ours[k], times[k == 1 ? 2 : k == 2 ? 1 : 0]);
        theirs[k] = std::min(theirs[k], times[3 + (k == 1 ? 2 : k == 2 ? 1 : 0)]);
      }
    }
  }
  EXPRDELS(sortKeys);
  EXPRDELS(laterKeys);
  view.Close();
  sqlite3_close(db);
  FreeDatabaseTypes();
  if (!ok) {
    std::fprintf(stderr,
                 "a find or sort failed or found otherwise than SQLite (%lld/%lld, %lld/%lld, %lld/%lld)\n",
                 counts[0][0], counts[0][1], counts[1][0], counts[1][1], counts[2][0], counts[2][1]);
    return 1;
  }
  std::printf("%u records of ten fields, best of %d rounds, results stepped through first to last\n", records,
              kRounds);
  Line(("find, two conditions (" + std::to_string(counts[0][0]) + " found)").c_str(), ours[0], theirs[0]);
  Line("sort on two fields, every record", ours[1], theirs[1]);
  Line("the found records sorted again", ours[2], theirs[2]);
  return 0;
}
