// Page rows: the record instances of each page of a report or a label view, with the record every page
// starts at and the part of it carried over from the page before: whole records a page, records that
// break across the page break or move to the next page, the page a leading summary with a page break
// starts, label copies carried over, pages past the last, a start record that left the record set, Go
// To Last laying out every page, and the running summaries brought up to each record.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/autocalcfields.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/summarygroups.h"
#include "datamgr/records/summaryslots.h"
#include "datamgr/records/summaryvalues.h"
#include "datamgr/records/summaryview.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/runningsummaries.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using namespace reporttest;

// The page height most tests share. It holds nine inch-high records exactly, but only four and a
// half of two inches, which is what makes the fifth of those cross the page break.
constexpr LONG kNineInches = 9 * kInch;

using Row = LaidOutRow;

class PageRows : public ReportWindow {
 protected:
  // The page's start as the store holds it, and the id of its record.
  PageStart StartOf(WORD page, DWORD* id = nullptr) {
    // The page table belongs to a view's state, so the view is made current before an entry is
    // asked for.
    SetCurrentView(child_);
    BYTE* entry = GetPageEntry(page);
    // Without an entry the answer is a zeroed start and id keeps what the caller put in it.
    if (!entry) return PageStart{};
    // The start is copied and the id read before the page table is unlocked; the entry pointer is
    // not used after that. An entry holding no start gives id 0, which no record of PEOPLE has, as
    // they count from 1.
    const PageStart start = ReadPageStart(entry);
    if (id) *id = PageEntryHoldsStart(entry) ? IdOf(PageStartRecord(entry)) : 0;
    UnlockPageTable();
    return start;
  }
};

TEST_F(PageRows, InchHighRecordsOnNineInchesMakeNineRowsAndRecordTenStartsPageTwo) {
  ASSERT_TRUE(OpenPeople(100));
  Show(AddView(kViewReport, kNineInches, kInch));
  const std::vector<Row> rows = RowsOf(1);
  ASSERT_EQ(rows.size(), 9u);
  for (WORD i = 0; i < 9; ++i)
    EXPECT_EQ(rows[i], (Row{960, i * kInch, 960 + 195840, (i + 1) * kInch, 0, i + 1u}));
  DWORD id = 0;
  const PageStart second = StartOf(2, &id);
  EXPECT_EQ(id, 10u);
  EXPECT_EQ(second.carriedOffset, 0);
  // Two pages are known by now, page 1 and the start of page 2. lastPage stays 0 until the end of
  // the record set has been met.
  EXPECT_EQ(State()->pageTable.pagesBuilt, 2);
  EXPECT_EQ(State()->pageTable.lastPage, 0);
}

// The numbers follow from two-inch records on nine inches: the fifth starts at 8 and would end at
// 10. If it may break, one inch is carried and page 2 draws it from -1 inch, so its second half
// shows at the top; otherwise page 1 ends after four rows and the fifth starts page 2 at 0.
struct BreakCase {
  const char* name;
  bool mayBreak;
  size_t firstPageRows;
  LONG carried;
  DWORD secondStart;
  LONG secondTop;  // the top of page 2's first row
};

TEST_F(PageRows, ARecordRunningOverThePageBreakContinuesWhereRecordsMayBreakElseMovesOn) {
  ASSERT_TRUE(OpenPeople(30));
  const BreakCase cases[] = {
      {"records may break: the fifth keeps its row and carries an inch", true, 5, kInch, 5, -kInch},
      {"records keep together: the fifth moves to page 2", false, 4, 0, 5, 0},
  };
  for (const BreakCase& c : cases) {
    Show(AddView(kViewReport, kNineInches, 2 * kInch, [&](ViewRecord* v) {
      if (c.mayBreak) v->mainLayout->layoutFlags |= kLayoutBreakRecords;
    }));
    ASSERT_EQ(SetPagedLayout(child_, kPagedKeepFullScale), 1) << c.name;
    const std::vector<Row> first = RowsOf(1);
    ASSERT_EQ(first.size(), c.firstPageRows) << c.name;
    EXPECT_EQ(first.back().y, static_cast<LONG>(c.firstPageRows - 1) * 2 * kInch) << c.name;
    // nextY is measured on page 2 here: the fifth record ends at 10 inches, one inch below the
    // break at 9.
    if (c.mayBreak) {
      // Its rectangle runs on to where the next instance starts on page 2.
      EXPECT_EQ(first.back().nextY, kInch) << c.name;
    }
    DWORD id = 0;
    EXPECT_EQ(StartOf(2, &id).carriedOffset, c.carried) << c.name;
    EXPECT_EQ(id, c.secondStart) << c.name;
    const std::vector<Row> second = RowsOf(2);
    ASSERT_FALSE(second.empty()) << c.name;
    EXPECT_EQ(second[0].y, c.secondTop) << c.name;
    EXPECT_EQ(second[0].id, c.secondStart) << c.name;
    // Paged layout is switched off again so that the next case adds and shows its view from the
    // same state.
    ASSERT_EQ(SetPagedLayout(child_, 0), 1) << c.name;
  }
}

