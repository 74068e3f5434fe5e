// A report grouped by city beside SQLite's GROUP BY over the same rows, in the same run: 1,000,000
// records (or the count given as the argument) of four fields in 500 cities, a quarter-inch line a
// record on letter paper and, after each city's records, a trailing band showing the sum of AMOUNT.
// Ours: the report laid out anew (its record set sorted by the break field and its summaries set
// up), every page built, and each band's sum looked up as a printed page asks for it; SQLite: SELECT
// CITY, SUM(AMOUNT) FROM people GROUP BY CITY ORDER BY CITY stepped to its end, without and with an
// index on CITY (the faster is the peer). Best of three rounds; the groups and the grand total must
// agree with SQLite's. Prints the times and the ratio (aim: within 3x). Not run by CTest.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/engine_start.h"
#include "bench/layout_view_support.h"
#include "bench/sqlite_bench_support.h"
#include "bench/view_bench_support.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/fields/autocalcfields.h"
#include "datamgr/records/summaryslots.h"
#include "datamgr/records/summarysortkeys.h"
#include "datamgr/records/summaryview.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/panelsummaries.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/runningsummaries.h"
#include "winmgr/views/viewunits.h"

namespace {

constexpr int kRounds = 3;
constexpr DWORD kCities = 500;
constexpr LONG kPageBottom = bench::kLetterPageBottom;
constexpr LONG kRecordHeight = bench::kQuarterInchLine;
constexpr WORD kCityField = 3;
constexpr WORD kAmountField = 4;
constexpr WORD kSumKind = 2;
// A summary cell: its flag byte (0x80 no value), then the value.
constexpr BYTE kCellNoValue = 0x80;

// The band's one object: it asks for the sum of AMOUNT at the band's break.
struct SumObject {
  DWORD sum = 0;
  BandLayout* layout = nullptr;
  WORD band = 0;
  SummaryObjectBreak objectBreak{};
  SummaryKeyContext context{};
};
SumObject g_sum;

LRESULT SumObjectHandler(ViewObjectEntry*, WORD message, DWORD, LPARAM parameter) {
  if (message != kObjectFieldsUsed) return 0;
  g_sum.objectBreak =
      SummaryObjectBreak{kObjectBreakBand, g_sum.layout, FindLayoutBand(g_sum.layout, g_sum.band), 0, 1};
  g_sum.context = SummaryKeyContext{};
  g_sum.context.objectBreak = &g_sum.objectBreak;
  reinterpret_cast<SummaryKeyRequest*>(parameter)->add(g_sum.sum, nullptr, 0, &g_sum.context);
  return 0;
}

class GroupedReport {
 public:
  bool Open(const std::string& path, const std::string& documentPath) {
    if (!bench::OpenTableView(path, documentPath, "PEOPLE", &state_, &doc_)) return false;
    if (!bench::OpenLayoutView(doc_, &state_, kViewReport, kPageBottom, kRecordHeight, &layout_))
      return false;
    // The page as it prints: the paged layout, where the bands take their places.
    state_.displayFlags |= kViewFixedCopy;
    InstallBandSummaryHooks();
    InstallPanelSummaries();
    InstallRunningSummaries();
    ViewRecord* r = layout_.record;
    // Letter paper: no header, the footer at the page's foot and the pages that far apart.
    r->pageAreas[0] = LongRect{960, 0, 196800, 0};
    r->pageAreas[1] = LongRect{960, kPageBottom, 196800, kPageBottom};
    r->pagePitch = LongSize{196800, kPageBottom};
    BandEntry band{};
    band.size = static_cast<DWORD>(kRecordHeight);
    band.summaryFlags = kBandBreaksOnField | kBandTrailing | kBandBelow;
    band.groupValue = MakeFieldId(1, kCityField);
    band.namedStyle = -1;
    PanelPlacement placement{kPlacementRepeatedBody, r->mainLayout};
    if (InsertLayoutBand(&placement, &band) != 1) return false;
    g_sum.layout = r->mainLayout;
    g_sum.band = placement.kind;
    g_sum.sum = GetAutoCalcField(doc_, static_cast<WORD>(kSummaryCommandFirst + kSumKind),
                                 MakeFieldId(1, kAmountField));
    if (!g_sum.sum) return false;
    ViewObjectTable* page = bench::MakeOnePage(r);
    if (!page) return false;
    entry_.handler = &SumObjectHandler;
    entry_.placement = ObjectPlacement{placement.kind, 1, r->mainLayout};
    entry_.rect = LongRect{960, 0, 96000, kRecordHeight};
    entry_.previousTab = -1;
    page->entries = &entry_;
    page->capacity = 1;
    page->count = 1;
    page->drawHead = 1;
    page->drawTail = 1;
    RebuildPanelTable(layout_.view);
    return true;
  }

  void Close() {
    if (layout_.record && layout_.record->pages) *layout_.record->pages = ViewObjectTable{};
    FreeViewSummaries();
    bench::CloseLayoutView(&layout_);
    bench::CloseTableView(&state_, &doc_);
  }

