// How a view window hands its pane's messages on: to the handler of the view's mode (none while a
// print draws or a driver holds the program busy), the window made current for the message and the
// one current before put back; the pane's place in the child; the window's own commands; and the
// current view as SetCurrentView switches it.
#include "datamgr/documents/viewwindowhost.h"
#include "datamgr/engine/driver.h"
#include "datamgr/records/viewstatewalk.h"
#include "resource/macros/macrorun.h"
#include "utils/rstring.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/modehandlers.h"
#include "winmgr/views/printerstate.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewcommands_ids.h"
#include "winmgr/views/viewtabbar.h"
#include "winmgr/views/viewwndproc.h"

namespace {

namespace fs = std::filesystem;
using viewtest::SampleWindow;

constexpr UINT kProbe = WM_USER + 77;

// Which handler took the probe.
std::string g_taken;
BOOL Take(const char* name, UINT message, LRESULT* result) {
  if (message != kProbe) return FALSE;
  g_taken = name;
  *result = 77;
  return TRUE;
}
BOOL GridTakes(HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
  return Take("grid", m, r);
}
BOOL DesignTakes(HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
  return Take("design", m, r);
}
BOOL BrowseTakes(HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
  return Take("browse", m, r);
}

// A window that records the commands sent to it, standing in for the frame.
std::vector<UINT> g_commands;
LRESULT CALLBACK RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_commands.push_back(LOWORD(wParam));
  return DefWindowProc(window, message, wParam, lParam);
}

