// The record count and record number the status bar shows of a view window over a 70,000-record
// dBASE table that python3-dbf writes: the count python3-dbfread reads, less the rows the view hides;
// the count of a found set, of one whose size is not known yet and of a Find Special set with hidden
// rows; the count taken again after another program appended records, and one that fails; the record
// number past 65,535. Then, on a view state alone, the number of a report's record and when no number
// is shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "utils/markedrows.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewwindow.h"

namespace {

namespace fs = std::filesystem;

constexpr long kWritten = 70000;
// Records python3-dbf marks deleted: on both sides of 65,536 and the last one.
constexpr const char* kDeletedIndexes = "5, 700, 65536, 69999";
constexpr long kDeleted = 4;

// Writes the table: a text and a number field, kWritten records, some of them marked deleted.
constexpr const char* kMakeTable = R"(import sys, dbf
path, count = sys.argv[1], int(sys.argv[2])
t = dbf.Table(path, 'NAME C(12); QTY N(6,0)', dbf_type='db3')
t.open(dbf.READ_WRITE)
for i in range(count):
    t.append(('N%d' % i, i % 1000))
for i in (%DELETED%,):
    dbf.delete(t[i])
t.close()
)";

// Appends records to the table as another program does while the view has it open.
constexpr const char* kAppendRecords = R"(import sys, dbf
path, count = sys.argv[1], int(sys.argv[2])
t = dbf.Table(path)
t.open(dbf.READ_WRITE)
for i in range(count):
    t.append(('NEW%d' % i, i))
t.close()
)";

// The records python3-dbfread reads and the ones it finds deleted.
constexpr const char* kReadCounts = R"(import sys, dbfread
t = dbfread.DBF(sys.argv[1])
print(len(t), len(t.deleted))
)";

bool HaveDbfTools() {
  return dbftest::HavePythonModule("dbf") && dbftest::HavePythonModule("dbfread");
}

std::string RunScript(const fs::path& folder, const std::string& name, const std::string& text,
                      const std::string& arguments) {
  const fs::path script = folder / name;
  std::ofstream(script) << text;
  return dbftest::RunCommand("/usr/bin/python3 '" + script.string() + "' " + arguments + " 2>&1");
}

std::string FieldText(WORD field) {
  char text[64] = "";
  GetStatusFieldText(field, text, sizeof text);
  return text;
}

std::string FoundOf(long found, long total) {
  return "Found " + std::to_string(found) + " of " + std::to_string(total);
}

// The active view window made current for a while, as the status bar's source does.
class ActiveViewScope {
 public:
  ActiveViewScope() : saved_(CurrentViewWindow) { SetCurrentView(ActiveViewWindow); }
  ~ActiveViewScope() { SetCurrentView(saved_); }
  ActiveViewScope(const ActiveViewScope&) = delete;
  ActiveViewScope& operator=(const ActiveViewScope&) = delete;
  ViewState* State() const { return GetCurrentViewState(); }

 private:
  HWND saved_;
};

