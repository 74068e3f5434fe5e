// What a paint does besides drawing the objects, over a table python3-dbf writes: a band's objects
// see a record copy naming their band; the edited object is shown again in its instance; in design
// the panel names and the grid dots; in the paged layout a record that breaks across pages shows on
// each page only inside its content. And the record moves that go by page or by tab order.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "gdi.h"
#include "testing/picturecompare.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewunits.h"

namespace {

using reporttest::kInch;
using reporttest::kPeople;
using reporttest::TestObject;

constexpr LONG kPixel = 16 * 15;
constexpr COLORREF kBlue = RGB(0x20, 0x40, 0xE0);

class PaintDetails : public reporttest::ReportWindow {
 protected:
  // An object of the tests' kind that fills its rectangle blue when painted.
  TestObject* AddFilled(HANDLE view, WORD kind, const LongRect& bounds) {
    TestObject* o = AddObject(view, kind, bounds);
    o->answer = [](ViewObjectEntry* object, WORD message, DWORD, LPARAM) {
      if (message == kObjectPaint && DrawingDC) {
        const RECT r = ScaleViewRectToDc(GetObjectBounds(object));
        HBRUSH brush = CreateSolidBrush(kBlue);
        FillRect(DrawingDC, &r, brush);
        DeleteObject(brush);
      }
      return LRESULT{0};
    };
    return o;
  }
  std::filesystem::path Snapshot(const char* name) {
    HWND pane = GetViewPane(child_);
    MoveWindow(pane, 0, 0, 200, 150, TRUE);
    InvalidateRect(pane, nullptr, TRUE);
    UserPumpUntilIdle();
    auto path = picturetest::PictureOutputDir("velq-paint") / name;
    EXPECT_TRUE(UserSaveWindowPNG(pane, path.c_str()));
    return path;
  }
  ViewState* Current() {
    SetCurrentView(child_);
    return GetCurrentViewState();
  }
  DWORD CurrentId() {
    ViewState* s = Current();
    return s && s->currentRecord ? IdOf(s->currentRecord) : 0;
  }
};

// A band's objects are handed a copy of the record marked as the band's: kind 2 for a trailing
// band, 1 for a leading one, the band's id in its panel area, the record's slices as they were.
TEST_F(PaintDetails, ABandsObjectsSeeARecordCopyNamingTheirBand) {
  ASSERT_TRUE(OpenPeople(6));
  HANDLE view = AddView(kViewReport, 10 * kInch, kInch);
  ASSERT_NE(view, nullptr);
  WORD ids[2] = {};
  ViewRecord* v = LockViewRecord(view);
  const WORD flags[2] = {kBandAllRecords | kBandAbove, kBandAllRecords | kBandTrailing | kBandBelow};
  for (int i = 0; i < 2; ++i) {
    BandEntry band{};
    band.size = kInch / 2;
    band.summaryFlags = flags[i];
    PanelPlacement placement{kPlacementRepeatedBody, v->mainLayout};
    ASSERT_EQ(InsertLayoutBand(&placement, &band), 1);
    ids[i] = placement.kind;
  }
  UnlockViewRecord(view);
  for (WORD id : ids) AddObject(view, id, LongRect{0, 0, kInch, kInch / 4});
  Show(view);
  struct Seen {
    WORD kind;
    BYTE recordKind;
    WORD areaBand;
    DWORD id;
  };
  static std::vector<Seen> seen;
  seen.clear();
  SetCurrentView(child_);
  ViewState* s = GetCurrentViewState();
  ASSERT_NE(s->currentRecord, nullptr);
  const RECT all{-30000, -30000, 30000, 30000};
  PaintLayoutInstance(
      s->currentRecord, CurrentViewRecord()->mainLayout, RecordPoint{1, 0, 960, 0}, all, 0x03, 0,
      [](WORD index, WalkContext* context) {
        if (!index || context->panelKind == kPlacementRepeatedBody) return 1;
        const WORD size = GetCompositeRecordSize(context->record[0]);
        seen.push_back(Seen{context->panelKind, context->record[0],
                            ReadLE16(context->record + size - kPanelAreaSize), IdOf(context->record)});
        return 1;
      });
  ASSERT_EQ(seen.size(), 2U);
  std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.kind < b.kind; });
  for (int i = 0; i < 2; ++i) {
    const Seen& got = seen[ids[i] == seen[0].kind ? 0 : 1];
    EXPECT_EQ(got.recordKind, i == 0 ? 1 : 2) << i;
    EXPECT_EQ(got.areaBand, ids[i]) << i;
    EXPECT_EQ(got.id, IdOf(s->currentRecord)) << i;
  }
  // Two bands' copies of one record are not the same panel record.
  BYTE* a = CopyRecordForPanel(s->currentRecord, PanelPlacement{ids[0], CurrentViewRecord()->mainLayout});
  BYTE* b = CopyRecordForPanel(s->currentRecord, PanelPlacement{ids[1], CurrentViewRecord()->mainLayout});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(ReadLE16(a + GetCompositeRecordSize(1) - kPanelAreaSize),
            ReadLE16(b + GetCompositeRecordSize(2) - kPanelAreaSize));
  FreeRecord(a);
  FreeRecord(b);
}

