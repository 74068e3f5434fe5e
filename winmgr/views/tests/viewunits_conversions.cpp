// The view's conversions between view units, view-DC twips, window points and places on pages, at
// every zoom step: rounding, saturation at the edge of the DC space, the stacked pages, the columns
// of multi-column layouts, object bounds, the content and client areas of a page and the zoom pane.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewunits.h"

namespace {

// At full size one twip is 16 view units, so an inch of 1440 twips is 23040 units. Letter's 11
// inches give the 253440 below.
constexpr LONG kTwip = 16;
// Letter paper's page bottom plus the gap between stacked pages.
constexpr LONG kPageHeight = 253440 + 4800;
// The page starts at 960 and is 8.5 inches wide, 195840 units, which puts its right edge at
// 196800. The gap of 4800 units is 300 twips.
constexpr LONG kPageWidth = 196800 + 4800;

// A view state and view record of the test's own made current without a window; the previous ones
// come back at the end.
class CurrentUnits : public ::testing::Test {
 protected:
  // The two setters hand over pointers and return the previous ones. A test can therefore go on
  // changing state_ and view_ directly, and the conversions see the change at once.
  void SetUp() override {
    state_.scaleWord = kViewScaleFull;
    state_.modeWord = kViewModeBrowse;
    state_.scrollPosition = RecordPoint{1, 0, 0, 0};
    view_.kindFlags = kViewForm;
    view_.pageRect = LongRect{960, 0, 196800, 253440};
    view_.bodyRect = LongRect{5760, 5760, 191040, 247680};
    view_.pagePitch = LongSize{kPageWidth, kPageHeight};
    view_.pageAreas[0] = LongRect{5760, 5760, 191040, 10560};     // page header, 4800 high
    view_.pageAreas[1] = LongRect{5760, 244480, 191040, 247680};  // page footer, 3200 high
    view_.pageAreas[2] = LongRect{5760, 5760, 191040, 20000};     // title-page header
    view_.pageAreas[3] = LongRect{5760, 230000, 191040, 247680};  // title-page footer
    previousState_ = SetCurrentViewState(&state_);
    previousView_ = SetCurrentViewRecord(&view_);
  }
  // The column and spread settings are globals, so they are put back here for the next test.
  // TearDown also runs after a test stopped at a failed ASSERT.
  void TearDown() override {
    SetCurrentViewRecord(previousView_);
    SetCurrentViewState(previousState_);
    ColumnBeingDrawn = 0;
    SpreadObjectRects = 0;
    SpreadDcRects = 0;
    SetPanelOriginSource(nullptr);
  }
  // Writes the scroll origin directly and leaves the scroll position as it is. The two need not
  // agree in tests that use it, which lets the origin be tried alone.
  void At(WORD scale, LONG originX = 0, LONG originY = 0) {
    state_.scaleWord = scale;
    state_.scrollOriginX = originX;
    state_.scrollOriginY = originY;
  }

