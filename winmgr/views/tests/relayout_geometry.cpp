// Laying a view out: the pitch of its pages, the records a page, the zoom, the DC offset and scroll
// origin of each kind in browse and in the paged layout, the page count the scroll bar uses, the
// summary-only report that is always previewed, the deferred layout, entering and leaving the paged
// layout with the record to come back to, and a label sheet laid out in view units.
#include <gtest/gtest.h>

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/navigation.h"
#include "resource/views/labeloptions.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/relayout_ids.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using namespace reporttest;

// View units here run 23040 to the inch, which is 16 to the twip. Ten inches serves as the page
// body's height and three inches as the usual record height, so 230400 / 69120 gives three whole
// records with an inch left over.
constexpr LONG kTenInches = 230400;
constexpr LONG kThreeInches = 69120;

class Relayout : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    // A fatal assertion or a skip in the base SetUp returns from that function alone, so without
    // this check the people would be opened on a window that was not set up.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(OpenPeople(100));
  }
  // Answers 0 when no record is current. The people's ids start at 1, so 0 cannot be mistaken for
  // a record. The id is a little-endian number one byte into the table's slice of the composite
  // record.
  DWORD CurrentId() {
    const ViewState* state = State();
    if (!state->currentRecord) return 0;
    return ReadLE32(GetCurrentRecordSlice(state->currentRecord, kPeople) + 1);
  }
};

struct GeometryCase {
  const char* name;
  WORD kind;
  bool paged;
  LONG pitch;
  WORD scale;
  WORD recordsPerPage;
  WORD pageCount;
};

// A browsed report drops the unused rest of the page: its pitch is 3 * 69120 = 207360. The other
// three cases step by the whole page and the gap, 230400 + 4800 = 235200. A hundred people at
// three a page need 34 pages, the last holding one record, while the form's page count stays 1
// although its records per page are worked out as 3 too.
TEST_F(Relayout, EachKindTakesThePitchScaleAndPageCountOfItsLayout) {
  const GeometryCase cases[] = {
      {"a 3-inch report in browse: three records a page", kViewReport, false, 207360, 16, 3, 34},
      {"the same report paged: page bottom and gap, at 75 %", kViewReport, true, 235200, 21, 3, 34},
      {"a form: one record a page", kViewForm, false, 235200, 16, 3, 1},
      {"labels stack whole pages", kViewMailingLabels, false, 235200, 16, 3, 34},
  };
  for (const GeometryCase& c : cases) {
    HANDLE view = AddView(c.kind, kTenInches, kThreeInches);
    Show(view);
    if (c.paged) {
      ASSERT_EQ(SetPagedLayout(child_, 0), 1) << c.name;
    }
    const ViewRecord* v = View();
    const ViewState* state = State();
    EXPECT_EQ(v->pagePitch.cy, c.pitch) << c.name;
    EXPECT_EQ(v->pagePitch.cx, 196800 + 4800) << c.name;
    EXPECT_EQ(state->scaleWord, c.scale) << c.name;
    EXPECT_EQ(state->recordsPerPage, c.recordsPerPage) << c.name;
    EXPECT_EQ(state->verticalPageCount, c.pageCount) << c.name;
    EXPECT_NE(state->displayFlags & kViewLaidOut, 0) << c.name;
    EXPECT_EQ(state->scrollPosition.page, 1) << c.name;
    // The number is checked in browse alone, because entering the paged layout with a report
    // leaves it without a current record.
    if (!c.paged) {
      EXPECT_EQ(state->shownRecordNumber, 1u) << c.name;
    }
    // SetPagedLayout is a toggle: the same call that entered the paged layout leaves it. All cases
    // share one child window, so the next one has to start from browse again.
    if (c.paged) {
      ASSERT_EQ(SetPagedLayout(child_, 0), 1) << c.name;
    }
  }
}

// Design keeps its own zoom through a relayout (a panel edge dragged at 50 % lays the view out
// again); browse goes back to 100 %.
TEST_F(Relayout, DesignKeepsItsZoomWhereBrowseGoesBackToFullScale) {
  Show(AddView(kViewReport, kTenInches, kThreeInches));
  ViewState* state = State();
  const WORD mode = state->modeWord;
  const struct {
    const char* name;
    WORD modeBits;
    WORD scale;
  } cases[] = {
      {"browse", 0, 16},
      {"design at 50 %", kViewModeDesign, 8},
  };
  for (const auto& c : cases) {
    // The mode bits are written straight into the state and not through SetViewMode, so the
    // relayout alone accounts for the scale found afterwards. Both cases start at 8; browse comes
    // back to 16, design stays at 8.
    state->modeWord = static_cast<WORD>((mode & ~kViewModeDesign) | c.modeBits);
    state->scaleWord = 8;
    RelayoutView();
    EXPECT_EQ(state->scaleWord, c.scale) << c.name;
  }
  // The mode was changed behind SetViewMode's back, so it is put back by hand with the full scale
  // of 16.
  state->modeWord = mode;
  state->scaleWord = 16;
}