// Objects paint with the frame's palette selected in the pane's DC.
TEST_F(PaintDetails, ObjectsPaintWithTheFramesPalette) {
  ASSERT_TRUE(OpenPeople(2));
  HANDLE view = AddView(kViewForm, 4 * kInch, 3 * kInch);
  ASSERT_NE(view, nullptr);
  TestObject* o = AddObject(view, kPlacementRepeatedBody, LongRect{0, 0, kInch, kInch / 4});
  std::vector<HGDIOBJ> palettes;
  o->answer = [&palettes](ViewObjectEntry*, WORD message, DWORD, LPARAM) {
    if (message == kObjectPaint && DrawingDC) palettes.push_back(GetCurrentObject(DrawingDC, OBJ_PAL));
    return LRESULT{0};
  };
  Show(view);
  const auto frame = reinterpret_cast<HGDIOBJ>(GetWindowLongPtr(MainFrameWindow, kFramePaletteOffset));
  ASSERT_NE(frame, nullptr);
  // The pane's own DC let go of the frame's palette since.
  HWND pane = GetViewPane(child_);
  HDC dc = GetDC(pane);
  SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  ReleaseDC(pane, dc);
  Snapshot("palette.png");
  ASSERT_FALSE(palettes.empty());
  for (HGDIOBJ p : palettes) EXPECT_EQ(p, frame);
}

// After a paint the edited object is sent message 15 with 0x180 and the field edit context of the
// current record, in its instance; not while an editor window covers it, and not without an edited object.
TEST_F(PaintDetails, TheEditedObjectIsShownAgainAfterAPaintUnlessItsEditorWindowIsOpen) {
  ASSERT_TRUE(OpenPeople(4));
  HANDLE view = AddView(kViewForm, 4 * kInch, 3 * kInch);
  ASSERT_NE(view, nullptr);
  AddObject(view, kPlacementRepeatedBody, LongRect{0, 0, kInch, kInch / 4});
  TestObject* edited = AddObject(view, kPlacementRepeatedBody, LongRect{0, kInch, kInch, kInch + kInch / 4});
  std::vector<std::pair<DWORD, const BYTE*>> calls;
  edited->answer = [&calls](ViewObjectEntry*, WORD message, DWORD flags, LPARAM parameter) {
    if (message == kObjectEndEditing)
      calls.emplace_back(flags, reinterpret_cast<const FieldEditContext*>(parameter)->record);
    return LRESULT{0};
  };
  Show(view);
  struct Case {
    WORD object;
    bool editor;
    size_t calls;
  };
  for (const Case& c : {Case{0, false, 0}, Case{2, false, 1}, Case{2, true, 0}}) {
    SCOPED_TRACE(testing::Message() << c.object << " " << c.editor);
    ViewState* s = Current();
    s->currentObject = c.object;
    s->editWindow = c.editor ? GetViewPane(child_) : nullptr;
    calls.clear();
    Snapshot("edited.png");
    s = Current();
    ASSERT_EQ(calls.size(), c.calls);
    if (c.calls) {
      EXPECT_EQ(calls[0].first, 0x180U);
      EXPECT_EQ(calls[0].second, s->currentRecord);
    }
    s->currentObject = 0;
    s->editWindow = nullptr;
  }
}

