// Painting grid panes into a window read back from its PNG: a hidden column's one-pixel line in the
// column header, a record axis's blank row header, the corner box, the current cell's outline and an
// inverted block with the current cell's inset put back, the selected rows' band changed by its
// difference only (the same rows again change no pixel), the cell edit frame, a column header
// written as text, and a crosstab's summary heading over the places it heads.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/picturecompare.h"
#include "user/testing.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/grids/windowobjects.h"
#include "winmgr/views/gridpanepaint.h"
#include "winmgr/views/tests/viewwindow_testing.h"

namespace {

// All sizes are pixels. The data pane starts at (40, 22); its columns take 100 + 0 + 80 + 90 = 270
// of its 280 pixels and its five rows 100 of its 118, so a blank strip remains to the right and
// below.
constexpr int kWidth = 320;
constexpr int kHeight = 140;
constexpr int kHeader = 22;
constexpr int kRowHeader = 40;
constexpr int kRow = 20;

LRESULT CALLBACK PanesProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Item sizes are kept in twips while the tests reason in pixels. At 15 twips a pixel, 100 pixels
// become 1500. The result must fit a WORD.
WORD Twips(int pixels) {
  return static_cast<WORD>(pixels * GetTwipsPerPixel());
}

// The text the grid writes.
class TextHost : public GridHost {
 public:
  // Appends, so the pieces of a line written one call at a time can be compared as one string.
  void WriteCellText(LPCSTR text) override { written += text; }
  std::string written;
};

class GridPanePictures : public viewtest::SampleWindow {
 protected:
  void SetUp() override {
    SampleWindow::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = PanesProc;
    wc.lpszClassName = "GridPanesTest";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    // SetUp runs for every test. From the second on the class is already registered and this call
    // changes nothing; the window is created from the existing class.
    RegisterClass(&wc);
    window_ = CreateWindow("GridPanesTest", "panes", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                           nullptr, nullptr, nullptr);
    auto* columns = new RTablePart;
    const char* titles[] = {"Name", "Hidden", "City", "Phone"};
    // The second width is zero, which is what makes that column hidden. It still counts as an
    // item, so City has index 2 and Phone index 3.
    const int widths[] = {100, 0, 80, 90};
    for (int i = 0; i < 4; ++i) columns->AddTail(new TableColumn(kNoFieldId, titles[i], Twips(widths[i])));
    auto* rows = new RTablePart;
    for (int i = 0; i < 5; ++i) {
      rows->AddTail(new TableColumn(kNoFieldId, "", Twips(kRow)));
    }
    GridSpec spec(columns, rows, new GridDataPart, true);
    grid_ = ConstructGrid(window_, &spec, false);
    ASSERT_NE(grid_, nullptr);
    corner_ = Pane(RECT{0, 0, kRowHeader, kHeader}, nullptr, FALSE);
    columnHeader_ = Pane(RECT{kRowHeader, 0, kWidth, kHeader}, grid_->axisParts[0], TRUE);
    rowHeader_ = Pane(RECT{0, kHeader, kRowHeader, kHeight}, grid_->axisParts[1], FALSE);
    data_ = Pane(RECT{kRowHeader, kHeader, kWidth, kHeight}, nullptr, FALSE);
    // Pane() marks each pane as a header, so the data pane is set back here. It has no axis or
    // first position of its own, only its two headers, in the same order as axisParts: columns at
    // 0, rows at 1.
    data_->isHeader = FALSE;
    data_->headers[0] = columnHeader_;
    data_->headers[1] = rowHeader_;
  }
  void TearDown() override {
    delete grid_;
    DestroyWindow(window_);
    SampleWindow::TearDown();
  }
  // Builds a pane over an area of the window and starts it at the axis's first item. The position
  // is a heap copy belonging to the pane, so scrolling it does not move the axis's own. Without an
  // axis, or with an empty one, firstVisible is left as the pane was constructed.
  GridPane* Pane(const RECT& area, DocPartBase* axis, BOOL across) {
    auto* pane = new GridPane(grid_, area);
    pane->axis = axis;
    pane->across = across;
    pane->isHeader = TRUE;
    if (axis != nullptr && axis->WalkFromFirst() != nullptr)
      pane->firstVisible = new PartPosition(*axis->WalkFromFirst());
    return pane;
  }
  // The axis's n-th item's own position.
  static PartPosition At(DocPartBase* axis, int n) {
    // Copied by value, so a test can hold several positions on one axis at once, whatever a later
    // SeekIndex does with the object it returned.
    PartPosition at(*axis->SeekIndex(static_cast<DWORD>(n)));
    return at;
  }
  // Selection marks are drawn by inverting, so their colours mean something only over a known
  // ground. White everywhere makes a marked pixel black, and one marked twice white again.
  void Clear() {
    HDC dc = GetDC(window_);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window_, dc);
  }
  // Draws with the pane's own device context, whose origin is the pane's corner. Pictures are read
  // in window coordinates, so a point at (10, 10) in the data pane is found at (50, 32) in the
  // PNG.
  template <class Draw>
  void On(GridPane* pane, Draw draw) {
    HDC dc = GetWinObjectDC(pane);
    ASSERT_NE(dc, nullptr);
    draw(dc);
    ReleaseWinObjectDC(pane, dc);
  }
  // Returns the path even when saving fails, which is recorded as a failure without ending the
  // test. A name used twice overwrites the earlier picture, so pictures compared with each other
  // need different names.
  std::filesystem::path Save(const char* name) {
    auto png = picturetest::PictureOutputDir("velq-gridpanes") / name;
    EXPECT_TRUE(UserSaveWindowPNG(window_, png.c_str()));
    return png;
  }
  static std::filesystem::path References() {
    return picturetest::ReferenceDir(VELQ_GRIDPANES_TEST_DATA, "gridpanes");
  }
  HWND window_ = nullptr;
  Grid* grid_ = nullptr;
  GridPane* corner_ = nullptr;
  GridPane* columnHeader_ = nullptr;
  GridPane* rowHeader_ = nullptr;
  GridPane* data_ = nullptr;
};

