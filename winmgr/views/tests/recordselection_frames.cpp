// Record selection of a report: Shift+click frames an instance in blue and a second one takes the
// frame off to the very pixel, the current instance is never added, Select All then Ctrl+click leaves
// all but that record, a page scrolled away gets no frame, and Delete with three selected records
// deletes four as python3-dbfread reads the file. The selection's sorted index answers as a list
// searched one by one would, through growth and removals.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "testing/picturecompare.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/recordselection.h"
#include "winmgr/views/tests/browsing_testing.h"
#include "winmgr/views/viewscroll.h"

namespace {

using namespace browsingtest;

constexpr COLORREF kBlue = RGB(0, 0, 255);

class Selecting : public BrowsingWindow {
 protected:
  // The record of row i of page 1.
  std::vector<BYTE> RowRecord(WORD page, WORD row) {
    SetCurrentView(child_);
    std::vector<BYTE> record(GetCompositeRecordSize(0));
    EXPECT_TRUE(GetPageRowRecord(page, row, record.data()));
    return record;
  }
  bool Selected(const std::vector<BYTE>& record) {
    SetCurrentView(child_);
    return IsRecordSelected(nullptr, record.data()) != 0;
  }
  static int CountColour(const picturetest::Picture& p, COLORREF colour, int top, int bottom) {
    int n = 0;
    for (int y = std::max(0, top); y < std::min(p.Height(), bottom); ++y)
      for (int x = 0; x < p.Width(); ++x)
        if (p.At(x, y) == colour) ++n;
    return n;
  }
  // The pane rows (device pixels) of row i of page 1.
  std::pair<int, int> RowLines(WORD row) {
    const POINT top = RowPixel(1, row, 0, 0);
    const std::vector<LaidOutRow> rows = RowsOf(1);
    POINT origin{0, 0};
    ClientToScreen(Pane(), &origin);
    const LONG height = rows.at(row).nextY - rows.at(row).y;
    return {top.y - origin.y, top.y - origin.y + static_cast<int>(height / 240)};
  }
  // Shift+click on row 1 of page 1 at the offset frames it in blue, round the row and nowhere else; a second
  // Shift+click an inch further on takes the frame off to the very pixel.
  void ExpectFrameOnAndOffExactly(LONG at) {
    const fs::path before = Snapshot("before.png");
    Click(RowPixel(1, 1, at, 200), MK_SHIFT);
    EXPECT_TRUE(Selected(RowRecord(1, 1)));
    EXPECT_EQ(CurrentId(), 1u) << "the current record stays";
    const fs::path framed = Snapshot("framed.png");
    const picturetest::Picture a(before);
    const picturetest::Picture b(framed);
    ASSERT_TRUE(a.Ok() && b.Ok());
    const auto [top, bottom] = RowLines(1);
    // What changed is blue, round the row and nowhere else: at least two lines of it across the row.
    int changed = 0;
    int outside = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) {
        if (a.At(x, y) == b.At(x, y)) continue;
        ++changed;
        if (y < top - 2 || y > bottom + 2) ++outside;
      }
    EXPECT_GT(changed, 2 * (b.Width() / 2));
    EXPECT_EQ(outside, 0);
    EXPECT_GT(CountColour(b, kBlue, top - 2, bottom + 2), CountColour(a, kBlue, top - 2, bottom + 2));
    // Not a double click: the second press lands an inch further on.
    Click(RowPixel(1, 1, at + kInch, 200), MK_SHIFT);
    EXPECT_FALSE(Selected(RowRecord(1, 1)));
    EXPECT_EQ(CountDiffering(before, Snapshot("again.png")), 0);
  }
};

// The report's lines are wider than the pane, which cuts their frames.
TEST_F(Selecting, AShiftClickFramesTheInstanceInBlueAndASecondTakesTheFrameOffExactly) {
  ASSERT_TRUE(OpenPeople(20));
  ShowReport();
  ExpectFrameOnAndOffExactly(3 * kInch);
}

// Lines of five inches: their frames lie wholly inside the pane.
TEST_F(Selecting, AFrameWhollyInsideThePaneIsDrawnAndTakenOffAlike) {
  ASSERT_TRUE(OpenPeople(20));
  HANDLE view = AddView(kViewReport, kThreeInches, kInch, [&](ViewRecord* v) {
    v->pageRect.right = 5 * kInch;
    v->bodyRect.right = 5 * kInch;
    v->mainLayout->rect.right = 5 * kInch;
  });
  AddNameBox(view);
  Show(view);
  ExpectFrameOnAndOffExactly(2 * kInch);
}

TEST_F(Selecting, AShiftClickOnTheCurrentInstanceChangesNothing) {
  ASSERT_TRUE(OpenPeople(20));
  ShowReport();
  Click(RowPixel(1, 0, 3 * kInch, 200), MK_SHIFT);
  EXPECT_EQ(State()->recordSelection, nullptr);
  EXPECT_EQ(CountSelectedRecords(), 0);
}