class ViewRouting : public SampleWindow {
 protected:
  void SetUp() override {
    SampleWindow::SetUp();
    if (HasFatalFailure()) return;
    ShowTestView(3);
    const ViewModeHandlers handlers{&GridTakes, &DesignTakes, &BrowseTakes};
    previous_ = SetViewModeHandlers(&handlers);
    g_taken.clear();
    pane_ = GetViewPane(child_);
  }
  void TearDown() override {
    SetViewModeHandlers(&previous_);
    GetDriverProgramVariables().statusWord = 0;
    PrintingDC = nullptr;
    SampleWindow::TearDown();
  }
  // The rectangle of the pane in the child's client area.
  RECT PanePlace() const {
    RECT rc{};
    GetWindowRect(pane_, &rc);
    MapWindowPoints(nullptr, child_, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  }
  ViewModeHandlers previous_{};
  HWND pane_ = nullptr;
};

TEST_F(ViewRouting, EachModeHandsThePanesMessagesToItsHandler) {
  struct Case {
    WORD mode;
    WORD display;
    const char* taker;
  } cases[] = {
      {kViewModeGrid | kViewModeBrowse, 0, "grid"},
      {kViewModeGrid | kViewModeDesign, 0, "grid"},
      {kViewModeDesign, 0, "design"},
      {kViewModeBrowse, kViewLaidOut, "browse"},
      {kViewModeBrowse | kViewModeFind, kViewLaidOut, "browse"},
      {kViewModeBrowse | kViewModePreview, kViewLaidOut, "browse"},
      // Browse takes messages only once the view has been laid out.
      {kViewModeBrowse, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    State()->modeWord = c.mode;
    State()->displayFlags = c.display;
    g_taken.clear();
    const LRESULT result = SendMessage(pane_, kProbe, 0, 0);
    EXPECT_EQ(g_taken, c.taker);
    EXPECT_EQ(result, *c.taker ? 77 : 0);
  }
}

TEST_F(ViewRouting, NoHandlerSeesAMessageWhileAPrintDrawsOrADriverIsBusy) {
  State()->modeWord = kViewModeDesign;
  GetDriverProgramVariables().statusWord = 1;
  SendMessage(pane_, kProbe, 0, 0);
  EXPECT_EQ(g_taken, "");
  GetDriverProgramVariables().statusWord = 0;

  SetCurrentView(child_);
  PrintingDC = DrawingDC;
  SendMessage(pane_, kProbe, 0, 0);
  EXPECT_EQ(g_taken, "");
  PrintingDC = nullptr;
  SendMessage(pane_, kProbe, 0, 0);
  EXPECT_EQ(g_taken, "design");
}

TEST_F(ViewRouting, AViewRecordThatCannotBeLockedLeavesTheHandlersUncalled) {
  State()->modeWord = kViewModeDesign;
  HANDLE shown = State()->view;
  HANDLE gone = GlobalAlloc(GMEM_MOVEABLE, 16);
  GlobalFree(gone);
  State()->view = gone;
  SetCurrentView(nullptr);
  SendMessage(pane_, kProbe, 0, 0);
  EXPECT_EQ(g_taken, "");
  EXPECT_EQ(CurrentViewRecord(), nullptr);
  SetCurrentView(nullptr);
  State()->view = shown;
}

TEST_F(ViewRouting, TheWindowCurrentBeforeAMessageIsCurrentAgainAfterIt) {
  HWND other = GetViewWindowHost()->CreateViewWindow(FALSE, nullptr);
  ASSERT_NE(other, nullptr);
  SetCurrentView(other);
  State()->modeWord = kViewModeDesign;
  EXPECT_EQ(SendMessage(pane_, kProbe, 0, 0), 77);
  EXPECT_EQ(CurrentViewWindow, other);
  SendMessage(pane_, WM_CHAR, 'a', 0);
  EXPECT_EQ(CurrentViewWindow, other);
  GetViewWindowHost()->DiscardViewWindow(other);
}

TEST_F(ViewRouting, AKeyNoHandlerTookIsSwallowedAndEscGoesToTheFrame) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordCommands;
  wc.lpszClassName = "RecordCommands";
  RegisterClass(&wc);
  HWND recorder =
      CreateWindow("RecordCommands", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND frame = MainFrameWindow;
  MainFrameWindow = recorder;
  g_commands.clear();
  EXPECT_EQ(SendMessage(pane_, WM_CHAR, 'a', 0), 0);
  EXPECT_TRUE(g_commands.empty());
  SendMessage(pane_, WM_CHAR, VK_ESCAPE, 0);
  EXPECT_EQ(g_commands, std::vector<UINT>{IDM_END_FAST_FORMAT});
  MainFrameWindow = frame;
  DestroyWindow(recorder);
}

TEST_F(ViewRouting, ThePaneSitsBelowTheFindBarAndBesideTheRulersInDesign) {
  struct Case {
    WORD mode;
    WORD display;
    LONG left;
    LONG top;
  } cases[] = {
      {kViewModeBrowse, kViewShowRulers, 0, 0},
      {kViewModeDesign, 0, 0, 0},
      {kViewModeDesign, kViewShowRulers, kRulerBandWidth, kRulerBandHeight},
      {kViewModeDesign | kViewModeGrid, kViewShowRulers, 0, 0},
  };
  RECT client{};
  GetClientRect(child_, &client);
  // Everything lies below the view tabs.
  const int strip = GetTabBarHeight(child_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 0x10000 + c.display);
    State()->modeWord = c.mode;
    State()->displayFlags = c.display;
    // The program's own request to lay the children out again goes no further than the layout.
    EXPECT_EQ(SendMessage(child_, WM_SIZE, 0, 0), 0);
    const RECT placed = PanePlace();
    EXPECT_EQ(placed.left, c.left);
    EXPECT_EQ(placed.top, c.top + strip);
    EXPECT_EQ(placed.right, client.right);
    EXPECT_EQ(placed.bottom, client.bottom);
  }
}

TEST_F(ViewRouting, CountAndSendReachTheObjectsOfTheDesignPageInDrawingOrder) {
  EXPECT_EQ(SendMessage(child_, WM_COMMAND, IDM_COUNT_OBJECTS, 0), 3);
  struct Request {
    WORD number;
    WORD message;
    DWORD flags;
    DWORD parameter;
    DWORD result;
  } request{2, kObjectInvalidate, 0, 0, 0};
  EXPECT_EQ(SendMessage(child_, WM_COMMAND, IDM_SEND_TO_OBJECT, reinterpret_cast<LPARAM>(&request)), 1);
  EXPECT_EQ(request.result, 102u);
  EXPECT_TRUE(boxes_[0].messages.empty());
  EXPECT_EQ(boxes_[1].messages, std::vector<WORD>{kObjectInvalidate});
  EXPECT_TRUE(boxes_[2].messages.empty());

  // The first is the front-most object, the one added last.
  Request front{1, kObjectGetKind, 0, 0, 0};
  EXPECT_EQ(SendMessage(child_, WM_COMMAND, IDM_SEND_TO_OBJECT, reinterpret_cast<LPARAM>(&front)), 1);
  EXPECT_EQ(boxes_[2].messages, std::vector<WORD>{kObjectGetKind});
  EXPECT_EQ(front.result, viewtest::kTestBoxKind);

  Request past{4, kObjectInvalidate, 0, 0, 0};
  EXPECT_EQ(SendMessage(child_, WM_COMMAND, IDM_SEND_TO_OBJECT, reinterpret_cast<LPARAM>(&past)), 0);
  EXPECT_EQ(past.result, 0u);
  for (const viewtest::TestBox& box : boxes_) EXPECT_LE(box.messages.size(), 1u);
}

TEST_F(ViewRouting, ZoomStepsThroughTheTableAndStopsAtItsEnds) {
  struct Step {
    UINT command;
    WORD scale;
  } steps[] = {{IDM_ZOOM_IN, 8},   {IDM_ZOOM_IN, 8},   {IDM_ACTUAL_SIZE, 16}, {IDM_ZOOM_OUT, 21},
               {IDM_ZOOM_OUT, 32}, {IDM_ZOOM_OUT, 64}, {IDM_ZOOM_OUT, 64},    {IDM_ZOOM_IN, 32}};
  for (const Step& s : steps) {
    SendMessage(MainFrameWindow, WM_COMMAND, s.command, 0);
    EXPECT_EQ(State()->scaleWord, s.scale) << s.command;
  }
}

TEST_F(ViewRouting, DesignAndBrowseSwitchTheModeAndDeleteViewAsksFirst) {
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_DESIGN, 0);
  // Design shows the data too unless the view state is told not to.
  const WORD data = (State()->displayFlags & kViewNoDataInDesign) ? 0 : kViewModeBrowse;
  EXPECT_EQ(State()->modeWord & (kViewModeDesign | kViewModeBrowse), kViewModeDesign | data);
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_BROWSE, 0);
  EXPECT_EQ(State()->modeWord & (kViewModeDesign | kViewModeBrowse), kViewModeBrowse);
  // One design page: the next one does not exist.
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_NEXT_PAGE, 0);
  EXPECT_EQ(State()->designPage, 1);

  ShowMessageAnswer(kAnswerNo);
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_DELETE_VIEW, 0);
  // A macro that switches to the view by name makes the question say so.
  Macro30* macro = NewMacro30();
  ASSERT_NE(macro, nullptr);
  SetMacroName(macro, "Show boxes");
  MMSTEP* step = GetMacroStep(macro, 0);
  ASSERT_NE(step, nullptr);
  InitMacroStepDefaults(kStepView, step);
  if (!step->texts[0]) step->texts[0] = new RString("Boxes");
  AssignStringText(*step->texts[0], "Boxes");
  ASSERT_GE(Document()->macros->Add(macro), 0);
  ShowMessageAnswer(kAnswerNo);
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_DELETE_VIEW, 0);
  EXPECT_EQ(GetShownMessageIds(), (std::vector<UINT>{IDS_DELETE_VIEW, IDS_DELETE_SWITCHED_VIEW}));
  EXPECT_EQ(Document()->modified, 0);
}

