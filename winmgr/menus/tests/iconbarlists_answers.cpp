// The icon bar's drop-down lists over a real form of MEMBERS (python3-dbf) in its window: the size list
// following the selected text's size, the zoom list only where zooming applies, the view list counting
// a hidden view in design only, and a list the set-up did not name answering nothing.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/viewrecord.h"
#include "platform/components/iconbar/orxicn05.h"
#include "resource/framework/modalrunners.h"
#include "winmgr/menus/iconbarlists.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/views/tests/proppanel_testing.h"
#include "winmgr/views/viewrecords.h"

namespace {

using formtest::kInch;

// The words the tests name each list by: 100 plus the kind, and 7.
constexpr WORD kSecondWord = 7;
// The two words must match a pair registered in SetUp, so kind 3 is asked for as 103 and 7.
WORD Ask(WORD kind, WORD* current) {
  return AnswerIconBarList(static_cast<WORD>(100 + kind), kSecondWord, current, 0, 0);
}

class IconBarLists : public proppaneltest::FormInDesign {
 protected:
  void SetUp() override {
    FormInDesign::SetUp();
    for (WORD kind = 1; kind <= kIconListPairs; ++kind)
      SetIconBarListPair(kind, static_cast<WORD>(100 + kind), kSecondWord);
  }
  void TearDown() override {
    // The pairs are set through a free function and do not go with the fixture, so each is
    // overwritten with zeros for the next test.
    for (WORD kind = 1; kind <= kIconListPairs; ++kind) SetIconBarListPair(kind, 0, 0);
    FormInDesign::TearDown();
  }
  // A text of the size in points, selected alone as the panel follows it.
  void SelectTextOfPoints(WORD points) {
    // The creation data lives on this stack frame and goes to Make by address, so it has to last
    // until that call returns.
    const TextObjectCreation creation{LongRect{kInch, kInch, 4 * kInch, kInch + kInch / 3}, "Members"};
    const WORD text = Make(kObjectKindText, kTextCreateWithText, reinterpret_cast<LPARAM>(&creation));
    ASSERT_NE(text, 0);
    // The font size is held in twentieths of a point: 10 points are stored as 200, 13 as 260.
    Object(text)->attributes.font.size = static_cast<DWORD>(points) * 20;
    proppaneltest::SelectOnly(child_, {text});
    proppaneltest::OpenPanel(child_);
  }
};

TEST_F(IconBarLists, ATenPointTextIsSizeFourAndThirteenPointsNoneOfTheNineteen) {
  SelectTextOfPoints(10);
  // 99 lies outside the 19 positions, so finding it unchanged later shows that no position was
  // written.
  WORD current = 99;
  EXPECT_EQ(Ask(kIconListSizes, &current), 19);
  // Positions count from zero, so 4 is the fifth size; the next check reads the table back at that
  // position.
  EXPECT_EQ(current, 4);
  EXPECT_EQ(kIconListSizePoints[current], 10);
  SelectTextOfPoints(13);
  // The first question left 4 here; without the reset an untouched value could not be told from an
  // old answer.
  current = 99;
  EXPECT_EQ(Ask(kIconListSizes, &current), 19);
  EXPECT_EQ(current, 99) << "no size of the list is 13 points";
}

TEST_F(IconBarLists, ZoomAnswersInDesignAndNothingInABrowsedForm) {
  WORD current = 99;
  State()->scaleWord = kViewScaleFull;
  EXPECT_EQ(Ask(kIconListZoom, &current), 5);
  EXPECT_EQ(current, 1) << "100 % is the second step";
  State()->scaleWord = 21;
  EXPECT_EQ(Ask(kIconListZoom, &current), 5);
  EXPECT_EQ(current, 2);
  ASSERT_EQ(SetViewMode(kViewModeBrowse, FALSE), 1);
  // Zoom has just written 2, so the marker goes back in before the browsed form is asked.
  current = 99;
  EXPECT_EQ(Ask(kIconListZoom, &current), 0);
  EXPECT_EQ(current, 99);
}

TEST_F(IconBarLists, AHiddenViewCountsInDesignAndNotInBrowse) {
  SetCurrentView(child_);
  HANDLE hidden = CreateViewRecord(Document(), kViewForm, nullptr);
  ASSERT_NE(hidden, nullptr);
  // The flag is added with OR so that the form kind in the same word survives.
  LockViewRecord(hidden)->kindFlags |= kViewHidden;
  UnlockViewRecord(hidden);
  WORD current = 99;
  const WORD inDesign = Ask(kIconListViews, &current);
  // At least the fixture's own form and the hidden one are counted.
  EXPECT_GE(inDesign, 2);
  EXPECT_LT(current, inDesign);
  ASSERT_EQ(SetViewMode(kViewModeBrowse, FALSE), 1);
  SetCurrentView(child_);
  // Only the hidden view drops out: a count of 2 in design becomes 1 here.
  EXPECT_EQ(Ask(kIconListViews, &current), inDesign - 1);
}

TEST_F(IconBarLists, AListNotNamedByTheSetUpAndTheStatusTextWithoutAGridAnswerNothing) {
  WORD current = 5;
  EXPECT_EQ(AnswerIconBarList(400, 1, &current, 0, 0), 0);
  EXPECT_EQ(Ask(kIconListStatusText, &current), 0);
  EXPECT_EQ(Ask(kIconListFourEntries, &current), 4);
  // The value started at 5, so 0 shows that the four-entry list wrote its position.
  EXPECT_EQ(current, 0);
}

TEST_F(IconBarLists, TheBarSetsListTheShownCurrentSet) {
  HWND manager = nullptr;
  WPARAM bar = 0;
  ASSERT_TRUE(GetIconBarId(kMainIconBar, &manager, &bar)) << "the frame shows its main icon bar";
  char name[kIconBarSetNameRoom] = "";
  SendMessage(manager, kIcnSetName, sizeof name, reinterpret_cast<LPARAM>(name));
  HGLOBAL block = ListIconBarSets();
  ASSERT_NE(block, nullptr);
  auto* sets = static_cast<IconBarSetList*>(GlobalLock(block));
  ASSERT_GE(sets->count, 1);
  EXPECT_STREQ(IconBarSetName(sets, 0), name);
  const bool shown = (SendMessage(manager, kIcnBarState, bar, 0) & kIcnStateShown) != 0;
  // The current set is the first entry while the bar is shown, and -1 while it is hidden.
  EXPECT_EQ(sets->current, shown ? 0 : -1);
  // The count is copied out because the pointer into the block is not valid once the block is
  // unlocked and freed.
  const WORD count = sets->count;
  GlobalUnlock(block);
  GlobalFree(block);
  WORD current = 99;
  // The list answers one entry more than there are sets: 3 sets give 4.
  EXPECT_EQ(Ask(kIconListBarSets, &current), count + 1);
}

}  // namespace
