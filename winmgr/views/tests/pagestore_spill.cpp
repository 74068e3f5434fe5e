// The page row store of a long report: the page table that cannot grow keeps a window of pages and
// spills the rest to its own file in the TEMP folder, which is there only while the view is open; a
// spill file that cannot be written is reported once and never shows a page another page's records;
// row blocks thrown away are laid out again with the same rectangles; held pages are released; and a
// row block freed while locked is a caller's fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "heap.h"
#include "kernel/filefault.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/pagestore.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using namespace reporttest;

constexpr int kPages = 2000;
// The table is refused its growth once it holds at least this many entries.
constexpr WORD kRefusedAt = 100;

using Row = LaidOutRow;

class SpilledPages : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    temp_ = folder_ / "temp";
    fs::create_directories(temp_);
    const char* old = std::getenv("TEMP");
    oldTemp_ = old ? old : "";
    hadTemp_ = old != nullptr;
    setenv("TEMP", (temp_.string() + "/").c_str(), 1);
    ASSERT_TRUE(OpenPeople(kPages));
    // One record a page: an inch-high record on an inch of page.
    Show(AddView(kViewReport, kInch, kInch));
  }
  void TearDown() override {
    SetFileFault(0, false);
    if (hadTemp_)
      setenv("TEMP", oldTemp_.c_str(), 1);
    else
      unsetenv("TEMP");
    ReportWindow::TearDown();
  }

  // What an unrestricted run lays out on the page: its own record, alone.
  static std::vector<Row> OwnRecord(WORD page) { return {Row{960, 0, 196800, kInch, 0, page}}; }

  // Lays out pages until the table holds kRefusedAt entries, then refuses its growth.
  void RefuseGrowth() {
    SetCurrentView(child_);
    ViewPageTable& t = State()->pageTable;
    for (WORD p = 1; t.entryCount < kRefusedAt; ++p) ASSERT_NE(BuildPageRows(p, FALSE, FALSE), nullptr) << p;
    MemDebugFailureGuard guard;
    MemDebugFailAfter(0);
    ASSERT_NE(GetPageEntry(t.entryCount), nullptr);
    MemDebugFailAfter(-1);
    UnlockPageTable();
    ASSERT_NE(t.firstPageInWindow, 0);
  }

  std::vector<std::string> SpillFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp_)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path temp_;
  std::string oldTemp_;
  bool hadTemp_ = false;
};

TEST_F(SpilledPages, AWindowOfPagesGivesTheRowsOfAnUnrestrictedRun) {
  RefuseGrowth();
  const ViewPageTable& t = State()->pageTable;
  EXPECT_EQ(RowsOf(40), OwnRecord(40));
  EXPECT_EQ(RowsOf(2), OwnRecord(2));
  // The jump back moves the window to start at page 1.
  EXPECT_EQ(t.firstPageInWindow, 1);
  EXPECT_EQ(RowsOf(1500), OwnRecord(1500));
  EXPECT_EQ(RowsOf(40), OwnRecord(40));
  EXPECT_EQ(RowsOf(kPages), OwnRecord(kPages));
  EXPECT_EQ(RowsOf(kPages + 1), std::vector<Row>{});
  EXPECT_EQ(t.lastPage, kPages);
  EXPECT_TRUE(GetShownMessageIds().empty());
}

TEST_F(SpilledPages, TheSpillFileIsInTheTempFolderOnlyWhileTheViewIsOpen) {
  const std::vector<std::string> before = SpillFiles();
  RefuseGrowth();
  ASSERT_EQ(RowsOf(300), OwnRecord(300));
  const std::vector<std::string> open = SpillFiles();
  ASSERT_EQ(open.size(), before.size() + 1);
  EXPECT_EQ(open.back().rfind(kSpillFilePrefix, 0), 0u) << open.back();
  // Laid out again, the view starts a table of its own and its old file goes.
  SetCurrentView(child_);
  RelayoutView();
  EXPECT_EQ(SpillFiles(), before);
  RefuseGrowth();
  ASSERT_EQ(SpillFiles().size(), before.size() + 1);
  Document()->modified = 0;
  SendMessage(child_, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(child_));
  EXPECT_EQ(SpillFiles(), before);
}

TEST_F(SpilledPages, AFailedSpillIsReportedOnceAndNoPageShowsAnotherPagesRecords) {
  ResetShownMessages();
  SetFileFault(1, true);
  RefuseGrowth();
  for (WORD page : {WORD{40}, WORD{2}, WORD{350}, WORD{41}, WORD{3}, WORD{260}})
    EXPECT_EQ(RowsOf(page), OwnRecord(page)) << "page " << page;
  EXPECT_EQ(GetShownMessageCount(), 1);
}

TEST_F(SpilledPages, DiscardedRowBlocksAreLaidOutAgainWithTheSameRectangles) {
  std::vector<std::vector<Row>> laidOut;
  for (WORD p = 1; p <= 6; ++p) laidOut.push_back(RowsOf(p));
  SetCurrentView(child_);
  const ViewPageTable& t = State()->pageTable;
  const auto* handles = static_cast<const HGLOBAL*>(GlobalLock(t.rowBlocks));
  ASSERT_NE(handles, nullptr);
  int discarded = 0;
  for (WORD i = 0; i < t.rowBlockCount; ++i) {
    if (!handles[i] || (GlobalFlags(handles[i]) & GMEM_LOCKCOUNT)) continue;
    ASSERT_NE(GlobalDiscard(handles[i]), nullptr);
    EXPECT_NE(GlobalFlags(handles[i]) & GMEM_DISCARDED, 0u);
    ++discarded;
  }
  GlobalUnlock(t.rowBlocks);
  EXPECT_GE(discarded, 6);
  for (WORD p = 6; p >= 1; --p) EXPECT_EQ(RowsOf(p), laidOut[p - 1]) << "page " << p;
}

TEST_F(SpilledPages, ReleasingTheHeldRangeLeavesNoRowBlockLocked) {
  SetCurrentView(child_);
  const ViewPageTable& t = State()->pageTable;
  auto lockedBlocks = [&t] {
    int locked = 0;
    const auto* handles = static_cast<const HGLOBAL*>(GlobalLock(t.rowBlocks));
    for (WORD i = 0; handles && i < t.rowBlockCount; ++i)
      if (handles[i] && (GlobalFlags(handles[i]) & GMEM_LOCKCOUNT)) ++locked;
    GlobalUnlock(t.rowBlocks);
    return locked;
  };
  HoldPageRows(3, 6, FALSE);
  EXPECT_EQ(State()->heldPages[0], 3);
  EXPECT_EQ(State()->heldPages[1], 6);
  EXPECT_EQ(lockedBlocks(), 4);
  HoldPageRows(5, 8, TRUE);
  EXPECT_EQ(lockedBlocks(), 4);
  HoldPageRows(0, 0, FALSE);
  EXPECT_EQ(lockedBlocks(), 0);
  EXPECT_EQ(State()->heldPages[0], 0);
}

TEST_F(SpilledPages, ARowBlockFreedWhileLockedIsACallersFault) {
  // The frame's windows run threads beside the test: the death is run in a process of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetCurrentView(child_);
  ASSERT_NE(BuildPageRows(4, FALSE, TRUE), nullptr);
  // Debug builds stop; others take the lock off and free the block.
  EXPECT_DEBUG_DEATH(FreeAllPageRows(), "");
  // Where the block was not freed, the lock taken here goes before the window does.
  ReleasePageRows(4, FALSE);
}

}  // namespace
