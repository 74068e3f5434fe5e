// The properties panel itself on a form in design: the page set of what is selected with its tabs
// and bound controls, Tab and Esc walking its controls, the tab kept when it is opened again, a
// chart suspending it, the value slots in a dialog, and design mode without the component.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/components/proptile/orxibx02.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/proppanelslots.h"
#include "resource/styles/propselection.h"
#include "user.h"
#include "user/testing.h"
#include "utils/components.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/proppanelwindow.h"
#include "winmgr/views/tests/designwindow_testing.h"
#include "winmgr/views/tests/proppanel_testing.h"

namespace {

using designtest::DesignWindow;

// Each test runs the same course: OpenForm makes the design window and its objects, SelectOnly
// picks among them, OpenPanel shows the panel, and the outcome is read back through the panel's
// query functions and GetPropPanelLink. The panel and the tracked selection are reached through
// free functions rather than fixture members, so SetUp installs the host and TearDown clears both
// for the next test.
class PanelOnAForm : public DesignWindow {
 protected:
  void SetUp() override {
    DesignWindow::SetUp();
    InstallPropPanelHost();
  }
  void TearDown() override {
    // The panel goes first, while the design window still stands; the base class tears down last,
    // the reverse of SetUp.
    ReleasePropertiesPanel();
    TrackedPropSelection() = PropPanelSelection{};
    DesignWindow::TearDown();
  }