TEST_F(Selecting, SelectAllThenCtrlClickLeavesEveryRecordButThatOne) {
  ASSERT_TRUE(OpenPeople(9));
  ShowReport();
  SetCurrentView(child_);
  ASSERT_EQ(AddRecordToSelection(nullptr, TRUE, View()->mainLayout), 1);
  Click(RowPixel(1, 2, 3 * kInch, 200), MK_CONTROL);
  EXPECT_EQ(CountSelectedRecords(), 8);
  for (WORD page = 1; page <= 3; ++page)
    for (WORD row = 0; row < 3; ++row)
      EXPECT_EQ(Selected(RowRecord(page, row)), page != 1 || row != 2) << page << row;
  // The walk of the selection steps over the excepted record.
  std::vector<BYTE> record(GetCompositeRecordSize(0));
  std::vector<DWORD> walked;
  for (DWORD at = NextSelectedRecord(record.data(), 0); at; at = NextSelectedRecord(record.data(), at))
    walked.push_back(IdOf(record.data()));
  EXPECT_EQ(walked, (std::vector<DWORD>{1, 2, 4, 5, 6, 7, 8, 9}));
}

TEST_F(Selecting, ClearingTheSelectionKeepsTheCurrentFrameAndAScrolledAwayPageGetsNone) {
  ASSERT_TRUE(OpenPeople(30));
  ShowReport();
  const fs::path plain = Snapshot("plain.png");
  Click(RowPixel(1, 2, 3 * kInch, 200), MK_SHIFT);
  SetCurrentView(child_);
  ClearRecordSelection(TRUE);
  EXPECT_EQ(CountDiffering(plain, Snapshot("cleared.png")), 0) << "only the current record's frame is left";
  // A record on page 9 while page 1 is shown: drawing its frame leaves the pane as it was.
  std::vector<BYTE> far = RowRecord(9, 0);
  SetCurrentView(child_);
  DrawRecordFrame(far.data(), nullptr, View()->mainLayout);
  EXPECT_EQ(CountDiffering(plain, Snapshot("untouched.png")), 0);
}

TEST_F(Selecting, DeleteWithThreeSelectedRecordsDeletesThemAndTheCurrentOne) {
  ASSERT_TRUE(OpenPeople(12));
  ShowReport();
  for (WORD row : {WORD{1}, WORD{2}}) Click(RowPixel(1, row, 3 * kInch, 200), MK_SHIFT);
  SetCurrentView(child_);
  const std::vector<BYTE> fifth = RowRecord(2, 1);
  ASSERT_EQ(AddRecordToSelection(fifth.data(), FALSE, View()->mainLayout), 1);
  ASSERT_EQ(CountSelectedRecords(), 3);
  ShowMessageAnswer(kAnswerYes);
  Command(IDM_DELETE_RECORD);
  EXPECT_EQ(DeletedOnFile(), "1 2 3 5");
  EXPECT_EQ(State()->recordSelection, nullptr);
}

TEST_F(Selecting, TheSortedIndexAnswersAsTheEntriesDoThroughGrowthAndRemovals) {
  ASSERT_TRUE(OpenPeople(400));
  ShowReport();
  SetCurrentView(child_);
  std::vector<std::vector<BYTE>> records;
  for (WORD page = 2; page <= 134; ++page)
    for (WORD row = 0; row < 3; ++row) {
      std::vector<BYTE> r(GetCompositeRecordSize(0));
      if (GetPageRowRecord(page, row, r.data())) records.push_back(r);
    }
  ASSERT_GT(records.size(), 390u);
  std::mt19937 random(7);
  std::shuffle(records.begin(), records.end(), random);
  std::set<DWORD> expected;
  for (size_t i = 0; i < records.size(); ++i) {
    SetCurrentView(child_);
    ASSERT_EQ(AddRecordToSelection(records[i].data(), FALSE, View()->mainLayout), 1);
    expected.insert(IdOf(records[i].data()));
    // Every third one taken out again.
    if (i % 3 == 2) {
      ASSERT_EQ(AddRecordToSelection(records[i - 1].data(), FALSE, View()->mainLayout), 1);
      expected.erase(IdOf(records[i - 1].data()));
    }
  }
  SetCurrentView(child_);
  EXPECT_EQ(CountSelectedRecords(), static_cast<LONG>(expected.size()));
  for (std::vector<BYTE>& r : records)
    EXPECT_EQ(IsRecordSelected(nullptr, r.data()) != 0, expected.count(IdOf(r.data())) == 1);
  // The entries keep the order they were added in.
  std::vector<BYTE> record(GetCompositeRecordSize(0));
  std::vector<DWORD> walked;
  for (DWORD at = NextSelectedRecord(record.data(), 0); at; at = NextSelectedRecord(record.data(), at))
    walked.push_back(IdOf(record.data()));
  std::vector<DWORD> added;
  for (size_t i = 0; i < records.size(); ++i)
    if (expected.count(IdOf(records[i].data()))) added.push_back(IdOf(records[i].data()));
  EXPECT_EQ(walked, added);
}

}  // namespace