TEST_F(ViewRouting, SetCurrentViewSwitchesOnlyWhenAskedForAnotherWindow) {
  SetCurrentView(child_);
  DocumentData* d = GetCurrentDocumentData();
  HANDLE state = CurrentViewStateHandle;
  EXPECT_EQ(SetCurrentView(child_), 0);
  EXPECT_EQ(CurrentViewStateHandle, state);
  // 0 releases the view but keeps the document.
  EXPECT_EQ(SetCurrentView(nullptr), 1);
  EXPECT_EQ(CurrentViewWindow, nullptr);
  EXPECT_EQ(CurrentViewStateHandle, nullptr);
  EXPECT_EQ(GetCurrentViewState(), nullptr);
  EXPECT_EQ(CurrentViewRecord(), nullptr);
  EXPECT_EQ(GetCurrentDocumentData(), d);
  EXPECT_EQ(SetCurrentView(nullptr), 1);

  // A grid window only becomes the drawing window.
  SetCurrentView(child_);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "tvGrid";
  RegisterClass(&wc);
  HWND grid = CreateWindow("tvGrid", "", WS_CHILD, 0, 0, 50, 50, pane_, nullptr, nullptr, nullptr);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(SetCurrentView(grid), 1);
  EXPECT_EQ(CurrentViewWindow, grid);
  EXPECT_EQ(CurrentViewStateHandle, state);
  EXPECT_EQ(SetCurrentView(grid), 0);
  DestroyWindow(grid);
  SetCurrentView(nullptr);
}

