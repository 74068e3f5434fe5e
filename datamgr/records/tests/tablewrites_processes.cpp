// Two programs on one shared table: another program changes or deletes the record being edited, or
// changes another record, between the read and the commit, or holds the record locked. The commit
// asks before overwriting (Yes overwrites, No shows the other program's values and writes nothing,
// Cancel stops), reports a record that is gone, loses neither program's write, and leaves the record
// unlocked in every case.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/tests/tablewrites_testing.h"
#include "testing/outsidetools.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

using writetest::DbfreadRows;

// What the other program does.
enum class Other { ChangeRecord, DeleteRecord, ChangeNextRecord, LockRecord, HoldRecord };

// The other program: this test program started again with these variables set does the one thing
// asked through an engine of its own (nothing of this process's engine is inherited) and exits with
// 0 when it was done, 3 when the engine refused. HoldRecord keeps the record locked until a byte comes
// on the release pipe, telling the locked pipe first.
int RunOtherProgram() {
  const char* path = std::getenv("VELQ_OTHER_TABLE");
  if (!path) return 0;
  const auto what = static_cast<Other>(std::atoi(std::getenv("VELQ_OTHER_ACTION")));
  DWORD record = static_cast<DWORD>(std::atol(std::getenv("VELQ_OTHER_RECORD")));
  const auto nameAt = static_cast<size_t>(std::atoi(std::getenv("VELQ_OTHER_NAME_AT")));
  const auto length = static_cast<size_t>(std::atoi(std::getenv("VELQ_OTHER_LENGTH")));
  ProgramFolder folder;
  if (!folder.Create() || !AllocScratchBuffer()) _exit(2);
  *GetEngineSharing() = EngineSharing{0, 0, 1};
  OpenTableHead* head = nullptr;
  BYTE options[12] = {0x08};
  if (OpenTableThroughDriver(0, 0, path, &head, options) != 0) _exit(2);
  SetLockWait(20);
  std::vector<BYTE> image(length, 0);
  WORD count = 1;
  SHORT status = CallReadRecord(head, &count, &record, image.data(), 1);
  if (what == Other::HoldRecord) {
    const char answer = status == 0 ? 'y' : 'n';
    char done = 0;
    if (write(std::atoi(std::getenv("VELQ_OTHER_LOCKED")), &answer, 1) != 1 ||
        read(std::atoi(std::getenv("VELQ_OTHER_RELEASE")), &done, 1) != 1)
      _exit(2);
  }
  if (status == 0 && what == Other::DeleteRecord) status = CallDeleteRecord(head, 1, &record);
  if (status == 0 && (what == Other::ChangeRecord || what == Other::ChangeNextRecord)) {
    std::memset(image.data() + nameAt + 1, 0, 9);
    std::strcpy(reinterpret_cast<char*>(image.data() + nameAt + 1),
                what == Other::ChangeRecord ? "CHILD" : "OTHER");
    status = CallModifyRecord(head, image.data());
  }
  CallUnlockRecord(head);
  CallCloseTable(head);
  folder.Remove();
  _exit(status == 0 ? 0 : 3);
}

const int kOtherProgram = RunOtherProgram();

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

  // Starts the other program on the table.
  pid_t StartOther(Other what, WORD record) {
    const TableDescriptor& t = doc_->tables[0];
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setenv("VELQ_OTHER_TABLE", path_.c_str(), 1);
    setenv("VELQ_OTHER_ACTION", std::to_string(static_cast<int>(what)).c_str(), 1);
    setenv("VELQ_OTHER_RECORD", std::to_string(record).c_str(), 1);
    // The NAME slot in the driver's record (which has no status byte), and that record's length.
    setenv("VELQ_OTHER_NAME_AT", std::to_string(t.fields[0].valueOffset - 1).c_str(), 1);
    setenv("VELQ_OTHER_LENGTH", std::to_string(t.recordLength - 1).c_str(), 1);
    setenv("VELQ_OTHER_LOCKED", std::to_string(locked_[1]).c_str(), 1);
    setenv("VELQ_OTHER_RELEASE", std::to_string(release_[0]).c_str(), 1);
    char self[] = "other";
    char* argv[] = {self, nullptr};
    execv("/proc/self/exe", argv);
    _exit(5);
  }
  static int Finish(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
  // Runs the other program to its end: its exit status.
  int RunOther(Other what, WORD record) { return Finish(StartOther(what, record)); }

  // Starts the other program holding the record locked until Release.
  void HoldLocked(WORD record) {
    ASSERT_EQ(pipe(locked_), 0);
    ASSERT_EQ(pipe(release_), 0);
    holder_ = StartOther(Other::HoldRecord, record);
    char answer = 0;
    ASSERT_EQ(read(locked_[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
  }
  int Release() {
    const char done = 'x';
    if (write(release_[1], &done, 1) != 1) return -1;
    for (int fd : {locked_[0], locked_[1], release_[0], release_[1]}) close(fd);
    return Finish(holder_);
  }

  pid_t holder_ = -1;
  int locked_[2] = {-1, -1};
  int release_[2] = {-1, -1};
};

// The same programs, one edit each test.
class SharedTable : public TwoPrograms {};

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

TEST_F(SharedTable, ARecordTheOtherProgramHoldsIsAskedAboutAndCancellingWritesNothing) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  Open(5);
  ASSERT_EQ(StepTo(3), 1);
  BeginEdit();
  TypeText(1, "PARENT");
  HoldLocked(3);
  ResetShownMessages();
  ShowMessageAnswer(kAnswerCancel);  // to "Try again?"
  EXPECT_EQ(WriteEditedRecord(nullptr), 0);
  EXPECT_EQ(Release(), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_RECORD_BUSY});
  EXPECT_EQ(PendingName(), "PARENT");
  EXPECT_EQ(DbfreadRows(path_)[2], "N3 30");
  // Once the other program let go, the same edit is written.
  EXPECT_EQ(WriteEditedRecord(nullptr), 1);
  EXPECT_EQ(DbfreadRows(path_)[2], "PARENT 30");
}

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
