// The pane as painted: a form and a report of the tests' own over a table python3-dbf writes, their
// objects of the tests' kind filling their rectangles (a record's bar as long as its id), saved
// headless with UserSaveWindowPNG and compared pixel by pixel with the references in
// tests/data/paint. No text is drawn, so no font moves a pixel. The pictures made are left in
// velq-paint in the temporary folder.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "gdi.h"
#include "testing/picturecompare.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewunits.h"

namespace {

using reporttest::kInch;
using reporttest::kPeople;
using reporttest::TestObject;

constexpr int kPaneWidth = 200;
constexpr int kPaneHeight = 150;
// A twip is 1/16 of a view unit at 100 %; a pixel of the headless screen is 15 twips.
constexpr LONG kPixel = 16 * 15;

std::filesystem::path OutputDir() {
  return picturetest::PictureOutputDir("velq-paint");
}

std::filesystem::path ReferenceDir() {
  return picturetest::ReferenceDir("winmgr/views/tests/data", "paint");
}

using picturetest::Picture;

void ExpectSamePixels(const std::filesystem::path& made, const std::string& reference) {
  picturetest::ExpectSamePixels(made, ReferenceDir(), reference);
}

// Paints as the tests' objects do: its rectangle filled with its colour, a record line's object as
// long as the id of the record it is painted for (a pixel of length each).
LRESULT PaintBox(ViewObjectEntry* object, DWORD flags, LPARAM parameter, COLORREF colour, bool byRecord,
                 std::vector<DWORD>* flagsSeen) {
  flagsSeen->push_back(flags);
  RECT r = ScaleViewRectToDc(GetObjectBounds(object));
  auto* context = reinterpret_cast<WalkContext*>(parameter);
  if (byRecord && context && context->record) {
    const DWORD id = ReadLE32(GetCurrentRecordSlice(context->record, kPeople) + 1);
    r.right = r.left + static_cast<int>(id) * 4 * 15;
  }
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(DrawingDC, &r, brush);
  DeleteObject(brush);
  return 1;
}

// The ids of the records whose row objects hold the point a hit test asks about.
std::vector<DWORD> g_hits;
POINT g_hitPoint{};

int RecordHit(WORD index, WalkContext* context) {
  ViewRecord* view = CurrentViewRecord();
  if (!index || !view || !context->record) return 1;
  ViewObjectEntry* object = &view->pages[0].entries[index - 1];
  const RECT r = ScaleViewRectToDc(GetObjectBounds(object));
  if (object->placement.kind == kPlacementRepeatedBody && g_hitPoint.x >= r.left && g_hitPoint.x < r.right &&
      g_hitPoint.y >= r.top && g_hitPoint.y < r.bottom)
    g_hits.push_back(ReadLE32(GetCurrentRecordSlice(context->record, kPeople) + 1));
  return 1;
}

class PaintedPane : public reporttest::ReportWindow {
 protected:
  TestObject* AddBox(HANDLE view, WORD kind, const LongRect& bounds, COLORREF colour, bool byRecord = false,
                     bool inMainLayout = true) {
    TestObject* o = AddObject(view, kind, bounds);
    if (!inMainLayout) {
      ViewRecord* v = LockViewRecord(view);
      v->pages[0].entries[v->pages[0].count - 1].placement = ObjectPlacement{kind, 0, nullptr};
      UnlockViewRecord(view);
    }
    o->answer = [this, colour, byRecord, o](ViewObjectEntry* object, WORD message, DWORD flags,
                                            LPARAM parameter) {
      if (message == kObjectPaint) {
        painted_.push_back(o);
        return PaintBox(object, flags, parameter, colour, byRecord, &flagsSeen_);
      }
      return LRESULT{0};
    };
    return o;
  }
  // The pane made kPaneWidth by kPaneHeight, painted again and saved.
  std::filesystem::path Snapshot(const std::string& name) {
    HWND pane = GetViewPane(child_);
    MoveWindow(pane, 0, 0, kPaneWidth, kPaneHeight, TRUE);
    InvalidateRect(pane, nullptr, TRUE);
    painted_.clear();
    UserPumpUntilIdle();
    auto path = OutputDir() / name;
    EXPECT_TRUE(UserSaveWindowPNG(pane, path.c_str()));
    return path;
  }
  std::vector<TestObject*> painted_;
  std::vector<DWORD> flagsSeen_;
};

// A form whose page is 150 pixels wide and 100 high, in browse: its paper shows with grey beside
// and below it unless the form hides its page margins.
TEST_F(PaintedPane, AFormPaintsItsPageUnlessItHidesItsMarginsAndItsObjectsBackToFront) {
  ASSERT_TRUE(OpenPeople(5));
  struct Case {
    bool hidesMargins;
    const char* reference;
  };
  for (const Case& c : {Case{true, "form-margins-hidden.png"}, Case{false, "form-page.png"}}) {
    SCOPED_TRACE(c.reference);
    HANDLE view = AddView(kViewForm, 100 * kPixel, 80 * kPixel, [&](ViewRecord* v) {
      v->pageRect = LongRect{0, 0, 150 * kPixel, 100 * kPixel};
      v->printableRect = v->pageRect;
      v->bodyRect = v->pageRect;
      v->pagePitch = LongSize{150 * kPixel, 100 * kPixel};
      v->mainLayout->rect = LongRect{0, 0, 150 * kPixel, 100 * kPixel};
      if (c.hidesMargins)
        v->secondFlags |= kViewHidesMargins;
      else
        v->secondFlags &= ~kViewHidesMargins;
    });
    ASSERT_NE(view, nullptr);
    // Added back to front: the red box lies behind the blue one, which covers part of it.
    TestObject* back =
        AddBox(view, kPlacementRepeatedBody, LongRect{10 * kPixel, 10 * kPixel, 90 * kPixel, 50 * kPixel},
               RGB(0xE0, 0x20, 0x20));
    TestObject* front =
        AddBox(view, kPlacementRepeatedBody, LongRect{60 * kPixel, 30 * kPixel, 130 * kPixel, 80 * kPixel},
               RGB(0x20, 0x40, 0xE0));
    Show(view);
    flagsSeen_.clear();
    const auto path = Snapshot(c.reference);
    ASSERT_GE(painted_.size(), 2U);
    EXPECT_EQ(painted_[0], back);
    EXPECT_EQ(painted_[1], front);
    for (DWORD f : flagsSeen_) EXPECT_EQ(f, kPaintOnScreen);
    ExpectSamePixels(path, c.reference);
  }
}

// A report in browse: a header 20 pixels high above the rows, a footer 20 high below, rows 10
// high with a bar as long as the record's id. Scrolled two rows on, the header and footer stay.
TEST_F(PaintedPane, AReportInBrowseKeepsItsHeaderAndFooterWhileTheRowsScrollAndAPointFindsItsRow) {
  ASSERT_TRUE(OpenPeople(30));
  const LONG page = 400 * kPixel;
  HANDLE view = AddView(kViewReport, page, 10 * kPixel, [&](ViewRecord* v) {
    v->pageAreas[0] = LongRect{960, 0, 196800, 20 * kPixel};
    v->pageAreas[1] = LongRect{960, page - 20 * kPixel, 196800, page};
  });
  ASSERT_NE(view, nullptr);
  AddBox(view, kPlacementPageHeader, LongRect{2 * kPixel, 2 * kPixel, 150 * kPixel, 18 * kPixel},
         RGB(0x20, 0x90, 0x30), false, false);
  AddBox(view, kPlacementPageFooter, LongRect{2 * kPixel, 2 * kPixel, 120 * kPixel, 18 * kPixel},
         RGB(0x90, 0x20, 0x90), false, false);
  AddBox(view, kPlacementRepeatedBody, LongRect{2 * kPixel, 2 * kPixel, 180 * kPixel, 8 * kPixel},
         RGB(0x20, 0x40, 0xE0), true);
  Show(view);
  const auto top = Snapshot("report-top.png");
  ExpectSamePixels(top, "report-top.png");
  ViewState* state = State();
  state->scrollPosition.y += 2 * 10 * kPixel;
  SetCurrentView(child_);
  UpdateViewOrigin();
  const auto scrolled = Snapshot("report-scrolled.png");
  // The same walk finds what lies under a point: the row 5 pixels into the third row shown holds
  // record 5 now.
  SetCurrentView(child_);
  g_hits.clear();
  g_hitPoint = POINT{10 * 15, (20 + 2 * 10 + 5) * 15};
  HitTestObjectsAt(g_hitPoint, &RecordHit);
  ASSERT_EQ(g_hits.size(), 1U);
  EXPECT_EQ(g_hits[0], 5U);
  ExpectSamePixels(scrolled, "report-scrolled.png");
  const Picture before(top);
  const Picture after(scrolled);
  ASSERT_TRUE(before.Ok() && after.Ok());
  // Header and footer rows alike; the rows between moved up by two rows.
  // Left of the vertical scroll bar, whose thumb moves.
  for (int x = 0; x < kPaneWidth - 20; ++x) {
    for (int y : {5, 10, kPaneHeight - 10, kPaneHeight - 5})
      EXPECT_EQ(before.At(x, y), after.At(x, y)) << x << "," << y;
    EXPECT_EQ(before.At(x, 20 + 20 + 5), after.At(x, 20 + 5)) << x;
  }
}

// A repeating panel of five lines over no related records: five empty lines, each with its frame and
// background; with alternate lines the second and fourth go without fill.
TEST_F(PaintedPane, ARepeatingPanelDrawsItsEmptyLinesAndLeavesEverySecondUnfilledWithAlternateLines) {
  ASSERT_TRUE(OpenPeople(3));
  struct Case {
    bool alternate;
    const char* reference;
  };
  for (const Case& c : {Case{false, "panel-lines.png"}, Case{true, "panel-alternate.png"}}) {
    SCOPED_TRACE(c.reference);
    HANDLE view = AddView(kViewForm, 140 * kPixel, 140 * kPixel, [&](ViewRecord* v) {
      v->mainLayout->rect = LongRect{0, 0, 180 * kPixel, 140 * kPixel};
      const LongRect panel{10 * kPixel, 10 * kPixel, 170 * kPixel, 110 * kPixel};
      BandLayout* child = CreateBandLayout(
          0xAAAA,
          static_cast<WORD>(5 | ((kLayoutFixedLines | (c.alternate ? kLayoutAlternateFill : 0)) << 8)),
          v->mainLayout, &panel);
      ASSERT_NE(child, nullptr);
      child->attributes = PanelAttributes{RGB(0, 0, 0), RGB(0xFF, 0xE0, 0x40), 0, kNoColour, 16 * 15, 0};
      child->borderSides = kPanelAllSides;
    });
    ASSERT_NE(view, nullptr);
    Show(view);
    const auto path = Snapshot(c.reference);
    const Picture made(path);
    ASSERT_TRUE(made.Ok());
    // Lines of 20 pixels from pixel 10 down (the page's content starts at the pane's top left).
    SetCurrentView(child_);
    const POINT corner = ViewToWindowPoint(ViewPoint{GetViewContentRect(1).left, GetViewContentRect(1).top});
    for (int line = 0; line < 5; ++line) {
      const COLORREF expected =
          (c.alternate && line % 2 == 1) ? RGB(0xFF, 0xFF, 0xFF) : RGB(0xFF, 0xE0, 0x40);
      EXPECT_EQ(made.At(corner.x / 15 + 90, corner.y / 15 + 10 + line * 20 + 10), expected) << line;
    }
    ExpectSamePixels(path, c.reference);
  }
}

// A report in the paged layout: pages 60 pixels high with a 10-pixel header and footer and rows 10
// high, so four records a page. The header's bar is as long as the page's first record's id, the
// footer's as the next page's first; the pages have grey beside and below them and a black outline.
TEST_F(PaintedPane, APagedReportShowsItsPagesWithAFooterOfTheNextPagesFirstRecord) {
  ASSERT_TRUE(OpenPeople(12));
  const LONG page = 60 * kPixel;
  HANDLE view = AddView(kViewReport, page, 10 * kPixel, [&](ViewRecord* v) {
    v->pageRect = LongRect{0, 0, 150 * kPixel, page};
    v->printableRect = v->pageRect;
    v->bodyRect = v->pageRect;
    v->pageAreas[0] = LongRect{0, 0, 150 * kPixel, 10 * kPixel};
    v->pageAreas[1] = LongRect{0, page - 10 * kPixel, 150 * kPixel, page};
    v->pageAreas[2] = v->pageAreas[0];
    v->pageAreas[3] = v->pageAreas[1];
    v->mainLayout->rect = LongRect{0, 0, 150 * kPixel, 10 * kPixel};
  });
  ASSERT_NE(view, nullptr);
  AddBox(view, kPlacementPageHeader, LongRect{2 * kPixel, 2 * kPixel, 150 * kPixel, 8 * kPixel},
         RGB(0x20, 0x90, 0x30), true, false);
  AddBox(view, kPlacementPageFooter, LongRect{2 * kPixel, 2 * kPixel, 120 * kPixel, 8 * kPixel},
         RGB(0x90, 0x20, 0x90), true, false);
  AddBox(view, kPlacementRepeatedBody, LongRect{2 * kPixel, 2 * kPixel, 180 * kPixel, 8 * kPixel},
         RGB(0x20, 0x40, 0xE0), true);
  Show(view);
  ASSERT_EQ(SetPagedLayout(child_, kPagedKeepFullScale), 1);
  const auto path = Snapshot("paged.png");
  ExpectSamePixels(path, "paged.png");
  // The length of each run of header and footer bars down the pane, in pixels.
  const Picture made(path);
  ASSERT_TRUE(made.Ok());
  auto bars = [&](COLORREF colour) {
    std::vector<int> lengths;
    bool inBar = false;
    for (int y = 0; y < kPaneHeight - 20; ++y) {
      int n = 0;
      for (int x = 0; x < kPaneWidth - 20; ++x) n += made.At(x, y) == colour ? 1 : 0;
      if (n && !inBar) lengths.push_back(n);
      inBar = n != 0;
    }
    return lengths;
  };
  const std::vector<int> headers = bars(RGB(0x20, 0x90, 0x30));
  const std::vector<int> footers = bars(RGB(0x90, 0x20, 0x90));
  ASSERT_GE(headers.size(), 2U);
  ASSERT_GE(footers.size(), 1U);
  // Page 1 starts with record 1, page 2 with record 5, which page 1's footer shows.
  EXPECT_EQ(headers[0], 1 * 4);
  EXPECT_EQ(headers[1], 5 * 4);
  EXPECT_EQ(footers[0], headers[1]);
}

// After a record change a form invalidates the objects of its record line that show a field and its
// repeating panels, and nothing else.
TEST_F(PaintedPane, ARecordChangeInvalidatesOnlyFieldObjectsAndRepeatingPanels) {
  ASSERT_TRUE(OpenPeople(5));
  HANDLE view = AddView(kViewForm, 100 * kPixel, 80 * kPixel, [](ViewRecord* v) {
    v->mainLayout->rect = LongRect{0, 0, 150 * kPixel, 100 * kPixel};
    const LongRect panel{20 * kPixel, 40 * kPixel, 120 * kPixel, 70 * kPixel};
    CreateBandLayout(kPeople, 3, v->mainLayout, &panel);
  });
  ASSERT_NE(view, nullptr);
  auto answersField = [](ViewObjectEntry*, WORD message, DWORD, LPARAM) {
    return LRESULT{message == kObjectAttachedField ? 1 : 0};
  };
  TestObject* field = AddObject(view, kPlacementRepeatedBody, LongRect{0, 0, 10 * kPixel, 10 * kPixel});
  field->answer = answersField;
  TestObject* box = AddObject(view, kPlacementRepeatedBody, LongRect{0, 0, 10 * kPixel, 10 * kPixel});
  TestObject* header = AddObject(view, kPlacementPageHeader, LongRect{0, 0, 10 * kPixel, 10 * kPixel});
  header->answer = answersField;
  Show(view);
  HWND pane = GetViewPane(child_);
  UserPumpUntilIdle();
  for (TestObject* o : {field, box, header}) o->messages.clear();
  SetCurrentView(child_);
  InvalidateRecordBody();
  auto got = [](const TestObject* o, WORD message) {
    return std::count(o->messages.begin(), o->messages.end(), message);
  };
  EXPECT_EQ(got(field, kObjectInvalidate), 1);
  EXPECT_EQ(got(box, kObjectInvalidate), 0);
  EXPECT_EQ(got(header, kObjectInvalidate), 0);
  EXPECT_EQ(got(header, kObjectAttachedField), 0);
  // The repeating panel is what waits to be painted: nothing else of the pane does.
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(pane, &update, FALSE));
  SetCurrentView(child_);
  const ViewRecord* v = CurrentViewRecord();
  const LongRect content = GetViewContentRect(1);
  const RECT panel = ScaleViewRectToDc(LongRect{content.left + 20 * kPixel, content.top + 40 * kPixel,
                                                content.left + 120 * kPixel, content.top + 70 * kPixel});
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(update.left, panel.left / 15);
  EXPECT_EQ(update.top, panel.top / 15);
  EXPECT_EQ(update.right, panel.right / 15);
  EXPECT_EQ(update.bottom, panel.bottom / 15);
}