TEST_F(GridPanePictures, AHiddenColumnIsAOnePixelLineAndARecordAxisHeaderStaysBlank) {
  Clear();
  On(columnHeader_, [&](HDC dc) { PaintHeaderPane(dc, columnHeader_); });
  On(corner_, [&](HDC dc) { PaintCornerBox(dc, corner_); });
  // A record axis has a row height but no heading items, which is why nothing may be drawn in the
  // row header.
  RowPart records(Twips(kRow));
  rowHeader_->axis = &records;
  On(rowHeader_, [&](HDC dc) { PaintHeaderPane(dc, rowHeader_); });
  const auto png = Save("headers.png");
  const picturetest::Picture picture(png);
  ASSERT_TRUE(picture.Ok());
  // The hidden column stands between the first column (100 pixels) and the third.
  const int line = kRowHeader + 100;
  // The header's top and bottom pixel rows are left out, so only the inside of the line at x = 140
  // is tested.
  for (int y = 1; y < kHeader - 1; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(picture.At(line, y), RGB(0, 0, 0));
  }
  for (int x = 0; x < kRowHeader; ++x) {
    for (int y = kHeader; y < kHeight; ++y) ASSERT_EQ(picture.At(x, y), RGB(255, 255, 255)) << x << "," << y;
  }
  EXPECT_EQ(picture.At(kRowHeader / 2, kHeader / 2), RGB(192, 192, 192)) << "the corner box is light grey";
  picturetest::ExpectSamePixels(png, References(), "headers.png");
}