  // The form in design with objects of the kinds given, in the order given.
  bool OpenForm(std::initializer_list<LRESULT> kinds) {
    if (!OpenDesign(false)) return false;
    size_t i = 0;
    // boxes_ counts from zero but selections count from one: the second kind given lands in
    // boxes_[1] and is selected as object 2. The list must not be longer than boxes_.
    for (LRESULT kind : kinds) boxes_[i++]->kind = kind;
    return true;
  }
  // The set hands the indexes on in ascending order and without duplicates.
  void SelectOnly(const std::set<WORD>& indexes) {
    proppaneltest::SelectOnly(child_, std::vector<WORD>(indexes.begin(), indexes.end()));
  }
  void OpenPanel() { proppaneltest::OpenPanel(child_); }
  // Tabs count from zero. The buffer starts as an empty string, so a tab that has no caption
  // written for it gives "".
  static std::string TabCaption(int tab) {
    char caption[64] = "";
    PanelTabCaption(tab, caption, sizeof caption);
    return caption;
  }
  // A null focus or a closed panel counts as outside. IsChild covers descendants at any depth, so
  // controls nested in a page count as inside.
  static bool InPanel(HWND window) {
    return window && PanelWindow() && (window == PanelWindow() || IsChild(PanelWindow(), window));
  }
  // Press and release both go in before the queue is drained, so focus and page changes are
  // finished when the caller looks.
  static void Key(UINT vk) {
    UserInjectKey(vk, true);
    UserInjectKey(vk, false);
    UserPumpUntilIdle();
  }
};

TEST_F(PanelOnAForm, ASelectedFieldShowsItsPageSetInAFloatingWindowOfTheFrame) {
  ASSERT_TRUE(OpenForm({kObjectKindField, kObjectKindField}));
  SelectOnly({1});
  OpenPanel();
  HWND panel = PanelWindow();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(IsWindowVisible(panel));
  EXPECT_EQ(GetWindow(panel, GW_OWNER), MainFrameWindow);
  // For a pop-up GetParent answers the owner. A child window would have no GW_OWNER, so the two
  // checks together tell the kinds apart.
  EXPECT_EQ(GetParent(panel), MainFrameWindow) << "a pop-up owned by the frame";
  EXPECT_EQ(GetPropPanelLink().state, kPanelOpenState);
  EXPECT_EQ(GetDialogHost().propertiesPanel(), panel) << "the modal runners find it";
  EXPECT_EQ(PanelShownKey(), 20);
  int tabs = 0;
  // The tab shown is returned counting from zero and the number of tabs is written through the
  // pointer: 4 of 7 is the fifth.
  EXPECT_EQ(PanelShownTab(&tabs), 4) << "a field's page set opens on its fifth tab";
  EXPECT_EQ(tabs, 7);
  EXPECT_EQ(TabCaption(4), "Basics");
  EXPECT_EQ(TabCaption(6), "Macros");
  EXPECT_EQ(TabCaption(0), "") << "a picture tab";
  // The header's list and the page's controls are bound to their properties.
  std::set<WORD> bound;
  // A set is enough here, since only the presence of a property matters and not how many controls
  // share it.
  for (int i = 0; i < PanelControlCount(); ++i) {
    WORD property = 0;
    HWND control = PanelControlAt(i, &property);
    EXPECT_TRUE(IsChild(panel, control));
    bound.insert(property);
  }
  EXPECT_TRUE(bound.count(0xAE03)) << "the \"Settings for:\" list";
  EXPECT_TRUE(bound.count(1)) << "the field list of \"Basics\"";

  // Nothing selected: the form's own page set, on its second tab.
  SelectOnly({});
  EXPECT_EQ(PanelShownKey(), 100);
  EXPECT_EQ(PanelShownTab(&tabs), 1);
  EXPECT_EQ(TabCaption(1), "Basics");
  EXPECT_EQ(PanelWindow(), panel) << "the same window follows the selection";
}

TEST_F(PanelOnAForm, WhileThePanelIsOpenANewSelectionBecomesTheUndoState) {
  ASSERT_TRUE(OpenForm({kObjectKindField, kObjectKindField}));
  SelectOnly({1});
  EXPECT_EQ(State()->undoHandle, nullptr) << "the panel closed: the undo record is left alone";
  OpenPanel();
  // A different object is picked, so the selection really changes while the panel is open; the
  // check above showed there was no undo record before.
  SelectOnly({2});
  EXPECT_NE(State()->undoHandle, nullptr) << "what the panel changes can be undone";
}

TEST_F(PanelOnAForm, TabAndEscWalkThePanelsControls) {
  ASSERT_TRUE(OpenForm({kObjectKindField}));
  SelectOnly({1});
  OpenPanel();
  ASSERT_NE(PanelWindow(), nullptr);
  std::vector<HWND> walked;
  WORD property = 0;
  HWND first = PanelControlAt(0, &property);
  ASSERT_NE(first, nullptr);
  SetFocus(first);
  // The walk ends when focus is back on the first control, which is therefore recorded only once.
  // The limit of 40 steps keeps a Tab order that never closes from looping forever; the check
  // after the loop then fails.
  for (int i = 0; i < 40; ++i) {
    HWND focus = GetFocus();
    ASSERT_TRUE(InPanel(focus)) << "step " << i;
    if (!walked.empty() && focus == walked.front()) break;
    walked.push_back(focus);
    Key(VK_TAB);
  }
  EXPECT_GE(walked.size(), 8u) << "the header's list and the seven tabs at least";
  EXPECT_EQ(GetFocus(), walked.front()) << "Tab comes round to the first control";
  // Shift is held down across the whole Tab stroke and let go afterwards, or it would alter the
  // Space and Esc that follow.
  UserInjectKey(VK_SHIFT, true);
  Key(VK_TAB);
  UserInjectKey(VK_SHIFT, false);
  EXPECT_EQ(GetFocus(), walked.back()) << "Shift+Tab goes back";
  // A tab reached by the keyboard is shown with Space, and keeps the focus.
  SetFocus(walked[3]);
  // walked[0] is the header's list, so walked[3] is the third tab, index 2. A field opens on index
  // 4, so Space must have changed the page.
  Key(VK_SPACE);
  EXPECT_EQ(PanelShownTab(nullptr), 2);
  EXPECT_TRUE(InPanel(GetFocus()));
  Key(VK_ESCAPE);
  EXPECT_FALSE(InPanel(GetFocus())) << "Esc gives the focus back to the program";
}

TEST_F(PanelOnAForm, OpenedAgainThePanelKeepsThePageLastShown) {
  ASSERT_TRUE(OpenForm({kObjectKindField}));
  SelectOnly({1});
  OpenPanel();
  // Tab 6 is not the one a field opens on, so finding it again after reopening cannot be the
  // default at work.
  PanelSelectTab(6);
  UserPumpUntilIdle();
  EXPECT_EQ(PanelShownTab(nullptr), 6);
  ClosePropertiesPanel();
  EXPECT_EQ(PanelWindow(), nullptr);
  EXPECT_EQ(GetPropPanelLink().state, kPanelClosed);
  OpenPanel();
  ASSERT_NE(PanelWindow(), nullptr);
  EXPECT_EQ(PanelShownTab(nullptr), 6);
  EXPECT_EQ(TabCaption(6), "Macros");
}

TEST_F(PanelOnAForm, AChartActiveInPlaceSuspendsThePanelUntilTheSelectionMovesOn) {
  ASSERT_TRUE(OpenForm({kObjectKindField, kObjectKindChart}));
  SelectOnly({1});
  OpenPanel();
  ASSERT_NE(PanelWindow(), nullptr);
  // Whatever the chart received before is dropped, so the counts below start with its being
  // selected.
  boxes_[1]->messages.clear();
  SelectOnly({2});
  EXPECT_EQ(PanelWindow(), nullptr) << "closed for the chart";
  EXPECT_EQ(GetPropPanelLink().state, kPanelSuspended);
  // Counts afresh at each call over everything received since the clearing, so the totals add up:
  // 1 on activation, 2 once a further click has ended it.
  auto clicks = [&] {
    return std::count(boxes_[1]->messages.begin(), boxes_[1]->messages.end(), kObjectClick);
  };
  EXPECT_EQ(clicks(), 1) << "the chart activated in place";
  SelectOnly({1});
  EXPECT_NE(PanelWindow(), nullptr) << "open again once the chart is left";
  EXPECT_EQ(GetPropPanelLink().state, kPanelOpenState);
  EXPECT_EQ(clicks(), 2) << "the chart's activation ended";
  EXPECT_EQ(PanelShownKey(), 20);
}

TEST_F(PanelOnAForm, ValueSlotsPlaceColourWellsInADialog) {
  ASSERT_TRUE(OpenForm({kObjectKindField}));
  HWND dialog = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, MainFrameWindow, nullptr,
                             nullptr, nullptr);
  // Slot numbers are handed out from 0 in the order of opening, and slot i sits at x = i * 20,
  // which is used further down to find a well.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(OpenPropPanelWindow(dialog, static_cast<WORD>(900 + i), {i * 20, 4}, {18, 14}), i);
  EXPECT_EQ(OpenPropPanelWindow(dialog, 910, {0, 40}, {18, 14}), -1) << "the eleventh";
  int wells = 0;
  // Only direct children are walked, and a well counts only when it is visible.
  for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char name[32] = "";
    GetClassName(w, name, sizeof name);
    wells += std::strcmp(name, "ProptileWell") == 0 && IsWindowVisible(w) ? 1 : 0;
  }
  EXPECT_EQ(wells, 10);
  EXPECT_EQ(SetPropPanelSlotValue(4, 129), 129);
  EXPECT_EQ(GetPropPanelSlotValue(4), 129);
  // The well shows the colour-map entry: 129 is red.
  EXPECT_EQ(GetColorMapIndex(0x000000FF), 129);
  // The high byte 0x02 is the PALETTERGB mark; the rest is the colour in blue, green, red order,
  // so 0x0000FF is pure red.
  EXPECT_EQ(GetColorMapColor(129), 0x020000FFu);
  EXPECT_EQ(GetColorMapColor(239), 0x02000000u);
  HWND well = nullptr;
  for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(w, &r);
    POINT at{r.left, r.top};
    ScreenToClient(dialog, &at);
    // Slot 4 was opened at x = 4 * 20 = 80. The window rectangle is in screen coordinates, hence
    // the conversion to the dialog's own before comparing.
    if (at.x == 80) well = w;
  }
  ASSERT_NE(well, nullptr);
  // Paints the pending change at once; the pixel read below would otherwise show the old picture.
  UpdateWindow(well);
  HDC dc = GetDC(well);
  // (9, 7) is the middle of the 18 by 14 well, clear of its edges. The mask leaves just the three
  // colour bytes.
  EXPECT_EQ(GetPixel(dc, 9, 7) & 0xFFFFFF, RGB(255, 0, 0));
  ReleaseDC(well, dc);
  EXPECT_EQ(ReleasePropPanelSlot(4), 1);
  // A released slot reads as 0, no longer as the 129 it held.
  EXPECT_EQ(GetPropPanelSlotValue(4), 0);
  // Choice windows have a numbering of their own: they start at 0 again although slot 0 is still
  // in use, and end after five.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(OpenPropPanelChoiceWindow(dialog, static_cast<WORD>(920 + i), {0, 60 + i * 20}, {1, 1}), i);
  EXPECT_EQ(OpenPropPanelChoiceWindow(dialog, 925, {0, 160}, {1, 1}), -1) << "extra slot 5";
  for (int i = 0; i < 10; ++i) ReleasePropPanelSlot(i);
  for (int i = 0; i < 5; ++i) ReleasePropPanelExtraSlot(i);
  EXPECT_EQ(GetWindow(dialog, GW_CHILD), nullptr) << "every control removed";
  DestroyWindow(dialog);
}

