// The unique rule at commit on a real shared table (records N1..N5): an edited record keeping its
// value is written, one taking another record's value is refused with 32983 and nothing is written;
// a value another program inserted a moment ago is found; and when the field's index file was
// deleted the index is built again and the duplicate still refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/fields/validationoptions.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/tests/tablewrites_testing.h"
#include "datamgr/records/validation.h"
#include "testing/outsidetools.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

using writetest::DbfreadRows;

// The other program: this test program started again with these variables set inserts one record
// (NAME as given, QTY 7) through an engine of its own and exits with 0 when it was written.
int RunOtherProgram() {
  const char* path = std::getenv("VELQ_UNIQUE_TABLE");
  if (!path) return 0;
  const auto nameAt = static_cast<size_t>(std::atoi(std::getenv("VELQ_UNIQUE_NAME_AT")));
  const auto qtyAt = static_cast<size_t>(std::atoi(std::getenv("VELQ_UNIQUE_QTY_AT")));
  const auto length = static_cast<size_t>(std::atoi(std::getenv("VELQ_UNIQUE_LENGTH")));
  ProgramFolder folder;
  if (!folder.Create() || !AllocScratchBuffer()) _exit(2);
  *GetEngineSharing() = EngineSharing{0, 0, 1};
  OpenTableHead* head = nullptr;
  BYTE options[12] = {0x08};
  if (OpenTableThroughDriver(0, 0, path, &head, options) != 0) _exit(2);
  std::vector<BYTE> image(length, 0);
  std::strcpy(reinterpret_cast<char*>(image.data() + nameAt + 1), std::getenv("VELQ_UNIQUE_NAME"));
  const double qty = 7;
  std::memcpy(image.data() + qtyAt + 1, &qty, sizeof qty);
  const SHORT status = CallInsertRecord(head, image.data());
  CallCloseTable(head);
  folder.Remove();
  _exit(status == 0 ? 0 : 3);
}

const int kOtherProgram = RunOtherProgram();

class UniqueCommit : public writetest::EditedTable {
 protected:
  void SetUp() override {
    EditedTable::SetUp();
    *GetEngineSharing() = EngineSharing{0, 0, 1};
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    Open(5);
    ValidationRules rules{0, 1, nullptr, nullptr, 0, nullptr};
    ValidationOptions* options = MakeValidationOptions(doc_->pool, rules);
    ASSERT_NE(options, nullptr);
    doc_->tables[0].fields[0].validation = options;
    doc_->tables[0].fields[0].marks |= kMarkUnique;
  }
  void TearDown() override {
    EditedTable::TearDown();
    ResetEngineSharing();
  }
  // The other program inserts a record of that name: its exit status.
  int InsertElsewhere(const char* name) {
    const TableDescriptor& t = doc_->tables[0];
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("VELQ_UNIQUE_TABLE", path_.c_str(), 1);
      setenv("VELQ_UNIQUE_NAME", name, 1);
      setenv("VELQ_UNIQUE_NAME_AT", std::to_string(t.fields[0].valueOffset - 1).c_str(), 1);
      setenv("VELQ_UNIQUE_QTY_AT", std::to_string(t.fields[1].valueOffset - 1).c_str(), 1);
      setenv("VELQ_UNIQUE_LENGTH", std::to_string(t.recordLength - 1).c_str(), 1);
      char self[] = "other";
      char* argv[] = {self, nullptr};
      execv("/proc/self/exe", argv);
      _exit(5);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
  // Types the name into record n and commits: what WriteEditedRecord answers.
  int Commit(long n, const char* name) {
    if (!StepTo(n)) return -1;
    BeginEdit();
    TypeText(1, name);
    ResetShownMessages();
    return WriteEditedRecord(nullptr);
  }
};

TEST_F(UniqueCommit, TheRecordKeepingItsValueIsWrittenAnotherRecordsValueIsRefused) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  EXPECT_EQ(Commit(3, "N3"), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  DiscardRecordChanges(record_.data(), nullptr);
  EXPECT_EQ(Commit(3, "N2"), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{kValueNotUnique});
  EXPECT_EQ(PendingName(), "N2");
  EXPECT_EQ(DbfreadRows(path_)[2], "N3 30");
}

TEST_F(UniqueCommit, AValueAnotherProgramJustInsertedIsFound) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  // The index is made by a first check, before the other program writes.
  EXPECT_EQ(Commit(3, "FRESH"), 1);
  DiscardRecordChanges(record_.data(), nullptr);
  ASSERT_NE(doc_->tables[0].fields[0].indexRequest.indexNumber, 0);
  ASSERT_EQ(InsertElsewhere("NEWBIE"), 0);
  EXPECT_EQ(Commit(2, "NEWBIE"), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{kValueNotUnique});
  const std::vector<std::string> rows = DbfreadRows(path_);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1], "N2 20");
  EXPECT_EQ(rows[5], "NEWBIE 7");
}

TEST_F(UniqueCommit, AnIndexWhoseFileWasDeletedIsBuiltAgainAndStillRefuses) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  EXPECT_EQ(Commit(3, "N3"), 1);
  DiscardRecordChanges(record_.data(), nullptr);
  TableDescriptor* t = &doc_->tables[0];
  const WORD number = t->fields[0].indexRequest.indexNumber;
  ASSERT_NE(number, 0);
  // The table closed, its companion file deleted and the table opened again: the field still names
  // the index it had.
  ASSERT_EQ(CallCloseTable(t->openTable), 0);
  const std::filesystem::path companion = std::filesystem::path(path_).replace_extension(".VDX");
  ASSERT_TRUE(std::filesystem::remove(companion));
  BYTE options[12] = {0x08};
  ASSERT_EQ(OpenTableThroughDriver(0, 0, path_.c_str(), &t->openTable, options), 0);
  EXPECT_EQ(t->fields[0].indexRequest.indexNumber, number);
  EXPECT_EQ(Commit(3, "N4"), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{kValueNotUnique});
  EXPECT_EQ(DbfreadRows(path_)[2], "N3 30");
  EXPECT_TRUE(std::filesystem::exists(companion));
}

}  // namespace