class BigTableStatus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HaveDbfTools()) return;
    source_ = fs::path(WinmgrTestHome::Dir()) / "bigsource";
    fs::create_directories(source_);
    std::string script = kMakeTable;
    script.replace(script.find("%DELETED%"), 9, kDeletedIndexes);
    made_ = RunScript(source_, "make.py", script,
                      "'" + (source_ / "BIG.DBF").string() + "' " + std::to_string(kWritten));
  }
  static void TearDownTestSuite() { fs::remove_all(source_); }

  void SetUp() override {
    VELQ_REQUIRE_TOOL(HaveDbfTools(), "python3-dbf or python3-dbfread is not installed");
    ASSERT_TRUE(fs::exists(source_ / "BIG.DBF")) << made_;
    folder_ = fs::path(WinmgrTestHome::Dir()) / "big";
    fs::create_directories(folder_);
    table_ = (folder_ / "BIG.DBF").string();
    fs::copy_file(source_ / "BIG.DBF", table_);
    SetUpShownMainFrame();
    ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, table_.c_str()), 1);
    UserPumpUntilIdle();
    ASSERT_NE(ActiveViewWindow, nullptr);
  }
  void TearDown() override {
    if (ActiveViewWindow) {
      const ActiveViewScope view;
      ClearMarkedRows();
      if (RecordSet* set = view.State()->recordSet) {
        view.State()->recordSet = nullptr;
        set->storedFind = 0;
        FreeRecordSetCursors(set);
      }
      if (saved_.taken) {
        DocumentData* d = view.State()->document;
        d->finds = saved_.finds;
        d->findCount = saved_.findCount;
      }
    }
    TearDownShownMainFrame();
    fs::remove_all(folder_);
  }

  // What python3-dbfread reads of the table: the records, then the deleted ones.
  std::vector<long> DbfreadCounts() const {
    const std::string out = RunScript(folder_, "read.py", kReadCounts, "'" + table_ + "'");
    char* end = nullptr;
    const long records = std::strtol(out.c_str(), &end, 10);
    const long deleted = std::strtol(end, nullptr, 10);
    return {records, deleted};
  }

  // The count pane's refresh with the main table counted again, as the view's commands ask for it.
  static void CountAgain() {
    const ActiveViewScope view;
    UpdateRecordCountPane(0, TRUE);
  }

  // Hides the rows of the records with these numbers from the view, as Omit Record does.
  static void HideRecords(const std::vector<DWORD>& numbers) {
    const ActiveViewScope view;
    std::vector<BYTE> record(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(record.data(), 0);
    BYTE* slice = GetCurrentRecordSlice(record.data(), 1);
    ASSERT_NE(slice, nullptr);
    for (DWORD number : numbers) {
      slice[0] = kSlicePresent;
      for (int i = 0; i < 4; ++i) slice[1 + i] = static_cast<BYTE>(number >> (8 * i));
      ASSERT_EQ(HideRecord(record.data(), 1), 1);
    }
  }

  // Gives the view a record set of the count, made from that stored find (0: none).
  static void GiveFoundSet(LONG rowCount, WORD storedFind = 0) {
    const ActiveViewScope view;
    RecordSet* set = CreateRecordSet(0);
    ASSERT_NE(set, nullptr);
    set->rowCount = rowCount;
    set->storedFind = storedFind;
    view.State()->recordSet = set;
  }

  // The document's stored finds become one Find Special find.
  void GiveFindSpecialFind() {
    const ActiveViewScope view;
    DocumentData* d = view.State()->document;
    saved_ = {true, d->finds, d->findCount};
    find_ = StoredFind{};
    find_.useCount = 1;
    find_.specialKind = 1;
    find_.specialKeys = reinterpret_cast<HGLOBAL>(&find_);
    d->finds = &find_;
    d->findCount = 1;
  }

  static inline fs::path source_;
  static inline std::string made_;
  fs::path folder_;
  std::string table_;
  StoredFind find_{};
  struct {
    bool taken;
    StoredFind* finds;
    WORD findCount;
  } saved_{};
};

TEST_F(BigTableStatus, TheCountPaneShowsTheRecordsDbfreadReadsLessTheHiddenRows) {
  const std::vector<long> read = DbfreadCounts();
  // python3-dbfread leaves the deleted records out of the table's length, as the engine's count does.
  ASSERT_EQ(read[1], kDeleted);
  ASSERT_EQ(read[0], kWritten - kDeleted);
  EXPECT_EQ(FieldText(kFieldFound), FoundOf(read[0], read[0]));

  HideRecords({10, 20, 65537});
  EXPECT_EQ(FieldText(kFieldFound), FoundOf(read[0] - 3, read[0]));
  // A row hidden twice is hidden once.
  HideRecords({20});
  EXPECT_EQ(FieldText(kFieldFound), FoundOf(read[0] - 3, read[0]));
}

