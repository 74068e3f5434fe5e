// Cell texts and headings drawn on a window mapped to twips and read back from its PNG: a heading
// too wide for its cell on one line clipped in a one-line cell and wrapped in a two-line cell, the
// cell alignments and insets, and a grid of 20 columns over a table python3-dbf wrote, painted with
// its headings and an open combo editor, its cells equal to what python3-dbfread reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "testing/picturecompare.h"
#include "user.h"
#include "user/controls.h"
#include "user/testing.h"
#include "winmgr/grids/celltext.h"
#include "winmgr/grids/inplaceeditors.h"
#include "winmgr/grids/summaryheadings.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/program/viewcontext.h"

namespace {

constexpr int kTwips = 15;  // a pixel of a 96-dot screen
constexpr COLORREF kWhite = RGB(255, 255, 255);

// What the window paints (on a DC mapped to twips), set by the test; nothing when empty.
std::function<void(HDC)> g_paint;

// The extents count only in a mode that lets them be set, so the mode comes first. 1440 logical
// units over 96 device pixels make 15 to a pixel, the factor kTwips holds: x = 1500 lands on pixel
// 100.
void MapToTwips(HDC dc) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1440, 1440, nullptr);
  SetViewportExtEx(dc, 96, 96, nullptr);
}

// With g_paint empty, WM_PAINT falls through to DefWindowProc, so tests that draw straight on the
// fixture's DC need no paint function. BeginPaint's DC does not carry the mapping set on that DC,
// so it is mapped again at each paint.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && g_paint) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    MapToTwips(dc);
    g_paint(dc);
    EndPaint(hwnd, &paint);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// All three channels must be dark, so a frame line in one strong colour is not ink: RGB(0, 0,
// 0xC0) has a blue of 192 and fails. Light grey edge pixels of smoothed glyphs are left out too.
bool IsInk(COLORREF colour) {
  return GetRValue(colour) < 128 && GetGValue(colour) < 128 && GetBValue(colour) < 128;
}

// The ink's extent inside a pixel rectangle of the picture; empty when none.
RECT InkIn(const picturetest::Picture& picture, const RECT& area) {
  // Starts inside out, left at the area's right and right at its left, so the first ink pixel sets
  // all four sides. With no ink it stays inverted, which IsRectEmpty counts as empty. The right
  // and bottom are exclusive: a single pixel at x = 20 gives 20 to 21.
  RECT ink{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (!IsInk(picture.At(x, y))) continue;
      ink.left = std::min<LONG>(ink.left, x);
      ink.top = std::min<LONG>(ink.top, y);
      ink.right = std::max<LONG>(ink.right, x + 1);
      ink.bottom = std::max<LONG>(ink.bottom, y + 1);
    }
  }
  return ink;
}

// The text rows holding ink in a pixel rectangle: how many separate bands.
int InkBands(const picturetest::Picture& picture, const RECT& area) {
  int bands = 0;
  bool inside = false;
  for (int y = area.top; y < area.bottom; ++y) {
    bool any = false;
    for (int x = area.left; x < area.right && !any; ++x) any = IsInk(picture.At(x, y));
    // A band is counted at its first inked row and ends at the first row without ink. Ink in rows
    // 12 to 18 and 24 to 30 makes two bands; a wrapped text with no blank row between its lines
    // would count as one.
    if (any && !inside) ++bands;
    inside = any;
  }
  return bands;
}

