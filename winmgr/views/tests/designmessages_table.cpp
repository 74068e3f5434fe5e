// The design-mode handler's dispatch over a form of ten objects on CUSTOMER: which messages it
// handles and which it leaves to the window, its own scrolling in the plain design against the
// browse scrolling while data shows, and the commands that post the frame's refresh once.
#include <gtest/gtest.h>

#include <algorithm>

#include "user.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/designmessages.h"
#include "winmgr/views/tests/designwindow_testing.h"
#include "winmgr/views/viewscroll.h"

namespace {

using designtest::DesignWindow;

class DesignMessages : public DesignWindow {
 protected:
  BOOL Offer(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr) {
    SetCurrentView(child_);
    LRESULT ignored = 0;
    const BOOL handled = ViewMessageHandler(Pane(), message, wParam, lParam, result ? result : &ignored);
    SetCurrentView(child_);
    return handled;
  }
  // The frame's refresh commands (1540 with lParam 1) waiting in its queue, taken out.
  int TakeRefreshPosts() {
    int n = 0;
    MSG msg;
    while (PeekMessage(&msg, MainFrameWindow, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      if (LOWORD(msg.wParam) == IDM_STYLE_PROPERTIES && msg.lParam == 1) ++n;
    return n;
  }
};

TEST_F(DesignMessages, EachMessageIsHandledOrLeftToTheWindowAsItsRowSays) {
  for (const bool showData : {false, true}) {
    SCOPED_TRACE(showData ? "data shown" : "plain design");
    if (!showData) {
      ASSERT_TRUE(OpenDesign(false));
    } else {
      SetCurrentView(child_);
      State()->displayFlags &= static_cast<WORD>(~kViewNoDataInDesign);
    }
    HWND pane = Pane();
    struct Row {
      const char* name;
      UINT message;
      WPARAM wParam;
      LPARAM lParam;
      BOOL handled;
    } rows[] = {
        {"size", WM_SIZE, SIZE_RESTORED, MAKELPARAM(480, 320), TRUE},
        {"focus", WM_SETFOCUS, 0, 0, FALSE},
        {"paint", WM_PAINT, 0, 0, showData ? TRUE : FALSE},
        {"cursor for another window", WM_SETCURSOR, reinterpret_cast<WPARAM>(child_), MAKELPARAM(HTCLIENT, 0),
         FALSE},
        {"cursor outside the client", WM_SETCURSOR, reinterpret_cast<WPARAM>(pane), MAKELPARAM(HTVSCROLL, 0),
         FALSE},
        {"cursor in the client", WM_SETCURSOR, reinterpret_cast<WPARAM>(pane), MAKELPARAM(HTCLIENT, 0), TRUE},
        {"button up", WM_LBUTTONUP, 0, MAKELPARAM(10, 10), TRUE},
        {"cancel", WM_CANCELMODE, 0, 0, TRUE},
        {"press", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10), TRUE},
        {"auto-scroll timer", WM_TIMER, kDesignAutoScrollTimer, 0, TRUE},
        {"another timer", WM_TIMER, 77, 0, FALSE},
        {"a line down", WM_VSCROLL, SB_LINEDOWN, 0, showData ? TRUE : FALSE},
        {"Copy to File", WM_COMMAND, IDM_COPY_TO_FILE, 0, TRUE},
        {"Preview", WM_COMMAND, IDM_PREVIEW, 0, FALSE},
        {"Preview from the bar", WM_COMMAND, IDM_PREVIEW_ALT, 0, FALSE},
        {"Insert Field", WM_COMMAND, IDM_INSERT_FIELD, 0, FALSE},
        {"an object verb", WM_COMMAND, IDM_OLE_VERBS + 1, 0, FALSE},
        {"Browse", WM_COMMAND, IDM_BROWSE, 0, FALSE},
        {"Select All", WM_COMMAND, IDM_SELECT_ALL, 0, TRUE},
        {"Style & Properties", WM_COMMAND, IDM_DESIGN_PROPERTIES, 0, TRUE},
        {"Cut", WM_COMMAND, IDM_CUT, 0, TRUE},
        {"render a format", kRenderFormatMessage, 1, 0, FALSE},
        {"a field drop", kFieldDropMessage, 1, 0, FALSE},
        {"an object notice", kObjectNoticeMessage, 0, 3, FALSE},
        {"another message", WM_USER + 400, 0, 0, FALSE},
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      EXPECT_EQ(Offer(r.message, r.wParam, r.lParam), r.handled);
      UserPumpUntilIdle();
    }
    // The notice reached the object it names as its table-changed message.
    EXPECT_NE(std::count(boxes_[2]->messages.begin(), boxes_[2]->messages.end(), kObjectItemNotice), 0);
  }
}

TEST_F(DesignMessages, ThePlainDesignScrollsASixthOfThePageAndNotWhileTheThumbIsTracked) {
  ASSERT_TRUE(OpenDesign(false));
  SetCurrentView(child_);
  ViewState* s = State();
  ASSERT_GT(s->scrollRanges[2], s->scrollRanges[3] / 6);
  const LONG sixth = SnapToDevicePixels(ViewPoint{0, s->scrollRanges[3] / 6}).y;
  EXPECT_FALSE(Offer(WM_VSCROLL, SB_LINEDOWN, 0));
  EXPECT_EQ(State()->scrollPosition.y, sixth);
  EXPECT_FALSE(Offer(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30), 0));
  EXPECT_EQ(State()->scrollPosition.y, sixth);
  // A line back subtracts the sixth from the snapped place, and snaps again.
  EXPECT_FALSE(Offer(WM_VSCROLL, SB_LINEUP, 0));
  EXPECT_EQ(State()->scrollPosition.y,
            SnapToDevicePixels(ViewPoint{0, std::max<LONG>(0, sixth - State()->scrollRanges[3] / 6)}).y);
  // Held at the top.
  EXPECT_FALSE(Offer(WM_VSCROLL, SB_PAGEUP, 0));
  EXPECT_EQ(State()->scrollPosition.y, 0);
  EXPECT_FALSE(Offer(WM_VSCROLL, SB_BOTTOM, 0));
  EXPECT_EQ(State()->scrollPosition.y, SnapToDevicePixels(ViewPoint{0, State()->scrollRanges[2]}).y);
  EXPECT_FALSE(Offer(WM_VSCROLL, SB_TOP, 0));
  EXPECT_EQ(State()->scrollPosition.y, 0);
  if (State()->scrollRanges[0] > 0) {
    const LONG across = SnapToDevicePixels(ViewPoint{State()->scrollRanges[1] / 6, 0}).x;
    EXPECT_FALSE(Offer(WM_HSCROLL, SB_LINERIGHT, 0));
    EXPECT_EQ(State()->scrollPosition.x, std::min(across, State()->scrollRanges[0]));
  }
}

TEST_F(DesignMessages, WithDataShownTheBrowseScrollingRuns) {
  ASSERT_TRUE(OpenDesign(true));
  SetCurrentView(child_);
  const RecordPoint before = State()->scrollPosition;
  EXPECT_TRUE(Offer(WM_VSCROLL, SB_PAGEDOWN, 0));
  EXPECT_GT(State()->scrollPosition.y, before.y);
}

TEST_F(DesignMessages, AHandledCommandPostsTheRefreshOnceAndCopyToFileChangesNothing) {
  ASSERT_TRUE(OpenDesign(false));
  TakeRefreshPosts();
  SetCurrentView(child_);
  ASSERT_EQ(ToggleObjectSelection(2, 0), 1);
  const BYTE modified = Document()->modified;
  const WORD flags = State()->displayFlags;
  const auto before = Snapshot("before");
  TakeRefreshPosts();
  SendMessage(child_, WM_COMMAND, IDM_COPY_TO_FILE, 0);
  EXPECT_EQ(TakeRefreshPosts(), 1);
  EXPECT_EQ(Document()->modified, modified);
  EXPECT_EQ(State()->displayFlags, flags);
  EXPECT_EQ(SelectedWords(), 1);
  EXPECT_EQ(Differing(before, Snapshot("after")), 0);
  // A command the window answers itself posts nothing from the design table.
  SendMessage(child_, WM_COMMAND, 3300, 0);
  EXPECT_EQ(TakeRefreshPosts(), 0);
}

TEST_F(DesignMessages, SelectAllSelectsEveryObjectAndStyleAndPropertiesDeselects) {
  ASSERT_TRUE(OpenDesign(false));
  SendMessage(child_, WM_COMMAND, IDM_SELECT_ALL, 0);
  EXPECT_EQ(SelectedWords(), 10);
  EXPECT_EQ(Count(), 10);
  SendMessage(child_, WM_COMMAND, IDM_DESIGN_PROPERTIES, 0);
  EXPECT_EQ(SelectedWords(), 0);
  EXPECT_EQ(Count(), 0);
}

TEST_F(DesignMessages, TheObjectsArePreparedOncePerViewRecord) {
  ASSERT_TRUE(OpenDesign(false));
  SetCurrentView(child_);
  CurrentViewRecord()->kindFlags &= static_cast<WORD>(~kViewObjectsPrepared);
  for (auto* b : boxes_) b->messages.clear();
  Offer(WM_USER + 400, 0, 0);
  Offer(WM_USER + 400, 0, 0);
  for (auto* b : boxes_) EXPECT_EQ(std::count(b->messages.begin(), b->messages.end(), kObjectUngroup), 1);
  EXPECT_NE(CurrentViewRecord()->kindFlags & kViewObjectsPrepared, 0);
}

}  // namespace