// Panel frames on a memory DC mapped to twips (15 to the pixel), as the view DC is: each case
// names the pixels it must colour and those it must leave.
constexpr COLORREF kPaper = RGB(0x30, 0x60, 0xA0);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kFill = RGB(0xFF, 0xE0, 0x40);
constexpr int kSide = 60;
constexpr int kTwips = 15;

struct Px {
  int x;
  int y;
  COLORREF colour;
};
struct FrameCase {
  const char* name;
  WORD lineStyle;
  int widthPixels;
  WORD sides;
  std::vector<Px> expected;
};

class PanelFrames : public ::testing::TestWithParam<FrameCase> {
 protected:
  void SetUp() override {
    savedTwips_ = TwipsPerPixel;
    TwipsPerPixel = kTwips;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(kSide, kSide, 1, 32, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, 1440, 1440, nullptr);
    SetViewportExtEx(dc_, 96, 96, nullptr);
    const RECT all{0, 0, kSide * kTwips, kSide * kTwips};
    HBRUSH paper = CreateSolidBrush(kPaper);
    FillRect(dc_, &all, paper);
    DeleteObject(paper);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    TwipsPerPixel = savedTwips_;
  }
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int savedTwips_ = 0;
};

// The frame lies from pixel 10 to pixel 50 each way.
TEST_P(PanelFrames, EachSideCoversThePixelsItsWidthAndStyleGive) {
  const FrameCase& c = GetParam();
  PanelAttributes a{kInk, kFill, 0, kNoColour, static_cast<WORD>(c.widthPixels * kTwips * 16), c.lineStyle};
  DrawObjectFrame(dc_, 10 * kTwips, 10 * kTwips, 50 * kTwips, 50 * kTwips, a, c.sides);
  for (const Px& p : c.expected) {
    const COLORREF at = GetPixel(dc_, p.x * kTwips, p.y * kTwips);
    EXPECT_EQ(at, p.colour) << c.name << " at " << p.x << "," << p.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PanelFrames,
    ::testing::Values(
        // Three pixels on the left: one left of the edge and two right of it.
        FrameCase{"left3",
                  0,
                  3,
                  kPanelSideLeft,
                  {{8, 30, kPaper}, {9, 30, kInk}, {10, 30, kInk}, {11, 30, kInk}, {12, 30, kFill}}},
        // On the right: two left of the edge and one right.
        FrameCase{"right3",
                  0,
                  3,
                  kPanelSideRight,
                  {{47, 30, kFill}, {48, 30, kInk}, {49, 30, kInk}, {50, 30, kInk}, {51, 30, kPaper}}},
        // Top and bottom alike.
        FrameCase{
            "top3", 0, 3, kPanelSideTop, {{30, 8, kPaper}, {30, 9, kInk}, {30, 11, kInk}, {30, 12, kFill}}},
        FrameCase{"bottom3",
                  0,
                  3,
                  kPanelSideBottom,
                  {{30, 47, kFill}, {30, 48, kInk}, {30, 50, kInk}, {30, 51, kPaper}}},
        // Three sides one by one: the top reaches half its width past the left and right sides,
        // no bottom is drawn.
        FrameCase{"threeSides",
                  0,
                  3,
                  kPanelSideTop | kPanelSideLeft | kPanelSideRight,
                  {{8, 10, kInk},
                   {51, 10, kInk},
                   {9, 45, kInk},
                   {50, 45, kInk},
                   {30, 50, kPaper},
                   {30, 49, kFill}}},
        // All four: the outline all round.
        FrameCase{"fourSides",
                  0,
                  1,
                  kPanelAllSides,
                  {{10, 30, kInk}, {49, 30, kInk}, {30, 10, kInk}, {30, 49, kInk}, {30, 30, kFill}}},
        // Raised: light grey then white at the top and left, dark grey then black at the bottom and right.
        FrameCase{"raised",
                  1,
                  1,
                  kPanelAllSides,
                  {{30, 10, RGB(0xC0, 0xC0, 0xC0)},
                   {30, 11, RGB(0xFF, 0xFF, 0xFF)},
                   {10, 30, RGB(0xC0, 0xC0, 0xC0)},
                   {30, 49, RGB(0x80, 0x80, 0x80)},
                   {30, 48, kInk},
                   {49, 30, RGB(0x80, 0x80, 0x80)},
                   {48, 30, kInk}}},
        // Sunken: the same swapped.
        FrameCase{"sunken",
                  2,
                  1,
                  kPanelAllSides,
                  {{30, 10, RGB(0x80, 0x80, 0x80)},
                   {30, 11, kInk},
                   {30, 49, RGB(0xC0, 0xC0, 0xC0)},
                   {30, 48, RGB(0xFF, 0xFF, 0xFF)},
                   {48, 30, RGB(0xFF, 0xFF, 0xFF)}}}),
    [](const ::testing::TestParamInfo<FrameCase>& param) { return std::string(param.param.name); });

}  // namespace
