// Reading the fields of 100,000 records through a view's record cache in a view's pattern (every record
// forward, then back over the last 1,000) beside SQLite reading the same rows by rowid, in the same run.
// The cache meets each record first as the record set hands it the record image (from memory here, so
// that only the cache is timed), keeps 100 images in memory and the others in its spill file; SQLite
// holds the rows in an in-memory database and reads them with one prepared SELECT by rowid. Prints the
// times and the ratio to SQLite (goal: at most 1.0). Not run by CTest.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/document_bench_support.h"
#include "bench/stopwatch.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"

namespace {

constexpr DWORD kRecords = 100000;
constexpr DWORD kBackOver = 1000;
// The record image: status byte and 4-byte id, a text of 40 characters, a number.
constexpr WORD kSliceLength = 5;
constexpr WORD kNameOffset = 5;
constexpr WORD kAmountOffset = 47;
constexpr WORD kRecordLength = 56;

void PutId(BYTE* p, DWORD id) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(id >> (8 * i));
}

std::vector<BYTE> MakeImage(DWORD id) {
  std::vector<BYTE> image(kRecordLength, 0);
  image[0] = kSlicePresent;
  PutId(image.data() + 1, id);
  std::snprintf(reinterpret_cast<char*>(image.data() + kNameOffset + 1), 41, "Customer %07u of the list", id);
  const double amount = id * 0.25;
  std::memcpy(image.data() + kAmountOffset + 1, &amount, sizeof amount);
  return image;
}

// The view reads its two fields from a record image.
double ReadFields(const BYTE* image) {
  double amount = 0;
  std::memcpy(&amount, image + kAmountOffset + 1, sizeof amount);
  return amount + static_cast<double>(std::strlen(reinterpret_cast<const char*>(image + kNameOffset + 1)));
}

bool CacheRun(ViewState* state, const std::vector<std::vector<BYTE>>& images, double* sum) {
  if (!BuildCursors()) return false;
  TableCursor* cursor = GetTableCursor(1);
  BYTE slice[kSliceLength] = {kSlicePresent};
  BYTE buffer[kRecordLength];
  double total = 0;
  bool ok = true;
  for (DWORD id = 1; id <= kRecords && ok; ++id) {
    PutId(slice + 1, id);
    // The record set enters the image the engine delivered (after its status byte).
    CursorRow* row = NewCursorRow(state->cursors, 1, images[id - 1].data() + 1);
    ok = row != nullptr;
    if (!ok) break;
    AddRowUse(row, 1, 2);
    AppendOrderRow(cursor, row);
    // The record set steps its cursor to the row it hands the view.
    cursor->currentRow = row;
    ok = AccessRowCache(slice, 1, buffer, kRowCacheRead) != 0;
    total += ReadFields(buffer);
  }
  for (DWORD id = kRecords; id > kRecords - kBackOver && ok; --id) {
    PutId(slice + 1, id);
    if (id < kRecords) cursor->currentRow = cursor->currentRow->previous;
    ok = AccessRowCache(slice, 1, buffer, kRowCacheRead) &&
         std::memcmp(buffer, images[id - 1].data(), kRecordLength) == 0;
    total += ReadFields(buffer);
  }
  FreeCursors(state->cursors, state->cursorCount);
  state->cursors = nullptr;
  state->cursorCount = 0;
  *sum = total;
  return ok;
}

bool SqliteRun(sqlite3_stmt* select, double* sum) {
  double total = 0;
  auto read = [&](DWORD id) {
    sqlite3_reset(select);
    sqlite3_bind_int64(select, 1, id);
    if (sqlite3_step(select) != SQLITE_ROW) return false;
    total += sqlite3_column_double(select, 1) +
             static_cast<double>(std::strlen(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))));
    return true;
  };
  for (DWORD id = 1; id <= kRecords; ++id)
    if (!read(id)) return false;
  for (DWORD id = kRecords; id > kRecords - kBackOver; --id)
    if (!read(id)) return false;
  *sum = total;
  return true;
}

}  // namespace

int main() {
  DocumentData* d = bench::NewTableDocument(1, 2);
  d->tables[0].sliceLength = kSliceLength;
  d->tables[0].recordLength = kRecordLength;
  SetCurrentDocument(d);
  LayoutRecordSlices();
  ViewState state{};
  state.document = d;
  state.mainTable = 1;
  SetCurrentViewState(&state);
  ResetCalcValueCache();

  std::vector<std::vector<BYTE>> images;
  images.reserve(kRecords);
  for (DWORD id = 1; id <= kRecords; ++id) images.push_back(MakeImage(id));

  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK ||
      sqlite3_exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, amount REAL)", nullptr, nullptr,
                   nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &insert, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT name, amount FROM t WHERE id = ?", -1, &select, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "SQLite could not be set up\n");
    return 1;
  }
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (DWORD id = 1; id <= kRecords; ++id) {
    const std::vector<BYTE>& image = images[id - 1];
    double amount = 0;
    std::memcpy(&amount, image.data() + kAmountOffset + 1, sizeof amount);
    sqlite3_bind_int64(insert, 1, id);
    sqlite3_bind_text(insert, 2, reinterpret_cast<const char*>(image.data() + kNameOffset + 1), -1,
                      SQLITE_STATIC);
    sqlite3_bind_double(insert, 3, amount);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

  double cacheSum = 0;
  double sqliteSum = 0;
  const double cache = bench::BestOf(3, [&] { return CacheRun(&state, images, &cacheSum); });
  const double sqlite = bench::BestOf(3, [&] { return SqliteRun(select, &sqliteSum); });
  if (cacheSum != sqliteSum) {
    std::fprintf(stderr, "the two read different values (%.2f, %.2f)\n", cacheSum, sqliteSum);
    return 1;
  }
  std::printf(
      "%u records of an id, a 40-character name and a number (%u-byte images), each read forward, then the "
      "last %u back; best of 3 runs each\n"
      "peer: SQLite %s, an in-memory table (id INTEGER PRIMARY KEY, name TEXT, amount REAL), one prepared "
      "SELECT name, amount ... WHERE id = ? stepped for each record\n",
      kRecords, static_cast<unsigned>(kRecordLength), kBackOver, sqlite3_libversion());
  std::printf("record cache, %u records forward and %u back: %.3f s\n", kRecords, kBackOver, cache);
  std::printf("SQLite by rowid, the same rows:               %.3f s\n", sqlite);
  std::printf("record cache / SQLite: %.2fx (aim: at most 1.0)\n", cache / sqlite);

  sqlite3_finalize(insert);
  sqlite3_finalize(select);
  sqlite3_close(db);
  SetCurrentViewState(nullptr);
  if (state.calcPool) DestroySubmemPool(state.calcPool);
  SetCurrentDocument(nullptr);
  FreeDocumentData(d, TRUE);
  return 0;
}