// Gives each test a fresh white window with a DC mapped to twips, a plain black on white style,
// and the drawing globals set aside. A test draws through Drawing(), saves the window with Save()
// and checks pixels in the PNG, so it draws in twips and probes in pixels.
class CellText : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "CellTextTest";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClass(&wc);
    window_ = CreateWindow("CellTextTest", "Cells", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    dc_ = GetDC(window_);
    MapToTwips(dc_);
    // These two DCs are globals that outlive the test, so their values are kept and TearDown puts
    // them back. They are null while the test draws.
    savedReference_ = TextReferenceDC;
    savedScreen_ = CurrentViewDC;
    TextReferenceDC = nullptr;
    CurrentViewDC = nullptr;
    ClearDrawCache(nullptr, nullptr, nullptr);
    // The DC is already mapped, so the window's size is given in logical units: 360 by 120 pixels
    // is 5400 by 1800.
    const RECT all{0, 0, kWidth * kTwips, kHeight * kTwips};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    style_.attributes.font = FontSpec{200, 0, 0};
    style_.attributes.textColour = 0;
    style_.attributes.fillColour = 0x00FFFFFF;
  }
  void TearDown() override {
    // Emptied first, because a test's paint function may hold references to that test's locals,
    // which are gone by now. A later WM_PAINT must not reach it.
    g_paint = nullptr;
    // The cache is cleared for dc_ while that DC is still held, so this has to stay ahead of
    // ReleaseDC, which in turn comes before the window is destroyed.
    ClearDrawCache(dc_, nullptr, nullptr);
    PurgeUnusedCachedFonts();
    TextReferenceDC = savedReference_;
    CurrentViewDC = savedScreen_;
    ReleaseDC(window_, dc_);
    DestroyWindow(window_);
  }
  GridTextDrawing Drawing() const { return GridTextDrawing{dc_, nullptr, kTwips}; }
  // A failed save is recorded but does not stop the test; callers that go on to probe pixels check
  // Ok() on the loaded picture. A second save under the same name needs the earlier picture to be
  // loaded already.
  std::filesystem::path Save(const char* name) {
    auto png = picturetest::PictureOutputDir("velq-celltext") / name;
    EXPECT_TRUE(UserSaveWindowPNG(window_, png.c_str()));
    return png;
  }
  static std::filesystem::path References() {
    return picturetest::ReferenceDir(VELQ_CELLTEXT_TEST_DATA, "celltext");
  }
  static constexpr int kWidth = 360;
  static constexpr int kHeight = 120;
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HDC savedReference_ = nullptr;
  HDC savedScreen_ = nullptr;
  RTextStyle style_;
};

TEST_F(CellText, ATooWideHeadingIsClippedOnOneLineInALowCellAndWrappedInATallOne) {
  // The column's size matches the cells below: 80 pixels of 15 units are 1200.
  TableColumn heading(kNoFieldId, "Quarterly revenue total", 1200);
  // 80 pixels wide: one line high (20 pixels) and two lines high (40 pixels).
  const RECT low{10 * kTwips, 10 * kTwips, 90 * kTwips, 30 * kTwips};
  const RECT tall{110 * kTwips, 10 * kTwips, 190 * kTwips, 50 * kTwips};
  DrawHeadingText(Drawing(), low, heading, style_);
  DrawHeadingText(Drawing(), tall, heading, style_);
  const auto png = Save("headings.png");
  const picturetest::Picture picture(png);
  ASSERT_TRUE(picture.Ok());
  // Both insides are the cells less a pixel on each side, so that frame lines do not count as
  // bands of text.
  const RECT lowInside{11, 11, 89, 29};
  const RECT tallInside{111, 11, 189, 49};
  EXPECT_EQ(InkBands(picture, lowInside), 1) << "one line in the low cell";
  EXPECT_EQ(InkBands(picture, tallInside), 2) << "wrapped in the tall cell";
  // Without a line colour the right and bottom sides lie a pixel inside, in their edge colours.
  style_.attributes.lineColour = kNoColour;
  // A COLORREF holds red in its low byte, so 0x000000C0 is the red expected on the right side and
  // 0x0000C000 the green expected on the bottom.
  style_.pairs[2].value = 0x000000C0;
  style_.pairs[3].value = 0x0000C000;
  // The cell spans pixels 210 to 290 and 10 to 30, so its last column is 289 and its last row 29,
  // which are the places probed.
  const RECT third{210 * kTwips, 10 * kTwips, 290 * kTwips, 30 * kTwips};
  DrawHeadingText(Drawing(), third, heading, style_);
  const picturetest::Picture framed(Save("framed.png"));
  EXPECT_EQ(framed.At(210, 20), RGB(0, 0, 0)) << "the left side on the cell's edge";
  EXPECT_EQ(framed.At(289, 20), RGB(0xC0, 0, 0)) << "the right side a pixel inside";
  EXPECT_EQ(framed.At(250, 29), RGB(0, 0xC0, 0)) << "the bottom side a pixel inside";
  // The gap between the two cells, probed in the first picture, which was loaded before the framed
  // cell was drawn. It starts past the low cell's right edge at 90 and stops short of the tall
  // cell's left side, which lies at 109.
  const RECT right{91, 11, 108, 29};
  const RECT beyond = InkIn(picture, right);
  EXPECT_TRUE(IsRectEmpty(&beyond)) << "the one line is clipped to its cell";
  EXPECT_EQ(picture.At(9, 20), RGB(0, 0, 0))
      << "with a line colour the left side lies a pixel left of the cell";
  picturetest::ExpectSamePixels(png, References(), "headings.png");
}