TEST_F(PanelOnAForm, WithoutTheComponentDesignModeGoesOn) {
  SetBuiltinComponentHidden("orxibx02.dll", true);
  // Answers any message box with OK at once, so that the test cannot stop waiting for a click.
  UserSetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDOK; });
  // The frame's first window loaded the component before it was hidden.
  ShutPropPanelLink();
  ASSERT_TRUE(OpenForm({kObjectKindField, kObjectKindField}));
  OpenPanel();
  EXPECT_EQ(PanelWindow(), nullptr);
  EXPECT_EQ(GetPropPanelLink().client, -1);
  // Each slot call answers with its refusal value: -1 for opening, 0 for reading and for
  // releasing.
  EXPECT_EQ(OpenPropPanelWindow(MainFrameWindow, 900, {0, 0}, {10, 10}), -1);
  EXPECT_EQ(GetPropPanelSlotValue(0), 0);
  EXPECT_EQ(ReleasePropPanelSlot(0), 0);
  SelectOnly({1, 2});
  EXPECT_EQ(SelectedWords(), 2);
  EXPECT_EQ(TrackedPropSelection().kind, kPropSelSeveral) << "the selection is still followed";
  // Both settings made at the top are taken back, so that later tests in the same process find the
  // component again.
  UserSetMessageBoxHook(nullptr);
  SetBuiltinComponentHidden("orxibx02.dll", false);
}

}  // namespace
