// Dragging header items: the drag's state and cursor, the column header's drop line drawn at the
// edge nearest the mouse and taken off when the drag leaves (pixels read back from the window), the
// carried sheet outside every target and the closed hand back over one, a cancelled drag, a drag
// from outside the grid, and the columns a drop inserts.
#include <string>
#include <vector>

#include "testing/picturecompare.h"
#include "user/testing.h"
#include "winmgr/grids/windowobjects.h"
#include "winmgr/views/griddrags.h"
#include "winmgr/views/gridheaders_ids.h"
#include "winmgr/views/tests/viewwindow_testing.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 120;
constexpr int kHeader = 22;

LRESULT CALLBACK DragsProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class GridDrags : public viewtest::SampleWindow {
 protected:
  void SetUp() override {
    SampleWindow::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = DragsProc;
    wc.lpszClassName = "GridDragsTest";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClass(&wc);
    window_ = CreateWindow("GridDragsTest", "drags", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                           nullptr, nullptr, nullptr);
    auto* columns = new RTablePart;
    for (const char* title : {"Name", "City", "Phone"})
      columns->AddTail(new TableColumn(kNoFieldId, title, static_cast<WORD>(100 * GetTwipsPerPixel())));
    auto* rows = new RTablePart;
    rows->AddTail(new TableColumn(kNoFieldId, "", static_cast<WORD>(20 * GetTwipsPerPixel())));
    GridSpec spec(columns, rows, new GridDataPart, true);
    grid_ = ConstructGrid(window_, &spec, false);
    ASSERT_NE(grid_, nullptr);
    header_ = new ColumnHeaderPane(grid_, RECT{0, 0, kWidth, kHeader});
    header_->axis = grid_->axisParts[0];
    header_->firstVisible = new PartPosition(*header_->axis->WalkFromFirst());
    grid_->columnHeaders[0] = header_;
    HDC dc = GetDC(window_);
    const RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window_, dc);
  }
  void TearDown() override {
    ReleaseMouseCapture();
    delete grid_;
    DestroyWindow(window_);
    SampleWindow::TearDown();
  }
  // The window's pixel in the header's middle row.
  COLORREF HeaderPixel(int x) {
    // One file a test: ctest runs this program's tests side by side.
    const auto png = picturetest::PictureOutputDir("velq-griddrags") /
                     (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
    EXPECT_TRUE(UserSaveWindowPNG(window_, png.c_str()));
    const picturetest::Picture picture(png);
    EXPECT_TRUE(picture.Ok());
    return picture.Ok() ? picture.At(x, kHeader / 2) : CLR_INVALID;
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    const auto* part = static_cast<const RTablePart*>(header_->axis);
    for (POSITION at = part->items.GetHeadPosition(); at != nullptr;)
      titles.emplace_back(static_cast<const TableColumn*>(part->items.GetNext(at))->title);
    return titles;
  }
  HWND window_ = nullptr;
  Grid* grid_ = nullptr;
  ColumnHeaderPane* header_ = nullptr;
};

TEST_F(GridDrags, TheDropLineFollowsTheMouseAndTheCursorTellsWhetherADropWouldLand) {
  const PartPosition city(*header_->axis->SeekIndex(1));
  EXPECT_EQ(HeaderPixel(200), RGB(255, 255, 255));
  BeginItemDrag(nullptr, &city, header_, POINT{190, 10}, FALSE, grid_);
  EXPECT_EQ(grid_->dropState, kGridDragItem);
  EXPECT_EQ(grid_->dragCursor, IDCUR_GRID_DRAGGING);
  EXPECT_EQ(GetMouseCaptureObject(), grid_);
  EXPECT_EQ(header_->dropLine, 200) << "the edge nearest the mouse";
  for (int x = 199; x <= 201; ++x) EXPECT_EQ(HeaderPixel(x), RGB(0, 0, 0)) << x;
  EXPECT_EQ(HeaderPixel(202), RGB(255, 255, 255));

  // Out of every target: the line goes and the sheet is carried.
  EXPECT_EQ(GridItemDragMove(POINT{150, 80}, grid_), 1);
  EXPECT_EQ(grid_->dropTarget, nullptr);
  EXPECT_EQ(grid_->dragCursor, IDCUR_GRID_NO_TARGET);
  EXPECT_EQ(HeaderPixel(200), RGB(255, 255, 255));
  // Back over the header (within its margin above counts too): the hand, a line at the new edge.
  EXPECT_EQ(GridItemDragMove(POINT{95, 2}, grid_), 1);
  EXPECT_EQ(grid_->dropTarget, header_);
  EXPECT_EQ(grid_->dragCursor, IDCUR_GRID_DRAGGING);
  EXPECT_EQ(HeaderPixel(100), RGB(0, 0, 0));
  EXPECT_EQ(HeaderPixel(200), RGB(255, 255, 255));

  // A cancelled drag only takes the feedback off.
  grid_->dropState |= kGridDragCancelled;
  EXPECT_EQ(GridItemDragMove(POINT{95, 5}, grid_), 1);
  EXPECT_EQ(grid_->dropTarget, nullptr);
  EXPECT_EQ(HeaderPixel(100), RGB(255, 255, 255));
  grid_->dropState = 0;
  EXPECT_EQ(GridItemDragMove(POINT{95, 5}, grid_), 0) << "no drag under way";
}

