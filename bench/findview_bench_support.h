// The table of the find and sort benchmarks: 1,000,000 records (or another count) of ten fields
// written through the engine's header writer with the same rows in an in-memory SQLite table, and a
// one-table view over it to which finds and sorts are applied as the view's commands apply them.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bench/engine_bench_support.h"
#include "bench/expr_bench_support.h"
#include "bench/sqlite_bench_support.h"
#include "bench/stopwatch.h"
#include "bench/view_bench_support.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/finds/applyfind.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findparser.h"
#include "datamgr/finds/storedfindlist.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace findbench {

using bench::Clock;
using bench::Exec;
using bench::Mix;
using bench::Seconds;

enum : WORD { kId = 1, kName, kCity, kAmount, kQty, kCode, kNote, kRate, kOk, kDay };

// A number field's length counts its digits before the point.
inline const bench::TableField kFields[] = {
    {kValueNumber, 10, 0, "ID"},    {kValueText, 24, 0, "NAME"},  {kValueText, 16, 0, "CITY"},
    {kValueNumber, 7, 2, "AMOUNT"}, {kValueNumber, 6, 0, "QTY"},  {kValueText, 8, 0, "CODE"},
    {kValueText, 20, 0, "NOTE"},    {kValueNumber, 4, 3, "RATE"}, {kValueBoolean, 1, 0, "OK"},
    {kValueDate, 8, 0, "DAY"},
};

inline const char* const kCities[] = {"Lisbon", "Oslo",  "Quito", "Perth", "Turku", "Accra", "Lima",
                                      "Bern",   "Ghent", "Porto", "Riga",  "Graz",  "Leeds", "Split"};

struct Row {
  long long id;
  std::string name, city, code, note;
  double amount, rate;
  int qty;
  bool ok;
  int year, month, day;
};

inline Row MakeRow(DWORD i) {
  const std::uint64_t h = Mix(i);
  return Row{i + 1ll,
             "Customer " + std::to_string(h % 1000000),
             kCities[(h >> 20) % std::size(kCities)],
             "C" + std::to_string((h >> 8) % 10000),
             "note " + std::to_string((h >> 12) % 997),
             static_cast<double>((h >> 24) % 100000) / 100.0,
             static_cast<double>((h >> 30) % 100000) / 1000.0,
             static_cast<int>((h >> 36) % 1000),
             ((h >> 40) & 1) != 0,
             static_cast<int>(1990 + (h >> 42) % 30),
             static_cast<int>(1 + (h >> 48) % 12),
             static_cast<int>(1 + (h >> 52) % 28)};
}

inline bool MakeTable(const std::string& path, DWORD records) {
  WORD length = 0;
  HFILE file = bench::CreateTable(path, kFields, std::size(kFields), &length);
  if (file == HFILE_ERROR) return false;
  std::string piece;
  const size_t flushAt = size_t{length} * 10000u;
  char row[192];
  for (DWORD i = 0; i < records; ++i) {
    const Row r = MakeRow(i);
    const int n = std::snprintf(row, sizeof row, " %10lld%-24s%-16s%10.2f%6d%-8s%-20s%8.3f%c%04d%02d%02d",
                                r.id, r.name.c_str(), r.city.c_str(), r.amount, r.qty, r.code.c_str(),
                                r.note.c_str(), r.rate, r.ok ? 'T' : 'F', r.year, r.month, r.day);
    if (!bench::AppendRecord(file, &piece, row, n, length, flushAt, i + 1 == records)) {
      _lclose(file);
      return false;
    }
  }
  bench::FinishTable(file, records);
  return true;
}

inline sqlite3* MakeSqlite(DWORD records) {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return nullptr;
  sqlite3_stmt* insert = nullptr;
  bool ok =
      Exec(db,
           "CREATE TABLE t(id INTEGER, name TEXT, city TEXT, amount REAL, qty INTEGER, code TEXT, note "
           "TEXT, rate REAL, ok INTEGER, day TEXT)") &&
      Exec(db, "BEGIN") &&
      sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr) == SQLITE_OK;
  char day[16];
  for (DWORD i = 0; ok && i < records; ++i) {
    const Row r = MakeRow(i);
    std::snprintf(day, sizeof day, "%04d%02d%02d", r.year, r.month, r.day);
    sqlite3_bind_int64(insert, 1, r.id);
    sqlite3_bind_text(insert, 2, r.name.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, r.city.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_double(insert, 4, r.amount);
    sqlite3_bind_int(insert, 5, r.qty);
    sqlite3_bind_text(insert, 6, r.code.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 7, r.note.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_double(insert, 8, r.rate);
    sqlite3_bind_int(insert, 9, r.ok ? 1 : 0);
    sqlite3_bind_text(insert, 10, day, -1, SQLITE_STATIC);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (ok && Exec(db, "COMMIT")) return db;
  sqlite3_close(db);
  return nullptr;
}

// SQLite's rows of the statement stepped to the end: their count and time (-1 on a fault).
inline double SqliteRows(sqlite3* db, const char* sql, long long* rows) {
  const auto start = Clock::now();
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return -1;
  *rows = 0;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) ++*rows;
  sqlite3_finalize(s);
  return rc == SQLITE_DONE ? Seconds(start) : -1;
}

// The start of a benchmark on the shared table (1,000,000 records, or the count of the first
// argument or VELQ_BENCH_RECORDS), made when it is not there yet: SQLite's copy of its rows, the
// formula library and the database types.
struct FindBench {
  DWORD records = 0;
  std::string dir;   // the settings folder, which holds the table
  std::string path;  // the table; empty after a failure, said on stderr
  sqlite3* db = nullptr;
};
inline FindBench StartFindBench(int argc, char** argv) {
  FindBench b;
  b.records = bench::BenchRecordCount(argc, argv, 1000000);
  b.dir = bench::BenchSettingsFolder("velq-bench-find-sort");
  const std::string path = b.dir + "/F" + std::to_string(b.records) + ".DBF";
  if (!std::filesystem::exists(path) && !MakeTable(path, b.records)) {
    std::filesystem::remove(path);
    std::fprintf(stderr, "the table could not be made\n");
    return b;
  }
  b.db = MakeSqlite(b.records);
  DatabaseType* types = nullptr;
  WORD typeCount = 0;
  if (!b.db || !bench::StartLibrary() ||
      BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &typeCount) != 0) {
    std::fprintf(stderr, "the engine or SQLite could not be started\n");
    return b;
  }
  b.path = path;
  return b;
}

