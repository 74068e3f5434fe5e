// Table-copy mode over a CUSTOMER table of the built-in engine (python3-dbf writes it): a local main
// table needs no copy, so the local mode only marks the record set for rebuilding and counts the copy
// as in use (a second call answers 0); the live mode leaves it; mode 0 is the live mode; design with
// no copy in use takes any mode as the live one; the no-change mode answers 0; a shared table of the
// engine is not local, so the view works on a scratch table in TEMP holding its rows (python3-dbfread
// reads them) until the live mode deletes it. The table's file is left as python3-dbfread read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/views/tablecopymode.h"
#include "winmgr/views/tests/browsing_testing.h"

namespace {

using namespace browsingtest;

class TableCopyMode : public BrowsingWindow {
 protected:
  void SetUp() override {
    BrowsingWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(OpenPeopleAs("CUSTOMER.DBF", 5));
    SetCurrentView(child_);
    state_ = GetCurrentViewState();
    ASSERT_NE(state_, nullptr);
    state_->flagWord = static_cast<WORD>(state_->flagWord & ~(kViewTableCopy | kViewResortSet));
    before_ = OnFile();
    std::filesystem::create_directories(folder_ / "temp");
    setenv("TEMP", (folder_ / "temp").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TEMP");
    BrowsingWindow::TearDown();
  }
  bool TempIsEmpty() const { return std::filesystem::is_empty(folder_ / "temp"); }
  std::string OnFile() { return OnFile(folder_ / "CUSTOMER.DBF"); }
  static std::string OnFile(const std::filesystem::path& table) {
    return dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "print([tuple(r.values()) for r in dbfread.DBF(sys.argv[1])])\" " +
        table.string());
  }
  bool InUse() const { return (state_->flagWord & kViewTableCopy) != 0; }
  ViewState* state_ = nullptr;
  std::string before_;
};

TEST_F(TableCopyMode, ALocalTableIsOnlyMarkedForRebuildingAndASecondCallDoesNothing) {
  EXPECT_EQ(SetTableCopyMode(kTableCopyLocal), 1);
  EXPECT_TRUE(InUse());
  EXPECT_NE(state_->flagWord & kViewResortSet, 0) << "the record set is built again";
  EXPECT_EQ(state_->tableCopySave, nullptr) << "nothing was copied";
  EXPECT_EQ(SetTableCopyMode(kTableCopyLocal), 0) << "a copy is in use already";
  EXPECT_EQ(SetTableCopyMode(kTableCopyUnchanged), 0);
  EXPECT_TRUE(InUse());
  EXPECT_TRUE(TempIsEmpty()) << "nothing was copied";
  EXPECT_EQ(SetTableCopyMode(kTableCopyLive), 1);
  EXPECT_FALSE(InUse());
  EXPECT_EQ(OnFile(), before_);
}

TEST_F(TableCopyMode, ModeZeroIsTheLiveModeAndDesignTakesEveryModeAsIt) {
  ASSERT_EQ(SetTableCopyMode(kTableCopyLocal), 1);
  EXPECT_EQ(SetTableCopyMode(0), 1);
  EXPECT_FALSE(InUse());
  const WORD mode = state_->modeWord;
  state_->modeWord = static_cast<WORD>(state_->modeWord | kViewModeDesign);
  EXPECT_EQ(SetTableCopyMode(kTableCopyLocal), 1);
  EXPECT_FALSE(InUse()) << "in design with no copy in use the live tables stay";
  EXPECT_EQ(SetTableCopyMode(kTableCopyUnchanged), 1);
  state_->modeWord = mode;
  EXPECT_EQ(OnFile(), before_);
}

// A table shared with others under the engine's locking is not local: its rows are copied, in
// their order, into a scratch table of the view in TEMP, which goes when the view leaves the copy.
TEST_F(TableCopyMode, ASharedTableIsCopiedIntoAScratchTableUntilTheViewLeavesIt) {
  TableDescriptor* tables = GetCurrentDocumentData()->tables;
  auto* table = static_cast<OpenTableRecord*>(tables[GetViewRootTable(state_) - 1].openTable);
  ASSERT_NE(table, nullptr);
  const WORD locking = table->lockingActive;
  table->lockingActive = 1;
  ASSERT_EQ(SetTableCopyMode(kTableCopyLocal), 1);
  EXPECT_TRUE(InUse());
  EXPECT_NE(GetCurrentDocumentData()->tables[GetViewRootTable(state_) - 1].openTable, table);
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(folder_ / "temp"))
    if (entry.path().extension() == ".DBF") copies.push_back(entry.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(OnFile(copies[0]), before_);
  EXPECT_EQ(SetTableCopyMode(kTableCopyLive), 1);
  EXPECT_EQ(GetCurrentDocumentData()->tables, tables);
  EXPECT_EQ(GetCurrentDocumentData()->tables[GetViewRootTable(state_) - 1].openTable, table);
  EXPECT_TRUE(TempIsEmpty());
  table->lockingActive = locking;
  EXPECT_EQ(OnFile(), before_);
}

}  // namespace