  ViewState state_{};
  ViewRecord view_{};
  ViewState* previousState_ = nullptr;
  ViewRecord* previousView_ = nullptr;
};

// scale is the number of view units in one DC twip: 16 at full size, 8 at 200 % and 64 at 25 %. dc
// is the expected result for value minus origin.
struct ToDcCase {
  WORD scale;
  LONG value;
  LONG origin;
  SHORT dc;
};

// The expected results are (value - origin + scale / 2) / scale, both divisions cutting toward
// zero. At 16, 24 gives 32 / 16 = 2 and -24 gives -16 / 16 = -1. At 21 half the scale is 10, so 11
// gives 21 / 21 = 1 while 10 gives 20 / 21 = 0.
TEST_F(CurrentUnits, ViewValuesRoundHalfUpAndTowardZeroBelowTheOriginAtEveryScale) {
  const ToDcCase cases[] = {
      {16, 24, 0, 2},  // 1.5 rounds up
      {16, -24, 0, -1},
      {16, 8, 0, 1},
      {16, 7, 0, 0},
      {16, -9, 0, 0},
      {16, -8, 0, 0},
      {16, 1024, 1000, 2},
      {16, -1000, -1024, 2},
      {16, 1000, 1024, -1},
      {8, 4, 0, 1},
      {8, 3, 0, 0},
      {8, -12, 0, -1},
      {8, 800, 0, 100},
      {21, 21, 0, 1},  // at 75 % 21 units are one twip
      {21, 10, 0, 0},
      {21, 11, 0, 1},
      {21, 2100, 0, 100},
      {21, -21, 0, 0},
      {21, -32, 0, -1},
      {32, 16, 0, 1},
      {32, 15, 0, 0},
      {32, -48, 0, -1},
      {32, 3200, 0, 100},
      {64, 32, 0, 1},
      {64, 31, 0, 0},
      {64, -96, 0, -1},
      {64, 6400, 16000, -149},
      {16, -16, 0, 0},  // a whole twip below the origin, half a twip added, goes toward zero
  };
  for (const ToDcCase& c : cases) {
    At(c.scale);
    EXPECT_EQ(ScaleViewToDc(c.value, c.origin), c.dc) << c.scale << ": " << c.value << " - " << c.origin;
    // A length has no origin to subtract, so the length conversion is compared only in the cases
    // whose origin is 0.
    if (c.origin == 0) {
      EXPECT_EQ(ScaleViewLengthToDc(c.value), c.dc) << c.scale << ": " << c.value;
    }
  }
}

// The limits are the same on both sides, 32767 and -32767; -32768 is not used. A coordinate can so
// be negated without leaving the 16-bit range.
TEST_F(CurrentUnits, DistantValuesStopAtTheEdgeOfTheDcSpaceEitherWay) {
  for (WORD scale : ViewZoomTable) {
    At(scale);
    for (LONG twips : {32768, 32769, 32770, 40000, 1000000}) {
      const LONG units = twips * scale;
      EXPECT_EQ(ScaleViewToDc(units, 0), 32767) << scale << ": " << twips;
      EXPECT_EQ(ScaleViewToDc(-units, 0), -32767) << scale << ": -" << twips;
      EXPECT_EQ(ScaleViewLengthToDc(units), 32767) << scale << ": " << twips;
      EXPECT_EQ(ScaleViewLengthToDc(-units), -32767) << scale << ": -" << twips;
    }
    // The last twips inside keep their values (below the origin toward zero).
    EXPECT_EQ(ScaleViewToDc(32767 * scale, 0), 32767) << scale;
    // Half a twip is added before the cut toward zero: at 16, -524272 + 8 is 32766.5 twips below
    // the origin, which becomes -32766.
    EXPECT_EQ(ScaleViewToDc(-32767 * scale, 0), -32766) << scale;
    // Distances beyond 32 bits stop there too.
    EXPECT_EQ(ScaleViewToDc(INT32_MAX, INT32_MIN), 32767) << scale;
    EXPECT_EQ(ScaleViewToDc(INT32_MIN, INT32_MAX), -32767) << scale;
  }
}

TEST_F(CurrentUnits, EveryDcCoordinateComesBackFromItsViewValue) {
  // Half a twip is added before the division toward zero: a whole twip below the origin comes
  // back one nearer to it.
  const auto back = [](LONG dc) { return dc < 0 ? dc + 1 : dc; };
  for (WORD scale : ViewZoomTable) {
    // The two distant origins are no multiples of any scale, so a conversion that divided value
    // and origin separately would be caught.
    for (LONG origin : {0, 123457, -98765}) {
      At(scale, origin, origin);
      // Steps of 97 sample the whole range from its lower edge without running through every
      // coordinate at each scale and origin.
      for (LONG dc = -32767; dc <= 32767; dc += 97) {
        // This conversion gives a length with no origin in it; the point conversion below adds the
        // origin itself. That is why the origin is added by hand in one check and not in the
        // other.
        const LONG view = ScaleDcToView(static_cast<SHORT>(dc));
        ASSERT_EQ(view, dc * scale) << scale;
        ASSERT_EQ(ScaleViewToDc(view + origin, origin), back(dc)) << scale << ": " << dc;
        const ViewPoint point = ScaleDcPointToView(POINT{dc, -dc});
        ASSERT_EQ(point.x, view + origin);
        ASSERT_EQ(point.y, -view + origin);
        const POINT window = ViewToWindowPoint(point);
        ASSERT_EQ(window.x, back(dc));
        ASSERT_EQ(window.y, back(-dc));
      }
    }
  }
}

TEST_F(CurrentUnits, RectanglesConvertTheirEdgesAgainstTheirOwnAxis) {
  struct Case {
    WORD scale;
    LongRect view;
    RECT dc;
  };
  // The edges are given as offsets from the origin (1600, -320), and several rectangles have their
  // right or bottom edge before the left or top one. Each edge is converted alone: nothing is
  // sorted, and one edge may stop at the limit without moving the others.
  const Case cases[] = {
      {16, {1600 + 24, -320 - 24, 1600 + 8, -320 + 7}, {2, -1, 1, 0}},
      {8, {1600 + 800, -320, 1600 + 4, -320 - 12}, {100, 0, 1, -1}},
      {21, {1600 + 21, -320 + 2100, 1600 + 10, -320 - 32}, {1, 100, 0, -1}},
      {32, {1600 + 3200, -320 + 16, 1600 + 15, -320 - 48}, {100, 1, 0, -1}},
      {64, {1600 + 32768 * 64, -320 - 32768 * 64, 1600 + 31, -320 + 32}, {32767, -32767, 0, 1}},
  };
  for (const Case& c : cases) {
    At(c.scale, 1600, -320);
    const RECT dc = ScaleViewRectToDc(c.view);
    EXPECT_EQ(dc.left, c.dc.left) << c.scale;
    EXPECT_EQ(dc.top, c.dc.top) << c.scale;
    EXPECT_EQ(dc.right, c.dc.right) << c.scale;
    EXPECT_EQ(dc.bottom, c.dc.bottom) << c.scale;
    // The way back is a plain multiplication plus the origin, so it is exact at every scale.
    // Negative and crossed edges come through as they are.
    const LongRect back = ScaleDcRectToView(RECT{-3, 5, 7, -11});
    EXPECT_EQ(back.left, 1600 - 3 * c.scale) << c.scale;
    EXPECT_EQ(back.top, -320 + 5 * c.scale) << c.scale;
    EXPECT_EQ(back.right, 1600 + 7 * c.scale) << c.scale;
    EXPECT_EQ(back.bottom, -320 - 11 * c.scale) << c.scale;
  }
}

TEST_F(CurrentUnits, UnzoomedRectanglesAreAtFullSizeAndWrapInsteadOfStopping) {
  for (WORD scale : ViewZoomTable) {
    At(scale, 1600, -320);
    // The same units give the same result whatever the zoom: 24 is 2 twips even at 64, where the
    // zoomed conversion would give 0. The right edge lies 40000 twips away and is kept to its low
    // 16 bits, which read as a signed number are -25536.
    const RECT dc = ScaleViewRectToDcUnzoomed(LongRect{1600 + 24, -320 - 24, 1600 + 40000 * kTwip, -320 - 9});
    EXPECT_EQ(dc.left, 2) << scale;
    EXPECT_EQ(dc.top, -1) << scale;
    // 40000 in its low 16 bits.
    EXPECT_EQ(dc.right, 40000 - 65536) << scale;
    EXPECT_EQ(dc.bottom, 0) << scale;
  }
}

TEST_F(CurrentUnits, ViewPointsGiveTheirLengthsInTheDc) {
  for (WORD scale : ViewZoomTable) {
    At(scale, 5000, 7000);
    // The origin (5000, 7000) plays no part in lengths, while the window point below has it
    // subtracted. In y, at 16, (-175 + 8) / 16 is cut from about -10.4 to -10.
    const POINT lengths = ViewPointToDcLengths(ViewPoint{10 * scale, -11 * scale + 1});
    EXPECT_EQ(lengths.x, 10) << scale;
    EXPECT_EQ(lengths.y, -10) << scale;
    const POINT window = ViewToWindowPoint(ViewPoint{5000 + 10 * scale, 7000 - 11 * scale + 1});
    EXPECT_EQ(window.x, 10) << scale;
    EXPECT_EQ(window.y, -10) << scale;
  }
}

TEST_F(CurrentUnits, PointsBelowAPageFallOnTheNextPages) {
  struct Case {
    WORD scale;
    WORD firstPage;
    LONG y;  // view units below the first shown page's top
    WORD page;
    LONG pageY;
  };
  // A page height is taken off while more than one is left, so the lower edge still belongs to the
  // page above. From page 2, five heights end on page 6 with exactly one height remaining. A point
  // above the first shown page stays on it with a negative y.
  const Case cases[] = {
      {16, 1, 2 * kPageHeight, 2, kPageHeight},  // twice the page height: page 2 at one page height
      {16, 1, kPageHeight, 1, kPageHeight},      // exactly a page height stays on the page
      {16, 1, kPageHeight + 16, 2, 16},
      {16, 3, kPageHeight + 16, 4, 16},
      {32, 1, 2 * kPageHeight, 2, kPageHeight},
      {32, 1, 3 * kPageHeight + 32, 4, 32},
      {64, 2, 5 * kPageHeight, 6, kPageHeight},
      {8, 1, 100 * 8, 1, 100 * 8},
      {16, 1, -160, 1, -160},
  };
  for (const Case& c : cases) {
    At(c.scale);
    state_.scrollPosition.page = c.firstPage;
    // The y must be a whole number of twips at its scale, or the division below would lose units
    // and the way back could not match. The largest, two page heights at 16, is 32280 twips and
    // still inside the DC space.
    ASSERT_EQ(c.y % c.scale, 0);
    const RecordPoint at = DcPointToRecordPoint(POINT{3, c.y / c.scale});
    EXPECT_EQ(at.page, c.page) << c.scale << ": " << c.y;
    EXPECT_EQ(at.y, c.pageY) << c.scale << ": " << c.y;
    EXPECT_EQ(at.x, 3 * c.scale) << c.scale;
    // And back: the place lies as far below the first shown page.
    EXPECT_EQ(RecordPointToView(at).y, c.y) << c.scale << ": " << c.y;
  }
}

TEST_F(CurrentUnits, PagesAfterTheFirstShownLieAPageHeightFurtherDown) {
  state_.scrollPosition.page = 2;
  struct Case {
    WORD page;
    LONG y;
  };
  // The offset is the page number less the first shown page, times the page pitch. Page 1 with
  // page 2 shown first gives -1 pitch, so the difference has to be signed although page numbers
  // are WORDs.
  const Case cases[] = {{3, 100 + kPageHeight}, {2, 100}, {1, 100 - kPageHeight}, {7, 100 + 5 * kPageHeight}};
  for (const Case& c : cases) {
    const ViewPoint view = RecordPointToView(RecordPoint{c.page, 0, 250, 100});
    EXPECT_EQ(view.x, 250) << c.page;
    EXPECT_EQ(view.y, c.y) << c.page;
  }
  for (WORD scale : ViewZoomTable) {
    At(scale, 0, 4 * scale);
    // The first shown page is still 2, as At leaves the scroll position alone. Page 3 therefore
    // starts one pitch down, less the origin of 4 twips.
    const POINT window = RecordPointToWindow(RecordPoint{3, 0, 10 * scale, 0});
    EXPECT_EQ(window.x, 10) << scale;
    EXPECT_EQ(window.y, ScaleViewToDc(kPageHeight, 4 * scale)) << scale;
  }
}

TEST_F(CurrentUnits, TheOriginFollowsTheScrollPositionTheDcOffsetAndTheScale) {
  for (WORD scale : ViewZoomTable) {
    state_.scaleWord = scale;
    state_.scrollPosition = RecordPoint{1, 0, 100, 200};
    // Setting the offset also works out the origin again: scroll position plus offset times scale.
    // At 16 that is 100 + 48 = 148 across and 200 - 64 = 136 down. The scale and position must be
    // set before it.
    SetViewDcOffset(3, -4);
    EXPECT_EQ(state_.dcOffsetX, 3);
    EXPECT_EQ(state_.dcOffsetY, -4);
    EXPECT_EQ(state_.scrollOriginX, 100 + 3 * scale) << scale;
    EXPECT_EQ(state_.scrollOriginY, 200 - 4 * scale) << scale;
    // A scroll position before the page's corner is brought to it, the origin with it.
    state_.scrollPosition = RecordPoint{1, 0, -500, 700};
    // Only x is out of range here. It becomes 0 while y keeps its 700, and the offset set above
    // still counts in the new origin.
    ApplyScrollPosition();
    EXPECT_EQ(state_.scrollPosition.x, 0);
    EXPECT_EQ(state_.scrollOriginX, 3 * scale) << scale;
    EXPECT_EQ(state_.scrollOriginY, 700 - 4 * scale) << scale;
  }
}

TEST_F(CurrentUnits, PointsSnapToWholePixelsOfTheScale) {
  // Without a view DC a pixel is TwipsPerPixel twips.
  ASSERT_EQ(CurrentViewDC, nullptr);
  const int saved = TwipsPerPixel;
  // 15 twips make a pixel at 96 dots per inch. The global is put back at the end; the checks
  // between do not leave the test early.
  TwipsPerPixel = 15;
  for (WORD scale : ViewZoomTable) {
    At(scale);
    const LONG step = 15 * scale;
    struct Case {
      LONG in;
      LONG out;
    };
    // The pixel at 16 is 240 units, so 119 goes to 0 and 120 to 240. At 21 it is 315, an odd
    // number whose half is cut to 157, and step & 1 makes the first value rounding up 158. Below
    // zero, -360 at 16 becomes (-360 + 120) / 240 = -1 pixel.
    const Case cases[] = {{0, 0},       {step / 2 - 1, 0},        {step / 2 + (step & 1), step},
                          {step, step}, {7 * step + 1, 7 * step}, {-step / 2 - step, -step}};
    for (const Case& c : cases) {
      const ViewPoint snapped = SnapToDevicePixels(ViewPoint{c.in, c.in});
      EXPECT_EQ(snapped.x, c.out) << scale << ": " << c.in;
      EXPECT_EQ(snapped.y, c.out) << scale << ": " << c.in;
    }
  }
  TwipsPerPixel = saved;
}

TEST_F(CurrentUnits, TheZoomTableShowsItsPercentages) {
  // The percentages run from the largest view to the smallest. 1600 / scale gives four of them
  // exactly, but 21 would give 76, and the table must still say 75.
  const WORD percents[kZoomSteps] = {200, 100, 75, 50, 25};
  for (int i = 0; i < kZoomSteps; ++i) {
    EXPECT_EQ(GetScaleTableEntry(i), ViewZoomTable[i]);
    EXPECT_EQ(ZoomPercent(GetScaleTableEntry(i)), percents[i]) << i;
  }
  EXPECT_EQ(GetScaleTableEntry(2), 21);
  // An index outside the table on either side gives full size.
  EXPECT_EQ(GetScaleTableEntry(5), kViewScaleFull);
  EXPECT_EQ(GetScaleTableEntry(-1), kViewScaleFull);
}

TEST_F(CurrentUnits, TheContentOfAPageLiesBetweenItsHeaderAndFooter) {
  struct Case {
    const char* what;
    WORD kind;
    WORD mode;
    WORD display;
    WORD page;
    LongRect content;
  };
  // The areas run from the header's lower edge to the footer's upper edge, 10560 to 244480, and on
  // a title page from 20000 to 230000. The strip leaves the bands out of account: it starts at the
  // page's corner and reaches to the page pitch, gap included.
  const LongRect areas{5760, 10560, 191040, 244480};
  const LongRect title{5760, 20000, 191040, 230000};
  const LongRect strip{960, 0, kPageWidth, kPageHeight};
  // In browse, bit 0x0001 gives the title bands to page 1 alone. In design the page number does
  // not decide: 0x0002 picks the title bands, and 0x0001 by itself leaves the ordinary ones.
  // Reports and charts get the whole strip in browse and find, but reports in preview and design
  // lie between their bands.
  const Case cases[] = {
      {"form in browse", kViewForm, kViewModeBrowse, 0, 1, areas},
      {"form's title page", kViewForm | 0x0001, kViewModeBrowse, 0, 1, title},
      {"form's second page", kViewForm | 0x0001, kViewModeBrowse, 0, 2, areas},
      {"design of the title page", kViewForm | 0x0002, kViewModeDesign, 0, 0, title},
      {"design of the pages", kViewForm | 0x0001, kViewModeDesign, 0, 0, areas},
      {"report in browse", kViewReport, kViewModeBrowse, 0, 1, strip},
      {"chart in browse", kViewChart, kViewModeBrowse, 0, 3, strip},
      {"report in find", kViewReport, kViewModeBrowse | kViewModeFind, kViewFixedCopy, 1, strip},
      {"report in preview", kViewReport, kViewModeBrowse | kViewModePreview, kViewFixedCopy, 1, areas},
      {"report in design", kViewReport, kViewModeDesign, 0, 1, areas},
      {"labels in browse", kViewMailingLabels, kViewModeBrowse, 0, 1, areas},
  };
  for (const Case& c : cases) {
    view_.kindFlags = c.kind;
    state_.modeWord = c.mode;
    state_.displayFlags = c.display;
    const LongRect r = GetViewContentRect(c.page);
    EXPECT_EQ(r.left, c.content.left) << c.what;
    EXPECT_EQ(r.top, c.content.top) << c.what;
    EXPECT_EQ(r.right, c.content.right) << c.what;
    EXPECT_EQ(r.bottom, c.content.bottom) << c.what;
    // The same answer must come when the record is passed in instead of taken from the current
    // one.
    const LongRect same = GetViewRecordContentRect(&view_, c.page);
    EXPECT_EQ(std::memcmp(&same, &r, sizeof r), 0) << c.what;
  }
  // Without a current record the rectangle is empty. TearDown puts the previous record back, so
  // nothing needs restoring here.
  SetCurrentViewRecord(nullptr);
  const LongRect none = GetViewContentRect(1);
  EXPECT_EQ(none.right - none.left, 0);
}

// Two packed columns of a 4000-unit body from 1000, the page columns 10000 apart: 6000 of gap.
class Columns : public CurrentUnits {
 protected:
  // The base must run first, as it fills the whole record. The record is already current by then,
  // and the narrower body and pitch take effect because the conversions read it through its
  // pointer.
  void SetUp() override {
    CurrentUnits::SetUp();
    view_.bodyRect = LongRect{1000, 0, 5000, 8000};
    view_.pagePitch.cx = 10000;
  }
};

TEST_F(Columns, EachEdgeSpreadsByTheGapsBeforeItsColumn) {
  struct Case {
    LONG left;
    LONG right;
    LONG spreadLeft;
    LONG spreadRight;
  };
  // An edge's column is its distance from the body's left edge divided by 4000, and each column
  // before it adds a gap of 6000. 5500 is 4500 into the body, one column in, and becomes 11500.
  // 9400 is 8400 in, two columns, and becomes 21400.
  const Case cases[] = {
      {1200, 1800, 1200, 1800},               // the first column stays
      {4500, 5500, 4500, 5500 + 6000},        // across the first edge: the right edge moves alone
      {9000 + 5, 9400, 9005 + 12000, 21400},  // the third column
      {200, 900, 200, 900},                   // before the body: no column before it
  };
  for (const Case& c : cases) {
    const LongRect spread = SpreadRectToColumns(LongRect{c.left, 30, c.right, 60});
    EXPECT_EQ(spread.left, c.spreadLeft) << c.left;
    EXPECT_EQ(spread.right, c.spreadRight) << c.left;
    EXPECT_EQ(spread.top, 30);
    EXPECT_EQ(spread.bottom, 60);
  }
  // DC conversions spread only while asked to.
  At(16, 1000, 0);
  // 500 twips are 8000 units, which puts the point at 9000, exactly on the third column's edge.
  // Left alone it stays there; once spreading is on, the same point counts as two columns in and
  // gains 12000.
  EXPECT_EQ(ScaleDcPointToView(POINT{500, 2}).x, 1000 + 8000);
  EXPECT_EQ(ScaleDcRectToView(RECT{500, 0, 510, 1}).right, 1000 + 8160);
  SpreadDcRects = 1;
  EXPECT_EQ(ScaleDcPointToView(POINT{500, 2}).x, 1000 + 8000 + 12000);
  EXPECT_EQ(ScaleDcPointToView(POINT{500, 2}).y, 32);
  // The left edge, 2600, is in the first column and stays. The right edge, 5800, is in the second
  // and gains one gap, so the rectangle grows wider by 6000.
  const LongRect spread = ScaleDcRectToView(RECT{100, 0, 300, 1});
  EXPECT_EQ(spread.left, 1000 + 1600 + 0);
  EXPECT_EQ(spread.right, 1000 + 4800 + 6000);
}

TEST_F(Columns, ARectangleMovesIntoTheColumnBeingDrawn) {
  // The scroll position matters only in the last case, where the rectangle is put out of sight
  // relative to it.
  state_.scrollPosition.x = 700;
  struct Case {
    WORD column;
    bool moves;
    LongRect in;
    LONG left;
    LONG right;
  };
  // The shift is the number of columns before the drawn one times either the pitch or the gap: for
  // column 3, 20000 or 12000. A rectangle that does not reach the column is moved until its right
  // edge lies at minus the scroll position, here -700. It keeps its width of 600, so its left edge
  // is at -1300.
  const Case cases[] = {
      {3, true, {1200, 0, 1800, 10}, 1200 + 20000, 1800 + 20000},   // with its column: whole pitches
      {3, false, {1200, 0, 9400, 10}, 1200 + 12000, 9400 + 12000},  // spans the third: the gaps
      {2, false, {1200, 0, 5400, 10}, 1200 + 6000, 5400 + 6000},
      {1, false, {1200, 0, 1800, 10}, 1200, 1800},
      {3, false, {1200, 0, 1800, 10}, 1200 - 1800 - 700, -700},  // not its column: out of sight
  };
  for (const Case& c : cases) {
    ColumnBeingDrawn = c.column;
    const LongRect shifted = ShiftRectToColumn(c.in, c.moves);
    EXPECT_EQ(shifted.left, c.left) << c.column << c.moves;
    EXPECT_EQ(shifted.right, c.right) << c.column << c.moves;
    EXPECT_EQ(shifted.top, 0);
    EXPECT_EQ(shifted.bottom, 10);
  }
}

// An object of the test's own: its rectangle against its panel, and whether it moves with its column.
struct Box {
  LongRect rect;
  LRESULT movesWithColumn;
  int boundsAsked;
};

// Counts the requests for bounds, so a test can tell whether the stored rectangle was used
// instead. The column question is answered only when it comes with the query flag; any other
// message gets 0.
LRESULT BoxHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  auto* box = static_cast<Box*>(object->data);
  if (message == kObjectBounds) {
    ++box->boundsAsked;
    *reinterpret_cast<LongRect*>(parameter) = box->rect;
    return 1;
  }
  if (message == kObjectColumnRepeat && flags == kObjectQueryFlag) return box->movesWithColumn;
  return 0;
}

