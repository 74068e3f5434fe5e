// Writes that fail (a full disk, injected through the file layer's fault hook) are reported by the
// operation that made them: opening a table that makes its companion, the end of a batch of inserts
// (records, header count and the companion's record counter) and a single insert. Each case fails
// every write of its operation in turn; nothing stored is lost, and a shared table's batch gives its
// locks up once its records are through.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/enginestatus.h"
#include "kernel/filefault.h"

using namespace dbftest;
using namespace writetest;
namespace fs = std::filesystem;

namespace {

const std::vector<Field> kNumbered = {{kValueNumber, 4, 0, "N"}, {kValueText, 5, 0, "NAME"}};
constexpr int kBatch = 5;

class WriteFaultTest : public WriteTest {
 protected:
  void Insert(OpenTableRecord* t, int first, int n) {
    for (int i = first; i < first + n; ++i) {
      Record r(t);
      r.Number(0, i).Text(1, "r" + std::to_string(i));
      ASSERT_EQ(BuiltinInsertRecord(t, r.data()), 0);
    }
  }
  bool HasCompanion() const { return fs::exists(Path("T.VDX")) || fs::exists(Path("T.OYZ")); }
};

struct FaultCase {
  const char* name;
  bool shared;
  bool indexed;
  // What comes before the operation, unfaulted; the table open for it, or null for the open itself.
  bool openFirst;
  bool batch;
  // The records the table holds once reopened after the faulted operation: the operation's, or
  // those before it when the write that failed was its record's own.
  int recordsAfter;
  int recordsBefore;
};

TEST_F(WriteFaultTest, EveryFailedWriteIsReportedRatherThanIgnored) {
  const FaultCase cases[] = {
      {"open making the companion", false, false, false, false, 0, 0},
      {"end of a batch", false, false, true, true, kBatch, kBatch},
      {"end of a batch, indexed", false, true, true, true, kBatch, kBatch},
      {"end of a batch, shared", true, false, true, true, kBatch, kBatch},
      {"one insert", false, false, true, false, 1, 0},
  };
  for (const FaultCase& c : cases) {
    long writes = 0;
    for (long n = 1; n == 1 || n <= writes; ++n) {
      SCOPED_TRACE(std::string(c.name) + ", write " + std::to_string(n));
      for (const char* name : {"T.DBF", "T.VDX", "T.OYZ"}) fs::remove(Path(name));
      *GetEngineSharing() = EngineSharing{0, 0, static_cast<WORD>(c.shared ? 1 : 0)};
      dbftest::MakeTable(Path("T.DBF"), kNumbered, kTableDbase3);
      OpenTableRecord* t = nullptr;
      if (c.openFirst) {
        t = OpenPath(Path("T.DBF"));
        ASSERT_NE(t, nullptr);
        SelectTable(t);
        WORD position = 0;
        if (c.indexed) {
          ASSERT_EQ(BuildIndex(1, nullptr, 1, &position, nullptr), 0);
        }
        if (c.batch) {
          ASSERT_EQ(BuiltinBeginInsert(t), 0);
          Insert(t, 1, kBatch);
        }
      }
      SetFileFault(n, false);
      SHORT status = 0;
      if (!c.openFirst) {
        status = Open(Path("T.DBF"), &t);
      } else if (c.batch) {
        status = BuiltinEndInsert(t);
      } else {
        Record r(t);
        r.Number(0, 1).Text(1, "r1");
        status = BuiltinInsertRecord(t, r.data());
      }
      const long made = FileFaultCount();
      SetFileFault(0, false);
      if (n == 1) writes = made;
      ASSERT_GE(made, n);
      EXPECT_NE(status, 0);

      if (!c.openFirst) {
        EXPECT_EQ(t, nullptr);
        EXPECT_FALSE(HasCompanion());
      }
      if (c.shared && t != nullptr && t->bufferCount == 0) {
        // The records are through: the batch's append marker is free for another program.
        HFILE other = _lopen(Path("T.DBF").c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
        ASSERT_NE(other, HFILE_ERROR);
        const LockRegion append = MarkerRegion(0, kAppendMarker);
        EXPECT_EQ(DosLockFile(other, append.offset, append.length), 0u);
        DosUnlockFile(other, append.offset, append.length);
        _lclose(other);
      }
      if (t != nullptr) Close(t);
      t = OpenPath(Path("T.DBF"));
      ASSERT_NE(t, nullptr);
      const auto records = static_cast<int>(LiveRecords(t).size());
      EXPECT_TRUE(records == c.recordsAfter || records == c.recordsBefore) << records;
      EXPECT_TRUE(HasCompanion());
      Close(t);
    }
    EXPECT_GE(writes, 1) << c.name;
  }
}

// A change of an indexed table brackets its key upkeep with a mark in the companion's record counter;
// the counter written back last is reported when that write fails, the record being stored.
TEST_F(WriteFaultTest, TheCounterNotWrittenBackAfterAChangeOfAnIndexedTableIsReported) {
  for (bool insert : {true, false}) {
    SCOPED_TRACE(insert ? "insert" : "change");
    long writes = 0;
    for (bool faulted : {false, true}) {
      for (const char* name : {"T.DBF", "T.VDX", "T.OYZ"}) fs::remove(Path(name));
      dbftest::MakeTable(Path("T.DBF"), kNumbered, kTableDbase3);
      OpenTableRecord* t = OpenPath(Path("T.DBF"));
      ASSERT_NE(t, nullptr);
      SelectTable(t);
      WORD position = 0;
      ASSERT_EQ(BuildIndex(1, nullptr, 1, &position, nullptr), 0);
      Insert(t, 1, 2);
      // The first run counts the operation's writes; the second fails the last of them.
      SetFileFault(faulted ? writes : 0, false);
      Record r(t);
      r.Number(0, 9).Text(1, "r9");
      if (!insert) r.SetPosition(1);
      const SHORT status = insert ? BuiltinInsertRecord(t, r.data()) : BuiltinModifyRecord(t, r.data());
      if (!faulted) writes = FileFaultCount();
      SetFileFault(0, false);
      EXPECT_EQ(status, faulted ? kEngineWriteFailed : 0);
      Close(t);
      t = OpenPath(Path("T.DBF"));
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(LiveRecords(t).size(), insert ? 3u : 2u);
      Close(t);
    }
  }
}

}  // namespace