TEST_F(BigTableStatus, AFoundSetShowsItsCountAndNoCountUntilItIsKnown) {
  const long records = DbfreadCounts()[0];
  struct Case {
    LONG rowCount;
    std::string shown;
  } cases[] = {{68000, FoundOf(68000, records)},
               {0, FoundOf(0, records)},
               // A find whose driver has not told its count yet: the pane offers to count.
               {-1, "Click for #"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rowCount);
    GiveFoundSet(c.rowCount);
    EXPECT_EQ(FieldText(kFieldFound), c.shown);
    const ActiveViewScope view;
    FreeRecordSetCursors(view.State()->recordSet);
    view.State()->recordSet = nullptr;
  }
}

TEST_F(BigTableStatus, AFoundSetLosesEachHiddenRowOnce) {
  const long records = DbfreadCounts()[0];
  GiveFindSpecialFind();
  // A Find Special set counts its rows itself and loses a row as it is hidden; an ordinary find's set
  // keeps its count and the hidden rows are taken off as it is shown.
  for (WORD storedFind : {WORD{1}, WORD{0}}) {
    SCOPED_TRACE(storedFind);
    GiveFoundSet(1000, storedFind);
    HideRecords({3, 70000});
    EXPECT_EQ(FieldText(kFieldFound), FoundOf(998, records));
    const ActiveViewScope view;
    ClearMarkedRows();
    view.State()->recordSet->storedFind = 0;
    FreeRecordSetCursors(view.State()->recordSet);
    view.State()->recordSet = nullptr;
  }
}

TEST_F(BigTableStatus, ACountTakenAgainShowsRecordsAnotherProgramAppended) {
  const long before = DbfreadCounts()[0];
  EXPECT_EQ(FieldText(kFieldFound), FoundOf(before, before));
  const std::string appended = RunScript(folder_, "append.py", kAppendRecords, "'" + table_ + "' 7");
  ASSERT_EQ(appended, "");
  const long after = DbfreadCounts()[0];
  ASSERT_EQ(after, before + 7);
  // Until counted again the pane keeps the count it had.
  EXPECT_EQ(FieldText(kFieldFound), FoundOf(before, before));
  CountAgain();
  EXPECT_EQ(FieldText(kFieldFound), FoundOf(after, after));
  LONG count = 0;
  {
    const ActiveViewScope view;
    EXPECT_EQ(GetMainTableRecordCount(&count, FALSE), 1);
  }
  EXPECT_EQ(count, after);
}

TEST_F(BigTableStatus, ACountThatFailsShowsClickForCountUntilACountSucceeds) {
  const long records = DbfreadCounts()[0];
  const std::string bytes = dbftest::ReadAll(table_);
  // Another program empties the file: the driver cannot read its header.
  std::ofstream(table_, std::ios::trunc).close();
  CountAgain();
  EXPECT_EQ(FieldText(kFieldFound), "Click for #");
  LONG count = 0;
  {
    const ActiveViewScope view;
    EXPECT_EQ(GetMainTableRecordCount(&count, FALSE), 0);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(GetViewRecordCount(&count, FALSE), 0);
  }
  dbftest::WriteAll(table_, bytes);
  CountAgain();
  EXPECT_EQ(FieldText(kFieldFound), FoundOf(records, records));
}

TEST_F(BigTableStatus, TheRecordPaneShowsANumberPast65535OnceTheViewIsLaidOut) {
  // The table's default form was laid out as it opened: the view is taken back to before that.
  {
    const ActiveViewScope view;
    view.State()->displayFlags &= static_cast<WORD>(~kViewLaidOut);
  }
  SetShownRecordNumber(65537);
  EXPECT_EQ(FieldText(kFieldRecord), "Click for #") << "not laid out yet";
  {
    const ActiveViewScope view;
    view.State()->displayFlags |= kViewLaidOut;
  }
  SetShownRecordNumber(65537);
  EXPECT_EQ(FieldText(kFieldRecord), "Record 65537");
  SetShownRecordNumber(70000);
  EXPECT_EQ(FieldText(kFieldRecord), "Record 70000");
}

// --- The record number of a view state alone ----------------------------------------------------

