// Switching the sample document's window between its views: by position, by handle and by name, the
// switch macros queued around the new view, the window's title, deleting the shown view, the
// snap-to-grid spacing, and who may change the design (transfer files, the design password).
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docpasswords.h"
#include "datamgr/documents/documentpassword.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/records/joinedslices.h"
#include "resource/finds/findbar.h"
#include "resource/macros/macrorun.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewunits.h"

namespace {

using namespace viewtest;

class ViewSwitching : public SampleWindow {
 protected:
  void SetUp() override {
    SampleWindow::SetUp();
    SetAttachedMacrosEnabled(TRUE);
    ClearMacroQueue(Document());
  }
  void TearDown() override {
    ClearMacroQueue(Document());
    SetAttachedMacrosEnabled(FALSE);
    SampleWindow::TearDown();
  }
  HANDLE AddView(const char* name, WORD kind = kViewForm, WORD toMacro = 0, WORD awayMacro = 0) {
    HANDLE view = CreateViewRecord(Document(), kind, nullptr);
    ViewRecord* v = LockViewRecord(view);
    lstrcpyn(v->name, name, sizeof v->name);
    v->switchToMacro = toMacro;
    v->switchAwayMacro = awayMacro;
    UnlockViewRecord(view);
    return view;
  }
  HANDLE Shown() const { return State()->view; }
  // Two new forms, "First" and "Second", the first shown and current.
  std::pair<HANDLE, HANDLE> ShowFirstOfTwo() {
    HANDLE first = AddView("First");
    HANDLE second = AddView("Second");
    SetViewWindowView(child_, first);
    SetCurrentView(child_);
    return {first, second};
  }
  std::vector<WORD> Queued() {
    std::vector<WORD> numbers;
    for (WORD n = 0; TakeQueuedMacro(Document(), &n);) numbers.push_back(n);
    return numbers;
  }
};

TEST_F(ViewSwitching, ByPositionByHandleAndByName) {
  HANDLE invoices = AddView("Invoices");
  HANDLE orders = AddView("Orders");
  HANDLE lower = AddView("orders");
  HANDLE again = AddView("Orders");
  SetViewWindowView(child_, invoices);
  SetCurrentView(child_);
  const struct Case {
    WORD position;
    HANDLE view;
    const char* name;
    HANDLE shown;
  } cases[] = {
      {2, nullptr, nullptr, orders},
      {0, lower, nullptr, lower},
      {1, nullptr, nullptr, invoices},
      // Beyond the list: committed, nothing switched.
      {9, nullptr, nullptr, invoices},
      // By name the case counts and the last of two views sharing a name is taken.
      {0, nullptr, "Orders", again},
      {0, nullptr, "orders", lower},
      {0, nullptr, "Nothing", lower},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " " << (c.name ? c.name : ""));
    EXPECT_EQ(c.name ? SwitchToNamedView(c.name) : SwitchView(c.position, c.view, FALSE), 1);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(CurrentViewHandle, c.shown);
  }
}

TEST_F(ViewSwitching, TheViewLeftQueuesItsMacroBeforeTheNewOneShowsAndTheNewOneAfter) {
  // Macro numbers are stored one up; 0 is none.
  HANDLE first = AddView("First", kViewForm, 0, 4);
  HANDLE second = AddView("Second", kViewForm, 8, 0);
  SetViewWindowView(child_, first);
  SetCurrentView(child_);
  ASSERT_EQ(SwitchView(0, second, FALSE), 1);
  EXPECT_EQ(Queued(), (std::vector<WORD>{3, 7}));
  // Switching to the view shown queues nothing.
  ASSERT_EQ(SwitchView(0, second, FALSE), 1);
  EXPECT_TRUE(Queued().empty());
}

TEST_F(ViewSwitching, TheTitleIsTheDocumentAndTheViewOrTheDocumentAloneWhenEmbedded) {
  SetViewWindowView(child_, AddView("Invoices"));
  EXPECT_EQ(TextOf(child_), "SAMPLE.VLQ:Invoices");
  Document()->flags |= kDocEmbedded;
  SetViewWindowView(child_, AddView("Orders"));
  EXPECT_EQ(TextOf(child_), "SAMPLE.VLQ");
  Document()->flags &= static_cast<WORD>(~kDocEmbedded);
}

