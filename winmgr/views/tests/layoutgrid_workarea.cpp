// A new form fitted to the window is laid out over the screen's work area: the full screen less what
// the frame's status bar and docked icon bars take from its edges, in view units; a layout not fitted
// to the window is spread over the view's body.
#include <algorithm>
#include <set>

#include "winmgr/objects/objectkinds.h"
#include "winmgr/views/layoutgrid.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewframe.h"
#include "winmgr/views/viewrecords.h"

namespace {

using namespace viewtest;

// A screen pixel at 96 pixels an inch is 15 twips.
constexpr LONG kViewUnitsPerPixel = 15 * 16;
constexpr ResourceRect kFormExtent{0, 0, 650, 434};

RECT g_bands{};

class WorkArea : public SampleWindow {
 protected:
  void SetUp() override {
    SampleWindow::SetUp();
    saved_ = GetViewFrameServices();
    ViewFrameServices services = saved_;
    services.screenBands = [] { return g_bands; };
    SetViewFrameServices(&services);
    g_bands = RECT{};
  }
  void TearDown() override {
    SetViewFrameServices(&saved_);
    SampleWindow::TearDown();
  }
  struct Spread {
    LONG right;           // the rightmost object's edge
    std::set<LONG> rows;  // the objects' tops
  };
  static Spread SpreadOf(HANDLE view) {
    ViewRecord* v = LockViewRecord(view);
    Spread spread{0, {}};
    const ViewObjectTable& page = v->pages[v->currentPage - 1];
    for (WORD i = 0; i < page.count; ++i) {
      spread.right = std::max(spread.right, page.entries[i].rect.right);
      // The title stands above the fields' rows.
      if (page.entries[i].kind != kObjectKindText) spread.rows.insert(page.entries[i].rect.top);
    }
    UnlockViewRecord(view);
    return spread;
  }
  ViewFrameServices saved_;
};

TEST_F(WorkArea, TheWorkAreaIsTheFullScreenLessTheStatusBarAndDockedBars) {
  HDC screen = GetDC(nullptr);
  ASSERT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  ReleaseDC(nullptr, screen);
  const LONG width = GetSystemMetrics(SM_CXFULLSCREEN);
  const LONG height = GetSystemMetrics(SM_CYFULLSCREEN);
  const struct Case {
    RECT bands;
    LONG across;  // pixels
    LONG down;
  } cases[] = {
      {{0, 0, 0, 0}, width, height},
      {{0, 30, 0, 22}, width, height - 52},        // a bar docked at the top, the status bar below
      {{40, 0, 24, 22}, width - 64, height - 22},  // bars docked left and right
      {{width, 0, width, height * 2}, 0, 0},       // bands wider than the screen leave nothing
  };
  for (const Case& c : cases) {
    g_bands = c.bands;
    const ViewPoint area = GetScreenWorkAreaExtent();
    EXPECT_EQ(area.x, c.across * kViewUnitsPerPixel) << c.bands.left << " " << c.bands.right;
    EXPECT_EQ(area.y, c.down * kViewUnitsPerPixel) << c.bands.top << " " << c.bands.bottom;
  }
}

TEST_F(WorkArea, AGridCellIsTheBodyOrTheWorkAreaOverTheExtentAndNothingForAnEmptyExtent) {
  ASSERT_NE(FillNewView(kViewForm, 0, nullptr), nullptr);
  const ViewRecord* v = CurrentViewRecord();
  ASSERT_NE(v, nullptr);
  g_bands = RECT{0, 0, 0, 20};
  const ViewPoint area = GetScreenWorkAreaExtent();
  const ViewPoint fitted = GetLayoutGridCell(v, kFormExtent, true);
  EXPECT_EQ(fitted.x, area.x / 650);
  EXPECT_EQ(fitted.y, area.y / 434);
  const ViewPoint paged = GetLayoutGridCell(v, kFormExtent, false);
  EXPECT_EQ(paged.x, (v->bodyRect.right - v->bodyRect.left) / 650);
  EXPECT_EQ(paged.y, (v->bodyRect.bottom - v->bodyRect.top) / 434);
  for (const ResourceRect& empty :
       {ResourceRect{0, 0, 0, 434}, ResourceRect{0, 10, 650, 10}, ResourceRect{9, 0, 3, 5}}) {
    const ViewPoint none = GetLayoutGridCell(v, empty, true);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
  }
}

// The default form's layout fits the window, but no field runs past the page (mended: they stood in
// one row past the page frame): on a screen wider than the paper the fields, in the form style's
// font, stand in one row inside the page's body, and a bar docked at the right narrows the area so
// that those past its edge wrap onto a second row.
TEST_F(WorkArea, TheDefaultFormSpreadsOverTheWorkAreaButNeverPastThePage) {
  HANDLE wide = FillNewView(kViewForm, 0, nullptr);
  ASSERT_NE(wide, nullptr);
  const ViewRecord* shown = CurrentViewRecord();
  ASSERT_NE(shown, nullptr);
  const LONG body = shown->mainLayout->rect.right - shown->mainLayout->rect.left;
  const LONG screen = GetSystemMetrics(SM_CXFULLSCREEN) * kViewUnitsPerPixel;
  ASSERT_GT(screen, shown->bodyRect.right - shown->bodyRect.left) << "a screen wider than the paper";
  const Spread fitted = SpreadOf(wide);
  EXPECT_EQ(fitted.rows.size(), 1u) << "the fields fit across the page";
  EXPECT_LE(fitted.right, body) << "inside the page";

  g_bands = RECT{0, 0, GetSystemMetrics(SM_CXFULLSCREEN) / 2, 0};
  const LONG narrowScreen = (GetSystemMetrics(SM_CXFULLSCREEN) - g_bands.right) * kViewUnitsPerPixel;
  HANDLE narrow = FillNewView(kViewForm, 0, nullptr);
  ASSERT_NE(narrow, nullptr);
  const Spread squeezed = SpreadOf(narrow);
  EXPECT_EQ(squeezed.rows.size(), 2u);
  EXPECT_LE(squeezed.right, 650 * (narrowScreen / 650));
}

}  // namespace
