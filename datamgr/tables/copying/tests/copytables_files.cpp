// Copying a document's tables into new files as Save As asks for them: the file copied whole for
// the same type and character set, else created anew and filled with all records, the view's
// records in its order or its current record (read back by python3-dbfread); a further use of a file
// opening the new file again; a failing second table leaving the document as it was and no new file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/documents/docsaveas.h"
#include "datamgr/fields/tablechanges_ids.h"
#include "datamgr/finds/findprogress.h"
#include "datamgr/records/tests/navigation_fixture.h"
#include "datamgr/records/tests/tablewrites_testing.h"
#include "datamgr/tables/copying/copytables.h"
#include "heap.h"
#include "kernel/filefault.h"
#include "testing/outsidetools.h"
#include "utils/currentview.h"
#include "utils/message.h"
#include "utils/tests/paintingview.h"

namespace fs = std::filesystem;

namespace {

// Save As's copy modes (datamgr/documents/docsaveas.h): an exact copy, the view's records, its
// current record, an empty copy.
constexpr WORD kModeExact = 1;
constexpr WORD kModeViewRecords = 2;
constexpr WORD kModeCurrentRecord = 3;
// Database type indexes of the built-in engine.
constexpr WORD kDbase3 = 0;
constexpr WORD kFoxpro = 2;
constexpr WORD kQuery = 3;

struct Target {
  WORD table;
  std::string file;
  WORD typeIndex;
  WORD mode;
};

class CopyTables : public navtest::NavigationTable {
 protected:
  void TearDown() override {
    // The working copy shares the document's pool: it goes first.
    if (copy_) {
      ClearTableCopyTargets(copy_);
      FreeDocumentData(copy_, FALSE);
    }
    NavigationTable::TearDown();
  }
  // The working copy with the targets set.
  DocumentData* Targets(const std::vector<Target>& targets) {
    copy_ = CopyDocumentData(doc_, 0, FALSE);
    EXPECT_NE(copy_, nullptr);
    for (const Target& t : targets)
      EXPECT_EQ(SetTableCopyTarget(doc_, copy_, t.table, (root_ / t.file).c_str(), t.typeIndex, 0, t.mode),
                0);
    return copy_;
  }
  // Puts the second table of a two-table document on a file of its own.
  void SecondTableOn(const std::string& path) {
    TableDescriptor* t = &doc_->tables[1];
    CallCloseTable(t->openTable);
    t->openTable = nullptr;
    t->tableFlags = 0;
    doc_->tables[0].tableFlags = 0;
    ASSERT_EQ(SetTableFileName(doc_, t, path.c_str()), 0);
    std::snprintf(t->name, sizeof t->name, "OTHER");
    BYTE options[12] = {0x08};
    ASSERT_EQ(OpenTableThroughDriver(0, 0, path.c_str(), &t->openTable, options), 0);
    ASSERT_TRUE(LoadTableFields(t, FALSE));
    ASSERT_TRUE(LayoutTableRecord(t));
  }
  std::string File(WORD table) const { return GetTableFileName(&doc_->tables[table - 1]); }
  std::vector<std::string> Rows(const std::string& file) const {
    return writetest::DbfreadRows((root_ / file).string());
  }

 public:
  // The live rows of STEPS.DBF made by Open(12, 4).
  static std::vector<std::string> LiveRows() {
    return {"N1 10", "N2 20", "N3 30", "N5 50", "N6 60", "N7 70", "N9 90", "N10 100", "N11 110"};
  }