TEST_F(GridDrags, ADragFromOutsideNeitherCapturesTheMouseNorChangesTheCursor) {
  ReleaseMouseCapture();
  BeginItemDrag(nullptr, nullptr, header_, POINT{40, 10}, TRUE, grid_);
  EXPECT_EQ(grid_->dropState, kGridDragItem | kGridDragOutside);
  EXPECT_EQ(grid_->dragSource, nullptr);
  EXPECT_EQ(grid_->dragCursor, 0);
  EXPECT_EQ(GetMouseCaptureObject(), nullptr);
  EXPECT_EQ(HeaderPixel(0), RGB(0, 0, 0)) << "the line at the first column's leading edge";
  GridItemDragMove(POINT{150, 80}, grid_);
  EXPECT_EQ(grid_->dragCursor, 0);
}

TEST_F(GridDrags, AMovesDropMarkFollowsTheScreenPointAndTheFinishDropsThere) {
  // City selected and being moved; the window stands at the screen's corner.
  const PartPosition city(*header_->axis->SeekIndex(1));
  SetAxisSelection(header_->axis, &city, &city);
  header_->currentItem = city.ClonePosition();
  header_->paneFlags = kPaneNoFeedbackYet;
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  const auto at = [&](int x) { return POINT{origin.x + x, origin.y + 10}; };
  EXPECT_EQ(MoveDropFeedback(at(190), nullptr, FALSE, TRUE, header_), 1);
  EXPECT_EQ(HeaderPixel(200), RGB(0, 0, 0));
  // Still nearest the same edge: the mark stays (drawing it again would take it off).
  MoveDropFeedback(at(205), nullptr, FALSE, TRUE, header_);
  EXPECT_EQ(HeaderPixel(200), RGB(0, 0, 0));
  MoveDropFeedback(at(5), nullptr, FALSE, TRUE, header_);
  EXPECT_EQ(HeaderPixel(200), RGB(255, 255, 255));
  EXPECT_EQ(HeaderPixel(0), RGB(0, 0, 0));
  // The finish drops City before Name and takes the mark off.
  MoveDropFeedback(at(5), nullptr, TRUE, FALSE, header_);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"City", "Name", "Phone"}));
  EXPECT_EQ(header_->dragState, kHeaderDragIdle);
  EXPECT_EQ(HeaderPixel(0), RGB(255, 255, 255));
  // A pane of a grid without a window has nothing to show.
  HWND kept = grid_->window;
  grid_->window = nullptr;
  EXPECT_EQ(MoveDropFeedback(at(5), nullptr, FALSE, TRUE, header_), 0);
  grid_->window = kept;
}

TEST_F(GridDrags, DroppedFieldsInsertTheirColumnsInOrder) {
  RTablePart dropped;
  dropped.AddTail(new TableColumn(kNoFieldId, "Zip", 1000));
  dropped.AddTail(new TableColumn(kNoFieldId, "Fax", 1000));
  header_->hitItem = new PartPosition(*header_->axis->SeekIndex(1));
  EXPECT_EQ(InsertColumns(&dropped, header_), 1);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Name", "Zip", "Fax", "City", "Phone"}));
  const ValueItem* selected = header_->axis->ItemAt(*GetAxisSelection(*header_->axis).first);
  EXPECT_STREQ(selected->Text(), "Fax") << "the selection moves onto the new column";
  delete header_->hitItem;
  header_->hitItem = nullptr;
  EXPECT_EQ(InsertColumns(&dropped, header_), 1);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Name", "Zip", "Fax", "Zip", "Fax", "City", "Phone"}))
      << "after the first visible column";
  EXPECT_EQ(InsertColumns(nullptr, header_), 1);
  EXPECT_EQ(Titles().front(), "") << "no part: a blank column";
  header_->axis->DeleteAllItems();
  delete header_->firstVisible;
  header_->firstVisible = nullptr;
  EXPECT_EQ(InsertColumns(&dropped, header_), 1);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Zip", "Fax"}));
  ASSERT_NE(header_->firstVisible, nullptr);
  EXPECT_EQ(header_->firstVisible->Index(), 0u) << "the pane starts at the first column";
}

}  // namespace