// The link after a condition set's last condition.
inline void SetLastConditionLink(HGLOBAL set, WORD link) {
  auto* bytes = static_cast<BYTE*>(GlobalLock(set));
  ConditionAt(bytes, static_cast<WORD>(ConditionCount(bytes) - 1))->link = link;
  GlobalUnlock(set);
}

// A stored find of the document's first table: one request of (field, text) pairs typed as find
// mode takes them, in field order; 0 on a failure.
inline WORD MakeStoredFind(DocumentData* doc,
                           std::initializer_list<std::pair<WORD, const char*>> conditions) {
  HGLOBAL set = NewConditionSet(1, static_cast<WORD>(doc->tableCount + 2));
  if (!set) return 0;
  WORD first = 0;
  WORD n = 0;
  for (const auto& [field, text] : conditions) {
    if (n++ > 0) SetLastConditionLink(set, kLinkNextField);
    if (ParseFindText(&set, text, MakeFieldId(1, field), 0, &first) != 0) return 0;
  }
  SetLastConditionLink(set, kLinkEndOfTable);
  const WORD find = NewStoredFind(doc, FALSE);
  if (find == 0) return 0;
  doc->finds[find - 1].conditions = set;
  auto* ids = static_cast<DWORD*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(4 * (n + 1)), doc->pool));
  WORD i = 0;
  for (const auto& c : conditions) ids[i++] = MakeFieldId(1, c.first);
  doc->finds[find - 1].keyBlock = reinterpret_cast<BYTE*>(ids);
  return find;
}

// A one-table document over the table with a browsing view state made current, finds and sorts
// applied to it as the view's commands apply them.
class FindView {
 public:
  bool Open(const std::string& path, const std::string& documentPath) {
    if (!bench::OpenTableView(path, documentPath, "FINDS", &state_, &doc_)) return false;
    record_.assign(GetCompositeRecordSize(0), 0);
    return BuildCursors() == 1;
  }
  DocumentData* Document() const { return doc_; }
  void Close() {
    if (doc_) ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
    bench::CloseTableView(&state_, &doc_);
  }

  // A stored find of the document (MakeStoredFind).
  WORD MakeFind(std::initializer_list<std::pair<WORD, const char*>> conditions) {
    return MakeStoredFind(doc_, conditions);
  }
  // A key list of (field, ascending) pairs.
  ExprList* Keys(std::initializer_list<std::pair<WORD, WORD>> keys) {
    ExprList* list = nullptr;
    if (EXPRCREATES(&list) != 0) return nullptr;
    for (const auto& [field, ascending] : keys)
      if (AppendFieldKey(doc_, &list, MakeFieldId(1, field), kDocumentReferences, ascending) != 0)
        return nullptr;
    return list;
  }
  // The request applied and its records stepped through: the time, -1 on a failure; the count.
  double Apply(FindSortRequest request, long long* rows) {
    const auto start = Clock::now();
    if (ApplyFindAndSort(request) != 0) return -1;
    *rows = 0;
    InitCompositeRecord(record_.data(), 0);
    for (int more = StepMainRecord(record_.data(), 1, kStepFirst); more == 1;
         more = StepMainRecord(record_.data(), 1, kStepNext))
      ++*rows;
    return Seconds(start);
  }

 private:
  DocumentData* doc_ = nullptr;
  ViewState state_{};
  std::vector<BYTE> record_;
};

inline void Line(const char* what, double ours, double theirs) {
  std::printf("  %-40s %9.1f ms   SQLite %9.1f ms   %6.2fx\n", what, ours * 1e3, theirs * 1e3,
              theirs > 0 ? ours / theirs : 0.0);
}

}  // namespace findbench