// In design a form with panel labels shows its panels' names in framed boxes two pixels in from
// their top left, the design grid's dots over the body and a selected object's handles again after
// the paint; in browse none of them.
TEST_F(PaintDetails, DesignShowsPanelNamesGridDotsAndHandlesAndBrowseNone) {
  ASSERT_TRUE(OpenPeople(3));
  HANDLE view = AddView(kViewForm, 140 * kPixel, 140 * kPixel, [](ViewRecord* v) {
    PageOf(v, 180 * kPixel, 140 * kPixel);
    v->mainLayout->rect = LongRect{0, 0, 180 * kPixel, 140 * kPixel};
    v->secondFlags |= kViewHidesMargins;
    v->kindFlags |= kViewPanelLabels;
  });
  ASSERT_NE(view, nullptr);
  TestObject* selected = AddObject(view, kPlacementRepeatedBody, LongRect{0, 0, kPixel, kPixel});
  {
    ViewRecord* v = LockViewRecord(view);
    v->pages[0].entries[v->pages[0].count - 1].selected = 1;
    UnlockViewRecord(view);
  }
  Show(view);
  for (bool design : {false, true}) {
    SCOPED_TRACE(design ? "design" : "browse");
    ViewState* s = Current();
    const WORD mode = s->modeWord;
    if (design) s->modeWord = kViewModeDesign | kViewModeBrowse;
    s->displayFlags |= kViewShowDesignGrid;
    s->gridSpacingX = s->gridSpacingY = 20 * kPixel;
    selected->messages.clear();
    const auto path = Snapshot(design ? "design-labels.png" : "browse-labels.png");
    EXPECT_EQ(std::count(selected->messages.begin(), selected->messages.end(), kObjectSelectionHandles),
              design ? 1 : 0);
    s = Current();
    const POINT corner = ViewToWindowPoint(ViewPoint{GetViewContentRect(1).left, GetViewContentRect(1).top});
    const POINT body =
        ViewToWindowPoint(ViewPoint{CurrentViewRecord()->bodyRect.left, CurrentViewRecord()->bodyRect.top});
    s->modeWord = mode;
    s->displayFlags &= static_cast<WORD>(~kViewShowDesignGrid);
    const picturetest::Picture made(path);
    ASSERT_TRUE(made.Ok());
    // The name box's frame starts two pixels in; a grid dot lies every 20 pixels.
    const COLORREF black = RGB(0, 0, 0);
    EXPECT_EQ(made.At(corner.x / 15 + 2, corner.y / 15 + 6) == black, design);
    EXPECT_EQ(made.At(corner.x / 15 + 6, corner.y / 15 + 2) == black, design);
    EXPECT_EQ(made.At(body.x / 15 + 100, body.y / 15 + 100) == black, design);
    EXPECT_NE(made.At(body.x / 15 + 110, body.y / 15 + 100), black);
  }
}

// In the paged layout a record allowed to break across pages is drawn on its first page only down
// to the content's bottom, the rest on the next page.
TEST_F(PaintDetails, ARecordBreakingAcrossPagesIsClippedToEachPagesContent) {
  ASSERT_TRUE(OpenPeople(4));
  const LONG page = 60 * kPixel;
  HANDLE view = AddView(kViewReport, page, 20 * kPixel, [&](ViewRecord* v) {
    PageOf(v, 150 * kPixel, page);
    v->pageAreas[0] = LongRect{0, 0, 150 * kPixel, 0};
    v->pageAreas[1] = LongRect{0, page - 10 * kPixel, 150 * kPixel, page};
    v->pageAreas[2] = v->pageAreas[0];
    v->pageAreas[3] = v->pageAreas[1];
    v->mainLayout->rect = LongRect{0, 0, 150 * kPixel, 20 * kPixel};
    v->mainLayout->layoutFlags |= kLayoutBreakRecords;
  });
  ASSERT_NE(view, nullptr);
  AddFilled(view, kPlacementRepeatedBody, LongRect{2 * kPixel, 0, 100 * kPixel, 20 * kPixel});
  Show(view);
  ASSERT_EQ(SetPagedLayout(child_, kPagedKeepFullScale), 1);
  const auto path = Snapshot("paged-break.png");
  const picturetest::Picture made(path);
  ASSERT_TRUE(made.Ok());
  SetCurrentView(child_);
  // Page 1's content ends 50 pixels down: the third record (40 to 60) breaks there, ten pixels on
  // page 1 and ten on page 2; below 50 on page 1 lies the footer, which stays clear of it.
  const POINT top = RecordPointToWindow(RecordPoint{1, 0, 0, 0});
  const int x = top.x / 15 + 50;
  const int y = top.y / 15;
  EXPECT_EQ(made.At(x, y + 45), kBlue);
  EXPECT_NE(made.At(x, y + 55), kBlue);
  ASSERT_EQ(SetPagedLayout(child_, 0), 1);
}

