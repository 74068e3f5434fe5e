// A document's view window and its view state: the child with its pane and the two properties that
// link them, one state reached from either window, the list of all states, the hidden window of a
// document shown nowhere, and a new state's defaults from the settings.
#include <cstdlib>

#include "datamgr/documents/viewwindowhost.h"
#include "testing/outsidetools.h"
#include "utils/settings.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewclose.h"

namespace {

using namespace viewtest;

// The buffer takes 31 characters and the terminator, so a longer class name comes back cut. A
// failed call leaves the zeroed buffer, which gives an empty string.
std::string ClassOf(HWND window) {
  char name[32] = {};
  GetClassName(window, name, sizeof name);
  return name;
}

// The list pointer may be null, which counts as no states, the same as an empty list.
WORD ListedStates() {
  return ViewStateList ? ViewStateList->count : WORD{0};
}

TEST_F(SampleWindow, TheDocumentShowsInAMaximisedChildWithItsPaneAndOneState) {
  EXPECT_EQ(Document()->tableCount, 2);
  EXPECT_EQ(ClassOf(child_), "FFchild");
  EXPECT_EQ(GetParent(child_), MDIClientWindow);
  EXPECT_TRUE(IsZoomed(child_));
  EXPECT_TRUE(IsWindowVisible(child_));
  HWND pane = GetDlgItem(child_, kViewPaneId);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(ClassOf(pane), "FFchild");
  EXPECT_EQ(GetViewPane(child_), pane);
  EXPECT_EQ(GetProp(pane, kViewChildProperty), child_);
  HANDLE state = GetProp(child_, kViewStateProperty);
  ASSERT_NE(state, nullptr);
  // The state hangs on the child alone, so a lookup from the pane has to go through the child to
  // reach the same handle.
  EXPECT_EQ(GetProp(pane, kViewStateProperty), nullptr);
  EXPECT_EQ(GetViewStateHandle(child_), state);
  EXPECT_EQ(GetViewStateHandle(pane), state);
  EXPECT_EQ(GetViewChild(pane), child_);
  EXPECT_EQ(State()->window, child_);
  EXPECT_EQ(State()->document, Document());
  // Either window makes the pane current.
  SetCurrentView(nullptr);
  EXPECT_EQ(SetCurrentView(child_), 1);
  EXPECT_EQ(CurrentViewWindow, pane);
  EXPECT_EQ(CurrentViewStateHandle, state);
  EXPECT_EQ(GetCurrentViewState(), State());
  EXPECT_EQ(GetCurrentDocumentData(), Document());
  // The call above was given the child but made the pane current, so asking for the pane now
  // changes nothing and answers 0.
  EXPECT_EQ(SetCurrentView(pane), 0);
  EXPECT_EQ(ListedStates(), 1);
}

TEST_F(SampleWindow, TheListHoldsExactlyTheOpenStates) {
  HWND second = OpenSecondDocument();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, child_);
  EXPECT_EQ(ListedStates(), 2);
  std::vector<HANDLE> listed = ListedViewStates();
  // The order counts as well as the content: the window opened first comes first.
  EXPECT_EQ(listed, (std::vector<HANDLE>{GetViewStateHandle(child_), GetViewStateHandle(second)}));