TEST_F(ViewSwitching, DeletingTheShownViewShowsTheFirstOtherAndKeepsADocumentsOnlyView) {
  HANDLE only = AddView("Only");
  SetViewWindowView(child_, only);
  SetCurrentView(child_);
  EXPECT_EQ(DeleteCurrentView(), 0);
  EXPECT_EQ(Document()->views->count, 1);
  EXPECT_EQ(Shown(), only);
  HANDLE second = AddView("Second");
  HANDLE third = AddView("Third");
  SetViewWindowView(child_, second);
  SetCurrentView(child_);
  EXPECT_EQ(DeleteCurrentView(), 1);
  EXPECT_EQ(Shown(), only);
  EXPECT_EQ(Document()->views->count, 2);
  EXPECT_EQ(reinterpret_cast<HANDLE>(Document()->views->head->next->value), third);
  // The first view deleted: the window goes to the one after it.
  EXPECT_EQ(DeleteCurrentView(), 1);
  EXPECT_EQ(Shown(), third);
}

TEST_F(ViewSwitching, TheSnapSpacingIsTheGridsUnitOverItsDivisions) {
  HANDLE view = AddView("Grid");
  SetViewWindowView(child_, view);
  const struct Case {
    WORD word;
    LONG spacing;
  } cases[] = {{0x100C, 1920}, {10, 907}, {0x1000, 23040}, {0, 9071}};
  for (const Case& c : cases) {
    ViewRecord* v = LockViewRecord(view);
    v->designGridWord = c.word;
    UnlockViewRecord(view);
    State()->displayFlags &= static_cast<WORD>(~kViewSnapToGrid);
    SetSnapToGrid(State(), TRUE);
    EXPECT_EQ(State()->gridSpacingX, c.spacing) << std::hex << c.word;
    EXPECT_EQ(State()->gridSpacingY, c.spacing);
    EXPECT_NE(State()->displayFlags & kViewSnapToGrid, 0);
    SetSnapToGrid(State(), TRUE);
    EXPECT_EQ(State()->gridSpacingX, 1) << "turned off";
    EXPECT_EQ(State()->displayFlags & kViewSnapToGrid, 0);
  }
}

std::string g_typed;
HLOCAL TypedPassword() {
  return g_typed.empty() ? nullptr : MaskPassword(g_typed.c_str());
}

TEST_F(ViewSwitching, ATransferFileAndAWrongPasswordKeepTheDesignClosed) {
  HANDLE view = AddView("Design");
  DocumentData* d = Document();
  d->flags |= kDocTransferFile;
  ResetShownMessages();
  EXPECT_EQ(CheckDesignAccess(view, 0), 0);
  EXPECT_TRUE(GetShownMessageIds().empty()) << "not asked: nothing shown";
  EXPECT_EQ(CheckDesignAccess(view, kDesignAccessAsk), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_ERR_TRANSFER_FILE_DESIGN});
  EXPECT_NE(CheckDesignAccess(view, kDesignAccessIgnoreTransfer), 0);
  // Embedded in another program's document it may change.
  d->flags |= kDocEmbedded;
  EXPECT_NE(CheckDesignAccess(view, kDesignAccessAsk), 0);
  d->flags &= static_cast<WORD>(~(kDocTransferFile | kDocEmbedded));

  HLOCAL stored = MaskPassword("secret");
  const auto* masked = static_cast<const BYTE*>(LocalLock(stored));
  d->passwordLength = masked[0];
  std::memcpy(d->password, masked + 1, masked[0]);
  LocalUnlock(stored);
  LocalFree(stored);
  const DesignPasswordPrompt prompt{&TypedPassword, nullptr};
  const DesignPasswordPrompt* previous = SetDesignPasswordPrompt(&prompt);
  ResetShownMessages();
  g_typed = "wrong";
  EXPECT_EQ(CheckDesignAccess(view, kDesignAccessAsk), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_ERR_WRONG_FILE_PASSWORD});
  g_typed = "secret";
  EXPECT_NE(CheckDesignAccess(view, kDesignAccessAsk), 0);
  // Once given it is not asked again.
  g_typed.clear();
  EXPECT_NE(CheckDesignAccess(view, kDesignAccessAsk), 0);
  SetDesignPasswordPrompt(previous);
  d->passwordLength = 0;
  d->openOptions &= static_cast<BYTE>(~kDesignPasswordGiven);
}

}  // namespace