// Go To Page: a report goes to the page's first record, stepped on by skip; past the last page
// nothing moves; a form goes to the record of that number; in preview only the pane scrolls there.
TEST_F(PaintDetails, GoToPageMakesThePagesFirstRecordCurrentOrScrollsThereInPreview) {
  ASSERT_TRUE(OpenPeople(10));
  HANDLE report = AddView(kViewReport, 3 * kInch, kInch);
  ASSERT_NE(report, nullptr);
  Show(report);
  struct Case {
    WORD page;
    WORD skip;
    int result;
    DWORD id;
  };
  for (const Case& c : {Case{3, 0, 1, 7}, Case{2, 2, 1, 6}, Case{1, 0, 1, 1}, Case{9, 0, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.page << "+" << c.skip);
    SetCurrentView(child_);
    EXPECT_EQ(GoToPage(c.page, c.skip), c.result);
    EXPECT_EQ(CurrentId(), c.id);
  }
  ASSERT_EQ(SetPagedLayout(child_, kPagedKeepFullScale), 1);
  ViewState* s = Current();
  s->modeWord |= kViewModePreview;
  const DWORD before = CurrentId();
  EXPECT_EQ(GoToPage(2, 0), 1);
  s = Current();
  EXPECT_EQ(s->scrollPosition.page, 2);
  EXPECT_EQ(CurrentId(), before);
  s->modeWord &= static_cast<WORD>(~kViewModePreview);
  ASSERT_EQ(SetPagedLayout(child_, 0), 1);
  HANDLE form = AddView(kViewForm, 11 * kInch, 3 * kInch);
  Show(form);
  SetCurrentView(child_);
  EXPECT_EQ(GoToPage(4, 0), 1);
  EXPECT_EQ(CurrentId(), 4U);
}

// The first editable field in tab order: objects that show no field, lie in a band, or are read
// only are passed over; a layout given keeps to its own record line.
TEST_F(PaintDetails, TheFirstEditableFieldSkipsObjectsWithoutFieldsInBandsOrReadOnly) {
  ASSERT_TRUE(OpenPeople(3));
  HANDLE view = AddView(kViewForm, 11 * kInch, 3 * kInch, [](ViewRecord* v) {
    const LongRect panel{960, kInch, 96000, 2 * kInch};
    CreateBandLayout(kPeople, 3, v->mainLayout, &panel);
  });
  ASSERT_NE(view, nullptr);
  struct Spec {
    WORD kind;
    bool field;
    bool readOnly;
    bool inPanel;
  };
  const Spec specs[] = {{kPlacementRepeatedBody, false, false, false},
                        {kPlacementPageHeader, true, false, false},
                        {kPlacementRepeatedBody, true, true, false},
                        {kPlacementRepeatedBody, true, false, true},
                        {kPlacementRepeatedBody, true, false, false}};
  for (const Spec& spec : specs) {
    TestObject* o = AddObject(view, spec.kind, LongRect{0, 0, kInch, kInch / 4});
    o->answer = [spec](ViewObjectEntry*, WORD message, DWORD, LPARAM) {
      if (message == kObjectAttachedField) return LRESULT{spec.field ? MakeFieldId(kPeople, 2) : kNoFieldId};
      if (message == kObjectReadOnly) return LRESULT{spec.readOnly ? 1 : 0};
      return LRESULT{0};
    };
  }
  ViewRecord* v = LockViewRecord(view);
  ViewObjectTable& page = v->pages[0];
  BandLayout* panel = v->mainLayout->children[0];
  // The tab order is the order made; the fourth lies in the panel.
  for (WORD i = 1; i <= page.count; ++i) page.entries[i - 1].nextTab = i < page.count ? i + 1 : 0;
  page.tabHead = 1;
  page.entries[3].placement.layout = panel;
  if (!specs[1].inPanel) page.entries[1].placement.layout = nullptr;
  UnlockViewRecord(view);
  Show(view);
  SetCurrentView(child_);
  EXPECT_EQ(FindFirstEditableField(0, nullptr), 4);
  EXPECT_EQ(FindFirstEditableField(4, nullptr), 5);
  EXPECT_EQ(FindFirstEditableField(5, nullptr), 0);
  EXPECT_EQ(FindFirstEditableField(0, panel), 4);
  EXPECT_EQ(FindFirstEditableField(4, panel), 0);
  EXPECT_EQ(FindFirstEditableField(0, CurrentViewRecord()->mainLayout), 5);
}

}  // namespace
