// Two programs appending to one shared table at once: every record of each arrives, each at a
// position of its own, and the header count is that of the records in the file. Also the
// failures of a write that leave the table as it was: busy locks and writes the disk refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/enginestatus.h"

using namespace dbftest;
using namespace writetest;

namespace {

const std::vector<Field> kFields = {{kValueNumber, 2, 0, "WHO"}, {kValueNumber, 5, 0, "SEQ"}};
constexpr int kEach = 40;

class SharedWriteTest : public WriteTest {
 protected:
  void SetUp() override {
    WriteTest::SetUp();
    *GetEngineSharing() = EngineSharing{0, 0, 1};
  }
};

TEST_F(SharedWriteTest, TwoProcessesAppendingLoseNoRecord) {
  std::string path = Path("BOTH.DBF");
  OpenTableRecord* t = Make("BOTH.DBF", kFields);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->lockingActive, 1);
  Close(t);
  std::vector<pid_t> children;
  for (int who = 1; who <= 2; ++who) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      OpenTableRecord* mine = nullptr;
      TableOpenOptions options{};
      if (OpenTable(0, path.c_str(), &mine, &options, nullptr) != 0) _exit(2);
      SetLockWait(3000);
      for (int seq = 1; seq <= kEach; ++seq) {
        Record r(mine);
        r.Number(0, who).Number(1, seq);
        SHORT status;
        while ((status = BuiltinInsertRecord(mine, r.data())) == kEngineBusy) {
        }
        if (status != 0) _exit(3);
      }
      CloseTable(mine);
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  t = OpenPath(path);
  ASSERT_NE(t, nullptr);
  auto records = LiveRecords(t);
  ASSERT_EQ(records.size(), 2u * kEach);
  std::map<int, std::set<int>> seen;
  std::set<DWORD> positions;
  for (auto& r : records) {
    Record copy(t);
    std::memcpy(copy.data(), r.data(), r.size());
    seen[static_cast<int>(NumberOf(copy.Slot(0)))].insert(static_cast<int>(NumberOf(copy.Slot(1))));
    positions.insert(copy.Position());
  }
  EXPECT_EQ(seen[1].size(), static_cast<size_t>(kEach));
  EXPECT_EQ(seen[2].size(), static_cast<size_t>(kEach));
  EXPECT_EQ(positions.size(), 2u * kEach);
  std::string file = ReadAll(path);
  EXPECT_EQ(ReadLE32(file.data() + 4), 2u * kEach);
  EXPECT_EQ(file.size(), t->headerLength + 2u * kEach * t->fileRecordLength + 1);
}

TEST_F(SharedWriteTest, FailedWritesLeaveTheTableAsItWas) {
  std::string path = Path("FAILS.DBF");
  OpenTableRecord* t = Make("FAILS.DBF", kFields);
  ASSERT_NE(t, nullptr);
  Record r(t);
  r.Number(0, 1).Number(1, 1);
  ASSERT_EQ(BuiltinInsertRecord(t, r.data()), 0);
  std::string before = ReadAll(path);
  SetLockWait(5);
  HFILE other = _lopen(path.c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
  ASSERT_NE(other, HFILE_ERROR);
  // Another program holds the append marker: busy, nothing written.
  LockRegion append = MarkerRegion(0, kAppendMarker);
  ASSERT_EQ(DosLockFile(other, append.offset, append.length), 0u);
  EXPECT_EQ(BuiltinInsertRecord(t, r.data()), kEngineBusy);
  EXPECT_EQ(BuiltinBeginInsert(t), kEngineBusy);
  DosUnlockFile(other, append.offset, append.length);
  // Another program holds record 1: it cannot be locked for a rewrite.
  LockRegion one = RecordRegion(0, t->headerLength, t->fileRecordLength, 1);
  ASSERT_EQ(DosLockFile(other, one.offset, one.length), 0u);
  WORD count = 1;
  DWORD p = 1;
  std::vector<BYTE> buffer(t->memoryRecordLength);
  EXPECT_EQ(BuiltinReadRecord(t, &count, &p, buffer.data(), 1), kEngineBusy);
  DosUnlockFile(other, one.offset, one.length);
  _lclose(other);
  EXPECT_EQ(ReadAll(path), before);
  SetLockWait(100);
  // The disk refuses the write: the append and the rewrite report it and change nothing.
  SetFileFault(1, true);
  EXPECT_EQ(BuiltinInsertRecord(t, r.data()), kAppendWriteFailed);
  SetFileFault(0, false);
  EXPECT_EQ(ReadAll(path), before);
  r.Number(1, 99);
  r.SetPosition(1);
  count = 1;
  ASSERT_EQ(BuiltinReadRecord(t, &count, &p, buffer.data(), 1), 0);
  SetFileFault(1, true);
  EXPECT_EQ(BuiltinModifyRecord(t, r.data()), kRecordWriteFailed);
  SetFileFault(0, false);
  EXPECT_EQ(ReadAll(path).substr(t->headerLength), before.substr(t->headerLength));
  // A failed rewrite leaves the caller's lock held; a good one ends it.
  EXPECT_EQ(t->lockedRecord, 1u);
  ASSERT_EQ(BuiltinModifyRecord(t, r.data()), 0);
  EXPECT_EQ(t->lockedRecord, 0u);
  EXPECT_EQ(FileRecord(t, path, 1), "  1   99");
  EXPECT_EQ(LiveRecords(t).size(), 1u);
}

}  // namespace
