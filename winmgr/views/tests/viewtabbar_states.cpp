// The view tabs of a view window over the sample document: the strip's height and where it puts the
// find bar, the rulers and the pane; a tab per view not hidden, in the document's order, hidden
// views counted in the positions; a tab clicked showing its view; the shown view's tab selected
// again after the tabs are rebuilt; tabs scrolled into sight; a double click in design renaming
// the view, and the names a rename refuses; the tab box marked for design exactly in design.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resource/finds/findbar.h"
#include "resource/framework/tabbox.h"
#include "user/testing.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewclose.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewrulers.h"
#include "winmgr/views/viewtabbar.h"
#include "winmgr/views/viewtabrename.h"
#include "winmgr/views/viewwndproc.h"

namespace {

using namespace viewtest;

// MapWindowPoints takes the RECT as two points and turns screen places into the parent's client
// coordinates. The client area starts at 0, so the result compares directly with the strip's
// height.
RECT PlaceIn(HWND window, HWND parent) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

class ViewTabs : public SampleWindow {
 protected:
  // The name is written while the record is locked, and lstrcpyn cuts a longer one to fit the
  // field with its closing null. Nothing is shown yet; a test calls Show before it reads the tabs.
  HANDLE AddView(const char* name, WORD kind = kViewForm) {
    HANDLE view = CreateViewRecord(Document(), kind, nullptr);
    ViewRecord* v = LockViewRecord(view);
    lstrcpyn(v->name, name, sizeof v->name);
    UnlockViewRecord(view);
    return view;
  }
  // Messages are pumped until none are left, so whatever the switch posted has been handled before
  // a test reads the tabs or the layout.
  void Show(HANDLE view) {
    SetViewWindowView(child_, view);
    SetCurrentView(child_);
    UserPumpUntilIdle();
  }
  HWND Box() const { return GetViewTabBox(child_); }
  // Reads the texts back from the control itself, so a test compares what the tab box holds with
  // the document's list. LB_GETTEXT is given no buffer size, so a tab's text must fit 128
  // characters with its null.
  std::vector<std::string> Tabs() const {
    std::vector<std::string> names;
    const auto n = static_cast<int>(SendMessage(Box(), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[128] = {};
      SendMessage(Box(), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      names.emplace_back(text);
    }
    return names;
  }
  // Walks the document's own list, where hidden views keep their places, and puts their names in
  // parentheses. A test can so tell a position in this list from a tab's index.
  std::vector<std::string> ViewNames() const {
    std::vector<std::string> names;
    for (const HandleListNode* node = Document()->views->head; node; node = node->next) {
      auto view = reinterpret_cast<HANDLE>(node->value);
      const ViewRecord* v = LockViewRecord(view);
      names.emplace_back((v->kindFlags & kViewHidden) ? std::string("(") + v->name + ")" : v->name);
      UnlockViewRecord(view);
    }
    return names;
  }
  // With no tab selected the list box answers LB_ERR, which is -1.
  int Selected() const { return static_cast<int>(SendMessage(Box(), LB_GETCURSEL, 0, 0)); }
  RECT TabRect(int index) const {
    RECT r{};
    SendMessage(Box(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // Aims at the middle of the tab, so the tab has to lie in sight. The two clicks of a double
  // click follow each other at one point with no pumping between them. The caller pumps
  // afterwards.
  void Click(int index, bool twice = false) {
    const RECT r = TabRect(index);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(Box(), &p);
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
      UserInjectMouse(p.x, p.y, kMouseLeftDown);
      UserInjectMouse(p.x, p.y, kMouseLeftUp);
    }
  }
  // Five forms of the test's own after the sample's views, "Second" hidden.
  std::vector<HANDLE> FiveViews() {
    std::vector<HANDLE> views;
    for (const char* name : {"First", "Second", "Third", "Fourth", "Fifth"}) views.push_back(AddView(name));
    // The flag is set before Show, so the tabs read afterwards already leave "Second" out. Its
    // handle stays in the result: views[1] is the hidden view and views[2] is "Third".
    ViewRecord* hidden = LockViewRecord(views[1]);
    hidden->kindFlags |= kViewHidden;
    UnlockViewRecord(views[1]);
    Show(views[0]);
    return views;
  }
};

TEST_F(ViewTabs, TheStripIsAScrollBarHighAndSixAndGoesWithTheDocumentsViewTabs) {
  Show(AddView("Only"));
  const int strip = GetSystemMetrics(SM_CYHSCROLL) + kTabBarExtraHeight;
  // The scroll bar's height is a system setting, so the literal is checked only where it is 17: 17
  // + 6 = 23. Elsewhere the sum above is the expected height.
  if (GetSystemMetrics(SM_CYHSCROLL) == 17) {
    EXPECT_EQ(strip, 23);
  }
  LayoutViewWindow(child_);
  EXPECT_EQ(GetTabBarHeight(child_), strip);
  EXPECT_TRUE(IsWindowVisible(GetTabBar(child_)));
  RECT client{};
  GetClientRect(child_, &client);
  const RECT bar = PlaceIn(GetTabBar(child_), child_);
  EXPECT_EQ(bar.top, 0);
  EXPECT_EQ(bar.bottom, strip);
  EXPECT_EQ(bar.right, client.right);
  EXPECT_EQ(PlaceIn(GetViewPane(child_), child_).top, strip);

  // The flag is written straight into the document, which moves no window by itself. The layout
  // call after it is what takes the strip away and brings the pane up to 0.
  Document()->flags |= kDocViewTabsHidden;
  LayoutViewWindow(child_);
  EXPECT_EQ(GetTabBarHeight(child_), 0);
  EXPECT_FALSE(IsWindowVisible(GetTabBar(child_)));
  EXPECT_EQ(PlaceIn(GetViewPane(child_), child_).top, 0);
  Document()->flags &= static_cast<WORD>(~kDocViewTabsHidden);
  // Every placement answers nothing for a window without its strip.
  EXPECT_EQ(GetTabBar(nullptr), nullptr);
  EXPECT_EQ(ScrollSelectedTabIntoView(nullptr), 0);
  RefreshViewTabs(nullptr);
  PlaceTabBar(nullptr, TRUE);
}

TEST_F(ViewTabs, ShowViewTabsHidesAndShowsTheStripOfTheDocumentsWindows) {
  Show(AddView("Only"));
  const int strip = GetTabBarHeight(child_);
  ASSERT_GT(strip, 0);
  // Cleared first, so that a nonzero value afterwards can come only from the toggle.
  Document()->modified = 0;
  // No layout call follows here, unlike in the test above: the command has to place the windows
  // again itself.
  ToggleViewTabs(child_);
  UserPumpUntilIdle();
  EXPECT_NE(Document()->flags & kDocViewTabsHidden, 0);
  EXPECT_NE(Document()->modified, 0);
  EXPECT_FALSE(IsWindowVisible(GetTabBar(child_)));
  EXPECT_EQ(PlaceIn(GetViewPane(child_), child_).top, 0);
  ToggleViewTabs(child_);
  UserPumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(GetTabBar(child_)));
  EXPECT_EQ(PlaceIn(GetViewPane(child_), child_).top, strip);
}

TEST_F(ViewTabs, TheFindBarLiesBelowTheStripTwentyFivePixelsHighInFindModeOnly) {
  const int strip = GetTabBarHeight(child_);
  struct Case {
    const char* name;
    bool flag;
    bool find;
    int height;
  } cases[] = {
      {"find mode with the bar shown", true, true, kFindBarHeight},
      {"the bar switched off", false, true, 0},
      {"not in find mode", true, false, 0},
  };
  // The bar needs both the display flag and find mode; with either missing its height is 0 and the
  // pane starts right under the strip. Each case sets or clears both bits, so none depends on the
  // one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewState* state = State();
    state->displayFlags = static_cast<WORD>(c.flag ? state->displayFlags | kViewShowFindBar
                                                   : state->displayFlags & ~kViewShowFindBar);
    state->modeWord =
        static_cast<WORD>(c.find ? state->modeWord | kViewModeFind : state->modeWord & ~kViewModeFind);
    // The bar is shown or hidden here by the expected height. What is under test is the height and
    // the places the layout gives, not the decision to show the bar.
    ShowFindBar(child_, c.height > 0 ? TRUE : FALSE);
    UserPumpUntilIdle();
    LayoutViewWindow(child_);
    EXPECT_EQ(GetFindBarHeight(child_), c.height);
    if (c.height > 0) {
      const RECT bar = PlaceIn(GetFindBar(child_), child_);
      EXPECT_EQ(bar.top, strip);
      EXPECT_EQ(bar.bottom - bar.top, kFindBarHeight);
    }
    EXPECT_EQ(PlaceIn(GetViewPane(child_), child_).top, strip + c.height);
  }
  State()->modeWord &= static_cast<WORD>(~kViewModeFind);
}

TEST_F(ViewTabs, InDesignTheRulersFrameThePaneBelowTheStripAndTheTabsMayBeDragged) {
  const int strip = GetTabBarHeight(child_);
  State()->displayFlags |= kViewShowRulers;
  ASSERT_EQ(SetViewMode(kViewModeDesign, FALSE), 1);
  UserPumpUntilIdle();
  EXPECT_NE(GetWindowLong(Box(), GWL_STYLE) & kTabDraggable, 0);
  EXPECT_EQ(PlaceIn(GetDlgItem(child_, kRulerCornerId), child_).top, strip);
  // The vertical ruler starts below the horizontal band, while the corner starts at the strip's
  // lower edge. The pane is therefore pushed in by a band on both its top and its left side.
  EXPECT_EQ(PlaceIn(GetDlgItem(child_, kVerticalRulerId), child_).top, strip + kRulerBandHeight);
  const RECT pane = PlaceIn(GetViewPane(child_), child_);
  EXPECT_EQ(pane.top, strip + kRulerBandHeight);
  EXPECT_EQ(pane.left, kRulerBandWidth);
  ASSERT_EQ(SetViewMode(kViewModeBrowse, FALSE), 1);
  EXPECT_EQ(GetWindowLong(Box(), GWL_STYLE) & kTabDraggable, 0);
}

TEST_F(ViewTabs, ATabPerShownViewInListOrderAndTheHiddenViewsNeighbourSwitchesToItsOwnView) {
  const std::vector<HANDLE> views = FiveViews();
  std::vector<std::string> expected;
  // The sample's own views are part of the expected list too, so the test holds whatever views the
  // sample brings.
  for (const std::string& name : ViewNames())
    if (name[0] != '(') expected.push_back(name);
  EXPECT_EQ(Tabs(), expected);
  const int first = Selected();
  ASSERT_GE(first, 0);
  EXPECT_EQ(Tabs()[static_cast<size_t>(first)], "First");
  // The tab after "First" is "Third": a click shows the view after the hidden one.
  Click(first + 1);
  UserPumpUntilIdle();
  EXPECT_EQ(State()->view, views[2]);
  EXPECT_EQ(Selected(), first + 1);
  // From "First" on, the tabs are First, Third, Fourth and Fifth, so three further is "Fifth". In
  // the document's list it is four further, and taking the tab's index for a list position would
  // show "Fourth".
  Click(first + 3);
  UserPumpUntilIdle();
  EXPECT_EQ(State()->view, views[4]);
  // A view shown while hidden has no tab selected.
  Show(views[1]);
  EXPECT_EQ(Selected(), -1);
}

TEST_F(ViewTabs, RebuiltTabsSelectTheViewStillShownAsARefusedSwitchNeeds) {
  const std::vector<HANDLE> views = FiveViews();
  const int shown = Selected();
  const int other = shown + 2;
  // LB_SETCURSEL sends the parent no notification, so the selected tab moves to "Fourth" while the
  // window still shows "First". The refresh has to select by the view shown and not keep the
  // control's selection.
  SendMessage(Box(), LB_SETCURSEL, static_cast<WPARAM>(other), 0);
  RefreshViewTabs(child_);
  EXPECT_EQ(Selected(), shown);
  EXPECT_EQ(State()->view, views[0]);
}

TEST_F(ViewTabs, ATabDroppedOnAnotherMovesItsViewToThatPlaceInTheDocumentsList) {
  const std::vector<HANDLE> views = FiveViews();
  const int first = Selected();
  // "First" dropped on "Fourth" (the tab after "Third"; "Second" is hidden and has none).
  const RECT target = TabRect(first + 2);
  // The drop is sent to the strip by hand, as the tab box's notification with the x of the drop in
  // lParam. The cast to WORD keeps that x in the low word alone.
  SendMessage(GetTabBar(child_), WM_COMMAND, MAKEWPARAM(kViewTabBoxId, kTabDropped),
              static_cast<LPARAM>(static_cast<WORD>((target.left + target.right) / 2)));
  UserPumpUntilIdle();
  std::vector<std::string> names = ViewNames();
  const auto at = [&names](const std::string& name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  // Dropped to the right of where it stood, the view goes behind the target. First, (Second),
  // Third, Fourth, Fifth becomes (Second), Third, Fourth, First, Fifth, and the hidden view keeps
  // its place before "Third".
  EXPECT_EQ(at("First"), at("Fourth") + 1);
  EXPECT_EQ(at("(Second)") + 1, at("Third"));
  EXPECT_NE(Document()->modified, 0);
  // The tabs follow the list, the view shown still selected.
  EXPECT_EQ(Tabs()[static_cast<size_t>(Selected())], "First");
  EXPECT_EQ(State()->view, views[0]);
}

TEST_F(ViewTabs, TheSelectedTabIsScrolledIntoSightFromEitherSide) {
  std::vector<HANDLE> views;
  views.reserve(14);
  // Fourteen long names are meant to be wider together than the box, so the last and the first of
  // them cannot both be in sight.
  for (int i = 0; i < 14; ++i)
    views.push_back(AddView(("A rather long view name " + std::to_string(i)).c_str()));
  Show(views.back());
  RECT client{};
  GetClientRect(Box(), &client);
  TabBoxState tabs{};
  ASSERT_TRUE(GetTabBoxState(Box(), &tabs));
  // When the box has its button, the tabs lose the width of a vertical scroll bar at the right. A
  // tab reaching under the button would still count as cut.
  const int usable = client.right - (tabs.hasButton ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  // Cut at the right: its right edge comes to the usable width.
  EXPECT_LE(TabRect(Selected()).right, usable);
  EXPECT_GE(TabRect(Selected()).left, 0);
  // Showing the view has already scrolled its tab into sight, so a second call finds nothing to
  // move and answers 0.
  EXPECT_EQ(ScrollSelectedTabIntoView(child_), 0);
  // Cut at the left: its left edge comes to 0.
  Show(views.front());
  EXPECT_EQ(TabRect(Selected()).left, 0);
  // A picture of the strip, looked at by hand.
  EXPECT_TRUE(UserSaveWindowPNG(child_, (testing::TempDir() + "viewtabs_scrolled.png").c_str()));
}

TEST_F(ViewTabs, ADoubleClickInDesignRenamesTheViewFromItsTab) {
  const std::vector<HANDLE> views = FiveViews();
  ASSERT_EQ(SetViewMode(kViewModeDesign, FALSE), 1);
  UserPumpUntilIdle();
  const int tab = Selected();
  // The double click opens the name for typing, the characters replace it and the carriage return
  // ends the entry. All of it is queued before the one pump that handles it.
  Click(tab, true);
  for (char c : std::string("Renamed")) UserInjectChar(static_cast<BYTE>(c));
  UserInjectChar('\r');
  UserPumpUntilIdle();
  EXPECT_STREQ(LockViewRecord(views[0])->name, "Renamed");
  UnlockViewRecord(views[0]);
  EXPECT_EQ(Tabs()[static_cast<size_t>(tab)], "Renamed");
  SetViewMode(kViewModeBrowse, FALSE);
}

TEST_F(ViewTabs, ARenameRefusesAnEmptyNameAnotherViewsNameAndATabThatChanged) {
  const std::vector<HANDLE> views = FiveViews();
  const int tab = Selected();
  // The item data read now is handed back with each rename, as proof that the tab still stands for
  // the same view. With data + 1 the proof fails and the name stays.
  const auto data = SendMessage(Box(), LB_GETITEMDATA, static_cast<WPARAM>(tab), 0);
  const std::string longName(100, 'x');
  struct Case {
    const char* name;
    std::string typed;
    int index;
    bool sameData;
    int renamed;
    std::string after;
  } cases[] = {
      {"blanks only", "   ", tab, true, 0, "First"},
      {"another view's name", "Third", tab, true, 0, "First"},
      {"a tab that no longer names the view", "Other", tab, false, 0, "First"},
      {"a tab past the last", "Other", 99, true, 0, "First"},
      {"trimmed", "  Trimmed  ", tab, true, 1, "Trimmed"},
      {"the same name in another case is another name", "third", tab, true, 1, "third"},
      {"cut to 79 characters", longName, tab, true, 1, std::string(79, 'x')},
  };
  // The cases run on one view and build on each other. The four refusals come first and leave
  // "First"; after that each accepted name replaces the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetShownMessages();
    EXPECT_EQ(ApplyViewTabRename(Box(), c.index, c.sameData ? data : data + 1, c.typed.c_str()), c.renamed);
    EXPECT_EQ(std::string(LockViewRecord(views[0])->name), c.after);
    UnlockViewRecord(views[0]);
    // Only a name another view already has brings up a message; the other refusals are silent. The
    // comparison is by case, so "third" is accepted beside "Third".
    EXPECT_EQ(GetShownMessageIds(),
              c.typed == "Third" ? std::vector<UINT>{IDS_ERR_VIEW_EXISTS} : std::vector<UINT>{});
  }
}

}  // namespace

namespace {

// The document the program is tried on under a real display: the sample's tables with five forms,
// written into the folder VELQ_VIEWTABS_DOCUMENT names; run only by its Xvfb wrapper.
TEST_F(ViewTabs, FiveViewsWrittenForTheProgramOnARealDisplay) {
  const char* folder = getenv("VELQ_VIEWTABS_DOCUMENT");
  // Without the variable the test is skipped, so an ordinary run writes nothing outside its own
  // folder.
  if (!folder) GTEST_SKIP() << "set VELQ_VIEWTABS_DOCUMENT to a folder";
  std::vector<HANDLE> views;
  // Unlike in FiveViews, none of the five is hidden, so all of them get a tab.
  for (const char* name : {"First", "Second", "Third", "Fourth", "Fifth"}) views.push_back(AddView(name));
  Show(views[0]);
  // The copying below takes what lies on disk, so the document must be saved first, and a failed
  // save ends the test here.
  ASSERT_NE(SaveDocument(child_), 0);
  fs::create_directories(folder);
  // Takes the entries directly inside the sample's folder and overwrites older copies, so the test
  // can be run again on the same target.
  for (const auto& file : fs::directory_iterator(folder_))
    fs::copy_file(file.path(), fs::path(folder) / file.path().filename(),
                  fs::copy_options::overwrite_existing);
}

}  // namespace