  DocumentData* copy_ = nullptr;
};

// The progress window as the copy drives it: the stages set and the records stepped.
struct ProgressSeen {
  std::vector<WORD> stages;
  int steps = 0;
};
ProgressSeen g_seen;

const FindProgressHooks kCountingProgress{[](WORD) -> BOOL { return TRUE; },
                                          [](DWORD, WORD stage) { g_seen.stages.push_back(stage); },
                                          []() -> WORD {
                                            ++g_seen.steps;
                                            return 0;
                                          },
                                          []() {}};

struct WholeCase {
  const char* what;
  const char* defaultDataType;  // a table without a companion keeps OEM text
  int steps;                    // records copied one by one
};

class CopyTablesWhole : public CopyTables, public ::testing::WithParamInterface<WholeCase> {
 protected:
  void TearDown() override {
    SetFindProgressHooks(nullptr);
    WritePrivateProfileString("Velquist", "sDefaultDataType", nullptr, "VELQUIST.INI");
    CopyTables::TearDown();
  }
};

TEST_P(CopyTablesWhole, TheSameTypeAndCharacterSetCopyTheFileAsItStands) {
  const WholeCase& c = GetParam();
  WritePrivateProfileString("Velquist", "sDefaultDataType", c.defaultDataType, "VELQUIST.INI");
  Open(12, 0);
  g_seen = {};
  SetFindProgressHooks(&kCountingProgress);
  const std::string before = dbftest::ReadAll(path_);
  PaintingView view;
  CurrentViewAccess* previous = SetCurrentViewAccess(&view);
  const int copied = CopyDocumentTables(doc_, Targets({{1, "NEW.dbf", kDbase3, kModeExact}}));
  SetCurrentViewAccess(previous);
  ASSERT_EQ(copied, 1);
  EXPECT_EQ(view.calls, "-+") << "the view's painting held back for the whole copy";
  EXPECT_EQ(g_seen.stages, std::vector<WORD>{10}) << "one stage for the one table";
  EXPECT_EQ(g_seen.steps, c.steps);
  EXPECT_EQ(File(1), (root_ / "NEW.dbf").string());
  EXPECT_NE(doc_->tables[0].openTable, nullptr);
  EXPECT_EQ(std::string(GetTableFileName(&copy_->tables[0])), path_)
      << "the working copy holds the old table";
  EXPECT_EQ(GetShownMessageCount(), 0);
  // Either way the file differs only in the date of the last change.
  const std::string after = dbftest::ReadAll(File(1));
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after.substr(4), before.substr(4));
}

INSTANTIATE_TEST_SUITE_P(CharacterSets, CopyTablesWhole,
                         ::testing::Values(WholeCase{"both OEM: the file copied", "OEM", 0},
                                           WholeCase{"OEM into ANSI: created and filled", "ANSI", 12}));

// Memory running out at any point of the copy, for a file copied as it stands (both OEM) and for one
// created anew (OEM into ANSI): either the document moves to the whole new file, or it keeps its table
// and no new file stays.
class CopyTablesMemory : public CopyTablesWhole {};

TEST_P(CopyTablesMemory, RunningOutOfMemoryAnywhereLeavesTheDocumentWholeOrMoved) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  WritePrivateProfileString("Velquist", "sDefaultDataType", GetParam().defaultDataType, "VELQUIST.INI");
  Open(6, 0);
  int copied = 0;
  for (long n = 0; !copied && n < 5000; ++n) {
    SCOPED_TRACE(n);
    DocumentData* copy = Targets({{1, "NEW.dbf", kDbase3, kModeExact}});
    ASSERT_NE(copy, nullptr);
    {
      MemDebugFailureGuard guard;
      MemDebugFailAfter(n);
      copied = CopyDocumentTables(doc_, copy);
    }
    if (copied) break;
    EXPECT_EQ(File(1), path_);
    ASSERT_NE(doc_->tables[0].openTable, nullptr);
    EXPECT_FALSE(fs::exists(root_ / "NEW.dbf"));
    ClearTableCopyTargets(copy_);
    FreeDocumentData(copy_, FALSE);
    copy_ = nullptr;
  }
  ASSERT_EQ(copied, 1);
  EXPECT_EQ(File(1), (root_ / "NEW.dbf").string());
  EXPECT_EQ(writetest::DbfreadRows(File(1)),
            (std::vector<std::string>{"N1 10", "N2 20", "N3 30", "N4 40", "N5 50", "N6 60"}));
}

INSTANTIATE_TEST_SUITE_P(CharacterSets, CopyTablesMemory,
                         ::testing::Values(WholeCase{"both OEM: the file copied", "OEM", 0},
                                           WholeCase{"OEM into ANSI: created and filled", "ANSI", 6}));

// Each case makes STEPS.DBF of 12 records (every fourth deleted) and copies it in one copy mode.
struct FillCase {
  const char* what;
  WORD typeIndex;
  WORD mode;
  std::vector<DWORD> viewSet;  // the view's record set, empty for none
  DWORD current;               // the view's current record, 0 none
  std::vector<std::string> rows;
};

class CopyTablesFill : public CopyTables, public ::testing::WithParamInterface<FillCase> {};

