// One calculated field (PRICE * QTY + 1) asked through LocateFieldValue for each of 1,000,000 records
// (first argument or VELQ_BENCH_RECORDS for another count) beside SQLite's `SELECT price * qty + 1
// FROM t` stepped over the same rows in memory, in the same run. Each of the view's records is put
// into the table's current-record buffer as a step through the table leaves it, and its calculated
// value is evaluated and entered into the view's calculated-value cache (emptied before each round,
// outside the timing), as a screen of calculated fields asks for it. The best of five rounds each,
// taking turns; the same rounds without the cache show the evaluation's own share. Prints the times
// and the ratio to SQLite (goal: at most 1.0). Not run by CTest.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/engine_bench_support.h"
#include "bench/engine_start.h"
#include "bench/expr_bench_support.h"
#include "bench/sqlite_bench_support.h"
#include "bench/stopwatch.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace {

constexpr int kRounds = 5;
constexpr WORD kSliceLength = 5;
constexpr WORD kPriceOffset = 5;
constexpr WORD kQtyOffset = 14;
constexpr WORD kRecordLength = 23;

double PriceOf(DWORD i) {
  return static_cast<double>(bench::Mix(i) % 100000) / 100.0;
}
double QtyOf(DWORD i) {
  return static_cast<double>((bench::Mix(i) >> 32) % 50);
}

void NumberField(FieldDescriptor* f, WORD table, WORD number, WORD offset, const char* name) {
  std::memset(f, 0, sizeof *f);
  f->type = EXPR_NUMBER;
  f->length = 10;
  f->valueSize = 8;
  f->valueOffset = offset;
  f->fieldId = MakeFieldId(table, number);
  std::strcpy(f->name, name);
}

// A document of one table T (PRICE, QTY) and the calculated field, in a view of its own.
class CalcView {
 public:
  bool Open() {
    d_ = NewDocumentData("/tmp/velq-bench-calc.vlq", 0);
    if (!d_) return false;
    FreeSubmem(d_->tables);
    d_->tables = static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, sizeof(TableDescriptor), d_->pool));
    d_->tableCount = 1;
    TableDescriptor* t = &d_->tables[0];
    t->tableId = 1;
    std::strcpy(t->name, "T");
    t->fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(2 * sizeof(FieldDescriptor)));
    NumberField(&t->fields[0], 1, 1, kPriceOffset, "PRICE");
    NumberField(&t->fields[1], 1, 2, kQtyOffset, "QTY");
    t->fieldCount = 2;
    t->sliceLength = kSliceLength;
    t->recordLength = kRecordLength;
    t->workLength = kRecordLength;
    t->workRecord = static_cast<BYTE*>(AllocGlobalBlock(kRecordLength));
    std::memset(t->workRecord, 0, kRecordLength);
    TableDescriptor* pseudo = d_->pseudoTable;
    pseudo->fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor)));
    NumberField(pseudo->fields, kPseudoTableId, 1, 1, "V");
    pseudo->fieldCount = 1;
    SetCurrentDocument(d_);
    if (!LayoutTableRecord(pseudo) || !LayoutRecordSlices()) return false;
    TableDescriptor* calc = d_->calcTable;
    calc->fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor)));
    NumberField(calc->fields, kCalcTableId, 1, 1, "TOTAL");
    calc->fieldCount = 1;
    calc->workRecord = static_cast<BYTE*>(AllocGlobalBlock(16));
    std::memset(calc->workRecord, 0, 16);
    if (CompileFormula("PRICE * QTY + 1", d_, 0, kDocumentReferences, &calc->fields[0].formula) != 0)
      return false;
    state_.document = d_;
    state_.mainTable = 1;
    SetCurrentViewState(&state_);
    record_.assign(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(record_.data(), 0);
    return true;
  }
  void Close() {
    FreeCalcValueCache();
    SetCurrentViewState(nullptr);
    SetCurrentDocument(nullptr);
    if (d_) FreeDocumentData(d_, TRUE);
    d_ = nullptr;
  }
  // An empty cache for the next round (the last round's freed outside the timing), or none.
  bool Prepare(bool cached) {
    if (cached) return ResetCalcValueCache() != 0;
    FreeCalcValueCache();
    return true;
  }
  // Every record's value; the sum comes out.
  bool Run(DWORD records, double* sum) {
    BYTE* buffer = d_->tables[0].workRecord;
    BYTE* slice = GetRecordSlice(record_.data(), d_, 1);
    double total = 0;
    for (DWORD i = 1; i <= records; ++i) {
      buffer[0] = kSlicePresent;
      std::memcpy(buffer + 1, &i, 4);
      const double price = PriceOf(i);
      const double qty = QtyOf(i);
      buffer[kPriceOffset] = 0;
      std::memcpy(buffer + kPriceOffset + 1, &price, 8);
      buffer[kQtyOffset] = 0;
      std::memcpy(buffer + kQtyOffset + 1, &qty, 8);
      std::memcpy(slice, buffer, kSliceLength);
      const BYTE* value = LocateFieldValue(MakeFieldId(kCalcTableId, 1), record_.data());
      if (!value || value[0] != 0) return false;
      double v = 0;
      std::memcpy(&v, value + 1, 8);
      total += v;
    }
    *sum = total;
    return true;
  }

 private:
  DocumentData* d_ = nullptr;
  ViewState state_{};
  std::vector<BYTE> record_;
};

