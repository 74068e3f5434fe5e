// Duplicate of several worksheet rows saves each copy on its own while the command runs: another
// program (python3-dbfread) reads every copy made so far, the table's record count with it, at any
// write the command makes; a save that fails (the disk full from one write on) ends the copies,
// keeps those saved before it and answers 0. A second Duplicate on a table the row cache holds whole
// adds its copies after the first ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/records/committing.h"
#include "kernel/filefault.h"
#include "winmgr/views/gridcommands.h"
#include "winmgr/views/tests/gridclipboard_testing.h"

namespace {

constexpr int kCopies = 4;
constexpr int kFirstSource = 3;

class DuplicateSaves : public gridcliptest::WorksheetGrid {
 protected:
  // More records than the row cache keeps, as in the tables Duplicate is used on.
  int Records() const override { return kLarge; }
  static constexpr int kLarge = 3000;
  void TearDown() override {
    SetFileFault(0, false);
    WorksheetGrid::TearDown();
  }
  // The NAME of every record python3-dbfread reads.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& row : DbfreadRows()) names.push_back(row.size() > 1 ? row[1] : "?");
    return names;
  }
  // Duplicate of the kCopies rows from kFirstSource: its answer.
  int DuplicateRows() {
    SetCurrentView(child_);
    VPos* rows[2] = {Row(kFirstSource), Row(kFirstSource + kCopies - 1)};
    SetAxisSelection(grid_->axisParts[1], rows[0], rows[1]);
    for (VPos* row : rows) delete row;
    return AddGridRecords(1, grid_);
  }
  // How many of the sources' copies follow the first records: -1 when what is read after them is
  // not a run of those copies in order.
  static int CopiesAfter(const std::vector<std::string>& names, std::size_t records) {
    if (names.size() < records) return -1;
    const std::size_t copies = names.size() - records;
    for (std::size_t i = 0; i < copies; ++i)
      if (names[records + i] != names[kFirstSource + i % kCopies]) return -1;
    return static_cast<int>(copies);
  }
};

// Every write of the command is taken in turn as the moment it stops (the disk full from there on):
// what another program reads then is the table's records and a run of whole copies, as many as the
// header counts, each copy there once its own writes are done, and the command answers 0 when a copy
// is missing.
TEST_F(DuplicateSaves, AnotherProgramReadsEachCopyAsItIsSavedAndAFailureKeepsThoseBefore) {
  SetFileFault(0, false);
  ASSERT_EQ(DuplicateRows(), 1);
  const long writes = FileFaultCount();
  ASSERT_GE(writes, kCopies) << "each copy writes at least its record";
  std::vector<std::string> names = Names();
  ASSERT_EQ(CopiesAfter(names, kLarge), kCopies);
  std::size_t records = names.size();
  int seen = 0;
  std::vector<bool> counts(kCopies + 1, false);
  for (long n = 1; n <= writes; ++n) {
    SCOPED_TRACE(n);
    SetFileFault(n, true);
    const int answer = DuplicateRows();
    names = Names();
    SetFileFault(0, false);
    DiscardRecordChanges(nullptr, nullptr);
    const int copies = CopiesAfter(names, records);
    ASSERT_GE(copies, 0) << "only whole copies, in their sources' order";
    ASSERT_LE(copies, kCopies);
    EXPECT_GE(copies, seen) << "a later stop keeps at least what an earlier one kept";
    // A commit that fails after the last copy's write fails the command too.
    if (copies < kCopies) {
      EXPECT_EQ(answer, 0);
    }
    seen = copies;
    counts[static_cast<std::size_t>(copies)] = true;
    records = names.size();
  }
  for (int c = 0; c < kCopies; ++c) EXPECT_TRUE(counts[static_cast<std::size_t>(c)]) << c << " copies";
}

// A table the row cache holds whole: a second Duplicate finds the set's last record among the rows
// the first one added, and python3-dbfread reads both runs of copies after the records.
class SmallTableDuplicate : public DuplicateSaves {
 protected:
  int Records() const override { return kRecords; }
};

TEST_F(SmallTableDuplicate, ASecondDuplicateAddsItsCopiesAfterTheFirstOnes) {
  ASSERT_EQ(DuplicateRows(), 1);
  ASSERT_EQ(DuplicateRows(), 1);
  const std::vector<std::string> names = Names();
  EXPECT_EQ(CopiesAfter(names, kRecords), 2 * kCopies);
}

}  // namespace