namespace {

// Storing a formula's result into a field of record 3 (N3, QTY 30).
class FormulaStore : public writetest::EditedTable {
 protected:
  void SetUp() override {
    EditedTable::SetUp();
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    OpenTable();
    ASSERT_TRUE(StepTo(3));
    // Its row in use, as a view showing the record keeps it.
    ASSERT_TRUE(AdjustRowUseCount(record_.data(), 1, 1));
  }
  virtual void OpenTable() { Open(5); }
  FormulaRecord* Formula(const char* text) {
    FormulaRecord* formula = nullptr;
    EXPECT_EQ(CompileFormula(text, doc_, 1, kDocumentReferences, &formula), 0) << text;
    return formula;
  }
  // Whether a table of the record has its pending part (the record is being edited).
  static bool Editing() {
    const BYTE* flags = GetEditTableFlags();
    return flags && (flags[0] & kEditTablePending) != 0;
  }
  WORD Store(WORD field, const char* text, BOOL* changed = nullptr) {
    BOOL ignored = FALSE;
    return SetFieldToFormula(record_.data(), MakeFieldId(1, field), Formula(text),
                             changed ? changed : &ignored);
  }
};

TEST_F(FormulaStore, WithoutAPendingEditTheResultIsSavedAtOnce) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  struct Case {
    WORD field;
    const char* formula;
    const char* row;  // record 3 as python3-dbfread reads it afterwards
  } cases[] = {
      {2, "QTY + 5", "N3 35"},
      {2, "2.6", "N3 3"},    // cut to the field's whole numbers through its text
      {2, "'41'", "N3 41"},  // a text converted into the number field
      {1, "QTY * 2", "82 41"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(Store(c.field, c.formula), 0);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(DbfreadRows(path_)[2], c.row);
  }
}

TEST_F(FormulaStore, ARefusedValueIsNamedAndNothingIsWritten) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  TextList* range = AllocTextList(kTextListRange, 2, 8, doc_->pool);
  ASSERT_NE(range, nullptr);
  SetTextListEntry(range, kRangeFrom, "1");
  SetTextListEntry(range, kRangeTo, "100");
  ValidationRules rules{0, 0, range, nullptr, 0, nullptr};
  doc_->tables[0].fields[1].validation = MakeValidationOptions(doc_->pool, rules);
  FreeTextList(range);
  EXPECT_EQ(Store(2, "500"), kValueOutOfRange);
  EXPECT_FALSE(Editing());
  EXPECT_EQ(Store(2, "QTY + 1"), 0);
  EXPECT_EQ(DbfreadRows(path_)[2], "N3 31");
}

TEST_F(FormulaStore, APendingEditTakesTheValueAndIsNotSaved) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  BeginEdit();
  TypeText(1, "TYPED");
  EXPECT_EQ(Store(2, "7 * 6"), 0);
  EXPECT_EQ(DbfreadRows(path_)[2], "N3 30");
  const BYTE* pending = GetEditPendingArea(1);
  ASSERT_NE(pending, nullptr);
  double qty = 0;
  std::memcpy(&qty, pending + doc_->tables[0].fields[1].valueOffset + 1, sizeof qty);
  EXPECT_EQ(qty, 42);
  EXPECT_EQ(WriteEditedRecord(nullptr), 1);
  EXPECT_EQ(DbfreadRows(path_)[2], "TYPED 42");
}

TEST_F(FormulaStore, NothingIsStoredWhileTheLayoutStopsFormulaStores) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  state_.layoutFlags = kViewLayoutNoFormulaStores;
  EXPECT_EQ(Store(2, "99"), 0);
  EXPECT_FALSE(Editing());
  EXPECT_EQ(DbfreadRows(path_)[2], "N3 30");
}

// The memo store the view windows install, standing in: each text it is handed, the block taken.
class MemoStore : public RecordServices {
 public:
  int StoreMemoFieldValue(DWORD fieldId, BYTE*, HGLOBAL value, DWORD length) override {
    std::string text;
    if (value) {
      text.assign(static_cast<const char*>(GlobalLock(value)), length);
      GlobalUnlock(value);
      GlobalFree(value);
    }
    stored.emplace_back(fieldId, text);
    return 1;
  }
  std::vector<std::pair<DWORD, std::string>> stored;
};

// NAME C(8) and NOTES M, records r0, r1, r2.
class MemoFormulaStore : public FormulaStore {
 protected:
  void OpenTable() override { OpenOn(writetest::MakeMemoTable(root_, {"first", "second", "third"}), 0); }
};

TEST_F(MemoFormulaStore, AMemoFieldTakesTheTextCutTo255Characters) {
  MemoStore store;
  RecordServices* previous = SetRecordServices(&store);
  EXPECT_EQ(Store(2, "Fill('x', 300)"), 0);
  EXPECT_EQ(Store(2, "NAME"), 0);
  SetRecordServices(previous);
  ASSERT_EQ(store.stored.size(), 2u);
  EXPECT_EQ(store.stored[0].first, MakeFieldId(1, 2));
  EXPECT_EQ(store.stored[0].second, std::string(255, 'x'));
  EXPECT_EQ(store.stored[1].second, "r2");
}

}  // namespace
