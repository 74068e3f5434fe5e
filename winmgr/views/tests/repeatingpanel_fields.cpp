// A repeating panel made from the dialog's choice over the tests' form on CUSTOMER: more fields than
// fit across the main layout give only those that fit, side by side from the panel's left; a field
// that cannot be found ends the list there; a cancelled dialog makes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "display.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/repeatingpanel.h"
#include "winmgr/views/tests/designwindow_testing.h"
#include "winmgr/views/viewwndproc.h"

namespace {

using designtest::DesignWindow;

RepeatingPanelChoice g_choice;
int g_asked = 0;

BOOL ChooseFields(WORD, RepeatingPanelChoice* choice) {
  ++g_asked;
  *choice = g_choice;
  return TRUE;
}

BOOL Cancel(WORD, RepeatingPanelChoice*) {
  ++g_asked;
  return FALSE;
}

class RepeatingPanelDialog : public DesignWindow {
 protected:
  void SetUp() override {
    DesignWindow::SetUp();
    BeforeOpening();
    ASSERT_TRUE(OpenDesign(false));
    Choose();
  }
  virtual void BeforeOpening() {}
  void Choose() {
    before_ = SetRepeatingPanelDialogRunner(&ChooseFields);
    g_asked = 0;
    g_choice = RepeatingPanelChoice{};
    g_choice.tableId = reporttest::kPeople;
    g_choice.lineCount = 2;
  }
  void TearDown() override {
    SetRepeatingPanelDialogRunner(before_);
    DesignWindow::TearDown();
  }
  DWORD Field(const char* name) { return FindFieldByName(Document(), name, reporttest::kPeople); }
  // The objects placed in the layout, left to right.
  std::vector<LongRect> ObjectsIn(const BandLayout* layout) {
    SetCurrentView(child_);
    std::vector<LongRect> rects;
    ViewObjectTable& page = CurrentViewRecord()->pages[0];
    for (WORD i = 1; i <= page.count; ++i) {
      ViewObjectEntry& e = page.entries[i - 1];
      if (!e.handler || e.placement.layout != layout) continue;
      SelectObjectPanelOrigin(&e.placement);
      rects.push_back(GetObjectBounds(&e));
    }
    std::sort(rects.begin(), rects.end(),
              [](const LongRect& a, const LongRect& b) { return a.left < b.left; });
    return rects;
  }
  RepeatingPanelDialogRunner before_ = nullptr;
};

TEST_F(RepeatingPanelDialog, MoreFieldsThanFitGiveOnlyThoseThatFitSideBySide) {
  for (int i = 0; i < 6; ++i)
    for (const char* name : {"ID", "NAME", "AMOUNT", "GRP"}) g_choice.fields.push_back(Field(name));
  SendMessage(Pane(), WM_COMMAND, IDM_ADD_REPEATING_PANEL, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(g_asked, 1);
  BandLayout* main = CurrentViewRecord()->mainLayout;
  ASSERT_EQ(main->childCount, 1);
  const BandLayout* panel = main->children[0];
  EXPECT_EQ(panel->tableId, reporttest::kPeople);
  EXPECT_EQ(panel->lineCount, 2);
  EXPECT_NE(panel->layoutFlags & kLayoutFixedLines, 0);
  const std::vector<LongRect> made = ObjectsIn(panel);
  ASSERT_FALSE(made.empty());
  EXPECT_LT(made.size(), g_choice.fields.size());
  for (size_t i = 1; i < made.size(); ++i) EXPECT_EQ(made[i].left, made[i - 1].right) << i;
  EXPECT_EQ(made.front().left, panel->rect.left);
  EXPECT_LE(made.back().right - made.front().left, main->rect.right - main->rect.left);
  EXPECT_EQ(panel->rect.right - panel->rect.left, made.back().right - made.front().left);
  // Two lines of a form: the panel is twice a field's height.
  EXPECT_EQ(panel->rect.bottom - panel->rect.top, 2 * (made.front().bottom - made.front().top));
  EXPECT_EQ(panel->rect.right, CurrentViewRecord()->mainLayout->rect.right);
  EXPECT_EQ(Document()->modified, 1);
}

TEST_F(RepeatingPanelDialog, AFieldThatCannotBeFoundEndsTheListAndCancelMakesNothing) {
  g_choice.fields = {Field("NAME"), MakeFieldId(reporttest::kPeople, 40), Field("AMOUNT")};
  SendMessage(Pane(), WM_COMMAND, IDM_ADD_REPEATING_PANEL, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  BandLayout* main = CurrentViewRecord()->mainLayout;
  ASSERT_EQ(main->childCount, 1);
  EXPECT_EQ(ObjectsIn(main->children[0]).size(), 1u);
  SetRepeatingPanelDialogRunner(&Cancel);
  SendMessage(Pane(), WM_COMMAND, IDM_ADD_REPEATING_PANEL, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  EXPECT_EQ(g_asked, 2);
  EXPECT_EQ(CurrentViewRecord()->mainLayout->childCount, 1);
}

}  // namespace

namespace {

// In a real window: the form in Design with its rulers and grid, a repeating panel of three lines
// made from the dialog's choice, then highlighted and taken away by the Delete key from the X server.
class RepeatingPanelOnScreen : public RepeatingPanelDialog {
 protected:
  void SetUp() override {
    png_ = getenv("VELQ_REPEATINGPANEL_XVFB");
    if (!png_ || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_REPEATINGPANEL_XVFB and run under Xvfb";
    RepeatingPanelDialog::SetUp();
  }
  void BeforeOpening() override {
    DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
    ASSERT_NE(backend, nullptr);
    DisplaySetBackend(backend);
  }
  void TearDown() override {
    if (!png_ || !getenv("DISPLAY")) return;
    RepeatingPanelDialog::TearDown();
    DisplaySetBackend(nullptr);
  }
  const char* png_ = nullptr;
};

TEST_F(RepeatingPanelOnScreen, ShownOnARealDisplay) {
  SetCurrentView(child_);
  State()->displayFlags |= kViewShowRulers | kViewShowDesignGrid;
  State()->gridSpacingX = State()->gridSpacingY = reporttest::kInch / 4;
  LayoutViewWindow(child_);
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Settle(3);
  const std::string shot = png_;
  g_choice.lineCount = 3;
  g_choice.fields = {Field("NAME"), Field("AMOUNT"), Field("GRP")};
  SendMessage(Pane(), WM_COMMAND, IDM_ADD_REPEATING_PANEL, 0);
  Settle(2);
  SetCurrentView(child_);
  ASSERT_EQ(CurrentViewRecord()->mainLayout->childCount, 1);
  EXPECT_EQ(ObjectsIn(CurrentViewRecord()->mainLayout->children[0]).size(), 3u);
  TakeScreen(shot, "");
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  for (WORD i = 0; i < v->panelCount; ++i)
    if (v->panelTable[i].kind == kPlacementRepeatingPanel) HighlightDropPanel(i, TRUE);
  ASSERT_NE(v->currentPanel, 0);
  TakeScreen(shot, "-highlighted");
  SetFocus(Pane());
  Settle(1);
  EXPECT_EQ(std::system("xdotool search --name 'Velquist' windowfocus --sync key Delete"), 0);
  Settle(4);
  SetCurrentView(child_);
  EXPECT_EQ(CurrentViewRecord()->mainLayout->childCount, 0);
  TakeScreen(shot, "-deleted");
}

}  // namespace