// The record is 460800 units high on a page of 230400, so the whole-number count of records a page
// is 0 and the pitch grows to the record's own height. Code that divides by recordsPerPage has to
// be ready for that zero.
TEST_F(Relayout, ARecordTallerThanThePageStillTakesAPageOfItsOwn) {
  Show(AddView(kViewReport, kTenInches, 2 * kTenInches));
  EXPECT_EQ(View()->pagePitch.cy, 2 * kTenInches);
  EXPECT_EQ(State()->recordsPerPage, 0);
}

TEST_F(Relayout, TheFirstRecordBecomesCurrentOutsideThePagedLayoutOnly) {
  Show(AddView(kViewReport, kTenInches, kThreeInches));
  EXPECT_EQ(CurrentId(), 1u);
  EXPECT_EQ(State()->mainTable, kPeople);
  // With kPagedKeepFullScale the scale stays 16, where a plain 0 would enter the preview at 21.
  // The report loses its current record on the way in.
  ASSERT_EQ(SetPagedLayout(child_, kPagedKeepFullScale), 1);
  EXPECT_EQ(State()->currentRecord, nullptr);
  EXPECT_EQ(State()->scaleWord, 16);
}

TEST_F(Relayout, ASummaryOnlyReportIsPreviewedAndRefusesToLeaveThePreview) {
  // A record height of 0 is what makes the report summary-only. Show alone then brings it up in
  // preview, with no call of SetPagedLayout, at the paged pitch of 230400 + 4800.
  HANDLE view = AddView(kViewReport, kTenInches, 0);
  Show(view);
  const ViewState* state = State();
  EXPECT_NE(state->displayFlags & kViewFixedCopy, 0);
  EXPECT_NE(state->modeWord & kViewModePreview, 0);
  EXPECT_EQ(state->scaleWord, 21);
  EXPECT_EQ(View()->pagePitch.cy, kTenInches + 4800);
  EXPECT_TRUE(LayoutIsEmpty(View()));

  ResetShownMessages();
  // The refusal still returns 1, so the result does not tell a caller that the view stayed in
  // preview; the message and the unchanged flags do. The earlier messages are cleared first so
  // that the list holds this call's message alone.
  EXPECT_EQ(SetPagedLayout(child_, 0), 1);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_MUST_PREVIEW_SUMMARY});
  EXPECT_NE(State()->displayFlags & kViewFixedCopy, 0);
  EXPECT_NE(State()->modeWord & kViewModePreview, 0);
}

// The same zero height that makes a report summary-only leaves a form unpaged, and LayoutIsEmpty
// answers false for it.
TEST_F(Relayout, AFormIsNeverASummaryOnlyReport) {
  HANDLE form = AddView(kViewForm, kTenInches, 0);
  Show(form);
  EXPECT_FALSE(LayoutIsEmpty(View()));
  EXPECT_EQ(State()->displayFlags & kViewFixedCopy, 0);
}

TEST_F(Relayout, NothingIsLaidOutWhileTheDocumentDefersItsLayout) {
  struct Case {
    // Deferral holds only while the released bit is clear: the deferred bit alone blocks the
    // layout, both bits together allow it, and so does neither.
    WORD displayWord;
    bool laidOut;
  } const cases[] = {{kDocLayoutDeferred, false}, {kDocLayoutDeferred | kDocLayoutReleased, true}, {0, true}};
  for (const Case& c : cases) {
    // The word has to be set before Show, which is where the layout happens or is put off. The
    // pitch is seeded with 12345, a value no layout here gives, so finding it again proves that
    // nothing was laid out.
    Document()->displayWord = c.displayWord;
    HANDLE view =
        AddView(kViewReport, kTenInches, kThreeInches, [](ViewRecord* v) { v->pagePitch.cy = 12345; });
    // The laid-out bit may still be set from the case before, so it is cleared to make sure that
    // Show is what sets it.
    State()->displayFlags &= static_cast<WORD>(~kViewLaidOut);
    Show(view);
    EXPECT_EQ(View()->pagePitch.cy, c.laidOut ? 207360 : 12345) << c.displayWord;
    EXPECT_EQ((State()->displayFlags & kViewLaidOut) != 0, c.laidOut) << c.displayWord;
  }
}