sqlite3* MakeSqlite(DWORD records) {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK ||
      !bench::Exec(db, "CREATE TABLE t(price REAL, qty REAL)") || !bench::Exec(db, "BEGIN")) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
  for (DWORD i = 1; i <= records; ++i) {
    sqlite3_bind_double(insert, 1, PriceOf(i));
    sqlite3_bind_double(insert, 2, QtyOf(i));
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  bench::Exec(db, "COMMIT");
  return db;
}

bool SqliteRun(sqlite3* db, double* sum) {
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT price * qty + 1 FROM t", -1, &select, nullptr) != SQLITE_OK)
    return false;
  double total = 0;
  while (sqlite3_step(select) == SQLITE_ROW) total += sqlite3_column_double(select, 0);
  sqlite3_finalize(select);
  *sum = total;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 1000000);
  bench::BenchSettingsFolder("velq-bench-calc-values");
  if (!bench::StartEngineAndTypes()) {
    std::fprintf(stderr, "the engine could not be started\n");
    return 1;
  }
  CalcView view;
  sqlite3* db = MakeSqlite(records);
  if (!db || !view.Open()) {
    std::fprintf(stderr, "the view or SQLite's table could not be made\n");
    return 1;
  }
  double cached = 1e30, alone = 1e30, peer = 1e30;
  double ours = 0, theirs = 0, plain = 0;
  bool ok = true;
  for (int r = 0; r < kRounds && ok; ++r) {
    ok = view.Prepare(true);
    auto start = bench::Clock::now();
    ok = ok && view.Run(records, &ours);
    cached = std::min(cached, bench::Seconds(start));
    ok = ok && view.Prepare(false);
    start = bench::Clock::now();
    ok = ok && view.Run(records, &plain);
    alone = std::min(alone, bench::Seconds(start));
    start = bench::Clock::now();
    ok = ok && SqliteRun(db, &theirs);
    peer = std::min(peer, bench::Seconds(start));
  }
  view.Close();
  sqlite3_close(db);
  FreeDatabaseTypes();
  if (!ok || ours != theirs || plain != theirs) {
    std::fprintf(stderr, "the values differ: %.17g, %.17g, SQLite %.17g\n", ours, plain, theirs);
    return 1;
  }
  std::printf("%u records, best of %d rounds\n", records, kRounds);
  std::printf("  %-40s %8.3f s   SQLite %8.3f s   ratio %.2f (aim: at most 1.0)\n",
              "LocateFieldValue with the value cache", cached, peer, cached / peer);
  std::printf("  %-40s %8.3f s   SQLite %8.3f s   ratio %.2f\n", "evaluation alone (no cache)", alone, peer,
              alone / peer);
  std::printf("  %-40s %8.0f ns   SQLite %8.0f ns\n", "one value, on average", cached * 1e9 / records,
              peer * 1e9 / records);
  return 0;
}
