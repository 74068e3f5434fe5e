// The view services for grids on a grid without a window: a style change on selected lines, on the
// cells of a grid without a selection (no relayout), refused for a grid lacking a part; the owner told
// of a style change and of a selection; the style painter capturing a selection's look and giving it
// to another header line (its heading alone with Ctrl), then let go.
#include <string>
#include <vector>

#include "datamgr/records/viewstate.h"
#include "winmgr/views/fastformat.h"
#include "winmgr/views/gridviewservices.h"
#include "winmgr/views/tests/gridselection_testing.h"

namespace {

using gridtest::GridSelection;

std::vector<WORD> g_told;
void Owner(void* owner, WORD code, Grid*) {
  EXPECT_EQ(owner, &g_told);
  g_told.push_back(code);
}

class LayoutCounter : public gridtest::ContextHost {
 public:
  void LayoutGrid(Grid*) override { ++layouts; }
  int layouts = 0;
};

class GridServices : public GridSelection {
 protected:
  void SetUp() override {
    GridSelection::SetUp();
    SetGridHost(&counter_);
    SetGridOwner(grid_, Owner, &g_told);
    g_told.clear();
    state_.modeWord = kViewModeBrowse | kViewModeGrid;
    previousState_ = SetCurrentViewState(&state_);
  }
  void TearDown() override {
    EndFastFormat(&state_);
    SetCurrentViewState(previousState_);
    GridSelection::TearDown();
  }
  ValueItem* Column(int index) const {
    return grid_->axisParts[0]->ItemAt(PartPosition(*grid_->axisParts[0]->SeekIndex(index)));
  }
  // The colour a column's heading (styles[1]) or cells (styles[0]) draw in; 0 while it has none.
  DWORD TextOf(int column, int which) const {
    const RTextStyle* style = Column(column)->styles[which];
    return style != nullptr ? style->attributes.textColour : 0;
  }
  LayoutCounter counter_;
  ViewState state_{};
  ViewState* previousState_ = nullptr;
};

constexpr DWORD kRed = 0x000000FF;
constexpr DWORD kBlue = 0x00FF0000;

TEST_F(GridServices, AStyleChangeGoesToTheSelectedLinesOrToTheCellsOfAGridWithoutOne) {
  const GridStyleColours red{kRed, 0x00FFFFFF, 0, 0};
  DrawAttributes blueLook = grid_->cellStyle.attributes;
  blueLook.textColour = kBlue;
  blueLook.font.size = 240;
  const DWORD format = 5;
  const struct {
    const char* what;
    int column;  // the column selected, -1 none
    const GridStyleColours* colours;
    const DrawAttributes* style;
    WORD flags;
    WORD flagBits;
    const DWORD* value;
    WORD kind;
    int layouts;
  } cases[] = {
      {"colours without a selection go to the cells", -1, &red, nullptr, 0, 0, nullptr,
       kGridChangeColours | kGridChangeCells, 0},
      {"a style on the second column", 1, nullptr, &blueLook, kStyleFlagSize | kStyleFlagFace, 0, nullptr,
       kGridChangeLines | kGridChangeFace | kGridChangeSize, 1},
      {"flag bits and a value on the third", 2, nullptr, nullptr, 0, 0x0001, &format,
       kGridChangeLines | kGridChangeCells | kGridChangeFlagBits | kGridChangeValue, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    counter_.layouts = 0;
    g_told.clear();
    AssignItemRange(&grid_->dataPart->selection, nullptr, nullptr, nullptr, nullptr);
    if (c.column < 0) {
      SetAxisSelection(grid_->axisParts[0], nullptr, nullptr);
    } else {
      const PartPosition at = At(0, c.column);
      SetAxisSelection(grid_->axisParts[0], &at, &at);
    }
    EXPECT_EQ(ApplyStyleToGridSelection(c.colours, c.style, c.flags, c.flagBits, c.value, grid_), c.kind);
    EXPECT_EQ(counter_.layouts, c.layouts);
    EXPECT_EQ(g_told, (std::vector<WORD>{kGridOwnerStyleChanged}));
  }
  EXPECT_EQ(grid_->cellStyle.attributes.textColour, kRed) << "the cells took the colours";
  EXPECT_EQ(TextOf(1, 1), kBlue) << "the second heading took the style";
  EXPECT_EQ(Column(1)->styles[1]->attributes.font.size, 240U);
  EXPECT_EQ(TextOf(0, 1), 0U) << "the first heading did not";
  ASSERT_NE(Column(2)->styles[1], nullptr);
  EXPECT_EQ(Column(2)->styles[1]->last, format);
  EXPECT_NE(Column(2)->styles[1]->first & 0x0001, 0);
  // A grid lacking a part is left alone, its owner not told.
  g_told.clear();
  DocPartBase* rows = grid_->axisParts[1];
  grid_->axisParts[1] = nullptr;
  EXPECT_EQ(ApplyStyleToGridSelection(&red, nullptr, 0, 0, nullptr, grid_), 0);
  grid_->axisParts[1] = rows;
  EXPECT_TRUE(g_told.empty());
}

TEST_F(GridServices, TheStylePainterTakesTheSelectionsLookToAnotherHeaderLine) {
  // The first column red, its cells selected: the painter captures that.
  const GridStyleColours red{kRed, 0x00FFFFFF, 0, 0};
  const PartPosition first = At(0, 0);
  SetAxisSelection(grid_->axisParts[0], &first, &first);
  SelectBlock(0, 0, 0, 3);
  ApplyStyleToGridSelection(&red, nullptr, 0, 0, nullptr, grid_);
  EXPECT_EQ(TextOf(0, 0), kRed);
  EXPECT_EQ(StartGridStylePainter(grid_), 1);
  EXPECT_NE(state_.fastFormatStyle, 0U);
  EXPECT_EQ(StartGridStylePainter(grid_), 0) << "a style is held already";
  // The press on the third heading: its heading and its cells take the red; the selection is back.
  const PartPosition third = At(0, 2);
  delete columnHeader_->hitItem;
  columnHeader_->hitItem = third.ClonePosition();
  EXPECT_EQ(PaintStyleOnGridLine(TRUE, columnHeader_), 1);
  EXPECT_EQ(TextOf(2, 1), kRed);
  EXPECT_EQ(TextOf(2, 0), kRed);
  EXPECT_EQ(TextOf(1, 0), 0U) << "the second column is untouched";
  EXPECT_EQ(state_.fastFormatStyle, 0U) << "the painter is let go";
  EXPECT_EQ(Selection(), (std::vector<int>{0, 0, 0, 3}));
  EXPECT_EQ(PaintStyleOnGridLine(TRUE, columnHeader_), 0) << "no style held";
  // With Ctrl the heading alone.
  EXPECT_EQ(StartGridStylePainter(grid_), 1);
  const PartPosition second = At(0, 1);
  delete columnHeader_->hitItem;
  columnHeader_->hitItem = second.ClonePosition();
  EXPECT_EQ(PaintStyleOnGridLine(FALSE, columnHeader_), 1);
  EXPECT_EQ(TextOf(1, 1), kRed);
  EXPECT_EQ(TextOf(1, 0), 0U) << "its cells keep their look";
}

TEST_F(GridServices, TheOwnerHearsOfASelectionAndAGridWithoutOneIsNotTold) {
  NoticeGridSelection(grid_);
  EXPECT_EQ(g_told, (std::vector<WORD>{kGridOwnerSelectionChanged}));
  SetGridOwner(grid_, nullptr, &g_told);
  EXPECT_EQ(grid_->owner, nullptr);
  NotifyGridOwner(kGridOwnerStyleChanged, grid_);
  EXPECT_EQ(g_told.size(), 1U);
}

}  // namespace

namespace {

TEST_F(GridServices, ASizedGridLaysItsPanesOutUnlessItsFlagSaysNot) {
  const struct {
    const char* what;
    WORD flags;
    int layouts;
  } cases[] = {
      {"a plain grid", 0, 1},
      {"a grid that keeps its panes", kGridNoRelayoutOnSize, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    counter_.layouts = 0;
    grid_->flags = c.flags;
    WinMessage sized{MAKELPARAM(300, 200), SIZE_RESTORED, WM_SIZE, nullptr};
    grid_->WindowMessage(&sized);
    EXPECT_EQ(counter_.layouts, c.layouts);
  }
  grid_->flags = 0;
}

}  // namespace