TEST_F(GridPanePictures, TheCurrentCellAloneIsOutlinedABlockIsInvertedWithTheCellsInsetPutBack) {
  Clear();
  // The answer 0 goes with a selection of no more than the current cell: there is an outline but
  // no inverted block.
  On(data_, [&](HDC dc) { EXPECT_EQ(PaintDataPaneSelection(dc, data_), 0); });
  const auto outlined = Save("outlined.png");
  {
    const picturetest::Picture picture(outlined);
    EXPECT_NE(picture.At(kRowHeader + 1, kHeader + 1), RGB(255, 255, 255)) << "the outline";
    EXPECT_EQ(picture.At(kRowHeader + 50, kHeader + 10), RGB(255, 255, 255))
        << "the cell's inside keeps its colour";
  }
  picturetest::ExpectSamePixels(outlined, References(), "outlined.png");

  Clear();
  DocPartBase* columns = grid_->axisParts[0];
  DocPartBase* rows = grid_->axisParts[1];
  const PartPosition left = At(columns, 0);
  const PartPosition right = At(columns, 2);
  const PartPosition top = At(rows, 0);
  const PartPosition bottom = At(rows, 2);
  // The block covers columns 0 to 2 and rows 0 to 2, which is 180 by 60 pixels of the data pane.
  // The point (150, 50) falls in City and the third row; x = 200 is already in Phone, which starts
  // at 180.
  AssignItemRange(&grid_->dataPart->selection, &left, &top, &right, &bottom);
  On(data_, [&](HDC dc) { PaintDataPaneSelection(dc, data_); });
  const auto block = Save("block.png");
  {
    const picturetest::Picture picture(block);
    EXPECT_EQ(picture.At(kRowHeader + 150, kHeader + 50), RGB(0, 0, 0))
        << "inside the block, away from the cell";
    EXPECT_EQ(picture.At(kRowHeader + 50, kHeader + 10), RGB(255, 255, 255)) << "the current cell's inset";
    EXPECT_EQ(picture.At(kRowHeader, kHeader), RGB(0, 0, 0)) << "the current cell's border stays selected";
    EXPECT_EQ(picture.At(kRowHeader + 200, kHeader + 10), RGB(255, 255, 255))
        << "the fourth column is not selected";
  }
  picturetest::ExpectSamePixels(block, References(), "block.png");
  // The mark toggled twice leaves the pixels as they were.
  On(data_, [&](HDC dc) {
    // The mark is its own inverse, so whoever moves the current cell can take the old mark off by
    // drawing it again. An odd number of calls would leave the picture different from block.png.
    ToggleCurrentCellMark(dc, data_);
    ToggleCurrentCellMark(dc, data_);
  });
  picturetest::ExpectSamePixels(Save("toggled.png"), References(), "block.png");
}

TEST_F(GridPanePictures, SelectingTheSameRowsAgainChangesNoPixelAndMoreRowsInvertOnlyTheNewOnes) {
  Clear();
  DocPartBase* rows = grid_->axisParts[1];
  const PartPosition first = At(rows, 1);
  const PartPosition second = At(rows, 2);
  const PartPosition third = At(rows, 3);
  const auto select = [&](const PartPosition& from, const PartPosition& to) {
    // The feedback must come before the axis selection is stored, because it inverts only the
    // difference between the stored rows and the new ones. Stored first, the two would be equal
    // and nothing would be drawn.
    On(rowHeader_, [&](HDC dc) { ShowHeaderSelectionFeedback(dc, &from, &to, TRUE, rowHeader_); });
    SetAxisSelection(rows, &from, &to);
  };
  select(first, second);
  const auto once = Save("rows-once.png");
  select(first, second);
  const auto twice = Save("rows-twice.png");
  // The picture just saved serves as the reference here, so this compares the two runs with each
  // other; the next line compares the first run with the stored picture.
  picturetest::ExpectSamePixels(twice, once.parent_path(), "rows-once.png");
  picturetest::ExpectSamePixels(once, References(), "rows-once.png");
  // Rows 1 and 2 are already inverted, so only row 3 may be touched. Inverting the whole new band
  // would turn the first two white again, which the loop over rows 1 to 3 would catch.
  select(first, third);
  {
    const picturetest::Picture picture(Save("rows-more.png"));
    EXPECT_EQ(picture.At(kRowHeader / 2, kHeader + kRow / 2), RGB(255, 255, 255)) << "row 0 is not selected";
    for (int row = 1; row <= 3; ++row)
      EXPECT_EQ(picture.At(kRowHeader / 2, kHeader + row * kRow + kRow / 2), RGB(0, 0, 0)) << row;
    EXPECT_EQ(picture.At(kRowHeader / 2, kHeader + 4 * kRow + kRow / 2), RGB(255, 255, 255)) << "row 4";
  }
  // Taken off without a new selection, the band goes.
  On(rowHeader_, [&](HDC dc) { ShowHeaderSelectionFeedback(dc, nullptr, nullptr, FALSE, rowHeader_); });
  const picturetest::Picture cleared(Save("rows-off.png"));
  for (int y = kHeader; y < kHeight; y += 5)
    EXPECT_EQ(cleared.At(kRowHeader / 2, y), RGB(255, 255, 255)) << y;
}

