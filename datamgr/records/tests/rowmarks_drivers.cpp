// The hold and flush notices a view's tables get while its set is rebuilt, through a real driver module
// that records them: the code for the main table and for the others, the built-in engine and a driver
// without the entries left out, and a successful flush of the main table dropping the marks.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "datamgr/engine/tests/driver_fixture.h"
#include "datamgr/enginestatus.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/tests/records_testing.h"

namespace {

using namespace records_testing;

// The driver folder as a part of the records fixture.
struct Drivers : DriverFolder {
  using DriverFolder::AddModule;
  using DriverFolder::Build;
  using DriverFolder::IndexOfCode;
  using DriverFolder::SetUp;
  using DriverFolder::StateOf;
  using DriverFolder::TearDown;
  // DriverFolder is a test fixture, whose TestBody is pure virtual. The empty body lets it be
  // created as a plain member.
  void TestBody() override {}
};

struct Notice {
  WORD table;  // document table id
  WORD entry;
  WORD code;
};

class RowMarkNotices : public RecordsDocument {
 protected:
  void SetUp() override {
    RecordsDocument::SetUp();
    // The folder's SetUp and TearDown are called by hand, because the test framework runs them
    // just for the fixture class itself.
    drivers_.SetUp();
    drivers_.AddModule("dbtest");
    drivers_.AddModule("dbbare");
    driver_ = drivers_.StateOf("dbtest.so");
    ASSERT_NE(driver_, nullptr);
    ASSERT_EQ(drivers_.Build(), 0);
    const int type = Drivers::IndexOfCode(50);
    ASSERT_GE(type, kBuiltinTypeCount);
    // Tables 1 and 2 go through the driver and share one file name, so notices are told apart by
    // their open table pointers. Table 3 gets the built-in engine's slot.
    for (WORD t = 1; t <= 2; ++t) {
      BYTE options[12] = {0x01};
      ASSERT_EQ(
          OpenTableThroughDriver(type, 0, "C:\\DATA\\people.tst", &doc_->tables[t - 1].openTable, options),
          0);
    }
    builtin_.driverSlot = kSlotBuiltin;
    doc_->tables[2].openTable = &builtin_;
  }

  void TearDown() override {
    // Teardown goes in reverse: marks first, then the driver's tables while its module is still in
    // place, then the driver folder, and the document last.
    ClearMarkedRows();
    for (WORD t = 1; t <= 2; ++t) {
      // The pointer can be null when an ASSERT ended SetUp early.
      if (doc_->tables[t - 1].openTable) CallCloseTable(doc_->tables[t - 1].openTable);
      doc_->tables[t - 1].openTable = nullptr;
    }
    // This points to a member of the fixture that was not opened through a driver, so it is
    // unhooked and not closed.
    doc_->tables[2].openTable = nullptr;
    drivers_.TearDown();
    RecordsDocument::TearDown();
  }

  std::vector<Notice> Notices() const {
    std::vector<Notice> seen;
    for (int i = 0; i < driver_->noticeCount; ++i) {
      const TestDriverNotice& n = driver_->notices[i];
      // Stays 0 if the notice's pointer belongs to none of the document's tables, so a stray
      // notice shows up as table 0.
      WORD table = 0;
      for (WORD t = 1; t <= doc_->tableCount; ++t)
        if (doc_->tables[t - 1].openTable == n.table) table = t;
      seen.push_back({table, n.entry, n.code});
    }
    return seen;
  }

  void MarkARow() {
    std::vector<BYTE> record = Record(1, Slice(4));
    ASSERT_EQ(AddRowMark(record.data(), 1, kRowMarkHidden), 1);
  }

  Drivers drivers_;
  TestDriverState* driver_ = nullptr;
  OpenTableHead builtin_{};
};

// Lets EXPECT_EQ compare whole vectors of notices; the output operator below makes a mismatch
// readable.
bool operator==(const Notice& a, const Notice& b) {
  return a.table == b.table && a.entry == b.entry && a.code == b.code;
}
std::ostream& operator<<(std::ostream& out, const Notice& n) {
  return out << "{table " << n.table << ", entry " << n.entry << ", code " << n.code << "}";
}

constexpr WORD kHold = kTestNoticeHold;
constexpr WORD kFlush = kTestNoticeFlush;

TEST_F(RowMarkNotices, EachTableGetsTheCodeOfItsPlaceAndAFlushedMainTableDropsTheMarks) {
  struct Case {
    WORD mainTable;
    WORD mode;
    SHORT answer;
    std::vector<Notice> notices;
    bool marksKept;
  };
  // Mode 0 sends hold, with 1 for the main table and 2 for the other. Modes 2, 4 and 8 send flush,
  // with the mode itself for the main table and one more for the other: mode 8 with main table 2
  // gives table 1 code 9 and table 2 code 8. Table 3 is in no list, since the built-in engine gets
  // no notice.
  const Case cases[] = {
      {1, 0, 0, {{1, kHold, 1}, {2, kHold, 2}}, true},
      {2, 0, 0, {{1, kHold, 2}, {2, kHold, 1}}, true},
      {1, 2, 0, {{1, kFlush, 2}, {2, kFlush, 3}}, true},  // a successful find keeps the marks
      {1, 4, 0, {{1, kFlush, 4}, {2, kFlush, 5}}, false},
      {2, 8, 0, {{1, kFlush, 9}, {2, kFlush, 8}}, false},
      {1, 4, -5, {{1, kFlush, 4}, {2, kFlush, 5}}, true},  // the driver refused: the marks stay
      {1, 1, 0, {}, true},
      {1, 3, 0, {}, true},
  };
  for (const Case& c : cases) {
    // The row is marked while table 1 is still the main table; the case's own main table is set
    // after that.
    MarkARow();
    state_.mainTable = c.mainTable;
    driver_->noticeCount = 0;
    driver_->status = c.answer;
    HoldOrFlushTables(c.mode);
    EXPECT_EQ(Notices(), c.notices) << "mode " << c.mode << " main " << c.mainTable;
    EXPECT_EQ(state_.markedRows != nullptr, c.marksKept) << "mode " << c.mode << " main " << c.mainTable;
    // The driver's answer and the main table are reset before the marks are cleared, so a refusal
    // or a changed main table does not carry over into the next case or the closing of the tables.
    driver_->status = 0;
    state_.mainTable = 1;
    ClearMarkedRows();
  }
}

TEST_F(RowMarkNotices, TheBuiltInEngineAndDriversWithoutTheEntriesAnswerMissingEntry) {
  EXPECT_EQ(CallHold(&builtin_, 1), kEngineMissingEntry);
  EXPECT_EQ(CallFlush(&builtin_, 4), kEngineMissingEntry);
  EXPECT_EQ(CallHold(nullptr, 1), kEngineMissingEntry);
  const int bare = Drivers::IndexOfCode(70);
  // The driver is loaded first because its slot, copied into the table head below, is needed to
  // dispatch the calls.
  ASSERT_EQ(LoadDriver(bare), 0);
  OpenTableHead bareTable{};
  bareTable.driverSlot = GetDatabaseType(bare)->driverSlot;
  ASSERT_GE(bareTable.driverSlot, 0);
  EXPECT_EQ(CallHold(&bareTable, 2), kEngineMissingEntry);
  EXPECT_EQ(CallFlush(&bareTable, 5), kEngineMissingEntry);
  EXPECT_EQ(CallHold(doc_->tables[0].openTable, 1), 0);
  // The one notice is from the call just above; the five calls before it were answered without
  // reaching this driver.
  EXPECT_EQ(driver_->noticeCount, 1);
}

}  // namespace