// The DC offsets are in twips and the scroll origin is in view units, 16 to the twip: an inch is
// 1440 in dcX and dcY but 23040 in scrollX and scrollY.
struct OriginCase {
  const char* name;
  WORD kind;
  bool hidesMargins;
  bool paged;
  SHORT dcX, dcY;
  LONG scrollX, scrollY;
};

TEST_F(Relayout, TheDcOffsetAndScrollOriginFollowTheKindAndItsMargins) {
  // A page starting half an inch down, its header an inch high, its body inset an inch across.
  auto shape = [](ViewRecord* v) {
    // The header runs from half an inch to an inch and a half, and its height of one inch gives
    // the browsed report's -1440. The body starts an inch across and half an inch down, which
    // gives the form without margins its 1440 and 720.
    v->pageRect.top = kInch / 2;
    v->bodyRect = LongRect{kInch, kInch / 2, 196800 - kInch, kTenInches - kInch};
    v->pageAreas[0] = LongRect{kInch, kInch / 2, 196800 - kInch, kInch * 3 / 2};
  };
  const OriginCase cases[] = {
      {"a browsed report leaves room for its page header", kViewReport, false, false, 0, -1440, 0, 0},
      {"a previewed report shows its header on the page", kViewReport, false, true, 0, 0, 0, 0},
      {"a form hiding its margins starts at its body", kViewForm, true, false, 1440, 720, 0, 0},
      {"a form keeping them scrolls from the page's corner", kViewForm, false, false, 0, 0, 960, kInch / 2},
      {"labels keeping them as well", kViewMailingLabels, false, false, 0, 0, 960, kInch / 2},
  };
  for (const OriginCase& c : cases) {
    HANDLE view = AddView(c.kind, kTenInches, kThreeInches, [&](ViewRecord* v) {
      shape(v);
      // The flag is set or cleared outright, so a case does not depend on what AddView gives a new
      // view of that kind.
      if (c.hidesMargins)
        v->secondFlags |= kViewHidesMargins;
      else
        v->secondFlags &= static_cast<WORD>(~kViewHidesMargins);
    });
    Show(view);
    if (c.paged) {
      ASSERT_EQ(SetPagedLayout(child_, kPagedKeepFullScale), 1);
    }
    const ViewState* state = State();
    EXPECT_EQ(state->dcOffsetX, c.dcX) << c.name;
    EXPECT_EQ(state->dcOffsetY, c.dcY) << c.name;
    EXPECT_EQ(state->scrollPosition.x, c.scrollX) << c.name;
    EXPECT_EQ(state->scrollPosition.y, c.scrollY) << c.name;
    if (c.paged) {
      ASSERT_EQ(SetPagedLayout(child_, 0), 1);
    }
  }
}

// The inch-high page header moves the DC offset by -1440 twips in browse and not at all in design.
// Going both ways shows that the offset is worked out afresh at each change and is not merely
// reset once.
TEST_F(Relayout, AModeChangeLaysTheViewOutAgain) {
  Show(AddView(kViewReport, kTenInches, kThreeInches, [](ViewRecord* v) { v->pageAreas[0].bottom = kInch; }));
  EXPECT_EQ(State()->dcOffsetY, -1440);
  ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
  EXPECT_EQ(State()->dcOffsetY, 0);
  ASSERT_EQ(SetViewMode(kViewModeBrowse, TRUE), 1);
  EXPECT_EQ(State()->dcOffsetY, -1440);
}