TEST_F(GridPanePictures, TheEditFrameIsFourPixelsInvertedAgainstPaleYellow) {
  Clear();
  // The rectangle is in pane coordinates. Its left side covers picture columns 50 to 53, and
  // column 54 is white again; its top side covers rows 32 to 35.
  On(data_, [&](HDC dc) { DrawCellEditFrame(dc, RECT{10, 10, 110, 40}); });
  const picturetest::Picture picture(Save("editframe.png"));
  const COLORREF inverted = RGB(0, 0, 127);  // white PATINVERT against RGB(255, 255, 128)
  for (int d = 0; d < kCellEditFrame; ++d)
    EXPECT_EQ(picture.At(kRowHeader + 10 + d, kHeader + 25), inverted) << d;
  EXPECT_EQ(picture.At(kRowHeader + 10 + kCellEditFrame, kHeader + 25), RGB(255, 255, 255));
  EXPECT_EQ(picture.At(kRowHeader + 60, kHeader + 10 + kCellEditFrame), RGB(255, 255, 255));
  EXPECT_EQ(picture.At(kRowHeader + 60, kHeader + 10 + kCellEditFrame - 1), inverted);
}

TEST_F(GridPanePictures, AColumnHeaderWrittenAsTextEndsEachTitleWithATabAndTheLineWithCrLf) {
  TextHost host;
  // The host is a local of this test, so the previous one is kept and put back at the end;
  // otherwise the grid code would go on calling an object that no longer exists.
  GridHost* previous = SetGridHost(&host);
  DocPartBase* columns = grid_->axisParts[0];
  const PartPosition first = At(columns, 0);
  const PartPosition last = At(columns, 2);
  grid_->flags = static_cast<WORD>(grid_->flags | kGridWritesCellText);
  On(rowHeader_, [&](HDC dc) { PaintHeaderPane(dc, columnHeader_); });
  EXPECT_EQ(host.written, "") << "nothing without a selection";
  // Name, Hidden and City are selected. Phone lies outside the selection and must not appear in
  // the text, while Hidden lies inside it and still adds neither a title nor a tab.
  SetAxisSelection(columns, &first, &last);
  On(rowHeader_, [&](HDC dc) {
    PaintHeaderPane(dc, columnHeader_);
    PaintHeaderPane(dc, rowHeader_);
  });
  EXPECT_EQ(host.written, "Name\tCity\t\r\n")
      << "the hidden column writes nothing; a worksheet's row header neither";
  grid_->flags = static_cast<WORD>(grid_->flags & ~kGridWritesCellText);
  SetGridHost(previous);
}

TEST_F(GridPanePictures, AGrownBlockInvertsOnlyItsNewCellsAndTheSameBlockAgainChangesNothing) {
  Clear();
  DocPartBase* columns = grid_->axisParts[0];
  DocPartBase* rows = grid_->axisParts[1];
  const PartPosition first = At(columns, 0);
  const PartPosition third = At(columns, 2);
  const PartPosition fourth = At(columns, 3);
  const PartPosition top = At(rows, 0);
  const PartPosition second = At(rows, 1);
  const PartPosition bottom = At(rows, 3);
  ItemRange small{};
  MakeItemRange(&small, &first, &top, &third, &second);
  ItemRange grown{};
  MakeItemRange(&grown, &first, &top, &fourth, &bottom);
  // As with the header band, the highlight is drawn against the selection still stored, and only
  // then is the new range stored. The stored range must match what is on the window at each call,
  // or the wrong cells are inverted.
  const auto update = [&](const ItemRange& to) {
    On(data_, [&](HDC dc) { UpdateRangeHighlight(dc, data_, to); });
    AssignItemRange(&grid_->dataPart->selection, to.left, to.top, to.right, to.bottom);
  };
  // The window has just been cleared, so the stored selection is emptied to agree with it. The
  // first update then inverts the whole small block, current cell included.
  AssignItemRange(&grid_->dataPart->selection, nullptr, nullptr, nullptr, nullptr);
  update(small);
  const auto once = Save("range-small.png");
  {
    const picturetest::Picture picture(once);
    EXPECT_EQ(picture.At(kRowHeader + 50, kHeader + 10), RGB(0, 0, 0)) << "the first cell";
    EXPECT_EQ(picture.At(kRowHeader + 50, kHeader + 50), RGB(255, 255, 255)) << "the third row is not in it";
  }
  update(small);
  picturetest::ExpectSamePixels(Save("range-again.png"), once.parent_path(), "range-small.png");
  update(grown);
  {
    const picturetest::Picture picture(Save("range-grown.png"));
    // This cell is in both blocks. Had the grown block been inverted as a whole, it would have
    // turned white.
    EXPECT_EQ(picture.At(kRowHeader + 50, kHeader + 10), RGB(0, 0, 0)) << "a cell of both stays inverted";
    EXPECT_EQ(picture.At(kRowHeader + 50, kHeader + 70), RGB(0, 0, 0)) << "a new row";
    EXPECT_EQ(picture.At(kRowHeader + 230, kHeader + 10), RGB(0, 0, 0)) << "the new column";
    EXPECT_EQ(picture.At(kRowHeader + 50, kHeader + 90), RGB(255, 255, 255)) << "the fifth row is not in it";
  }
  // Taken back to the smaller block, the grown block's extra cells go.
  update(small);
  picturetest::ExpectSamePixels(Save("range-back.png"), once.parent_path(), "range-small.png");
  // The ranges filled by MakeItemRange are released by the test; the grid's selection was assigned
  // separately through AssignItemRange.
  FreeItemRange(&small);
  FreeItemRange(&grown);
}

}  // namespace