// A summary item of two lines over sub-headings of given extents (pixels); what its walks did is
// kept: the steps taken and whether the last sub-heading passed was drawn.
class TwoLineSummary : public SummaryHeadingItem {
 public:
  // An extent of 0 pixels stands for a sub-heading that takes no room.
  struct Sub {
    const char* title;
    LONG pixels;
  };
  // The walk keeps a bare pointer to its item and writes to it on each step and when destroyed, so
  // the item must outlive it.
  class Walk : public SubHeadingWalk {
   public:
    explicit Walk(TwoLineSummary* owner) : owner_(owner) {}
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    // The walk is gone by the time the test looks, so its last flags are handed to the item here.
    ~Walk() override { owner_->lastFlags = flags; }
    const ValueItem* Current() const override {
      return at_ < owner_->items.size() ? owner_->items[at_].get() : nullptr;
    }
    // Indexes without a bound, so it may be asked only while Current() is not null.
    LONG Extent() const override { return owner_->subs[at_].pixels * kTwips; }
    // Both limits default to 99, beyond any list used here, so neither answer is TRUE until a test
    // sets lower ones.
    BOOL AtLastLine() const override { return at_ == owner_->lastLine ? TRUE : FALSE; }
    BOOL PastLastVisible() const override { return at_ > owner_->lastVisible ? TRUE : FALSE; }
    void Step() override {
      ++at_;
      ++owner_->steps;
      // The flag speaks of the sub-heading now stood on, so each step sets it again. Without this,
      // lastFlags would still tell of the one before.
      flags = kSubHeadingNotDrawn;
    }

   private:
    TwoLineSummary* owner_;
    std::size_t at_ = 0;
  };
  explicit TwoLineSummary(std::vector<Sub> given) : subs(std::move(given)) {
    // The item's own size of 100 plays no part in the walk, which takes its extents from subs at
    // the same index.
    for (const Sub& sub : subs) items.push_back(std::make_unique<TableColumn>(kNoFieldId, sub.title, 100));
  }
  WORD LineCount() const override { return 2; }
  WORD HeadingFlags() const override { return flags; }
  LONG LineSize(WORD) const override { return 20 * kTwips; }
  std::unique_ptr<SubHeadingWalk> WalkFrom(const VPos*) override { return std::make_unique<Walk>(this); }
  std::vector<Sub> subs;
  std::vector<std::unique_ptr<TableColumn>> items;
  WORD flags = 0;
  std::size_t lastLine = 99;
  std::size_t lastVisible = 99;
  int steps = 0;
  WORD lastFlags = 0;
};

// Takes pixels and gives logical units. The clip equals the visible part, and two heading lines
// match what TwoLineSummary reports. Printing and scroll bars stay off and firstVisible null, so
// in the plain case the walk is bounded by the cell.
SummaryHeadingArea AreaAcross(LONG visibleLeft, LONG visibleRight) {
  SummaryHeadingArea area;
  area.across = TRUE;
  area.visible = RECT{visibleLeft * kTwips, 0, visibleRight * kTwips, 120 * kTwips};
  area.clip = area.visible;
  area.headingLines = 2;
  return area;
}

// The item's own line spans the cell; below it each sub-heading takes its extent, one of none marks a
// separator before the next drawn one, and the walk stops at the cell's end.
TEST_F(CellText, ASummaryHeadingDrawsItsLineThenItsSubHeadingsEachAsLongAsItsExtent) {
  style_.attributes.lineColour = kNoColour;
  // pairs[0] colours the left side. Blue lets the test tell a plain left side from the black
  // separator.
  style_.pairs[0].value = RGB(0, 0, 0xC0);
  TableColumn heading(kNoFieldId, "Sales", 100);
  // In a cell from 10 to 250, North takes 10 to 90, the empty one stays at 90, South takes 90 to
  // 170 and West 170 to 250. That fills the cell after four steps, with East still to come.
  TwoLineSummary item({{"North", 80}, {"", 0}, {"South", 80}, {"West", 80}, {"East", 80}});
  const RECT cell{10 * kTwips, 10 * kTwips, 250 * kTwips, 50 * kTwips};
  DrawSummaryHeading(Drawing(), cell, AreaAcross(0, 360), item, heading, style_);
  const picturetest::Picture picture(Save("summary-heading.png"));
  ASSERT_TRUE(picture.Ok());
  const RECT own = InkIn(picture, RECT{11, 11, 249, 29});
  ASSERT_FALSE(IsRectEmpty(&own)) << "the item's own line";
  // The cell's middle is (10 + 250) / 2 = 130. The tolerance allows for the glyphs' uneven side
  // bearings.
  EXPECT_NEAR((own.left + own.right) / 2.0, 130, 3) << "centred over the whole cell";
  // Each area starts two pixels inside its sub-heading, so the lines at 90 and 170 cannot pass for
  // text.
  for (const RECT& sub : {RECT{12, 31, 89, 49}, RECT{92, 31, 169, 49}, RECT{172, 31, 249, 49}}) {
    const RECT ink = InkIn(picture, sub);
    EXPECT_FALSE(IsRectEmpty(&ink)) << sub.left;
  }
  EXPECT_EQ(picture.At(90, 40), RGB(0, 0, 0)) << "the separator the empty sub-heading left";
  EXPECT_EQ(picture.At(170, 40), RGB(0, 0, 0xC0)) << "a plain left side";
  const RECT beyond = InkIn(picture, RECT{251, 31, 359, 49});
  EXPECT_TRUE(IsRectEmpty(&beyond)) << "nothing past the cell's end";
  EXPECT_EQ(item.steps, 4) << "the walk ends where the cell does";
  EXPECT_EQ(item.lastFlags & kSubHeadingNotDrawn, kSubHeadingNotDrawn) << "East was never drawn";
}