TEST_P(CopyTablesFill, ATableCreatedAnewGetsTheRecordsItsModeAsksFor) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  const FillCase& c = GetParam();
  Open(12, 4);
  if (!c.viewSet.empty()) MakeSet(c.viewSet);
  if (c.current) {
    BYTE* slice = Slice();
    slice[0] = kSlicePresent;
    for (int i = 0; i < 4; ++i) slice[1 + i] = static_cast<BYTE>(c.current >> (8 * i));
  }
  state_.currentRecord = record_.data();
  ASSERT_EQ(CopyDocumentTables(doc_, Targets({{1, "NEW.DBF", c.typeIndex, c.mode}})), 1);
  EXPECT_EQ(File(1), (root_ / "NEW.DBF").string());
  EXPECT_EQ(GetShownMessageCount(), 0);
  CallCloseTable(doc_->tables[0].openTable);
  doc_->tables[0].openTable = nullptr;
  EXPECT_EQ(Rows("NEW.DBF"), c.rows);
  EXPECT_NE(dbftest::ReadAll((root_ / "NEW.DBF").string()), dbftest::ReadAll(path_));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CopyTablesFill,
    ::testing::Values(
        FillCase{"another type, all records", kFoxpro, kModeExact, {}, 0, CopyTables::LiveRows()},
        FillCase{"the view's records in its order",
                 kDbase3,
                 kModeViewRecords,
                 {9, 2, 5},
                 0,
                 {"N9 90", "N2 20", "N5 50"}},
        FillCase{"the view's current record", kDbase3, kModeCurrentRecord, {9, 2, 5}, 2, {"N2 20"}},
        FillCase{"a view on no record", kDbase3, kModeCurrentRecord, {}, 0, {}},
        FillCase{"an empty copy", kDbase3, kCopyBlank, {9, 2, 5}, 2, {}}));

TEST_F(CopyTables, AFurtherUseOfAFileOpensTheNewFileAgain) {
  Open(6, 0, 2);
  ASSERT_EQ(CopyDocumentTables(doc_, Targets({{1, "NEW.dbf", kDbase3, kModeExact}})), 1);
  EXPECT_EQ(File(1), (root_ / "NEW.dbf").string());
  EXPECT_EQ(File(2), (root_ / "NEW.dbf").string());
  EXPECT_NE(doc_->tables[1].openTable, nullptr);
  EXPECT_STRNE(doc_->tables[0].name, doc_->tables[1].name);
  EXPECT_EQ(doc_->tables[1].fieldCount, 2);
}

struct FailureCase {
  const char* what;
  Target second;
  bool diskFull;  // every write fails once the first table is copied
};

class CopyTablesFailure : public CopyTables, public ::testing::WithParamInterface<FailureCase> {
 protected:
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_P(CopyTablesFailure, AFailingSecondTableLeavesTheDocumentAsItWasAndNoNewFile) {
  Open(6, 0, 2);
  // A second file like the first, companion and all, so that it too is copied as it stands.
  const std::string other = (root_ / "OTHER.dbf").string();
  ASSERT_EQ(CallCopyTable(doc_->tables[0].openTable, other.c_str()), 0);
  SecondTableOn(other);
  // Both tables keep OEM text, as new tables do: their files are copied as they stand.
  WritePrivateProfileString("Velquist", "sDefaultDataType", "OEM", "VELQUIST.INI");
  const std::vector<std::string> files = Listing();
  OpenTableHead* const first = doc_->tables[0].openTable;
  OpenTableHead* const second = doc_->tables[1].openTable;
  if (GetParam().diskFull) {
    // The writes of the first table's copy, counted on a copy made aside.
    const std::string probe = (root_ / "probe.dbf").string();
    SetFileFault(0, false);
    ASSERT_EQ(CallCopyTable(first, probe.c_str()), 0);
    const long writes = FileFaultCount();
    fs::remove(probe);
    fs::remove(root_ / "probe.VDX");
    ASSERT_EQ(Listing(), files);
    SetFileFault(writes + 1, true);
  }
  ResetShownMessages();
  const int copied =
      CopyDocumentTables(doc_, Targets({{1, "NEW.dbf", kDbase3, kModeExact}, GetParam().second}));
  SetFileFault(0, false);
  WritePrivateProfileString("Velquist", "sDefaultDataType", nullptr, "VELQUIST.INI");
  EXPECT_EQ(copied, 0);
  EXPECT_EQ(GetShownMessageIds(), (std::vector<UINT>{IDS_SAVE_DATABASE_FAILED}));
  EXPECT_NE(std::string(GetShownMessageText(0)).find("OTHER"), std::string::npos) << GetShownMessageText(0);
  EXPECT_EQ(File(1), path_);
  EXPECT_EQ(File(2), other);
  EXPECT_EQ(doc_->tables[0].openTable, first);
  EXPECT_EQ(doc_->tables[1].openTable, second);
  EXPECT_EQ(Listing(), files) << "the new file of the first table is deleted again";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CopyTablesFailure,
    ::testing::Values(FailureCase{"the disk full", {2, "NEW2.dbf", kDbase3, kModeExact}, true},
                      FailureCase{"a query file", {2, "NEW2.QRY", kQuery, kModeExact}, false}));

}  // namespace