namespace {

using namespace viewtest;

class ViewModes : public SampleWindow {};

TEST_F(ViewModes, OnlyACrossingOfDesignChangesTheModeUnlessForced) {
  HANDLE view = CreateViewRecord(Document(), kViewForm, nullptr);
  SetViewWindowView(child_, view);
  SetCurrentView(child_);
  State()->modeWord = kViewModeBrowse;
  // Browse to find without force: the find code's to make, the mode word stays.
  EXPECT_EQ(SetViewMode(kViewModeBrowse | kViewModeFind, FALSE), 1);
  EXPECT_EQ(State()->modeWord, kViewModeBrowse);
  EXPECT_EQ(SetViewMode(kViewModeBrowse | kViewModeFind, TRUE), 1);
  EXPECT_EQ(State()->modeWord, kViewModeBrowse | kViewModeFind);
  // Design with the data shown, the page laid out for design; without data, design alone.
  State()->displayFlags &= static_cast<WORD>(~kViewNoDataInDesign);
  EXPECT_EQ(SetViewMode(kViewModeDesign, FALSE), 1);
  EXPECT_EQ(State()->modeWord, kViewModeDesign | kViewModeBrowse);
  const ViewRecord* v = LockViewRecord(view);
  EXPECT_EQ(v->pagePitch.cy, v->pageRect.bottom + 4800);
  UnlockViewRecord(view);
  EXPECT_EQ(SetViewMode(kViewModeBrowse, FALSE), 1);
  State()->displayFlags |= kViewNoDataInDesign;
  EXPECT_EQ(SetViewMode(kViewModeDesign, FALSE), 1);
  EXPECT_EQ(State()->modeWord, kViewModeDesign);
  // A worksheet keeps grid mode outside design.
  ViewRecord* sheet = LockViewRecord(view);
  sheet->kindFlags = kViewWorksheet;
  UnlockViewRecord(view);
  EXPECT_EQ(SetViewMode(kViewModeBrowse, FALSE), 1);
  EXPECT_EQ(State()->modeWord, kViewModeBrowse | kViewModeGrid);
}

}  // namespace

namespace {

// With keep record a form switched to another shows the same record and number; without it the
// new form starts at its own first record.
TEST_F(ViewSwitching, KeepRecordShowsTheSameRecordAndNumberInTheNextForm) {
  const auto [first, second] = ShowFirstOfTwo();
  for (int i = 0; i < 4; ++i) ASSERT_EQ(GoToNextRecord(), 1);
  ViewState* s = State();
  ASSERT_NE(s->currentRecord, nullptr);
  const WORD table = GetViewRootTable(s);
  auto recordNumber = [&] { return ReadLE32(GetCurrentRecordSlice(State()->currentRecord, table) + 1); };
  const DWORD fifth = recordNumber();
  ASSERT_EQ(ComputeShownRecordNumber(), 5U);
  struct Case {
    BOOL keep;
    HANDLE to;
    DWORD record;
    DWORD number;
  };
  DWORD firstRecord = 0;
  {
    std::vector<BYTE> r(GetCompositeRecordSize(0), 0);
    const ViewPartSlice part{table, FALSE, TRUE};
    ASSERT_TRUE(ReadObjectSlice(r.data(), &part));
    firstRecord = ReadLE32(GetCurrentRecordSlice(r.data(), table) + 1);
  }
  for (const Case& c : {Case{TRUE, second, fifth, 5}, Case{FALSE, first, firstRecord, 1}}) {
    SCOPED_TRACE(c.keep ? "kept" : "not kept");
    SetCurrentView(child_);
    ASSERT_EQ(SwitchView(0, c.to, c.keep), 1);
    SetCurrentView(child_);
    EXPECT_EQ(Shown(), c.to);
    EXPECT_EQ(recordNumber(), c.record);
    EXPECT_EQ(ComputeShownRecordNumber(), c.number);
  }
}

}  // namespace

namespace {

// The find bar belongs to find mode: a view switched to in browse has it hidden.
TEST_F(ViewSwitching, ASwitchInBrowseHidesTheFindBar) {
  const auto [first, second] = ShowFirstOfTwo();
  HWND bar = GetFindBar(child_);
  ASSERT_NE(bar, nullptr);
  ShowFindBar(child_, TRUE);
  UserPumpUntilIdle();
  ASSERT_TRUE(IsWindowVisible(bar));
  SetCurrentView(child_);
  ASSERT_EQ(SwitchView(0, second, FALSE), 1);
  UserPumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(bar));
}

}  // namespace