// With fewer heading lines than the item has, its own line is clipped to the pane's visible part;
// sub-headings ending before the clip area are passed over without being drawn.
TEST_F(CellText, ASummaryHeadingScrolledPartlyOutCentresItsLineInTheVisiblePart) {
  TableColumn heading(kNoFieldId, "Sales", 100);
  // From the cell's left at 10, A takes 10 to 50, North 50 to 150 and South 150 to 250. The
  // visible part begins at 60, so A lies wholly before it and North is cut.
  TwoLineSummary item({{"A", 40}, {"North", 100}, {"South", 100}});
  SummaryHeadingArea area = AreaAcross(60, 360);
  // One line shown against the item's two is what makes its own line centre in the visible part:
  // (60 + 250) / 2 = 155 and not the cell's 130.
  area.headingLines = 1;
  const RECT cell{10 * kTwips, 10 * kTwips, 250 * kTwips, 50 * kTwips};
  DrawSummaryHeading(Drawing(), cell, area, item, heading, style_);
  const picturetest::Picture picture(Save("summary-heading-clipped.png"));
  ASSERT_TRUE(picture.Ok());
  const RECT own = InkIn(picture, RECT{0, 11, 360, 29});
  ASSERT_FALSE(IsRectEmpty(&own));
  EXPECT_NEAR((own.left + own.right) / 2.0, 155, 3) << "centred in 60 to 250";
  // Stops at 48 because North begins at 50 and, with a line colour, its left side lies a pixel
  // further left.
  const RECT passed = InkIn(picture, RECT{0, 31, 48, 49});
  EXPECT_TRUE(IsRectEmpty(&passed)) << "A ends before the visible part";
  const RECT north = InkIn(picture, RECT{61, 31, 149, 49});
  EXPECT_FALSE(IsRectEmpty(&north));
}

// Where the walk stops: at the cell's end, never while printing, at the pane's last visible
// position when the grid shows its scroll bars, and on the last line for an item drawn to it.
TEST_F(CellText, ASummaryHeadingsWalkStopsByItsArea) {
  struct Case {
    const char* name;
    BOOL printing;
    BOOL scrollBars;
    WORD flags;
    int steps;
    WORD lastFlags;
  };
  const Case cases[] = {
      {"cell end", FALSE, FALSE, 0, 3, kSubHeadingNotDrawn},
      {"printing", TRUE, FALSE, 0, 5, kSubHeadingNotDrawn},
      {"last visible", FALSE, TRUE, 0, 2, kSubHeadingNotDrawn},
      {"last line", FALSE, FALSE, kSummaryHeadingToLastLine, 1, kSubHeadingNotDrawn},
  };
  TableColumn heading(kNoFieldId, "Sales", 100);
  // The cell is 120 pixels wide, so A, B and C at 40 each fill it and the walk ends after three
  // steps. Printing lifts that bound and all five are passed, until Current() is null.
  const RECT cell{10 * kTwips, 10 * kTwips, 130 * kTwips, 50 * kTwips};
  for (const Case& c : cases) {
    TwoLineSummary item({{"A", 40}, {"B", 40}, {"C", 40}, {"D", 40}, {"E", 40}});
    item.flags = c.flags;
    // With index 1 as the limit, the scroll bar case ends on C, the first past it, after two
    // steps. The last line case ends on B itself after one.
    item.lastLine = 1;
    item.lastVisible = 1;
    SummaryHeadingArea area = AreaAcross(0, 360);
    area.printing = c.printing;
    area.scrollBars = c.scrollBars;
    DrawSummaryHeading(Drawing(), cell, area, item, heading, style_);
    EXPECT_EQ(item.steps, c.steps) << c.name;
    EXPECT_EQ(item.lastFlags, c.lastFlags) << c.name;
  }
}