TEST_F(PageRows, APageOfASetThatEndedBeforeItIsNoneAndTheLastPageStays) {
  ASSERT_TRUE(OpenPeople(20));
  Show(AddView(kViewReport, kNineInches, kInch));
  SetCurrentView(child_);
  // Page 5 is asked for first, with no page laid out by the test before it. Twenty records fill
  // pages of 9, 9 and 2, so the set ends on page 3 and that becomes the last page.
  EXPECT_EQ(BuildPageRows(5, FALSE, FALSE), nullptr);
  EXPECT_EQ(State()->pageTable.lastPage, 3);
  EXPECT_EQ(RowsOf(3).size(), 2u);
  EXPECT_EQ(RowsOf(3).back().id, 20u);
  EXPECT_EQ(State()->pageTable.lastPage, 3);
  // Pages count from 1, so 0 is none, and neither is 4, the first past the end.
  EXPECT_EQ(BuildPageRows(0, FALSE, FALSE), nullptr);
  EXPECT_EQ(BuildPageRows(4, FALSE, FALSE), nullptr);
}

TEST_F(PageRows, LabelCopiesCarriedOverStartTheNextPageWithTheCopiesLeft) {
  ASSERT_TRUE(OpenPeople(10));
  HANDLE view = AddView(kViewMailingLabels, 5 * kInch, kInch);
  Show(view);
  // The copies are set once the view is already shown, so it has to be laid out again before its
  // rows are read.
  State()->labelCopies = 3;
  RelayoutView();
  const std::vector<DWORD> wanted[] = {{1, 1, 1, 2, 2}, {2, 3, 3, 3, 4}, {4, 4, 5, 5, 5}};
  // carriedCount is the number of copies already placed, not of those left. Page 1 ends after two
  // copies of record 2, so page 2 starts with 2 carried and one copy to go; page 2 ends after one
  // copy of record 4, leaving two for page 3.
  const WORD carried[] = {0, 2, 1};
  for (WORD p = 1; p <= 3; ++p) {
    std::vector<DWORD> ids;
    for (const Row& r : RowsOf(p)) ids.push_back(r.id);
    EXPECT_EQ(ids, wanted[p - 1]) << "page " << p;
    EXPECT_EQ(StartOf(p).carriedCount, carried[p - 1]) << "page " << p;
  }
}

TEST_F(PageRows, AStartRecordThatLeftTheSetLaysOutThePageBeforeAgain) {
  ASSERT_TRUE(OpenPeople(100));
  Show(AddView(kViewReport, kNineInches, kInch));
  const std::vector<Row> third = RowsOf(3);
  ASSERT_EQ(third.front().id, 19u);
  // Page 3's start now names a record no longer in the table.
  SetCurrentView(child_);
  BYTE* entry = GetPageEntry(3);
  ASSERT_NE(entry, nullptr);
  // The slice lies inside the stored start itself, so writing the record number behind its first
  // byte changes page 3's entry in place. This has to happen before the unlock.
  BYTE* slice = GetCurrentRecordSlice(PageStartRecord(entry), kPeople);
  WriteLE32(slice + 1, 99999);
  UnlockPageTable();
  EXPECT_EQ(RowsOf(3), third);
  // Getting the right rows is not enough: the stored start must name record 19 again as well.
  DWORD id = 0;
  StartOf(3, &id);
  EXPECT_EQ(id, 19u);
}