// A header pane keeps the last item a paint reached, but only from a paint that reached its far
// edge: a paint of a strip of it does not know where the pane ends.
TEST_F(GridPanePictures, AHeaderPaneKeepsTheLastItemAPaintOfItsWholeLengthReached) {
  On(columnHeader_, [&](HDC dc) {
    // Only the first 50 of the pane's 280 pixels can be painted, so the paint stops short of the
    // far edge and lastVisible has to stay unset.
    IntersectClipRect(dc, 0, 0, 50, kHeader);
    PaintHeaderPane(dc, columnHeader_);
  });
  EXPECT_EQ(columnHeader_->lastVisible, nullptr) << "a strip";
  On(columnHeader_, [&](HDC dc) { PaintHeaderPane(dc, columnHeader_); });
  ASSERT_NE(columnHeader_->lastVisible, nullptr);
  // The columns end at 270, inside the 280 pixels, so the paint gets to the far edge with Phone as
  // the last item.
  EXPECT_EQ(columnHeader_->lastVisible->Index(), 3U) << "all four columns fit";
  // Narrowed to 150 pixels the pane ends inside City (100 + 0 + 80).
  columnHeader_->rect.right = columnHeader_->rect.left + 150;
  On(columnHeader_, [&](HDC dc) { PaintHeaderPane(dc, columnHeader_); });
  ASSERT_NE(columnHeader_->lastVisible, nullptr);
  // The edge at 150 cuts City, which runs from 100 to 180. A partly visible item counts as
  // reached, and the hidden column before it keeps its index 1.
  EXPECT_EQ(columnHeader_->lastVisible->Index(), 2U);
}

namespace {

// All three channels must be below half, so black text and lines count while the light grey of a
// heading (192) and white do not.
bool IsDark(COLORREF colour) {
  return GetRValue(colour) < 128 && GetGValue(colour) < 128 && GetBValue(colour) < 128;
}

// The dark pixels of a band of the picture, column by column from `left` for `width` columns.
std::vector<int> DarkColumns(const picturetest::Picture& picture, int left, int width, int top, int bottom) {
  std::vector<int> columns;
  for (int x = left; x < left + width; ++x) {
    int dark = 0;
    for (int y = top; y < bottom; ++y) dark += IsDark(picture.At(x, y)) ? 1 : 0;
    columns.push_back(dark);
  }
  return columns;
}

int Sum(const std::vector<int>& values) {
  int sum = 0;
  for (int v : values) sum += v;
  return sum;
}

}  // namespace

