// One page of a grid's columns: 30 columns of 100 pixels in a pane that holds 12 end the page after
// the twelfth, the next page starting at the thirteenth and the room past the last whole column
// left over; pages follow one another to the end; a column wider than the page does not start
// every page; an empty area; a group of a nested axis cut by the page's edge.
#include <gtest/gtest.h>

#include <memory>

#include "winmgr/grids/pagelayout.h"

namespace {

constexpr int kTwips = 15;
constexpr WORD kColumnTwips = 100 * kTwips;

class PageLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 30; ++i) {
      auto* column = new ValueItem(static_cast<DWORD>(i));
      column->size = kColumnTwips;
      columns_.AddTail(column);
    }
    pane_ = std::make_unique<GridPane>(nullptr, RECT{0, 0, 1250, 400});
    pane_->axis = &columns_;
    pane_->across = TRUE;
    pane_->firstVisible = columns_.WalkFromFirst()->ClonePosition();
  }
  void TearDown() override {
    delete pane_->firstVisible;
    pane_->firstVisible = nullptr;
  }
  DWORD ValueAt(const VPos* at) const { return columns_.ItemAt(*at)->value; }
  RTablePart columns_;
  std::unique_ptr<GridPane> pane_;
};

TEST_F(PageLayout, ThirtyColumnsInAPaneOfTwelveEndThePageAfterTheTwelfth) {
  // 1250 pixels less a 40-pixel header and a pixel: twelve columns of 100 whole.
  const RECT area{0, 0, 1250 * kTwips, 400 * kTwips};
  PageLayoutState page;
  EXPECT_EQ(LayoutItemsInRect(*pane_, area, 40 * kTwips, kTwips, FALSE, &page), nullptr);
  ASSERT_NE(page.nextPage, nullptr);
  EXPECT_EQ(ValueAt(page.nextPage), 12u) << "the next page starts at the first column not whole";
  EXPECT_EQ(page.lastEnd, (40 + 1 + 1200) * kTwips);
  EXPECT_EQ(page.unused, area.right - page.lastEnd);

  // Page after page to the end: 12, 12 and the last 6.
  int pages = 1;
  int columns = 12;
  while (page.nextPage != nullptr) {
    delete pane_->firstVisible;
    pane_->firstVisible = page.nextPage->ClonePosition();
    const DWORD first = ValueAt(page.nextPage);
    LayoutItemsInRect(*pane_, area, 40 * kTwips, kTwips, FALSE, &page);
    const DWORD next = page.nextPage != nullptr ? ValueAt(page.nextPage) : 30u;
    columns += static_cast<int>(next - first);
    ++pages;
  }
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(columns, 30) << "no column is lost between pages";
  EXPECT_EQ(page.unused, area.right - (41 + 600) * kTwips);
}

TEST_F(PageLayout, AColumnWiderThanThePageLeavesNothingWhole) {
  static_cast<ValueItem*>(columns_.items.GetHead())->size = 3000 * kTwips / 2;
  const RECT area{0, 0, 1000 * kTwips, 400 * kTwips};
  PageLayoutState page;
  LayoutItemsInRect(*pane_, area, 0, kTwips, FALSE, &page);
  EXPECT_EQ(page.unused, -1);
  ASSERT_NE(page.nextPage, nullptr);
  EXPECT_EQ(ValueAt(page.nextPage), 1u) << "the next page starts after it, not with it again";
}

// A place on a nested axis standing on a level (the levels above the first hold the groups).
class LevelPosition : public PartPosition {
 public:
  LevelPosition(const PartPosition& at, WORD level) : PartPosition(at), level_(level) {}
  VPos* ClonePosition() const override { return new LevelPosition(*this); }
  WORD GetPositionLevel() const override { return level_; }

 private:
  WORD level_;
};

TEST_F(PageLayout, AGroupThePageCutsIsMarkedAndKept) {
  struct Case {
    WORD level;
    BOOL showsTotals;
    bool cut;
  };
  const Case cases[] = {{2, FALSE, true}, {1, FALSE, false}, {2, TRUE, false}, {3, TRUE, true}};
  const RECT area{0, 0, 1250 * kTwips, 400 * kTwips};
  for (const Case& c : cases) {
    auto* first = dynamic_cast<PartPosition*>(pane_->firstVisible);
    ASSERT_NE(first, nullptr);
    const LevelPosition start(*first, c.level);
    delete pane_->firstVisible;
    pane_->firstVisible = start.ClonePosition();
    PageLayoutState page;
    const VPos* cut = LayoutItemsInRect(*pane_, area, 40 * kTwips, kTwips, c.showsTotals, &page);
    EXPECT_EQ(cut != nullptr, c.cut) << c.level << " " << c.showsTotals;
    EXPECT_EQ(page.cutItem, cut);
    if (cut != nullptr) {
      EXPECT_EQ(cut->flags & kPositionCutByPage, kPositionCutByPage);
      EXPECT_EQ(ValueAt(cut), 12u) << "the group's item the edge cut";
    }
    ASSERT_NE(page.nextPage, nullptr);
    EXPECT_EQ(ValueAt(page.nextPage), 12u) << "the next page starts there all the same";
    EXPECT_EQ(page.nextPage->flags & kPositionCutByPage, 0) << "the next page's start is not marked";
  }
}

TEST_F(PageLayout, AnEmptyAreaLaysOutNothing) {
  PageLayoutState page;
  page.unused = 77;
  EXPECT_EQ(LayoutItemsInRect(*pane_, RECT{0, 0, 0, 0}, 0, kTwips, FALSE, &page), nullptr);
  EXPECT_EQ(page.unused, 77);
  EXPECT_EQ(page.nextPage, nullptr);
}

}  // namespace