ViewPoint PanelAt() {
  return ViewPoint{500, 700};
}

TEST_F(Columns, ObjectBoundsLieAgainstThePanelOriginAndFollowTheColumns) {
  Box box{{}, 0, 0};
  ViewObjectEntry entry{};
  entry.handler = &BoxHandler;
  entry.data = &box;
  entry.rect = LongRect{700, 10, 1300, 40};
  // The stored rectangle itself: the object is not asked for it.
  LongRect r = GetObjectBounds(&entry);
  EXPECT_EQ(box.boundsAsked, 0);
  EXPECT_EQ(r.left, 700);
  EXPECT_EQ(r.bottom, 40);
  // From here the stored rectangle is taken relative to the panel's origin (500, 700): 700 becomes
  // 1200 across and 10 becomes 710 down.
  SetPanelOriginSource(&PanelAt);
  r = GetObjectBounds(&entry);
  EXPECT_EQ(r.left, 1200);
  EXPECT_EQ(r.top, 710);
  EXPECT_EQ(r.right, 1800);
  EXPECT_EQ(r.bottom, 740);
  SpreadObjectRects = 1;
  // With the panel's 500 the left edge is at 5000, the first unit of the second column, so one gap
  // is added. Spreading comes after the panel's origin; on the bare 4500 it would add nothing.
  entry.rect.left = 4500;
  EXPECT_EQ(GetObjectBounds(&entry).left, 5000 + 6000);
  // With the panel's origin the object runs from 1200 to 5500 and so reaches into the second
  // column. An object ending inside the first would be moved out of sight instead.
  entry.rect = LongRect{700, 10, 5000, 40};
  // Drawing a column moves an object that reaches it into it, spread or not.
  ColumnBeingDrawn = 2;
  EXPECT_EQ(GetObjectBounds(&entry).left, 1200 + 6000);
  // An object that moves with its column goes by the whole pitch of 10000, where one that spans
  // the columns goes by the gap of 6000.
  box.movesWithColumn = 1;
  EXPECT_EQ(GetObjectBounds(&entry).left, 1200 + 10000);
}

}  // namespace

