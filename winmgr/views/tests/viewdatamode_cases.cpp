// A view showing a fixed copy of its data over a local PEOPLE table of the built-in engine: after each
// call the view state's display flags and mode word, the copy-in-use bit and the answer, as a table
// (the flag set whatever the table-copy switch answers; the mode word never touched); leaving clears
// the flag and a copy in use; no current view changes nothing. Over a worksheet whose grid is a
// crosstab, grid mode on (the view window's 852) puts the view on a fixed copy unless it shows one or
// hides its data, leaving the worksheet for the form takes it off, a plain worksheet never gets it; a
// grid shown first takes the definition it kept (a crosstab's on a fixed copy at once); the preview of a
// crosstab is entered and left by its preview bit, not by the flag it already has.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/grids/gridparts.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/rowmarks.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/grids/grid.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/tablecopymode.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewdatamode.h"

namespace {

class ViewDataMode : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(OpenPeople(5));
    SetCurrentView(child_);
    state_ = GetCurrentViewState();
    ASSERT_NE(state_, nullptr);
  }
  bool InUse() const { return (state_->flagWord & kViewTableCopy) != 0; }
  bool Fixed() const { return (state_->displayFlags & kViewFixedCopy) != 0; }
  ViewState* state_ = nullptr;
};

TEST_F(ViewDataMode, EachKindSetsTheFlagAndSwitchesTheTablesTheModeWordUntouched) {
  const struct {
    const char* name;
    bool design;
    bool copyBefore;
    WORD kind;
    int answer;
    bool inUse;
  } cases[] = {
      {"kind 0 is the live tables", false, false, 0, 1, false},
      {"kind 0 leaves a copy in use", false, true, 0, 1, false},
      {"the live tables leave a copy in use", false, true, kTableCopyLive, 1, false},
      {"a local copy", false, false, kTableCopyLocal, 1, true},
      {"a local copy while one is in use", false, true, kTableCopyLocal, 0, true},
      {"no change", false, false, kTableCopyUnchanged, 0, false},
      {"a local copy asked in design", true, false, kTableCopyLocal, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentView(child_);
    state_->flagWord = static_cast<WORD>(state_->flagWord & ~(kViewTableCopy | kViewResortSet));
    state_->displayFlags = static_cast<WORD>(state_->displayFlags & ~kViewFixedCopy);
    if (c.copyBefore) {
      ASSERT_EQ(SetTableCopyMode(kTableCopyLocal), 1);
    }
    if (c.design) state_->modeWord = static_cast<WORD>(state_->modeWord | kViewModeDesign);
    const WORD mode = state_->modeWord;
    const WORD others = static_cast<WORD>(state_->displayFlags & ~kViewFixedCopy);

    EXPECT_EQ(SetViewDataMode(c.kind), c.answer);
    EXPECT_TRUE(Fixed());
    EXPECT_EQ(InUse(), c.inUse);
    EXPECT_EQ(state_->modeWord, mode);
    EXPECT_EQ(state_->displayFlags & ~kViewFixedCopy, others);

    state_->modeWord = static_cast<WORD>(state_->modeWord & ~kViewModeDesign);
    EXPECT_EQ(LeaveViewDataMode(), 0) << "a local table's copy is only marked: nothing to put away";
    EXPECT_FALSE(Fixed());
    EXPECT_FALSE(InUse());
    EXPECT_EQ(state_->displayFlags & ~kViewFixedCopy, others);
  }
}

TEST_F(ViewDataMode, WithoutACurrentViewNothingChanges) {
  const WORD flags = state_->displayFlags;
  ReleaseCurrentView();
  EXPECT_EQ(SetViewDataMode(kTableCopyLocal), 0);
  EXPECT_EQ(LeaveViewDataMode(), 0);
  SetCurrentView(child_);
  EXPECT_EQ(state_->displayFlags, flags);
  EXPECT_FALSE(InUse());
  EXPECT_EQ(DocumentDataMode(Document()), kTableCopyUnchanged) << "the document keeps no option";
}

class CrosstabDataMode : public ViewDataMode {
 protected:
  void SetUp() override {
    ViewDataMode::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    form_ = CurrentViewHandle;
    worksheet_ = NthView(Document(), 2);
    ASSERT_NE(worksheet_, nullptr);
  }
  // The worksheet's grid (its own, which it frees) given a crosstab axis or left a plain list.
  void GiveWorksheetGrid(bool crosstab) {
    ViewRecord* v = LockViewRecord(worksheet_);
    auto* grid = new Grid(GetViewPane(child_), nullptr, false);
    if (crosstab) grid->axisParts[0] = new CompositeAxisPart;
    DeleteViewGrid(v->gridObject);
    v->gridObject = grid;
    UnlockViewRecord(worksheet_);
  }
  void Show(HANDLE view) {
    ASSERT_EQ(SwitchView(0, view, FALSE), 1);
    SetCurrentView(child_);
    state_ = GetCurrentViewState();
  }
  HANDLE form_ = nullptr;
  HANDLE worksheet_ = nullptr;
};

TEST_F(CrosstabDataMode, GridModeOnPutsACrosstabOnAFixedCopyAndLeavingTakesItOff) {
  const struct {
    const char* name;
    bool crosstab;
    WORD before;
    bool copyBefore;
    bool fixed;
    bool inUse;
  } cases[] = {
      {"a crosstab", true, 0, false, true, false},
      {"a crosstab keeps a copy the view had", true, 0, true, true, true},
      {"a crosstab on a fixed copy already keeps its copy", true, kViewFixedCopy, true, true, true},
      {"a crosstab with its data hidden", true, kViewNoDataInDesign, true, false, true},
      {"a plain worksheet", false, 0, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Show(form_);
    GiveWorksheetGrid(c.crosstab);
    state_->displayFlags =
        static_cast<WORD>((state_->displayFlags & ~(kViewFixedCopy | kViewNoDataInDesign)) | c.before);
    state_->flagWord = static_cast<WORD>(state_->flagWord & ~kViewTableCopy);
    if (c.copyBefore) {
      ASSERT_EQ(SetTableCopyMode(kTableCopyLocal), 1);
    }

    Show(worksheet_);
    EXPECT_NE(state_->modeWord & kViewModeGrid, 0);
    EXPECT_EQ(Fixed(), c.fixed);
    EXPECT_EQ(InUse(), c.inUse);

    Show(form_);
    EXPECT_EQ(state_->modeWord & kViewModeGrid, 0);
    EXPECT_FALSE(Fixed()) << "the form shows the live data";
    EXPECT_FALSE(InUse());
    state_->displayFlags = static_cast<WORD>(state_->displayFlags & ~kViewNoDataInDesign);
  }
}

TEST_F(CrosstabDataMode, AGridShownFirstTakesTheDefinitionItKeptACrosstabsOnAFixedCopy) {
  for (const bool crosstab : {false, true}) {
    SCOPED_TRACE(crosstab ? "a crosstab" : "a list");
    Show(form_);
    GiveWorksheetGrid(false);
    ViewRecord* v = LockViewRecord(worksheet_);
    Grid* grid = v->gridObject;
    UnlockViewRecord(worksheet_);
    DocPartBase* columns = crosstab ? static_cast<DocPartBase*>(new CompositeAxisPart) : new RTablePart;
    grid->keptSpec = new GridSpec(columns, new RTablePart, nullptr, true);

    Show(worksheet_);
    EXPECT_EQ(grid->keptSpec, nullptr) << "taken and freed";
    EXPECT_NE(grid->axisParts[0], nullptr);
    EXPECT_NE(grid->axisParts[1], nullptr);
    EXPECT_NE(grid->dataPart, nullptr);
    EXPECT_EQ(HasCompositeAxis(grid) != FALSE, crosstab);
    EXPECT_EQ(Fixed(), crosstab);
  }
}

TEST_F(CrosstabDataMode, ACrosstabOnItsFixedCopyGoesIntoPreviewAndBack) {
  GiveWorksheetGrid(true);
  Show(worksheet_);
  ASSERT_TRUE(Fixed());
  SendMessage(child_, WM_COMMAND, IDM_PREVIEW, 0);
  SetCurrentView(child_);
  EXPECT_NE(state_->modeWord & kViewModePreview, 0) << "entered, though the flag was set";
  EXPECT_TRUE(Fixed());
  SendMessage(child_, WM_COMMAND, IDM_PREVIEW, 0);
  SetCurrentView(child_);
  EXPECT_EQ(state_->modeWord & kViewModePreview, 0);
  EXPECT_TRUE(Fixed()) << "back in grid mode the crosstab is on its fixed copy again";
  EXPECT_NE(state_->modeWord & kViewModeGrid, 0);
}

// Switching the view's tables merges the rows added to its set into the set (the added-row list
// empties) and keeps the hidden rows hidden; without a stored sort the set is not sorted again.
TEST_F(ViewDataMode, SwitchingTheTablesMergesTheAddedRowsAndKeepsTheHiddenOnes) {
  const struct {
    const char* name;
    WORD kind;
  } cases[] = {{"the live tables", kTableCopyLive}, {"a local copy of a local table", kTableCopyLocal}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentView(child_);
    state_->flagWord = static_cast<WORD>(state_->flagWord & ~(kViewTableCopy | kViewResortSet));
    const WORD table = GetViewRootTable(state_);
    std::vector<BYTE> added(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(added.data(), 0);
    ASSERT_EQ(StepMainRecord(added.data(), table, kStepFirst), 1);
    std::vector<BYTE> hidden = added;
    ASSERT_EQ(StepMainRecord(hidden.data(), table, kStepNext), 1);
    ASSERT_EQ(AddRowMark(added.data(), table, kRowMarkAdded), 1);
    ASSERT_EQ(AddRowMark(hidden.data(), table, kRowMarkHidden), 1);
    EXPECT_EQ(SetTableCopyMode(c.kind), 1);
    std::vector<BYTE> probe = added;
    EXPECT_EQ(StepAddedRow(probe.data(), table, kAddedFirst), 0) << "no added row left";
    EXPECT_EQ(GetRowMark(added.data(), table), 0);
    EXPECT_EQ(GetRowMark(hidden.data(), table), kRowMarkHidden);
    if (c.kind == kTableCopyLive) {
      EXPECT_EQ(state_->flagWord & kViewResortSet, 0);
    }
    SetTableCopyMode(kTableCopyLive);
    ClearMarkedRows();
  }
}

}  // namespace