  // Laid out anew, every page built and each band's sum looked up: the pages (0 when a page could
  // not be built), the bands and the sum of their sums.
  WORD Run(double* seconds, DWORD* bands, double* total) {
    const auto start = bench::Clock::now();
    RelayoutView();
    ViewPageTable& t = state_.pageTable;
    *bands = 0;
    *total = 0;
    std::vector<BYTE> record(GetCompositeRecordSize(0));
    for (WORD p = 1; !t.lastPage && p < 0xFFFF; ++p) {
      BYTE* rows = BuildPageRows(p, FALSE, TRUE);
      if (!rows) return 0;
      const WORD count = RowListCount(rows);
      std::vector<WORD> due;
      for (WORD i = 0; i < count; ++i)
        if (GetPageRow(rows, i).bandMask) due.push_back(i);
      ReleasePageRows(p, FALSE);
      for (WORD i : due) {
        InitCompositeRecord(record.data(), 0);
        if (GetPageRowRecord(p, i, record.data()) != 1) return 0;
        const BYTE* cell = GetPanelSummaryValue(g_sum.sum, record.data());
        if (!cell || (cell[0] & kCellNoValue)) return 0;
        double value = 0;
        std::memcpy(&value, cell + 1, sizeof value);
        *total += value;
        ++*bands;
      }
    }
    *seconds = bench::Seconds(start);
    return t.lastPage;
  }

 private:
  DocumentData* doc_ = nullptr;
  ViewState state_{};
  bench::LayoutView layout_;
  ViewObjectEntry entry_{};
};

// SQLite's grouped sums stepped to the end: the seconds (negative on a failure), the groups and the
// sum of the sums.
double SqliteGroups(sqlite3* db, long long* groups, double* total) {
  sqlite3_stmt* s = nullptr;
  const auto start = bench::Clock::now();
  if (sqlite3_prepare_v2(db, "SELECT CITY, SUM(AMOUNT) FROM people GROUP BY CITY ORDER BY CITY", -1, &s,
                         nullptr) != SQLITE_OK)
    return -1;
  *groups = 0;
  *total = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    ++*groups;
    *total += sqlite3_column_double(s, 1);
  }
  const double seconds = bench::Seconds(start);
  sqlite3_finalize(s);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = argc > 1 && std::atol(argv[1]) > 1 ? static_cast<DWORD>(std::atol(argv[1])) : 1000000;
  const std::string dir = bench::BenchSettingsFolder("velq-bench-grouped-report");
  if (!bench::StartEngineAndTypes()) {
    std::fprintf(stderr, "the engine could not be started\n");
    return 1;
  }
  const std::string stem = dir + "/G" + std::to_string(records);
  const std::string path = stem + ".DBF";
  const std::string sqlitePath = stem + ".sqlite";
  if (!bench::EnsurePeopleTables(path, sqlitePath, records, kCities)) {
    FreeDatabaseTypes();
    return 1;
  }
  if (std::system(("cat '" + path + "' '" + sqlitePath + "' >/dev/null").c_str()) != 0) return 1;
  sqlite3* db = bench::OpenSqlite(sqlitePath);
  GroupedReport report;
  bool ok = db != nullptr && report.Open(path, stem + ".vlq");
  double ours = 1e30, unindexed = 1e30, indexed = 1e30;
  WORD pages = 0;
  DWORD bands = 0;
  long long groups = 0;
  double ourTotal = 0, theirTotal = 0;
  for (int r = 0; r < kRounds && ok; ++r) {
    double mine = 0;
    pages = report.Run(&mine, &bands, &ourTotal);
    const double theirs = SqliteGroups(db, &groups, &theirTotal);
    ok = pages != 0 && theirs >= 0;
    ours = std::min(ours, mine);
    unindexed = std::min(unindexed, theirs);
  }
  ok = ok && bench::Exec(db, "CREATE INDEX people_city ON people(CITY)");
  for (int r = 0; r < kRounds && ok; ++r) {
    const double theirs = SqliteGroups(db, &groups, &theirTotal);
    ok = theirs >= 0;
    indexed = std::min(indexed, theirs);
  }
  ok = ok && bench::Exec(db, "DROP INDEX people_city");
  report.Close();
  if (db) sqlite3_close(db);
  FreeDatabaseTypes();
  const bool agree =
      bands == groups && std::fabs(ourTotal - theirTotal) <= 1e-6 * std::fabs(theirTotal) + 0.01;
  if (!ok || !agree) {
    std::fprintf(stderr,
                 "the report failed or grouped otherwise than SQLite (%u bands, %lld groups, %.2f, %.2f)\n",
                 bands, groups, ourTotal, theirTotal);
    return 1;
  }
  const double theirs = std::min(unindexed, indexed);
  std::printf("%u records grouped by CITY into %u groups, a trailing sum each, %u pages, best of %d rounds\n",
              records, bands, pages, kRounds);
  std::printf("  every page built and every sum looked up %10.3f ms\n", ours * 1e3);
  std::printf("  SQLite GROUP BY CITY ORDER BY CITY       %10.3f ms without an index, %.3f ms with one\n",
              unindexed * 1e3, indexed * 1e3);
  std::printf("  ratio to the faster %.2fx  (aim: within 3x)\n", theirs > 0 ? ours / theirs : 0);
  return 0;
}