namespace viewtest {
namespace {

// The view's own window: the pane's client area in the view DC's twips.
class UnitsWindow : public SampleWindow {
 protected:
  // A failed ASSERT in the base's SetUp returns from the base alone, so the failure has to be
  // looked for here before child_ is used.
  void SetUp() override {
    SampleWindow::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    SetCurrentView(child_);
    RECT pixels{};
    GetClientRect(CurrentViewWindow, &pixels);
    const int dpiX = GetDeviceCaps(CurrentViewDC, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(CurrentViewDC, LOGPIXELSY);
    ASSERT_GT(pixels.bottom, 0);
    // A pixel must be a whole number of twips, 15 at 96 dots per inch, or the pane's size and the
    // snapping steps worked out from it would be cut.
    ASSERT_EQ(1440 % dpiX, 0);
    ASSERT_EQ(1440 % dpiY, 0);
    pane_ = RECT{0, 0, pixels.right * (1440 / dpiX), pixels.bottom * (1440 / dpiY)};
    pixelTwips_ = 1440 / dpiY;
  }
  // The view is let go before the base takes its window down, so no current window or DC is left
  // pointing at it.
  void TearDown() override {
    SetCurrentView(nullptr);
    SampleWindow::TearDown();
  }
  // Makes a state and record of the test's own current in the window's place (put back with Restore).
  void UseOwn(WORD kind, WORD mode, WORD display) {
    own_ = ViewState{};
    own_.scaleWord = kViewScaleFull;
    own_.modeWord = mode;
    own_.displayFlags = display;
    ownView_ = ViewRecord{};
    ownView_.kindFlags = kind;
    ownView_.pageAreas[0] = LongRect{0, 0, 1000, 4800};      // 300 twips
    ownView_.pageAreas[1] = LongRect{0, 9000, 1000, 12200};  // 200 twips
    savedState_ = SetCurrentViewState(&own_);
    savedView_ = SetCurrentViewRecord(&ownView_);
  }
  void Restore() {
    SetCurrentViewState(savedState_);
    SetCurrentViewRecord(savedView_);
  }

  RECT pane_{};
  LONG pixelTwips_ = 0;
  ViewState own_{};
  ViewRecord ownView_{};
  ViewState* savedState_ = nullptr;
  ViewRecord* savedView_ = nullptr;
};

TEST_F(UnitsWindow, AReportInBrowseOrFindLosesItsFixedHeaderAndFooterButNotInPreview) {
  struct Case {
    const char* what;
    WORD kind;
    WORD mode;
    WORD display;
    bool fixedBands;
  };
  const Case cases[] = {
      {"report in browse", kViewReport, kViewModeBrowse, 0, true},
      {"report in find", kViewReport, kViewModeBrowse | kViewModeFind, kViewFixedCopy, true},
      {"report in preview", kViewReport, kViewModeBrowse | kViewModePreview, kViewFixedCopy, false},
      {"report in design", kViewReport, kViewModeDesign, 0, false},
      {"form in browse", kViewForm, kViewModeBrowse, 0, false},
      {"labels in browse", kViewMailingLabels, kViewModeBrowse, 0, false},
  };
  for (const Case& c : cases) {
    // The bands shrink with the zoom while the pane does not: the 300 twips of header are 150 at
    // scale 32, and the 200 of footer are 100.
    for (WORD scale : {WORD{16}, WORD{32}}) {
      UseOwn(c.kind, c.mode, c.display);
      own_.scaleWord = scale;
      const RECT client = GetViewClientRect();
      // The window's own state is back before the first check, so a failure cannot leave the
      // test's state current.
      Restore();
      const LONG header = c.fixedBands ? 300 * 16 / scale : 0;
      const LONG footer = c.fixedBands ? 200 * 16 / scale : 0;
      EXPECT_EQ(client.left, pane_.left) << c.what;
      EXPECT_EQ(client.right, pane_.right) << c.what;
      EXPECT_EQ(client.top, pane_.top + header) << c.what << " " << scale;
      EXPECT_EQ(client.bottom, pane_.bottom - footer) << c.what << " " << scale;
    }
  }
}

TEST_F(UnitsWindow, PointsSnapToTheViewDcsPixels) {
  UseOwn(kViewForm, kViewModeBrowse, 0);
  const int saved = TwipsPerPixel;
  // The DC is measured, not the remembered height.
  TwipsPerPixel = 1;
  for (WORD scale : ViewZoomTable) {
    own_.scaleWord = scale;
    const LONG step = pixelTwips_ * scale;
    // x lies one unit short of half a pixel past the third and falls back to it. y lies half a
    // pixel beyond minus one and, with half a pixel added, comes to minus one exactly.
    const ViewPoint snapped = SnapToDevicePixels(ViewPoint{3 * step + step / 2 - 1, -(step / 2) - step});
    EXPECT_EQ(snapped.x, 3 * step) << scale;
    EXPECT_EQ(snapped.y, -step) << scale;
  }
  TwipsPerPixel = saved;
  Restore();
}

TEST_F(UnitsWindow, TheZoomPaneShowsEachStepsPercentage) {
  const char* shown[kZoomSteps] = {"200%", "100%", "75%", "50%", "25%"};
  ViewState* state = State();
  const WORD mode = state->modeWord;
  // The percentage is read in preview. The state is changed in place and the text asked for
  // directly, so nothing has to be painted; mode and scale are put back at the end.
  state->modeWord = kViewModeBrowse | kViewModePreview;
  for (int i = 0; i < kZoomSteps; ++i) {
    state->scaleWord = GetScaleTableEntry(i);
    char text[32] = {};
    GetStatusFieldText(kFieldZoom, text, sizeof text);
    EXPECT_EQ(std::string(text), shown[i]) << i;
  }
  state->modeWord = mode;
  state->scaleWord = kViewScaleFull;
}

const ObjectPlacement* g_selectedPlacement = nullptr;
// Keeps the placement last handed over, which shows for which object the panel's origin was asked.
void NotePlacement(const ObjectPlacement* placement) {
  g_selectedPlacement = placement;
}
ViewPoint PanelOrigin() {
  return ViewPoint{320, 640};
}

TEST_F(UnitsWindow, AnObjectsDcRectangleIsTakenInItsOwnViewThenThePreviousViewComesBack) {
  ShowTestView(3);
  SetCurrentView(nullptr);
  SetCurrentView(child_);
  ViewRecord* view = CurrentViewRecord();
  ASSERT_NE(view, nullptr);
  ViewObjectEntry* second = &view->pages[0].entries[1];
  for (WORD i = 0; i < 3; ++i) {
    ViewObjectEntry& entry = view->pages[0].entries[i];
    // Each rectangle is placed by its object's own number, so the result shows which object was
    // found: number 2 starts at 6400.
    const auto number = static_cast<const TestBox*>(entry.data)->number;
    entry.rect = LongRect{number * 3200, 1600, number * 3200 + 640, 3200};
  }
  ViewState* state = GetCurrentViewState();
  state->scaleWord = 32;
  state->scrollPosition = RecordPoint{1, 0, 3200, 320};
  // The offset is set last because this call works out the origin from the scale and scroll
  // position set before it.
  SetViewDcOffset(0, 0);
  ViewObjectCalls calls;
  calls.selectPanelOrigin = &NotePlacement;
  // The calls are a local handed over by address, so they are taken out again before the test
  // returns.
  SetViewObjectCalls(&calls);
  SetPanelOriginSource(&PanelOrigin);
  // With no view current, the function under test has to select the window's view itself, and what
  // it must bring back afterwards is none.
  SetCurrentView(nullptr);

  const RECT r = ObjectDcRect(child_, 2);
  EXPECT_EQ(CurrentViewWindow, nullptr);
  EXPECT_EQ(g_selectedPlacement, &second->placement);
  // (6400 + 320 - 3200) / 32 and so on.
  EXPECT_EQ(r.left, 110);
  // The other edges follow the same way: (1600 + 640 - 320) / 32 = 60, (7040 + 320 - 3200) / 32 =
  // 130 and (3200 + 640 - 320) / 32 = 110.
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right, 130);
  EXPECT_EQ(r.bottom, 110);
  // There are three objects, so number 4 gives an empty rectangle. The previous view has to come
  // back on this path as well.
  const RECT none = ObjectDcRect(child_, 4);
  EXPECT_EQ(none.right - none.left, 0);
  EXPECT_EQ(CurrentViewWindow, nullptr);
  SetPanelOriginSource(nullptr);
  SetViewObjectCalls(nullptr);
}

}  // namespace
}  // namespace viewtest