// A source of one text in one style.
class OneText : public GridCellSource {
 public:
  int FetchCellText(const VPos*, const VPos*) override {
    // The text goes into the shared buffer, cut to its room. The "%s" keeps a percent sign in a
    // text from being read as a format.
    std::snprintf(SharedCellText(), kCellTextRoom, "%s", text);
    return 1;
  }
  WORD CellAlignment(const VPos*, const VPos*) const override { return alignment; }
  LPCSTR text = "Oslo";
  WORD alignment = 0;
};

TEST_F(CellText, CellTextsTakeTheirAlignmentAndInsets) {
  // The drawn cell is 99 pixels wide, one less than its column, and the side inset is 3. A text of
  // 25 pixels then starts at 99 - 3 - 25 = 71 when aligned right and at (99 - 25) / 2 = 37 when
  // centred, inside the ranges below.
  struct Case {
    WORD alignment;
    int left;     // pixels from the cell's left where the ink may start, at least
    int leftMax;  // and at most
    bool lower;   // the ink in the cell's lower half
  };
  // Cells 100 pixels wide and 40 high; "Oslo" is some 25 pixels wide.
  const Case cases[] = {
      {kCellAlignLeft, 3, 5, false},
      {kCellAlignRight, 65, 73, false},
      {0, 33, 42, false},
      {kCellAlignLeft | kCellAlignBottom, 3, 5, true},
      {kCellAlignLeft | kCellAlignMiddle, 3, 5, false},
  };
  ValueItem column;
  column.size = static_cast<WORD>(100 * kTwips);
  ValueItem row;
  row.size = static_cast<WORD>(40 * kTwips);
  OneText source;
  int n = 0;
  for (const Case& c : cases) {
    source.alignment = c.alignment;
    DrawCellText(Drawing(), POINT{static_cast<LONG>(n * 70 * kTwips) % (350 * kTwips), 0}, row, column,
                 &source, nullptr, nullptr, style_);
    const picturetest::Picture picture(Save("alignment.png"));
    const int x0 = (n * 70) % 350;
    const RECT cell{x0, 0, std::min(x0 + 99, kWidth), 40};
    const RECT ink = InkIn(picture, cell);
    SCOPED_TRACE(c.alignment);
    ASSERT_FALSE(IsRectEmpty(&ink));
    EXPECT_GE(ink.left - x0, c.left);
    EXPECT_LE(ink.left - x0, c.leftMax);
    // Row 20 halves the 40-pixel cell. Middle alignment still counts as not lower, since its ink
    // begins above that row, and gets its own check below.
    EXPECT_EQ(ink.top >= 20, c.lower);
    if ((c.alignment & kCellAlignMiddle) != 0) {
      EXPECT_GT(ink.top, 8) << "the middle lies below the top";
    }
    const RECT all{0, 0, kWidth * kTwips, kHeight * kTwips};
    // Wiped after each case, so the next picture holds only its own ink.
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
}

// Every pixel of the window, row by row.
std::vector<COLORREF> Pixels(const std::filesystem::path& png) {
  const picturetest::Picture picture(png);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) pixels.push_back(picture.At(x, y));
  return pixels;
}