// A crosstab's column heading pane over a summary item: the summary's own line spans the places it
// heads and each place's item one level out stands below it, as wide as the place. Scrolled one
// place on, the summary cell begins before the pane and its sub-headings still stand under their
// own places.
TEST_F(GridPanePictures, ACrosstabsSummaryHeadingSpansItsPlacesOverTheirItems) {
  constexpr int kPlace = 80;
  constexpr int kTall = 44;
  CompositeAxisPart axis;
  auto* summaries = new RTablePart;
  auto* sales = new TableColumn(kNoFieldId, "Sales", Twips(kPlace));
  sales->flags |= kItemSummary;
  summaries->AddTail(sales);
  auto* regions = new RTablePart;
  for (const char* region : {"North", "South", "West"})
    regions->AddTail(new TableColumn(kNoFieldId, region, 0));
  axis.layout.entries[0].part = summaries;
  axis.layout.entries[1].part = regions;
  axis.levelCount = 2;
  // The grid's first axis: its headings run across.
  DocPartBase* columns = grid_->axisParts[0];
  // The grid points at an axis that is a local of this test; the original one is held in columns
  // until the end.
  grid_->axisParts[0] = &axis;
  GridPane* pane = Pane(RECT{0, 0, kWidth, kTall}, &axis, TRUE);
  auto* first = new CompositeAxisPosition(&axis);
  first->RewindPosition();
  pane->firstVisible = first;

  Clear();
  On(pane, [&](HDC dc) { PaintHeaderPane(dc, pane); });
  const auto whole = Save("crosstab-summary-heading.png");
  const picturetest::Picture from(whole);
  ASSERT_TRUE(from.Ok());
  const int line = kTall / 2;
  // Inside the cell's frame.
  const std::vector<int> own = DarkColumns(from, 2, 3 * kPlace - 4, 2, line - 1);
  // The limits start crossed over, so a summary line with no dark pixel leaves left at 320 and
  // right at 0 and fails the check below. Each dark column x of the sample is picture column x +
  // 2, and right is one past it.
  int left = kWidth;
  int right = 0;
  for (int x = 0; x < static_cast<int>(own.size()); ++x) {
    if (own[x] == 0) continue;
    left = std::min(left, x + 2);
    right = std::max(right, x + 3);
  }
  ASSERT_LT(left, right) << "the summary's own line";
  // The places span 0 to 240, so the text should be centred near 120. Centred over the first place
  // alone it would lie near 40, far outside the 4 pixels allowed.
  EXPECT_NEAR((left + right) / 2.0, 3 * kPlace / 2.0, 4) << "centred over its three places";
  for (int place = 0; place < 3; ++place)
    EXPECT_GT(Sum(DarkColumns(from, place * kPlace + 3, kPlace - 6, line + 2, kTall - 2)), 0) << place;
  EXPECT_EQ(Sum(DarkColumns(from, 3 * kPlace + 2, kWidth - 3 * kPlace - 2, 0, kTall)), 0)
      << "nothing past the last place";
  ASSERT_NE(pane->lastVisible, nullptr) << "the pane keeps the last place it painted";
  EXPECT_EQ(pane->lastVisible->Index(), 2U);

  // The pane's firstVisible is this same object, so stepping it scrolls the pane by one place,
  // from North to South.
  first->StepNext();
  Clear();
  On(pane, [&](HDC dc) { PaintHeaderPane(dc, pane); });
  const picturetest::Picture scrolled(Save("crosstab-summary-heading-scrolled.png"));
  ASSERT_TRUE(scrolled.Ok());
  // Pixel counts are compared column by column with the unscrolled picture, 80 pixels further
  // right. A heading that was shifted, cut or placed under its neighbour would differ.
  EXPECT_EQ(DarkColumns(scrolled, 3, kPlace - 6, line + 2, kTall - 2),
            DarkColumns(from, kPlace + 3, kPlace - 6, line + 2, kTall - 2))
      << "South stands under the first place in sight";
  EXPECT_EQ(DarkColumns(scrolled, kPlace + 3, kPlace - 6, line + 2, kTall - 2),
            DarkColumns(from, 2 * kPlace + 3, kPlace - 6, line + 2, kTall - 2))
      << "West under the second";
  // Only South and West remain in sight, 160 pixels in all, so everything from 162 on must be
  // blank.
  EXPECT_EQ(Sum(DarkColumns(scrolled, 2 * kPlace + 2, kWidth - 2 * kPlace - 2, 0, kTall)), 0);
  // Both pointers to the local axis are taken back before it goes out of scope, since the grid is
  // deleted only later, in TearDown.
  pane->axis = nullptr;
  grid_->axisParts[0] = columns;
}