namespace {

using namespace viewtest;

// The Design, Browse and Preview commands as the menu sends them to the frame, and the forced
// browse a closing window asks for, in sequences over views of each kind: at every step
// outside design the pages are laid out exactly while the view is previewed, and each sequence
// ends in its mode with the paged flag and the scale it must leave.
class PagedModes : public SampleWindow {
 protected:
  enum class Step { kDesign, kBrowse, kPreview, kForcedBrowse };
  void Take(Step step) {
    switch (step) {
      case Step::kDesign:
        SendMessage(MainFrameWindow, WM_COMMAND, IDM_DESIGN, 0);
        break;
      case Step::kBrowse:
        SendMessage(MainFrameWindow, WM_COMMAND, IDM_BROWSE, 0);
        break;
      case Step::kPreview:
        SendMessage(MainFrameWindow, WM_COMMAND, IDM_PREVIEW, 0);
        break;
      case Step::kForcedBrowse:
        SetCurrentView(child_);
        SetViewMode(kViewModeBrowse, TRUE);
        break;
    }
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
};

TEST_F(PagedModes, EachSequenceEndsInItsModeWithThePagesLaidOutOnlyWhenPreviewed) {
  using enum Step;
  constexpr WORD kPreviewed = kViewModeBrowse | kViewModePreview;
  constexpr WORD kDesignWithData = kViewModeDesign | kViewModeBrowse;
  const WORD previewScale = GetScaleTableEntry(kPagedZoomStep);
  const struct Case {
    const char* name;
    std::vector<Step> steps;
    WORD mode;
    bool paged;
    WORD scale;  // 0: not looked at
  } cases[] = {
      {"Preview", {kPreview}, kPreviewed, true, previewScale},
      // Design from plain browse shows the pages at 100 %, and Browse takes them away again.
      {"Design", {kDesign}, kDesignWithData, true, kViewScaleFull},
      {"Design Browse", {kDesign, kBrowse}, kViewModeBrowse, false, kViewScaleFull},
      {"Design Browse Design", {kDesign, kBrowse, kDesign}, kDesignWithData, true, kViewScaleFull},
      {"Preview Browse", {kPreview, kBrowse}, kViewModeBrowse, false, kViewScaleFull},
      {"Preview Preview", {kPreview, kPreview}, kViewModeBrowse, false, kViewScaleFull},
      // Design from a preview keeps its pages, without the preview bit.
      {"Preview Design", {kPreview, kDesign}, kDesignWithData, true, 0},
      {"Preview Design Browse", {kPreview, kDesign, kBrowse}, kViewModeBrowse, false, 0},
      {"Preview Design Browse Preview",
       {kPreview, kDesign, kBrowse, kPreview},
       kPreviewed,
       true,
       previewScale},
      {"Preview Design Preview", {kPreview, kDesign, kPreview}, kPreviewed, true, previewScale},
      {"Design Preview", {kDesign, kPreview}, kPreviewed, true, previewScale},
      {"Design Preview Design", {kDesign, kPreview, kDesign}, kDesignWithData, true, 0},
      {"Design Preview Design Browse Preview",
       {kDesign, kPreview, kDesign, kBrowse, kPreview},
       kPreviewed,
       true,
       previewScale},
      {"Design Browse Preview Browse",
       {kDesign, kBrowse, kPreview, kBrowse},
       kViewModeBrowse,
       false,
       kViewScaleFull},
      // A closing window's forced browse takes the preview away with its scale.
      {"Preview forced Browse", {kPreview, kForcedBrowse}, kViewModeBrowse, false, kViewScaleFull},
      {"Preview forced Browse Preview", {kPreview, kForcedBrowse, kPreview}, kPreviewed, true, previewScale},
  };
  int tried = 0;
  for (const WORD kind : {kViewForm, kViewReport, kViewMailingLabels, kViewFormLetter}) {
    HANDLE view = CreateViewRecord(Document(), kind, nullptr);
    ASSERT_NE(view, nullptr);
    SetCurrentView(child_);
    ASSERT_EQ(SwitchView(0, view, FALSE), 1);
    SetCurrentView(child_);
    // A summary-only report never leaves its pages.
    if (LayoutIsEmpty(CurrentViewRecord())) continue;
    ++tried;
    const std::string viewName = std::to_string(kind);
    for (const Case& c : cases) {
      SCOPED_TRACE(viewName + ": " + c.name);
      State()->displayFlags &= static_cast<WORD>(~kViewNoDataInDesign);
      for (const Step step : c.steps) {
        Take(step);
        const ViewState* s = State();
        if (!(s->modeWord & kViewModeDesign)) {
          EXPECT_EQ((s->displayFlags & kViewFixedCopy) != 0, (s->modeWord & kViewModePreview) != 0)
              << "mode " << std::hex << s->modeWord << " display " << s->displayFlags;
        }
      }
      const ViewState* s = State();
      EXPECT_EQ(s->modeWord & ~kViewModeMacro, c.mode) << std::hex << s->modeWord;
      EXPECT_EQ((s->displayFlags & kViewFixedCopy) != 0, c.paged);
      EXPECT_NE(s->displayFlags & kViewLaidOut, 0) << "laid out for the mode";
      if (c.scale) {
        EXPECT_EQ(s->scaleWord, c.scale);
      }
      // Back to plain browse for the next sequence.
      if (s->modeWord & kViewModeDesign) Take(kBrowse);
      if (State()->displayFlags & kViewFixedCopy) Take(kPreview);
      ASSERT_EQ(State()->modeWord & ~kViewModeMacro, kViewModeBrowse);
      ASSERT_EQ(State()->displayFlags & kViewFixedCopy, 0);
      State()->scaleWord = kViewScaleFull;
    }
  }
  EXPECT_GT(tried, 1);
  std::printf("%d kinds\n", tried);
}

}  // namespace