TEST_F(ViewRouting, TheDrawCacheIsForgottenWhenTheReferenceDcChanges) {
  // Text measured on the screen: each window's own DC is the reference.
  const WORD kind = PrinterKind;
  PrinterKind = kPrinterKindScreen;
  SetCurrentView(child_);
  DrawCache& cache = GetDrawCache();
  cache.pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  cache.penKnown = TRUE;
  // The same window again keeps what the cache made.
  SetCurrentView(child_);
  EXPECT_NE(cache.pen, nullptr);
  HWND hidden = GetViewWindowHost()->CreateViewWindow(FALSE, nullptr);
  ASSERT_NE(hidden, nullptr);
  SetCurrentView(hidden);
  EXPECT_EQ(cache.pen, nullptr);
  EXPECT_FALSE(cache.penKnown);
  EXPECT_EQ(DrawCacheDC, GetDC(hidden));
  GetViewWindowHost()->DiscardViewWindow(hidden);
  PrinterKind = kind;
}

}  // namespace

namespace {

// An object with a view record of its own makes it current for a while, nested by count.
TEST_F(ViewRouting, AnOwnViewRecordNestsAndPutsTheContextBackOnTheOutermostExit) {
  SetCurrentView(child_);
  State()->modeWord = kViewModeDesign;
  State()->displayFlags = kViewShowRulers;
  HANDLE shown = State()->view;
  ViewRecord* shownRecord = CurrentViewRecord();
  std::vector<viewtest::TestBox> none;
  OwnViewRecord owner{};
  owner.view = viewtest::AddTestView(Document(), "Print layout", &none);
  ASSERT_NE(owner.view, nullptr);

  EnterOwnViewRecord(TRUE, &owner);
  EnterOwnViewRecord(TRUE, &owner);
  EXPECT_EQ(owner.nesting, 2);
  EXPECT_EQ(State()->view, owner.view);
  EXPECT_EQ(CurrentViewRecord(), owner.locked);
  EXPECT_EQ(State()->modeWord, kViewModeBrowse | kViewModePreview);
  RestoreSavedViewContext(TRUE, &owner);
  EXPECT_EQ(CurrentViewRecord(), owner.locked);
  RestoreSavedViewContext(TRUE, &owner);
  EXPECT_EQ(owner.nesting, 0);
  EXPECT_EQ(State()->view, shown);
  EXPECT_EQ(CurrentViewRecord(), shownRecord);
  EXPECT_EQ(State()->modeWord, kViewModeDesign);
  EXPECT_EQ(State()->displayFlags, kViewShowRulers);
  // With the check, an owner that saved nothing is left alone.
  RestoreSavedViewContext(TRUE, &owner);
  EXPECT_EQ(CurrentViewRecord(), shownRecord);
}

// Each walk over the view states keeps its own place: a walk inside another sees every state too.
TEST_F(ViewRouting, AWalkOverTheStatesInsideAnotherSeesThemAll) {
  HWND second = OpenSecondDocument();
  ASSERT_NE(second, nullptr);
  struct Walks {
    DocumentData* inner;
    int outer = 0;
    int nested = 0;
  } walks{Document()};
  ForEachViewState(
      GetViewWindowDocument(second),
      [](ViewState*, void* context) {
        auto* w = static_cast<Walks*>(context);
        ++w->outer;
        ForEachViewState(
            w->inner, [](ViewState*, void* c) { ++static_cast<Walks*>(c)->nested; }, w);
      },
      &walks);
  EXPECT_EQ(walks.outer, 1);
  EXPECT_EQ(walks.nested, 1);
}

}  // namespace
