// A report's summaries beside SQLite over the same rows, in the same run: the shared table of the find
// and sort benchmarks (1,000,000 records; first argument or VELQ_BENCH_RECORDS for another size)
// grouped by QTY (1,000 distinct values) with the sum and count of AMOUNT per group. Ours: the view's
// summary set-up (the sort the break needs included) and every record fed to the groups at level 0,
// first to last; SQLite: SELECT qty, SUM(amount), COUNT(amount) ... GROUP BY qty stepped to the end,
// without and with an index on qty. Best of three rounds each; prints the times and the ratio to the
// faster SQLite, and our first round (which builds QTY's index) beside SQLite without one. Not run by CTest.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/findview_bench_support.h"
#include "datamgr/fields/autocalcfields.h"
#include "datamgr/records/summaryslots.h"

namespace {

using namespace findbench;

constexpr int kRounds = 3;

BandLayout g_layout{};
LayoutBand g_band{1, 2, MakeFieldId(1, kQty), nullptr};

int WalkBand(const BandLayout*, LayoutBandProc proc, void* data, LPARAM argument) {
  return proc(&g_layout, &g_band, data, argument);
}
ExprList* QtyKeys() {
  return MakeFieldKeyList(GetCurrentDocumentData(), MakeFieldId(1, kQty), kDocumentReferences);
}
const SummaryViewHooks kHooks{&WalkBand, nullptr, nullptr, nullptr, &QtyKeys, nullptr};

// The summary object of the QTY band: the two summaries it shows.
struct BandObject {
  SummaryObjectBreak objectBreak{kObjectBreakBand, &g_layout, &g_band, 0, 1};
  DWORD fields[2] = {};
  SummaryKeyContext context{};
};
LRESULT BandObjectHandler(ViewObjectEntry* object, WORD message, DWORD, LPARAM parameter) {
  auto* o = static_cast<BandObject*>(object->data);
  if (message != kObjectFieldsUsed) return 0;
  o->context = SummaryKeyContext{};
  o->context.objectBreak = &o->objectBreak;
  for (DWORD field : o->fields)
    reinterpret_cast<SummaryKeyRequest*>(parameter)->add(field, nullptr, 0, &o->context);
  return 0;
}

// The set-up and the walk: the time, -1 on a failure; the number of groups.
double Summarise(DWORD* groups) {
  const auto start = Clock::now();
  ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr});
  PrepareViewRecordSet();
  ViewSummaries* s = GetViewSummaries();
  if (!s || !s->groups) return -1;
  const WORD size = GetCompositeRecordSize(0);
  std::vector<BYTE> current(size), next(size);
  InitCompositeRecord(current.data(), 0);
  GetCurrentRecordSlice(current.data(), 1)[0] = kSliceNotRead;
  if (StepMainRecord(current.data(), 1, kStepFirst) != 1) return -1;
  for (;;) {
    next = current;
    const bool more = StepMainRecord(next.data(), 1, kStepNext) == 1;
    BOOL flag = FALSE;
    // Summaries whose store could not grow are dropped: the run has failed.
    if (!(s = GetViewSummaries())) return -1;
    FeedRecordToSummaries(current.data(), more ? next.data() : nullptr, &flag, 1, s->groups);
    if (!more) break;
    current.swap(next);
  }
  if (!(s = GetViewSummaries())) return -1;
  const SummaryGroup* g = s->groups;
  *groups = (g->currentOffset - g->slotSize) / g->slotSize;
  return s->failed ? -1 : Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const FindBench start = StartFindBench(argc, argv);
  if (start.path.empty()) return 1;
  sqlite3* db = start.db;
  FindView view;
  if (!view.Open(start.path, start.dir + "/summaries.vlq")) {
    std::fprintf(stderr, "the view could not be made\n");
    return 1;
  }
  DocumentData* d = view.Document();
  BandObject object;
  object.fields[0] = GetAutoCalcField(d, kSummaryCommandFirst + 2, MakeFieldId(1, kAmount));
  object.fields[1] = GetAutoCalcField(d, kSummaryCommandFirst + 1, MakeFieldId(1, kAmount));
  ViewState* state = GetCurrentViewState();
  ViewRecord record{};
  ViewObjectTable page{};
  ViewObjectEntry entry{};
  entry.handler = &BandObjectHandler;
  entry.data = &object;
  page.entries = &entry;
  page.count = 1;
  record.pages = &page;
  record.pageCount = 1;
  g_layout.tableId = 1;
  record.mainLayout = &g_layout;
  ViewRecord* const previousView = state->viewRecord;
  state->viewRecord = &record;
  state->summaryGroups = 1;
  state->directRead = 1;
  const SummaryViewHooks* previousHooks = SetSummaryViewHooks(&kHooks);
  bool ok = object.fields[0] != 0 && object.fields[1] != 0 && LayoutRecordSlices() != nullptr &&
            ResetRecordSet() == 1;

  // The first round builds QTY's index, which later rounds read as a view would. SQLite is timed
  // without an index and then with one on qty, and the faster of the two is the peer.
  constexpr const char* kGroupBy = "SELECT qty, SUM(amount), COUNT(amount) FROM t GROUP BY qty";
  double ours = 1e30, first = -1, unindexed = 1e30, indexed = 1e30;
  DWORD groups = 0;
  long long rows = 0;
  for (int r = 0; r < kRounds && ok; ++r) {
    const double mine = Summarise(&groups);
    const double sqlite = SqliteRows(db, kGroupBy, &rows);
    ok = mine >= 0 && sqlite >= 0 && groups == rows;
    if (r == 0) first = mine;
    ours = std::min(ours, mine);
    unindexed = std::min(unindexed, sqlite);
  }
  ok = ok && Exec(db, "CREATE INDEX t_qty ON t(qty)");
  for (int r = 0; r < kRounds && ok; ++r) {
    const double sqlite = SqliteRows(db, kGroupBy, &rows);
    ok = sqlite >= 0 && groups == rows;
    indexed = std::min(indexed, sqlite);
  }
  const double theirs = std::min(unindexed, indexed);
  FreeViewSummaries();
  SetSummaryViewHooks(previousHooks);
  state->viewRecord = previousView;
  view.Close();
  sqlite3_close(db);
  FreeDatabaseTypes();
  if (!ok) {
    std::fprintf(stderr, "the summaries failed or grouped otherwise than SQLite (%u/%lld groups)\n", groups,
                 rows);
    return 1;
  }
  std::printf("%u records grouped by QTY into %u groups, sum and count of AMOUNT, best of %d rounds\n",
              start.records, groups, kRounds);
  std::printf("  SQLite without an index on qty %.1f ms, with one %.1f ms\n", unindexed * 1e3, indexed * 1e3);
  Line("summary set-up and level-0 accumulation", ours, theirs);
  Line("first round (QTY's index built)", first, unindexed);
  return 0;
}