TEST_F(PageRows, GoToLastLaysOutEveryPageAndMakesTheLastRecordCurrent) {
  ASSERT_TRUE(OpenPeople(100));
  Show(AddView(kViewReport, kNineInches, kInch));
  ASSERT_EQ(GoToLastRecord(), 1);
  const ViewState* state = State();
  // Eleven pages of nine take 99 records, so record 100 stands alone on page 12, as instance 0.
  EXPECT_EQ(state->pageTable.lastPage, 12);
  EXPECT_EQ(IdOf(state->currentRecord), 100u);
  EXPECT_EQ(state->currentPoint.page, 12);
  EXPECT_EQ(state->currentPoint.instance, 0);
  SetCurrentView(child_);
  UpdateViewPageCount(FALSE, FALSE);
  EXPECT_EQ(State()->verticalPageCount, 12);
}

}  // namespace

namespace {

// The group numbers of python3-dbf's table: runs of 1, 2, ..., 9 records, then 1 again.
std::vector<int> GroupRuns(int records) {
  std::vector<int> runs;
  // The position moves on by the old run before the run grows, and a 9 is followed by 1. The last
  // run is cut to the records left; 60 records give 1 to 9 (45 records) and then 1 to 5, 14 runs
  // in all.
  for (int at = 0, run = 1; at < records; at += run, run = run % 9 + 1)
    runs.push_back(std::min(run, records - at));
  return runs;
}

// The largest group needs half an inch of band and nine half-inch records, 5 inches of 9, so no
// page ends for want of room and each page end comes from the band's page break.
TEST_F(PageRows, ALeadingSummaryWithAPageBreakStartsEachGroupOnAPageOfItsOwn) {
  ASSERT_TRUE(OpenPeople(60));
  Show(AddView(kViewReport, kNineInches, kInch / 2, [](ViewRecord* v) {
    BandEntry band{};
    band.size = kInch / 2;
    band.summaryFlags = kBandBreaksOnField | kBandAbove | kBandPageBreakAfter;
    // The table stands in the high word and the field number in the low one: the band breaks on
    // field 4 of PEOPLE.
    band.groupValue = (DWORD{kPeople} << 16) | 4;
    PanelPlacement placement{kPlacementRepeatedBody, v->mainLayout};
    ASSERT_EQ(InsertLayoutBand(&placement, &band), 1);
  }));
  ASSERT_EQ(SetPagedLayout(child_, kPagedKeepFullScale), 1);
  const std::vector<int> runs = GroupRuns(60);
  DWORD first = 1;
  const auto pages = static_cast<WORD>(runs.size());
  for (WORD page = 1; page <= pages; ++page) {
    const std::vector<Row> rows = RowsOf(page);
    ASSERT_EQ(rows.size(), static_cast<size_t>(runs[page - 1])) << "page " << page;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].id, first + i) << "page " << page;
      EXPECT_EQ(rows[i].bandMask, i == 0 ? 1 : 0) << "page " << page << " row " << i;
      // The band's half inch comes before the group's first record line.
      EXPECT_EQ(rows[i].nextY - rows[i].y, i == 0 ? kInch : kInch / 2) << "page " << page;
    }
    // Carries the expected id on to the next group: page 3 starts at 1 + 1 + 2 = 4.
    first += rows.size();
  }
  EXPECT_EQ(State()->pageTable.lastPage, pages);
}

}  // namespace

