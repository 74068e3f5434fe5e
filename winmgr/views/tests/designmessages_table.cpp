// The design-mode handler's dispatch over a form of ten objects on CUSTOMER: which messages it
// handles and which it leaves to the window, its own scrolling in the plain design against the
// browse scrolling while data shows, and the commands that post the frame's refresh once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "display.h"
#include "resource/framework/dragsource.h"
#include "user.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/designmessages.h"
#include "winmgr/views/dragfeedback.h"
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
        {"a release without a drag", WM_LBUTTONUP, 0, MAKELPARAM(10, 10), FALSE},
        {"cancel", WM_CANCELMODE, 0, 0, FALSE},
        {"press", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10), FALSE},
        {"a move", WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), FALSE},
        {"auto-scroll timer", WM_TIMER, kDesignAutoScrollTimer, 0, FALSE},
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
        {"the question whether fields may drop", kDragPayloadMessage, kDragOver, 0, TRUE},
        {"a field drop with no fields", kDragPayloadMessage, kDragDrop, 0, FALSE},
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

TEST_F(DesignMessages, TheToolAndDrawCommandsChooseTheToolNewObjectsAreMadeWith) {
  ASSERT_TRUE(OpenDesign(false));
  const struct {
    UINT command;
    WORD kind;
  } cases[] = {{IDM_DRAW_TEXT, kObjectKindText},
               {IDM_DRAW_LINE, kObjectKindLine},
               {IDM_DRAW_ELLIPSE, kObjectKindEllipse},
               {IDM_DRAW_FIELD, kObjectKindField},
               {IDM_DRAW_RADIO_BUTTON, 19},
               {IDM_DRAW_PICTURE_FIELD, kObjectKindPictureField},
               {IDM_DRAW_MACRO_BUTTON, kObjectKindMacroButton},
               {IDM_TOOL_RECTANGLE, kObjectKindRectangle},
               {IDM_TOOL_RECTANGLE + IDM_TOOL_SECOND_PICTURE, kObjectKindRectangle},
               {IDM_TOOL_ARROW, 4}};
  for (const auto& c : cases) {
    EXPECT_TRUE(Offer(WM_COMMAND, c.command, 0)) << c.command;
    SetCurrentView(child_);
    EXPECT_EQ(GetToolObjectKind(0), c.kind) << c.command;
  }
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

// A person's look: with VELQ_DESIGN_XVFB naming a PNG and a display with a window manager there, the
// form is switched to Design by the View menu's command, three objects are selected and the record
// line highlighted through the test API and the X screen saved; then the handles are taken off
// without a repaint and the screen saved again beside it ("-erased").
TEST_F(DesignMessages, ShownOnARealDisplay) {
  const char* png = getenv("VELQ_DESIGN_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_DESIGN_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenDesign(false, false));
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const auto settle = [](int rounds) {
    for (int i = 0; i < rounds; ++i) {
      DisplayWaitEvents(100);
      UserAdvanceClock(100);
      UserPumpUntilIdle();
      DisplayPresent(nullptr);
    }
  };
  settle(3);
  // The View menu's Design command as the frame gets it from the menu: xdotool's clicks and keys did
  // not reach the frame's menu under Xvfb here, so the command is sent as the menu sends it.
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_DESIGN, 0);
  settle(2);
  SetCurrentView(child_);
  ASSERT_NE(State()->modeWord & kViewModeDesign, 0);
  State()->displayFlags |= kViewNoDataInDesign;
  InvalidateRect(Pane(), nullptr, TRUE);
  settle(5);
  SetCurrentView(child_);
  for (WORD i : {1, 7, 10}) ToggleObjectSelection(i, kSelectExtendShift);
  ViewRecord* v = CurrentViewRecord();
  const WORD line = static_cast<WORD>(v->panelCount - 1);
  DragPanelOrigin = ViewPoint{v->panelTable[line].rect.left, v->panelTable[line].rect.top};
  HighlightDropPanel(line, TRUE);
  settle(3);
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  for (auto* b : boxes_) b->messages.clear();
  SetCurrentView(child_);
  DrawSelectionHandles(FALSE);
  settle(3);
  int paints = 0;
  for (auto* b : boxes_)
    paints += static_cast<int>(std::count(b->messages.begin(), b->messages.end(), kObjectPaint));
  EXPECT_EQ(paints, 0);
  std::string erased = png;
  erased.insert(erased.size() - 4, "-erased");
  EXPECT_EQ(std::system(("import -window root " + erased).c_str()), 0);
  DisplaySetBackend(nullptr);
}

}  // namespace