TEST(ReportRecordNumbers, ArePageAndDistanceInTheWhole32Bits) {
  struct Case {
    WORD page;
    WORD perPage;
    DWORD distance;
    DWORD number;
  } cases[] = {
      {4, 20, 2, 63},
      {1, 20, 0, 1},
      {0, 20, 5, 6},
      // (3277 - 1) x 20 = 65,520: the 21st record of the page is past 65,535.
      {3277, 20, 20, 65541},
      {3278, 20, 0, 65541},
      {65535, 65535, 0, 4294770691UL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.page << " " << c.perPage << " " << c.distance);
    EXPECT_EQ(ReportRecordNumber(c.page, c.perPage, c.distance), c.number);
  }
}

LONG g_distance = -1;
LONG PageDistance() {
  return g_distance;
}

TEST(ShownRecordNumbers, FollowTheViewsKindLayoutAndMode) {
  BYTE current[8] = {};
  struct Case {
    const char* name;
    WORD kind;
    WORD displayFlags;
    WORD mode;
    bool hasRecord;
    bool proc;
    LONG distance;
    DWORD shown;
  } cases[] = {
      {"a form not laid out", kViewForm, 0, kViewModeBrowse, true, true, 2, 0},
      {"a laid-out form shows the number kept", kViewForm, kViewLaidOut, kViewModeBrowse, true, true, 2,
       70001},
      {"a worksheet as a form", kViewWorksheet, kViewLaidOut, kViewModeBrowse, false, false, -1, 70001},
      {"a report on the page's records", kViewReport, kViewLaidOut, kViewModeBrowse, true, true, 2, 63},
      {"labels as a report", kViewMailingLabels, kViewLaidOut, kViewModeBrowse, true, true, 2, 63},
      {"a report not laid out", kViewReport, 0, kViewModeBrowse, true, true, 2, 0},
      {"the paged layout", kViewReport, kViewLaidOut | kViewFixedCopy, kViewModeBrowse, true, true, 2, 0},
      {"the paged layout in find", kViewReport, kViewLaidOut | kViewFixedCopy, kViewModeFind, true, true, 2,
       63},
      {"a report without a record", kViewReport, kViewLaidOut, kViewModeBrowse, false, true, 2, 0},
      {"a page store that knows no distance", kViewReport, kViewLaidOut, kViewModeBrowse, true, true, -1, 0},
      {"no page store", kViewReport, kViewLaidOut, kViewModeBrowse, true, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewRecord view{};
    view.kindFlags = c.kind;
    ViewState state{};
    state.displayFlags = c.displayFlags;
    state.modeWord = c.mode;
    state.currentRecord = c.hasRecord ? current : nullptr;
    state.currentPoint.page = 4;
    state.recordsPerPage = 20;
    state.shownRecordNumber = 70001;
    g_distance = c.distance;
    const CurrentViewScope scope(&view);
    ViewState* previousState = SetCurrentViewState(&state);
    const PageRecordDistanceProc previous = SetPageRecordDistanceProc(c.proc ? &PageDistance : nullptr);
    EXPECT_EQ(ComputeShownRecordNumber(), c.shown);
    // A report's number is kept; a view that shows none keeps the number it had.
    EXPECT_EQ(state.shownRecordNumber, c.shown != 0 ? c.shown : DWORD{70001});
    SetPageRecordDistanceProc(previous);
    SetCurrentViewState(previousState);
  }
}

TEST(ShownRecordNumbers, FindModeKeepsTheNumberOfBrowse) {
  ViewState state{};
  state.displayFlags = kViewLaidOut;
  state.modeWord = kViewModeBrowse;
  ViewState* previous = SetCurrentViewState(&state);
  SetShownRecordNumber(65537);
  EXPECT_EQ(state.shownRecordNumber, 65537u);
  state.modeWord = kViewModeFind;
  SetShownRecordNumber(3);
  EXPECT_EQ(state.shownRecordNumber, 65537u);
  SetCurrentViewState(previous);
}

}  // namespace