namespace {

// The running total each record shows, taken as the summaries reach it.
struct TotalsSeen {
  DWORD field = 0;
  std::vector<std::pair<DWORD, double>> totals;
};
// The hook is a plain function and can't capture, so it reaches the test's list through this
// pointer, which must be set for as long as the hook is installed.
TotalsSeen* g_seen = nullptr;

void UpdateAndTake(BYTE* record) {
  // The real update runs first, so the value read next already includes this record.
  UpdateViewRunningSummaries(record);
  const BYTE* value = GetRowSummaryValue(g_seen->field, record);
  const DWORD id = ReadLE32(GetCurrentRecordSlice(record, kPeople) + 1);
  // A record may be reached more than once as pages are laid out. Only ids above the last one
  // taken are kept, so the list stays ascending with one total a record.
  if (!value || (!g_seen->totals.empty() && g_seen->totals.back().first >= id)) return;
  double number = 0;
  // The number follows one leading byte and may be unaligned, so it is copied out.
  std::memcpy(&number, value + 1, sizeof number);
  g_seen->totals.emplace_back(id, number);
}

TEST_F(PageRows, EachRecordsRunningTotalEqualsSqlitesWindowSum) {
  // At a quarter inch each, 36 records fit a page, so the total has to run on across several page
  // breaks.
  constexpr int kRecords = 200;
  ASSERT_TRUE(OpenPeople(kRecords));
  SetCurrentView(child_);
  TotalsSeen seen;
  seen.field =
      GetAutoCalcField(Document(), static_cast<WORD>(kSummaryCommandFirst + 2), (DWORD{kPeople} << 16) | 3);
  ASSERT_NE(seen.field, 0u);
  ASSERT_NE(LayoutRecordSlices(), nullptr);
  HANDLE view = AddView(kViewReport, kNineInches, kInch / 4);
  TestObject* total = AddObject(view, kPlacementRepeatedBody, LongRect{0, 0, kInch, kInch / 4});
  const SummaryObjectBreak wholeSet{kObjectBreakTable, nullptr, nullptr, 0, kPeople};
  SummaryKeyContext context{};
  total->answer = [&](ViewObjectEntry*, WORD message, DWORD, LPARAM parameter) -> LRESULT {
    if (message != kObjectFieldsUsed) return 0;
    // The context is cleared on each request, so the ok checked later belongs to the latest one.
    context = SummaryKeyContext{};
    context.objectBreak = &wholeSet;
    reinterpret_cast<SummaryKeyRequest*>(parameter)->add(seen.field, nullptr, 0, &context);
    return 0;
  };
  // The summaries' own hooks, with the running summaries watched.
  static SummaryViewHooks watched{};
  // Installing is the way to get the hooks in force, so the empty table goes in first and is
  // filled from them at once; no summary may be updated between these two lines.
  const SummaryViewHooks* installed = SetSummaryViewHooks(&watched);
  watched = *installed;
  watched.updateRunningSummaries = &UpdateAndTake;
  g_seen = &seen;
  Show(view);
  ASSERT_EQ(context.ok, 1);
  ASSERT_EQ(GoToLastRecord(), 1);
  // The old hooks return before the pointer is cleared, as UpdateAndTake follows it unchecked.
  SetSummaryViewHooks(installed);
  g_seen = nullptr;

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE people(id INTEGER, amount REAL)", nullptr, nullptr, nullptr);
  for (int i = 0; i < kRecords; ++i) {
    // The amounts must match those of PEOPLE's records: 0, 9.25 and 18.5 for the first three, a
    // running total of 27.75 at the third. Quarters are exact in binary and in the six decimals
    // written.
    const std::string insert = "INSERT INTO people VALUES(" + std::to_string(i + 1) + "," +
                               std::to_string(((i * 37) % 1000) / 4.0) + ")";
    sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_stmt* select = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(db,
                         "SELECT id, SUM(amount) OVER (ORDER BY id ROWS UNBOUNDED PRECEDING) FROM people "
                         "ORDER BY id",
                         -1, &select, nullptr),
      SQLITE_OK);
  std::vector<std::pair<DWORD, double>> expected;
  while (sqlite3_step(select) == SQLITE_ROW)
    expected.emplace_back(static_cast<DWORD>(sqlite3_column_int(select, 0)),
                          sqlite3_column_double(select, 1));
  sqlite3_finalize(select);
  sqlite3_close(db);
  // Equal sizes show that no record was passed over on the way to the last one.
  ASSERT_EQ(seen.totals.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen.totals[i].first, expected[i].first);
    EXPECT_NEAR(seen.totals[i].second, expected[i].second, 1e-6) << "record " << expected[i].first;
  }
}

}  // namespace
