// Scrolling a grid pane by its items: rows of no height passed over, a page that keeps a partly
// visible row in sight, the last page, the thumb with live tracking on and off, the codes that do
// nothing, and the header panes moved by the pane's own offset.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "winmgr/grids/grid.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/grids/windowobjects.h"

namespace {

// A grid with one vertical (or horizontal) pane 101 pixels long over rows of the heights given.
class PaneScrolling : public ::testing::Test {
 protected:
  void SetUp() override {
    GridSpec spec(new RTablePart, new RTablePart, new GridDataPart, true);
    grid_ = ConstructGrid(nullptr, &spec, false);
    ASSERT_NE(grid_, nullptr);
  }
  // gtest destroys the fixture after TearDown, so rows_, a plain member, outlives the grid.
  void TearDown() override { delete grid_; }
  // Adds to whatever rows_ already holds, so a caller that wants a fresh axis empties it first.
  // The first position is read through WalkFromFirst, so at least one extent is needed. A row's
  // value is the item count before it is added, which makes it equal to its index when rows_
  // starts empty.
  GridPane* PaneOver(const std::vector<int>& pixels, BOOL across = FALSE) {
    for (int extent : pixels) {
      auto* item = new ValueItem(static_cast<DWORD>(rows_.ItemCount()));
      // Sizes are kept in twips in a WORD. At 15 twips to the pixel a row of 150 pixels becomes
      // 2250.
      item->size = static_cast<WORD>(extent * GetTwipsPerPixel());
      rows_.AddTail(item);
    }
    auto* pane = new GridPane(grid_, across ? RECT{0, 0, 101, 50} : RECT{0, 0, 50, 101});
    // The pane runs over the fixture's own rows, not over the empty axis parts the grid was made
    // with.
    pane->axis = &rows_;
    pane->across = across;
    pane->firstVisible = new PartPosition(*rows_.WalkFromFirst());
    return pane;
  }
  // Moves the pane's existing position object instead of replacing it. The index must be one the
  // axis has, since the result of SeekIndex is dereferenced.
  static void Seek(GridPane* pane, DWORD index) { pane->firstVisible->Assign(*pane->axis->SeekIndex(index)); }
  RTablePart rows_;
  Grid* grid_ = nullptr;
};

TEST_F(PaneScrolling, EachCodeMovesTheFirstVisibleRowByWholeRows) {
  // Rows 1 and 2 have no height. With row 1 first, the row seen at the top is row 3, so one row on
  // is row 4; from row 3 one row back passes 2 and 1 and lands on row 0.
  const std::vector<int> zeros = {20, 0, 0, 20, 20, 20, 20, 20, 20, 20};
  // Three rows of 30 fill 90 of the 101 pixels and the fourth shows 11, so a page from row 0 makes
  // row 3 the first. The last page is rows 7 to 9, as a fourth row would need 120 pixels.
  const std::vector<int> thirty(10, 30);
  const std::vector<int> tall(4, 150);
  // Five rows take 100 of the 101 pixels, which makes row 5 the start of the last page. A page
  // from row 3 would reach row 8 and leave most of the pane empty.
  const std::vector<int> twenty(10, 20);
  const struct {
    const char* name;
    const std::vector<int>& rows;
    DWORD from;
    WORD code;
    WORD thumb;
    BOOL tracks;
    DWORD to;
    int moved;  // 1 when the pane moved
  } cases[] = {
      {"one row on passes rows of no height", zeros, 1, SB_LINEDOWN, 0, FALSE, 4, 1},
      {"one row back passes them too", zeros, 3, SB_LINEUP, 0, FALSE, 0, 1},
      {"a page keeps the partly visible row in sight", thirty, 0, SB_PAGEDOWN, 0, FALSE, 3, 1},
      {"a page of rows taller than the pane moves one", tall, 0, SB_PAGEDOWN, 0, FALSE, 1, 1},
      {"a page near the end stops at the last page", thirty, 6, SB_PAGEDOWN, 0, FALSE, 7, 1},
      {"a page that would leave the foot bare stops at the last page", twenty, 3, SB_PAGEDOWN, 0, FALSE, 5,
       1},
      {"a row on from the last page's first row", thirty, 7, SB_LINEDOWN, 0, FALSE, 8, 1},
      {"a row on onto the last row shows the last page", thirty, 8, SB_LINEDOWN, 0, FALSE, 7, 1},
      {"a row on at the last row", thirty, 9, SB_LINEDOWN, 0, FALSE, 9, 0},
      {"a page back", thirty, 7, SB_PAGEUP, 0, FALSE, 4, 1},
      {"a row back at the first row", thirty, 0, SB_LINEUP, 0, FALSE, 0, 0},
      {"a page back at the first row", thirty, 0, SB_PAGEUP, 0, FALSE, 0, 0},
      {"the thumb released at its middle", thirty, 0, SB_THUMBPOSITION, 50, FALSE, 5, 1},
      {"the thumb released at its end: the last page", thirty, 0, SB_THUMBPOSITION, 100, FALSE, 7, 1},
      {"the thumb released at the top", thirty, 6, SB_THUMBPOSITION, 0, FALSE, 0, 1},
      {"the thumb dragged without live tracking", thirty, 0, SB_THUMBTRACK, 50, FALSE, 0, 0},
      {"the thumb dragged with live tracking", thirty, 0, SB_THUMBTRACK, 50, TRUE, 5, 1},
      {"top does not scroll", thirty, 5, SB_TOP, 0, FALSE, 5, 0},
      {"bottom does not scroll", thirty, 5, SB_BOTTOM, 0, FALSE, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // PaneOver only appends, so without this the rows of the case before would stay in front and
    // every index would be off.
    rows_.DeleteAllItems();
    GridPane* pane = PaneOver(c.rows);
    // The setting belongs to the grid, which all cases share, so each case sets it anew.
    grid_->tracksThumb = c.tracks;
    Seek(pane, c.from);
    EXPECT_EQ(ScrollGridPane(c.code, c.thumb, pane), c.moved);
    EXPECT_EQ(pane->firstVisible->Index(), c.to);
    // The pane goes before the next round empties rows_, because its axis and its first position
    // refer to those rows.
    DeleteChildObject(pane, grid_);
  }
}

TEST_F(PaneScrolling, BothHeaderPanesMoveByThePanesOwnOffset) {
  for (BOOL across : {FALSE, TRUE}) {
    SCOPED_TRACE(across);
    rows_.DeleteAllItems();
    GridPane* pane = PaneOver(std::vector<int>(10, 30), across);
    auto* first = new GridPane(grid_, RECT{0, 0, 20, 20});
    auto* second = new GridPane(grid_, RECT{0, 0, 20, 20});
    auto* flat = new GridPane(grid_, RECT{0, 0, 0, 20});
    pane->headers[0] = first;
    pane->headers[1] = second;
    ASSERT_EQ(ScrollGridPane(SB_LINEDOWN, 0, pane), 1);
    ASSERT_EQ(ScrollGridPane(SB_PAGEDOWN, 0, pane), 1);
    // One row on is 30 pixels and the page from row 1 to row 4 is 90 more. The sum is negative, as
    // the items move towards the start, and lies on x for a horizontal pane and on y for a
    // vertical one.
    const POINT expected = across ? POINT{-120, 0} : POINT{0, -120};
    for (const GridPane* header : {first, second}) {
      EXPECT_EQ(header->itemsMoved.x, expected.x);
      EXPECT_EQ(header->itemsMoved.y, expected.y);
    }
    ScrollHeaderPane(0, -30, FALSE, flat);
    EXPECT_EQ(flat->itemsMoved.y, 0) << "a header pane without a width stays";
    // Row 4 of ten rows stands at 40 on the thumb's scale, which ends at 100.
    EXPECT_EQ(PaneScrollPosition(*pane), 40);
    for (GridPane* each : {pane, first, second, flat}) DeleteChildObject(each, grid_);
  }
}

}  // namespace