TEST_F(Relayout, LeavingThePagedLayoutGoesBackToTheRememberedRecordAtFullScale) {
  Show(AddView(kViewForm, kTenInches, kThreeInches));
  ViewState* state = State();
  // Two steps from record 1 make record 3 current, so a return to the first record could not pass
  // for a return to the remembered one.
  ASSERT_EQ(StepMainRecord(state->currentRecord, kPeople, kStepNext), 1);
  ASSERT_EQ(StepMainRecord(state->currentRecord, kPeople, kStepNext), 1);
  ASSERT_EQ(CurrentId(), 3u);

  ASSERT_EQ(SetPagedLayout(child_, 0), 1);
  EXPECT_NE(state->displayFlags & kViewFixedCopy, 0);
  EXPECT_NE(state->modeWord & kViewModePreview, 0);
  EXPECT_EQ(state->scaleWord, 21);
  // The remembered record stays current in the preview.
  EXPECT_EQ(CurrentId(), 3u);

  // Find is switched on by hand during the preview to show that leaving clears it along with the
  // preview bit.
  state->modeWord |= kViewModeFind;
  ASSERT_EQ(SetPagedLayout(child_, 0), 1);
  EXPECT_EQ(state->displayFlags & kViewFixedCopy, 0);
  EXPECT_EQ(state->modeWord & (kViewModePreview | kViewModeFind), 0);
  EXPECT_EQ(state->scaleWord, 16);
  EXPECT_EQ(CurrentId(), 3u);
}

// Record 2 is current when the paged layout is entered with -1. No return record is kept, so
// leaving lands on record 1; entered with 0, the form would come back to where it was.
TEST_F(Relayout, ANegativeHowDoesNotRememberTheRecord) {
  Show(AddView(kViewForm, kTenInches, kThreeInches));
  ViewState* state = State();
  ASSERT_EQ(StepMainRecord(state->currentRecord, kPeople, kStepNext), 1);
  ASSERT_EQ(SetPagedLayout(child_, -1), 1);
  EXPECT_EQ(state->returnRecord, nullptr);
  ASSERT_EQ(SetPagedLayout(child_, 0), 1);
  EXPECT_EQ(CurrentId(), 1u);
}

// --- Label sheets ---------------------------------------------------------------------------------

struct LabelCase {
  const char* name;
  WORD mapMode;
  SHORT width;
  LONG widthUnits;
};

// The map modes are numbered as in Windows, 2 and 3 metric, 4 and 5 English. For mode 5, 2575
// thousandths of an inch are 2575 * 1440 / 1000 = 3708 twips, times 16 = 59328 units. The other
// three widths are all exactly one inch, 23040.
TEST(LabelSheets, EveryLengthBecomesViewUnitsByItsMapMode) {
  const LabelCase cases[] = {
      {"thousandths of an inch: 3708 twips", 5, 2575, 59328},
      {"hundredths of an inch", 4, 100, 23040},
      {"hundredths of a centimetre", 2, 254, 23040},
      {"thousandths of a centimetre", 3, 2540, 23040},
  };
  for (const LabelCase& c : cases) {
    ViewRecord view{};
    view.kindFlags = kViewMailingLabels;
    view.pageRect = LongRect{0, 0, 196800, 253440};
    BandLayout layout{};
    view.mainLayout = &layout;
    // These tests have no window, so the scope makes the view on the stack the current one while
    // the sheet is applied.
    CurrentViewScope scope(&view);
    LabelDefinition sheet{};
    sheet.mapMode = c.mapMode;
    sheet.width = c.width;
    sheet.height = c.width;
    sheet.columns = 2;
    sheet.rows = 10;
    LongRect label{};
    ApplyLabelSheet(&view, sheet, &label);
    EXPECT_EQ(view.labelCell.cx, c.widthUnits) << c.name;
    // The cell is held against the written number as well as the helper, so a mistake shared by
    // the helper and ApplyLabelSheet still shows.
    EXPECT_EQ(view.labelCell.cx, LabelLengthToViewUnits(c.mapMode, c.width)) << c.name;
    EXPECT_EQ(label.right - label.left, c.widthUnits) << c.name;
  }
}