// Each text is drawn in five alignments by DrawCellText and saved, then drawn again at the same
// places by DrawText, and the two pictures must agree in every pixel of the window, so a stray
// mark outside a cell fails too.
TEST_F(CellText, AOneLineTextLandsWhereDrawTextPutsIt) {
  ValueItem column;
  column.size = static_cast<WORD>(100 * kTwips);
  ValueItem row;
  row.size = static_cast<WORD>(30 * kTwips);
  OneText source;
  const WORD alignments[] = {0, kCellAlignLeft, kCellAlignRight, kCellAlignLeft | kCellAlignBottom,
                             kCellAlignRight | kCellAlignMiddle};
  const char* texts[] = {"Oslo", "A text much wider than its cell", ""};
  int n = 0;
  for (const char* text : texts) {
    for (WORD alignment : alignments) {
      source.text = text;
      source.alignment = alignment;
      // Nine places, three across and three down: n = 7 gives x = 110 and y = 70 pixels. The count
      // runs on from text to text, and five cells in a row never share a place.
      const LONG x = (n % 3) * 110 * kTwips;
      const LONG y = (n / 3 % 3) * 35 * kTwips;
      DrawCellText(Drawing(), POINT{x, y}, row, column, &source, nullptr, nullptr, style_);
      ++n;
    }
    const auto ours = Save("oneline-ours.png");
    // The same cells cleared and drawn by DrawText, as a text with tabs is.
    const RECT all{0, 0, kWidth * kTwips, kHeight * kTwips};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Goes back over the five alignments just drawn, so the second pass meets the same places.
    n -= static_cast<int>(std::size(alignments));
    for (WORD alignment : alignments) {
      const LONG x = (n % 3) * 110 * kTwips;
      const LONG y = (n / 3 % 3) * 35 * kTwips;
      // One pixel narrower than the column, as DrawCellText fills it.
      RECT cell{x, y, x + 100 * kTwips - kTwips, y + 30 * kTwips};
      RECT place = cell;
      UINT format = DT_NOPREFIX | DT_EXPANDTABS | DT_CENTER;
      if ((alignment & kCellAlignLeft) != 0) {
        format = DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT;
        // The 3-pixel inset belongs to the left and right alignments only; a centred text uses the
        // full cell.
        place.left += 3 * kTwips;
      } else if ((alignment & kCellAlignRight) != 0) {
        format = DT_NOPREFIX | DT_EXPANDTABS | DT_RIGHT;
        place.right -= 3 * kTwips;
      }
      // DT_CALCRECT overwrites the rectangle it is given, so a copy is measured and place keeps
      // its width for the drawing.
      RECT measured = place;
      DrawText(dc_, text, -1, &measured, format | DT_CALCRECT);
      // The spare height less one pixel. For a text 16 pixels high in the 30-pixel cell it is 450
      // - 240 - 15 = 195 units, or 13 pixels: bottom alignment moves the text down by all of it,
      // middle by half.
      const LONG room = (cell.bottom - cell.top) - (measured.bottom - measured.top) - kTwips;
      if ((alignment & kCellAlignMiddle) != 0) place.top += room / 2;
      if ((alignment & kCellAlignBottom) != 0) place.top += room;
      // An empty text with ETO_OPAQUE just fills the cell with the background colour. No font or
      // colour is selected in this pass, so both calls use what the DC holds after the
      // DrawCellText calls.
      ExtTextOut(dc_, cell.left, cell.top, ETO_OPAQUE | ETO_CLIPPED, &cell, "", 0, nullptr);
      DrawText(dc_, text, -1, &place, format);
      ++n;
    }
    SCOPED_TRACE(text);
    EXPECT_EQ(Pixels(ours), Pixels(Save("oneline-drawtext.png")));
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
}

// The rows of a table of character fields as our header reader lays them out: the field names, then
// each record's values with their padding taken off.
struct TableText {
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> rows;
};

// A header or field list that cannot be parsed gives a table without rows, which the caller's size
// checks catch.
TableText ReadWithOurHeaderReader(const std::string& path) {
  TableText table;
  const std::string bytes = dbftest::ReadAll(path);
  const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
  DbfHeaderStart start{};
  if (ParseDbfHeaderStart(data, static_cast<UINT>(bytes.size()), 0, &start) != 0) return table;
  DbfFieldLayout layout{};
  if (ParseDbfFields(data, start.headerLength, start.recordLength, &layout) != 0) return table;
  std::vector<FieldEntry> fields(layout.fieldCount);
  for (WORD i = 0; i < layout.fieldCount; ++i) {
    // The entries lie 51 bytes apart in one block, so the third starts at byte 102. They are all
    // loaded before the layout is freed, and the record loop uses only fields.
    LoadFieldEntry(layout.entries + 51 * std::size_t{i}, &fields[i]);
    table.names.emplace_back(fields[i].name);
  }
  FreeDbfFieldLayout(&layout);
  for (DWORD r = 0; r < start.recordCount; ++r) {
    // Records follow the header back to back: with a header of 673 bytes and records of 161, the
    // third starts at 673 + 2 * 161 = 995.
    const std::size_t at = start.headerLength + std::size_t{r} * start.recordLength;
    // The record count comes from the header, so a file shorter than it claims ends the rows at
    // the first incomplete record.
    if (at + start.recordLength > bytes.size()) break;
    std::vector<std::string> row;
    for (const FieldEntry& field : fields) {
      std::string value = bytes.substr(at + field.fileOffset, FieldFileWidth(field));
      // For a value of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
      // whole value goes. "R1C2" padded to eight keeps its four characters.
      value.erase(value.find_last_not_of(' ') + 1);
      row.push_back(value);
    }
    table.rows.push_back(row);
  }
  return table;
}

std::vector<std::vector<std::string>> DbfreadRows(const std::string& path) {
  // Values are joined by bars and rows by line ends, which works because the values written by the
  // test contain neither.
  const std::string out =
      dbftest::RunCommand("/usr/bin/python3 -c \"import dbfread\nfor r in dbfread.DBF('" + path +
                          "'):\n    print('|'.join(str(v) for v in r.values()))\"");
  std::vector<std::vector<std::string>> rows;
  std::size_t from = 0;
  while (from < out.size()) {
    const std::size_t end = out.find('\n', from);
    const std::string line = out.substr(from, end - from);
    from = end == std::string::npos ? out.size() : end + 1;
    std::vector<std::string> row;
    std::size_t cell = 0;
    // Takes each piece that ends at a bar; the rest of the line is added after the loop. An empty
    // last value so still gives a cell, and each row keeps its full number of columns.
    for (std::size_t bar; (bar = line.find('|', cell)) != std::string::npos; cell = bar + 1)
      row.push_back(line.substr(cell, bar - cell));
    row.push_back(line.substr(cell));
    rows.push_back(row);
  }
  return rows;
}

// Stands for a worksheet's current cell: its rectangle in the window's twips.
class ShownCell : public InPlaceCell {
 public:
  BOOL CellRect(RECT* logical) override {
    *logical = rect;
    return TRUE;
  }
  const RTextStyle* CurrentStyle() override { return style; }
  LONG TakeText(LPCSTR) override { return 0; }
  RECT rect{};
  // Borrowed, so the style must outlive the editor that asks for it.
  const RTextStyle* style = nullptr;
};

class WideGrid : public CellText {
 protected:
  static constexpr int kColumns = 20;
  static constexpr int kColumnPixels = 50;
  static constexpr int kRowPixels = 20;
  void SetUp() override {
    CellText::SetUp();
    // Twenty columns of 50 pixels and 4 to spare make 1004 pixels, and nine rows of 20 hold the
    // heading, the six records and some room below. This follows the base SetUp, which creates the
    // window; kWidth and kHeight keep the old size.
    MoveWindow(window_, 0, 0, kColumns * kColumnPixels + 4, 9 * kRowPixels, TRUE);
    UserPumpUntilIdle();
  }
};

TEST_F(WideGrid, TwentyColumnsOfATablePaintedWithHeadingsAndAnOpenComboShowWhatDbfreadReads) {
  if (!dbftest::HavePythonModule("dbf") || !dbftest::HavePythonModule("dbfread"))
    GTEST_SKIP() << "python3-dbf and python3-dbfread are needed";
  const auto folder = picturetest::PictureOutputDir("velq-widegrid");
  const std::string path = (folder / "WIDE.DBF").string();
  // A file left by an earlier run must not be read in place of the new one.
  std::filesystem::remove(path);
  std::string spec;
  for (int c = 1; c <= kColumns; ++c)
    spec += (c > 1 ? "; " : "") + std::string("F") + (c < 10 ? "0" : "") + std::to_string(c) + " C(8)";
  // A value is its row and column counted from 1, left empty where r + c is a multiple of 7: in
  // the first row columns 1, 8 and 15. The empty ones test that blanks survive both readers. The
  // longest, R6C20, fits the eight characters.
  const std::string make =
      "/usr/bin/python3 -c \"import dbf\nt = dbf.Table('" + path + "', '" + spec +
      "', codepage='cp1252')\nt.open(dbf.READ_WRITE)\nfor r in range(6):\n"
      "    t.append(tuple(('R%dC%d' % (r + 1, c + 1)) if (r + c) % 7 else '' for c in range(" +
      std::to_string(kColumns) + ")))\nt.close()\"";
  ASSERT_EQ(std::system(make.c_str()), 0);

  const TableText table = ReadWithOurHeaderReader(path);
  // Both counts must hold before going on, since the loops below index every row by all twenty
  // columns.
  ASSERT_EQ(table.names.size(), static_cast<std::size_t>(kColumns));
  ASSERT_EQ(table.rows.size(), 6u);
  EXPECT_EQ(table.rows, DbfreadRows(path)) << "our reading is python3-dbfread's";

  // One string-list source a column, the cells drawn from them.
  std::vector<std::unique_ptr<StringListCellSource>> sources;
  std::vector<std::unique_ptr<TableColumn>> columns;
  for (int c = 0; c < kColumns; ++c) {
    sources.push_back(std::make_unique<StringListCellSource>(nullptr, nullptr));
    for (std::size_t r = 0; r < table.rows.size(); ++r)
      ASSERT_EQ(sources.back()->SetCellText(static_cast<DWORD>(r), table.rows[r][c].c_str()), 1);
    columns.push_back(std::make_unique<TableColumn>(kNoFieldId, table.names[c].c_str(),
                                                    static_cast<WORD>(kColumnPixels * kTwips)));
  }
  ValueItem row;
  row.size = static_cast<WORD>(kRowPixels * kTwips);
  RTextStyle headings = style_;
  headings.attributes.fillColour = 0x00C0C0C0;
  // Captures the test's locals by reference, so it may run only while they live. Headings take the
  // first 20 pixels and record r starts at (r + 1) * 20; each cell is fetched by its record
  // number, the index its text was stored under.
  g_paint = [&](HDC dc) {
    ClearDrawCache(nullptr, nullptr, nullptr);
    const GridTextDrawing drawing{dc, nullptr, kTwips};
    for (int c = 0; c < kColumns; ++c) {
      const RECT cell{c * kColumnPixels * kTwips, 0, (c + 1) * kColumnPixels * kTwips, kRowPixels * kTwips};
      DrawHeadingText(drawing, cell, *columns[c], headings);
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      for (int c = 0; c < kColumns; ++c) {
        PartPosition at;
        at.value = static_cast<DWORD>(r);
        const POINT corner{c * kColumnPixels * kTwips, static_cast<LONG>((r + 1) * kRowPixels * kTwips)};
        DrawCellText(drawing, corner, row, *columns[c], sources[c].get(), &at, nullptr, style_);
      }
    }
  };
  // Checks the stored texts themselves, apart from how they are painted.
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    for (int c = 0; c < kColumns; ++c) {
      PartPosition at;
      at.value = static_cast<DWORD>(r);
      char text[kCellTextRoom];
      sources[c]->GetCellText(&at, nullptr, text, sizeof text);
      EXPECT_EQ(text, table.rows[r][c]);
    }
  }
  // Has the grid painted before the editor's window is placed over it.
  InvalidateRect(window_, nullptr, TRUE);
  UserPumpUntilIdle();
  // The combo editor open on the third column's second row, offering the column's values.
  CellEditorChoice choice;
  choice.kind = kEditorCombo;
  for (const auto& values : table.rows) {
    // Empty values are not offered. Column 3 is empty in the sixth record, where r + c = 5 + 2, so
    // the list runs from R1C3 to R5C3.
    if (!values[2].empty()) choice.values.push_back(values[2]);
  }
  // The choice and this cell are declared before the editor that is given their addresses, so they
  // are destroyed after it.
  ShownCell current;
  current.style = &style_;
  // The third column's second record lies at 100 to 150 by 40 to 60 pixels. The rectangle is 40
  // wider and 4 higher, reaching 190 and 64.
  current.rect = RECT{2 * kColumnPixels * kTwips, 2 * kRowPixels * kTwips,
                      3 * kColumnPixels * kTwips + 40 * kTwips, 3 * kRowPixels * kTwips + 4 * kTwips};
  std::unique_ptr<InPlaceEditor> editor(
      ConstructInPlaceEditor(kEditorCombo, window_, &current, &choice, kTwips));
  ASSERT_NE(editor, nullptr);
  editor->SetEditText(table.rows[1][2].c_str());
  editor->Update(kEditorUpdateText | kEditorUpdateStyle);
  ASSERT_TRUE(editor->active);
  SendMessage(editor->window, CB_SHOWDROPDOWN, TRUE, 0);
  UserPumpUntilIdle();
  // rows[1][2] is R2C3, which follows R1C3 in the list and so has index 1.
  EXPECT_EQ(SendMessage(editor->window, CB_GETCURSEL, 0, 0), 1) << "the row's value is the list's second";
  const auto png = folder / "widegrid.png";
  ASSERT_TRUE(UserSaveWindowPNG(window_, png.c_str()));
  const picturetest::Picture picture(png);
  ASSERT_TRUE(picture.Ok());
  // Pixel (25, 2) lies in the first heading just under its top edge, where the grey fill is
  // expected and not the text.
  EXPECT_EQ(picture.At(kColumnPixels / 2, 2), RGB(192, 192, 192)) << "the headings' fill";
}

}  // namespace