  SendMessage(child_, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  EXPECT_FALSE(IsWindow(child_));
  EXPECT_EQ(ListedViewStates(), std::vector<HANDLE>{GetViewStateHandle(second)});
  // A list walked to its end starts at its head again; an empty one answers 0 twice.
  EXPECT_EQ(NextViewStateHandle(ViewStateList), GetViewStateHandle(second));
  // The list is the only argument, so the place in the walk is kept from call to call. With one
  // state left the answers run handle, 0, handle.
  EXPECT_EQ(NextViewStateHandle(ViewStateList), nullptr);
  EXPECT_EQ(NextViewStateHandle(ViewStateList), GetViewStateHandle(second));
  RHandleList* empty = NewHandleList(4);
  EXPECT_EQ(NextViewStateHandle(empty), nullptr);
  EXPECT_EQ(NextViewStateHandle(empty), nullptr);
  DestroyHandleList(empty);
}

TEST_F(SampleWindow, ADocumentShownNowhereLivesInAHiddenWindowWhoseCloseQueryRefuses) {
  HWND hidden = GetViewWindowHost()->CreateViewWindow(FALSE, nullptr);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(ClassOf(hidden), "FSHd");
  EXPECT_EQ(GetParent(hidden), MainFrameWindow);
  EXPECT_FALSE(IsWindowVisible(hidden));
  RECT rc{};
  GetWindowRect(hidden, &rc);
  EXPECT_EQ(rc.right - rc.left, 10);
  EXPECT_EQ(rc.bottom - rc.top, 10);
  HANDLE state = GetViewStateHandle(hidden);
  ASSERT_NE(state, nullptr);
  // A hidden window's state is listed like a shown one's: the sample's and this one make 2, and
  // discarding it brings the count back to 1.
  EXPECT_EQ(ListedStates(), 2);
  SetCurrentView(nullptr);
  EXPECT_EQ(SetCurrentView(hidden), 1);
  // There is no separate pane here: the hidden window itself becomes the current one.
  EXPECT_EQ(CurrentViewWindow, hidden);
  EXPECT_EQ(CurrentViewStateHandle, state);
  EXPECT_FALSE(QueryCloseViewWindow(hidden));
  GetViewWindowHost()->DiscardViewWindow(hidden);
  EXPECT_EQ(ListedStates(), 1);
}

// The display switches are read as each state is made.
TEST(NewViewState, TakesItsDefaultsAndTheDisplaySwitchesOfTheSettings) {
  // Checked before the clock, the instance or the settings are touched, so a missing tool leaves
  // nothing to put back.
  VELQ_REQUIRE_TOOL(std::system("command -v crudini > /dev/null") == 0, "crudini is not installed");
  UserSetFakeClock(true);
  ProgramInstance = GetModuleHandle(nullptr);
  HWND window = CreateWindow("STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const std::string ini = GetSettingsDirectory() + std::string("/") + kProgramIniFile;
  // Each row sets one key over the defaults, and a null key means no settings file at all. Tabs
  // and find bar are on by default, so their rows write 0 and lose one bit. iShowDataInDesign
  // works in reverse: its 0 adds a flag.
  struct Case {
    const char* key;
    const char* value;
    WORD flags;
  } cases[] = {
      {nullptr, nullptr, kViewShowTabs | kViewShowFindBar},
      {"iShowDesignRuler", "1", kViewShowRulers | kViewShowTabs | kViewShowFindBar},
      {"iShowDataInDesign", "0", kViewNoDataInDesign | kViewShowTabs | kViewShowFindBar},
      {"iGridEnabled", "1", kViewSnapToGrid | kViewShowTabs | kViewShowFindBar},
      {"iShowViewTabs", "0", kViewShowFindBar},
      {"iShowSubBar", "0", kViewShowTabs},
      {"iShowDesignGrid", "1", kViewShowDesignGrid | kViewShowTabs | kViewShowFindBar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key ? c.key : "none");
    // Without this the keys would pile up: the ruler bit of the second row would still be set in
    // the third. With no file there the call merely fails.
    std::remove(ini.c_str());
    if (c.key) {
      // The quotes keep a path with spaces in one piece for the shell. If the key can't be
      // written, the flags below would prove nothing, so the test stops.
      ASSERT_EQ(std::system(("crudini --set '" + ini + "' Velquist " + c.key + " " + c.value).c_str()), 0);
    }
    HANDLE handle = CreateViewState(window);
    ASSERT_NE(handle, nullptr);
    const ViewState* state = LockViewState(handle);
    EXPECT_EQ(state->displayFlags, c.flags);
    // From here on the values don't depend on the row: no display switch may change them.
    EXPECT_EQ(state->scaleWord, 16);
    EXPECT_EQ(state->modeWord, kViewModeBrowse);
    EXPECT_EQ(state->designPage, 1);
    EXPECT_EQ(state->gridSpacingX, 1920);
    EXPECT_EQ(state->gridSpacingY, 1920);
    EXPECT_EQ(state->verticalPageCount, 5);
    EXPECT_EQ(state->labelCopies, 1);
    EXPECT_EQ(state->scrollPosition.page, 1);
    EXPECT_EQ(state->window, window);
    EXPECT_EQ(state->fieldPicker, nullptr);
    UnlockViewState(handle);
    SetCurrentView(window);
    FreeViewState(handle);
    // The same window serves every row, so the freed state must be unlinked from it before the
    // next one is made.
    EXPECT_EQ(GetProp(window, kViewStateProperty), nullptr);
  }
  std::remove(ini.c_str());
  DestroyWindow(window);
  // Freeing the last state leaves the list itself, so it is destroyed separately, after the
  // states.
  DestroyViewStateList();
  UserSetFakeClock(false);
}

}  // namespace
