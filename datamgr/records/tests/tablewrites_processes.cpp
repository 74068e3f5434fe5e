// Two programs on one shared table: another program changes or deletes the record being edited, or
// changes another record, between the read and the commit. The commit asks before overwriting (Yes
// overwrites, No shows the other program's values and writes nothing, Cancel stops), reports a record
// that is gone, loses neither program's write, and leaves the record unlocked in every case.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/tests/tablewrites_testing.h"
#include "testing/outsidetools.h"
#include "utils/message.h"

namespace {

using writetest::DbfreadRows;

// What the other program does.
enum class Other { ChangeRecord, DeleteRecord, ChangeNextRecord, LockRecord };

struct Case {
  const char* what;
  Other other;
  int answer;  // to the overwrite question, 0 when none is expected
  int committed;
  std::vector<UINT> messages;
  std::vector<std::string> rows;  // as python3-dbfread reads them afterwards
  const char* shown;              // the NAME the cursor holds for the record afterwards, null: not looked at
};

class TwoPrograms : public writetest::EditedTable, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    EditedTable::SetUp();
    *GetEngineSharing() = EngineSharing{0, 0, 1};
  }
  void TearDown() override {
    EditedTable::TearDown();
    ResetEngineSharing();
  }

  // Runs the other program on the table through an engine of its own: its exit status (0 done).
  int RunOther(Other what, WORD record) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) _exit(OtherProgram(what, record));
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  int OtherProgram(Other what, DWORD record) {
    OpenTableHead* head = nullptr;
    BYTE options[12] = {0x08};
    if (OpenTableThroughDriver(0, 0, path_.c_str(), &head, options) != 0) return 2;
    SetLockWait(20);
    const TableDescriptor& t = doc_->tables[0];
    std::vector<BYTE> image(t.recordLength, 0);
    WORD count = 1;
    SHORT status = CallReadRecord(head, &count, &record, image.data(), 1);
    if (status == 0 && what == Other::DeleteRecord) status = CallDeleteRecord(head, 1, &record);
    if (status == 0 && (what == Other::ChangeRecord || what == Other::ChangeNextRecord)) {
      BYTE* slot = image.data() + t.fields[0].valueOffset - 1;
      std::memset(slot, 0, t.fields[0].valueSize + 1u);
      std::strcpy(reinterpret_cast<char*>(slot + 1), what == Other::ChangeRecord ? "CHILD" : "OTHER");
      status = CallModifyRecord(head, image.data());
    }
    CallUnlockRecord(head);
    CallCloseTable(head);
    return status == 0 ? 0 : 3;
  }
};

TEST_P(TwoPrograms, TheCommitFindsWhatTheOtherProgramDid) {
  const Case& c = GetParam();
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  Open(5);
  ASSERT_EQ(doc_->tables[0].openTable != nullptr, true);
  ASSERT_EQ(StepTo(3), 1);
  BeginEdit();
  TypeText(1, "PARENT");
  ASSERT_EQ(RunOther(c.other, c.other == Other::ChangeNextRecord ? 4 : 3), 0);
  ResetShownMessages();
  if (c.answer) ShowMessageAnswer(c.answer);
  EXPECT_EQ(WriteEditedRecord(nullptr), c.committed);
  EXPECT_EQ(GetShownMessageIds(), c.messages);
  EXPECT_EQ(DbfreadRows(path_), c.rows);
  if (c.shown) {
    EXPECT_EQ(CachedName(), c.shown);
  }
  // What was typed stays while the record is not written.
  if (!c.committed) {
    EXPECT_EQ(PendingName(), "PARENT");
  }
  // Nothing is left locked: the other program can lock the record at once.
  EXPECT_EQ(RunOther(Other::LockRecord, 3), c.other == Other::DeleteRecord ? 3 : 0);
}

class SharedTable : public TwoPrograms {};

TEST_F(SharedTable, AFailingRewriteKeepsWhatWasTypedReportsOnceAndUnlocksTheRecord) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  Open(5);
  ASSERT_EQ(StepTo(3), 1);
  BeginEdit();
  TypeText(1, "TOOBIG");
  TypeNumber(2, 123456);  // wider than the field's four digits
  ResetShownMessages();
  EXPECT_EQ(WriteEditedRecord(nullptr), 0);
  EXPECT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(PendingName(), "TOOBIG");
  EXPECT_EQ(GetEditTableFlags()[0], kEditTablePending | kEditTableChanged);
  EXPECT_EQ(DbfreadRows(path_)[2], "N3 30");
  EXPECT_EQ(RunOther(Other::LockRecord, 3), 0);
  // Corrected, the same edit is written.
  TypeNumber(2, 1234);
  EXPECT_EQ(WriteEditedRecord(nullptr), 1);
  EXPECT_EQ(DbfreadRows(path_)[2], "TOOBIG 1234");
}

const std::vector<std::string> kChildRows = {"N1 10", "N2 20", "CHILD 30", "N4 40", "N5 50"};

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoPrograms,
    ::testing::Values(
        Case{"Yes",
             Other::ChangeRecord,
             kAnswerYes,
             1,
             {IDS_RECORD_CHANGED_BY_OTHER},
             {"N1 10", "N2 20", "PARENT 30", "N4 40", "N5 50"},
             "PARENT"},
        Case{"No", Other::ChangeRecord, kAnswerNo, 1, {IDS_RECORD_CHANGED_BY_OTHER}, kChildRows, "CHILD"},
        Case{"Cancel",
             Other::ChangeRecord,
             kAnswerCancel,
             0,
             {IDS_RECORD_CHANGED_BY_OTHER},
             kChildRows,
             nullptr},
        Case{"Deleted",
             Other::DeleteRecord,
             0,
             0,
             {IDS_RECORD_DELETED_BY_OTHER},
             {"N1 10", "N2 20", "N4 40", "N5 50"},
             nullptr},
        Case{"OtherRecord",
             Other::ChangeNextRecord,
             0,
             1,
             {},
             {"N1 10", "N2 20", "PARENT 30", "OTHER 40", "N5 50"},
             "PARENT"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.what); });

}  // namespace