TEST(LabelSheets, TheBodyColumnsAndFirstLabelFollowTheSheetGapsIncluded) {
  ViewRecord view{};
  view.kindFlags = kViewMailingLabels;
  view.pageRect = LongRect{960, 0, 196800, 253440};
  BandLayout layout{};
  view.mainLayout = &layout;
  CurrentViewScope scope(&view);
  // The first sheet of the program's table: three across, ten down.
  LabelDefinition sheet{0, 2, 10, 0, 5, 2575, 990, 190, 510, 157, 11};
  LongRect label{};
  ApplyLabelSheet(&view, sheet, &label);
  auto units = [](SHORT v) { return LabelLengthToViewUnits(5, v); };
  const LONG width = units(2575), height = units(990), across = units(157), down = units(11);
  EXPECT_EQ(width, 59328);
  EXPECT_EQ(view.labelGaps[0], across);
  EXPECT_EQ(view.labelGaps[1], down);
  EXPECT_EQ(view.bodyRect.left, 960 + units(190));
  EXPECT_EQ(view.bodyRect.top, units(510));
  // Gaps lie between labels only, so the one after the last label is taken off again: three widths
  // of 59328 make 177984, plus two gaps. The height works alike, with ten labels and nine gaps.
  EXPECT_EQ(view.bodyRect.right, view.bodyRect.left + (width + across) * 3 - across);
  EXPECT_EQ(view.bodyRect.bottom, view.bodyRect.top + (height + down) * 10 - down);
  EXPECT_EQ(view.columnCount, 2);
  EXPECT_EQ(view.columnStarts[1], view.bodyRect.left + width + across);
  EXPECT_EQ(view.columnStarts[2], view.bodyRect.left + 2 * (width + across));
  // The page areas have no height, at the body's edges.
  EXPECT_EQ(view.pageAreas[0].top, view.bodyRect.top);
  EXPECT_EQ(view.pageAreas[0].bottom, view.bodyRect.top);
  EXPECT_EQ(view.pageAreas[1].top, view.bodyRect.bottom);
  // One label at the first label's place, one column wide.
  EXPECT_EQ(layout.rect.left, view.bodyRect.left);
  EXPECT_EQ(layout.rect.top, view.bodyRect.top);
  EXPECT_EQ(layout.rect.right - layout.rect.left, width);
  EXPECT_EQ(layout.rect.bottom - layout.rect.top, height);
  EXPECT_EQ(label.left, layout.rect.left);
  EXPECT_EQ(label.bottom - label.top, height);
  // The content rectangle reaches to the start of the second column and so takes in the gap
  // across, unlike the layout's rectangle, which is one bare label wide.
  EXPECT_EQ(GetLabelContentRect(&view, 1).right, view.columnStarts[1]);
}

TEST(LabelSheets, AContinuousRollFillsThePageLessItsGaps) {
  ViewRecord view{};
  view.kindFlags = kViewMailingLabels;
  view.pageRect = LongRect{0, 0, 100000, 200000};
  CurrentViewScope scope(&view);
  LabelDefinition sheet{0, 0, 12, 1, 5, 3520, 940, 0, 0, 100, 50};
  // Neither a main layout nor a label rectangle is given here, and the body is still set. Twelve
  // labels of 940 thousandths would need over 259000 units, more than the page's 200000, so the
  // bottom checked below comes from the page and not from the row count.
  ApplyLabelSheet(&view, sheet, nullptr);
  EXPECT_EQ(view.bodyRect.right, 100000 - LabelLengthToViewUnits(5, 100));
  EXPECT_EQ(view.bodyRect.bottom, 200000 - LabelLengthToViewUnits(5, 50));
}

}  // namespace

namespace {

// Entering design starts at the top left, except from pages laid out already, whose place stays.
TEST_F(Relayout, DesignStartsAtTheTopLeftUnlessThePagesAreLaidOutAlready) {
  struct Case {
    bool paged;
    WORD page;
  };
  // Both cases scroll to page 4 first. Coming from browse, design goes back to page 1; coming from
  // the paged layout, it stays on page 4.
  for (const Case& c : {Case{false, 1}, Case{true, 4}}) {
    SCOPED_TRACE(c.paged ? "paged" : "browse");
    Show(AddView(kViewReport, kTenInches, kThreeInches));
    if (c.paged) {
      ASSERT_EQ(SetPagedLayout(child_, kPagedKeepFullScale), 1);
    }
    SetCurrentView(child_);
    ASSERT_NE(BuildPageRows(5, FALSE, FALSE), nullptr);
    ViewState* state = State();
    // The position is written directly into the state, so UpdateViewOrigin has to follow for the
    // origin to match it before the mode changes.
    state->scrollPosition = RecordPoint{4, 0, 0, kInch};
    UpdateViewOrigin();
    ASSERT_EQ(SetViewMode(kViewModeDesign, FALSE), 1);
    state = State();
    EXPECT_EQ(state->scrollPosition.page, c.page);
    ASSERT_EQ(SetViewMode(kViewModeBrowse, TRUE), 1);
    // The flag is looked at first because SetPagedLayout toggles: if the mode changes had already
    // left the paged layout, a blind call would enter it again.
    if (c.paged && (State()->displayFlags & kViewFixedCopy)) {
      ASSERT_EQ(SetPagedLayout(child_, 0), 1);
    }
  }
}

}  // namespace
