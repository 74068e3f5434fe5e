// Window objects: message-map dispatch with cracked parameters, command routing view -> frame ->
// application with update handlers, the handle map, subclassing, and the application's loop.
#include "classlib/wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/except.h"
#include "classlib/frame.h"
#include "classlib/winapp.h"
#include "heap.h"

namespace {

// Drives the window classes with live windows: the fixture builds an application object, a frame
// and a view inside it for each test. The handlers mostly append a line to this shared log, so a
// test sends or posts messages and compares the log with the expected order of calls. Sent
// messages run their handlers at once, while posted ones wait until app.Run takes them from the
// queue and returns at the quit message. Later classes cover creation, subclassing and message
// filters, and the last tests use MDI frames.
std::vector<std::string> g_log;

// Zero until the first SetUp registers the message. The message map names this variable, so it has
// to cope with a number that is known only at run time.
UINT g_nPing = 0;

class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("TESTAPP") {}
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_USER + 50) {
      g_log.push_back("app-pretranslate");
      return TRUE;  // swallowed: never dispatched
    }
    return CWinApp::PreTranslateMessage(pMsg);
  }
  BOOL OnIdle(LONG lCount) override {
    idleCounts.push_back(lCount);
    // The base class frees the temporary wrappers and its result says whether more idle work is
    // wanted, so it has to be called and its answer passed on.
    return CWinApp::OnIdle(lCount);
  }
  void OnAppCmd() { g_log.push_back("app"); }
  std::vector<LONG> idleCounts;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(300, OnAppCmd)
END_MESSAGE_MAP()

class View : public CWnd {
 public:
  void OnViewCmd() { g_log.push_back("view"); }
  void OnRange(UINT nID) { g_log.push_back("range " + std::to_string(nID)); }
  void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  // Declines to answer, so the request travels on to the frame's handler for the same id.
  void OnUpdatePass(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
  void OnSize(UINT nType, int cx, int cy) {
    g_log.push_back("size " + std::to_string(nType) + " " + std::to_string(cx) + "x" + std::to_string(cy));
  }
  void OnLButtonDown(UINT nFlags, CPoint point) {
    g_log.push_back("down " + std::to_string(nFlags) + " " + std::to_string(point.x) + "," +
                    std::to_string(point.y));
  }
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    g_log.push_back("key " + std::to_string(nChar) + " " + std::to_string(nRepCnt) + " " +
                    std::to_string(nFlags));
  }
  LRESULT OnPing(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam * 2); }
  LRESULT OnCustom(WPARAM, LPARAM lParam) { return lParam + 1; }
  // Does not delete the object, so a test can still read it after its window is gone; the fixture
  // deletes the view.
  void PostNcDestroy() override { postNcDestroyRan = true; }
  bool postNcDestroyRan = false;
  DECLARE_MESSAGE_MAP()
};
// Id 500 has just an update handler here, while its command handler is in Frame. The state set in
// one class thus decides whether the command runs in the other.
BEGIN_MESSAGE_MAP(View, CWnd)
ON_COMMAND(100, OnViewCmd)
ON_COMMAND_RANGE(400, 409, OnRange)
ON_UPDATE_COMMAND_UI(500, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(600, OnUpdatePass)
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_MESSAGE(WM_USER + 7, OnCustom)
ON_REGISTERED_MESSAGE(g_nPing, OnPing)
END_MESSAGE_MAP()

class Frame : public CFrameWnd {
 public:
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_USER + 51) {
      g_log.push_back("frame-pretranslate");
      return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
  }
  void OnFrameCmd() { g_log.push_back("frame"); }
  void OnViewCmdToo() { g_log.push_back("frame-100"); }
  // Must never show up in the log: the command is disabled by the view, so it has to be refused
  // before it gets here.
  void OnDisabledCmd() { g_log.push_back("disabled ran"); }
  // Sets the check mark but says nothing about enabling, which leaves that decision to DoUpdate.
  void OnUpdate600(CCmdUI* pCmdUI) {
    g_log.push_back("frame-update-600");
    pCmdUI->SetCheck(1);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Frame, CFrameWnd)
ON_COMMAND(100, OnViewCmdToo)
ON_COMMAND(200, OnFrameCmd)
ON_COMMAND(500, OnDisabledCmd)
ON_UPDATE_COMMAND_UI(600, OnUpdate600)
END_MESSAGE_MAP()

// Records what an update handler asked for.
class RecordingCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn) override {
    enabled = bOn;
    // The base version is not called, so the override itself has to note that a handler has set
    // the state.
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int n) override { check = n; }
  // -1 is neither TRUE nor FALSE and means that Enable was not called.
  BOOL enabled = -1;
  int check = -1;
};

// Owns the view but not the frame, which goes away together with its window. The application
// object is a member and so exists before SetUp calls AfxWinInit.
class WndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    g_log.clear();
    if (!g_nPing) g_nPing = RegisterWindowMessage("VelqTestPing");
    ASSERT_TRUE(AfxWinInit(nullptr, nullptr, nullptr, SW_SHOWNORMAL));
    frame = new Frame;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    view = new View;
    ASSERT_TRUE(view->Create(nullptr, "View", WS_VISIBLE, CRect(0, 0, 100, 100), frame, 1));
    frame->SetActiveView(view);
    app.m_pMainWnd = frame;
    // Cleared a second time because creating the windows can already send messages, such as
    // WM_SIZE, that the view logs.
    g_log.clear();
  }
  void TearDown() override {
    // A test may have closed the frame already, which leaves the frame pointer stale. The check
    // therefore goes by the window handle.
    if (::IsWindow(frameHwnd())) frame->DestroyWindow();
    // Comes after the frame's window is destroyed, which takes the child window with it. A test
    // that deleted the view itself sets the pointer to null, and deleting null does nothing.
    delete view;
    AfxDeleteTempMaps();
    UserSetFakeClock(false);
  }
  // Remembers the handle at the first call. A test that lets the frame be destroyed has to store
  // hFrame beforehand, since otherwise this would read the deleted frame.
  HWND frameHwnd() const { return hFrame ? hFrame : (hFrame = frame->m_hWnd); }

  TestApp app;
  Frame* frame = nullptr;
  View* view = nullptr;
  mutable HWND hFrame = nullptr;
};

// The commands of the table are sent to the frame, which offers them to its active view before
// trying its own map. That is why SetUp has to call SetActiveView.
TEST_F(WndTest, CommandsRouteViewThenFrameThenApplication) {
  struct Case {
    UINT id;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {100, {"view"}},       // the view wins over the frame's handler of the same id
      {200, {"frame"}},      // not in the view: the frame
      {300, {"app"}},        // neither: the application
      {403, {"range 403"}},  // a range entry gets the id
      {500, {}},             // disabled by its update handler: refused
      {999, {}},             // nobody
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    g_log.clear();
    ::SendMessage(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
    EXPECT_EQ(g_log, c.log);
  }
  // A command sent to the view that it does not take goes on to its frame.
  g_log.clear();
  ::SendMessage(view->m_hWnd, WM_COMMAND, MAKEWPARAM(200, 0), 0);
  EXPECT_EQ(g_log, std::vector<std::string>{"frame"});
}

TEST_F(WndTest, UpdateHandlersThroughCmdUI) {
  RecordingCmdUI ui;
  ui.m_nID = 500;
  // The result says whether an update handler took the request. The TRUE asks for the item to be
  // disabled when no command handler exists for the id.
  EXPECT_TRUE(ui.DoUpdate(frame, TRUE));
  EXPECT_EQ(ui.enabled, FALSE);

  // ContinueRouting in the view hands the request on to the frame.
  RecordingCmdUI pass;
  pass.m_nID = 600;
  EXPECT_TRUE(pass.DoUpdate(frame, TRUE));
  EXPECT_EQ(g_log, std::vector<std::string>{"frame-update-600"});
  EXPECT_EQ(pass.check, 1);
  EXPECT_EQ(pass.enabled, FALSE);  // no command handler anywhere: disabled

  // Without update handlers, an id with a command handler stays enabled, one without is disabled.
  RecordingCmdUI has;
  has.m_nID = 300;
  // FALSE because id 300 has no update handler, yet its command handler in the application is
  // found and nothing gets disabled.
  EXPECT_FALSE(has.DoUpdate(frame, TRUE));
  EXPECT_EQ(has.enabled, -1);
  RecordingCmdUI none;
  none.m_nID = 777;
  none.DoUpdate(frame, TRUE);
  EXPECT_EQ(none.enabled, FALSE);
}

TEST_F(WndTest, CmdUIOfAWindowItemChangesTheWindow) {
  CCmdUI ui;
  ui.m_nID = 500;
  // With m_pOther set, the item is a window and not a menu entry, so Enable and SetText act on the
  // view's window. The view is both the item and a stop on the command route here.
  ui.m_pOther = view;
  ui.DoUpdate(frame, TRUE);  // the view's update handler disables it
  EXPECT_FALSE(::IsWindowEnabled(view->m_hWnd));
  ui.Enable(TRUE);
  EXPECT_TRUE(::IsWindowEnabled(view->m_hWnd));
  ui.SetText("item");
  CString text;
  view->GetWindowText(text);
  EXPECT_STREQ(text, "item");
}

TEST_F(WndTest, WindowMessagesReachTypedHandlers) {
  g_log.clear();
  ::SendMessage(view->m_hWnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480));
  ::SendMessage(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-5, 12));
  ::SendMessage(view->m_hWnd, WM_KEYDOWN, VK_F6, MAKELPARAM(3, 0x4021));
  // SIZE_MAXIMIZED is 2, and MK_LBUTTON with MK_SHIFT is 1 + 4 = 5. The x of -5 travels as a
  // 16-bit word and must get its sign back. For the key, the low word of lParam is the repeat
  // count 3 and the high word 0x4021 is 16417.
  EXPECT_EQ(g_log, (std::vector<std::string>{"size 2 640x480", "down 5 -5,12", "key 117 3 16417"}));
  EXPECT_EQ(::SendMessage(view->m_hWnd, WM_USER + 7, 0, 41), 42);
  EXPECT_EQ(::SendMessage(view->m_hWnd, g_nPing, 21, 0), 42);
  // Unhandled messages get the default processing.
  ::SetWindowText(view->m_hWnd, "renamed");
  CString text;
  view->GetWindowText(text);
  EXPECT_STREQ(text, "renamed");
}

TEST_F(WndTest, HandleMapTemporaryAndPermanentWrappers) {
  EXPECT_EQ(CWnd::FromHandlePermanent(view->m_hWnd), view);
  EXPECT_EQ(CWnd::FromHandle(view->m_hWnd), view);
  // A window made outside the library.
  const HWND plain = ::CreateWindow(AfxDefaultWndClass(), "x", WS_CHILD, 0, 0, 1, 1, frame->m_hWnd, nullptr,
                                    nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  // FromHandle makes a temporary wrapper for a window the library does not know.
  // FromHandlePermanent does not report it, and a second FromHandle returns the same object.
  CWnd* temp = CWnd::FromHandle(plain);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  EXPECT_EQ(CWnd::FromHandle(plain), temp);
  EXPECT_EQ(temp->m_hWnd, plain);
  // temp points to a freed object from here on, so the checks below use the handle alone.
  app.OnIdle(1);  // frees the temporaries, leaving the window alone
  EXPECT_TRUE(::IsWindow(plain));
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);

  // Destroying the window detaches its wrapper and runs PostNcDestroy.
  const HWND hView = view->m_hWnd;
  EXPECT_TRUE(view->DestroyWindow());
  EXPECT_TRUE(view->postNcDestroyRan);
  EXPECT_EQ(view->m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(hView), nullptr);
  // The frame still names the view as active, although it no longer has a window; commands must
  // not be routed to it.
  frame->SetActiveView(nullptr);
}

LRESULT CALLBACK ForeignProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

void RegisterForeignClass() {
  WNDCLASS wc{};
  // The class outlives the test that registered it, and registering the same name twice fails. The
  // check lets several tests call this in any order.
  if (GetClassInfo(nullptr, "VelqTestForeign", &wc)) return;
  wc.lpfnWndProc = &ForeignProc;
  wc.lpszClassName = "VelqTestForeign";
  RegisterClass(&wc);
}

// Sees its window's first messages through the creation hook.
class Probe : public CWnd {
 public:
  LRESULT OnNcCreateMsg(WPARAM, LPARAM) {
    g_log.push_back("nccreate");
    // Creation goes on only if WM_NCCREATE returns non-zero, so the default answer has to be
    // passed back.
    return Default();
  }
  int OnCreate(LPCREATESTRUCT lpcs) {
    g_log.push_back(std::string("create ") + lpcs->lpszName);
    // Thrown in the middle of window creation. The exception must be stopped inside the library
    // and turned into a failed Create.
    if (failCreate) AfxThrowUserException();
    return CWnd::OnCreate(lpcs);
  }
  bool failCreate = false;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Probe, CWnd)
ON_MESSAGE(WM_NCCREATE, OnNcCreateMsg)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(WndTest, CreationHookSubclassesAWindowOfAnyClass) {
  RegisterForeignClass();
  Probe probe;
  ASSERT_TRUE(probe.Create("VelqTestForeign", "probe", 0, CRect(0, 0, 5, 5), frame, 7));
  // Both messages arrive while the window is still being created, before Create has returned a
  // handle to anyone, so the wrapper must already have been attached by then.
  EXPECT_EQ(g_log, (std::vector<std::string>{"nccreate", "create probe"}));
  EXPECT_EQ(CWnd::FromHandlePermanent(probe.m_hWnd), &probe);
  EXPECT_EQ(::SendMessage(probe.m_hWnd, WM_USER + 9, 0, 0), 99);  // the class's own procedure
  EXPECT_EQ(probe.GetDlgCtrlID(), 7);
}

TEST_F(WndTest, AnExceptionInAHandlerFailsTheCreation) {
  Probe probe;
  probe.failCreate = true;
  EXPECT_FALSE(probe.Create(nullptr, "bad", 0, CRect(0, 0, 5, 5), frame, 8));
  // Nothing may be left of the attempt: no handle in the wrapper and, below, no child with id 8
  // under the frame.
  EXPECT_EQ(probe.m_hWnd, nullptr);
  EXPECT_EQ(::GetDlgItem(frame->m_hWnd, 8), nullptr);
}

TEST_F(WndTest, TemporaryWrappersAreFreedAtIdle) {
  std::vector<HWND> plain;
  plain.reserve(5);
  for (int i = 0; i < 5; ++i) {
    plain.push_back(::CreateWindow(AfxDefaultWndClass(), "t", WS_CHILD, 0, 0, 1, 1, frame->m_hWnd, nullptr,
                                   nullptr, nullptr));
  }
  // Once round first, so that the map's own table exists before counting.
  for (HWND h : plain) CWnd::FromHandle(h);
  AfxDeleteTempMaps();
  // The baseline is taken after the wrappers of the first round are freed, so the difference below
  // comes from new wrappers alone.
  const std::size_t before = MemDebugLiveBlocks();
  for (HWND h : plain) ASSERT_NE(CWnd::FromHandle(h), nullptr);
  EXPECT_GT(MemDebugLiveBlocks(), before);
  // Count 0 asks to be called again and count 1 does the freeing, so both calls are needed before
  // the block count returns to the baseline.
  EXPECT_TRUE(app.OnIdle(0));   // more idle work wanted
  EXPECT_FALSE(app.OnIdle(1));  // the temporaries go here
  EXPECT_EQ(MemDebugLiveBlocks(), before);
  // Freeing a temporary wrapper does not destroy its window, so the windows have to be destroyed
  // by handle.
  for (HWND h : plain) ::DestroyWindow(h);
}

// The message is posted to the view, which has no interest in it. The log shows that the frame
// above it was asked too, before any dispatch.
TEST_F(WndTest, PreTranslationWalksFromTheWindowUpToTheMainWindow) {
  ::PostMessage(view->m_hWnd, WM_USER + 51, 0, 0);
  ::PostQuitMessage(0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(g_log, std::vector<std::string>{"frame-pretranslate"});
}

TEST_F(WndTest, ModalLoopsReachTheApplicationsMessageFilter) {
  struct FilterApp : TestApp {
    BOOL ProcessMessageFilter(int code, MSG* pMsg) override {
      seen = code;
      // Claims one message number only, so the second call below, with the next number, comes back
      // unclaimed.
      return pMsg->message == WM_USER + 60;
    }
    int seen = -1;
  };
  FilterApp filterApp;  // now the application object
  ASSERT_TRUE(AfxWinInit(nullptr, nullptr, nullptr, SW_SHOWNORMAL));
  MSG m{view->m_hWnd, WM_USER + 60, 0, 0, 0, {0, 0}};
  // CallMsgFilter is what a modal loop calls for its messages. The code passed here has to arrive
  // unchanged in ProcessMessageFilter.
  EXPECT_TRUE(::CallMsgFilter(&m, MSGF_DIALOGBOX));
  EXPECT_EQ(filterApp.seen, MSGF_DIALOGBOX);
  m.message = WM_USER + 61;
  EXPECT_FALSE(::CallMsgFilter(&m, MSGF_MENU));
}

LRESULT CALLBACK ForeignProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The answer 99 marks this procedure, so a test can tell that a message reached it and not the
  // default processing.
  if (msg == WM_USER + 9) return 99;
  return DefWindowProc(hWnd, msg, wParam, lParam);
}

TEST_F(WndTest, SubclassingSendsTheRestToTheOldProcedure) {
  RegisterForeignClass();
  const HWND h = ::CreateWindow("VelqTestForeign", "f", WS_CHILD, 0, 0, 10, 10, frame->m_hWnd, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  View sub;
  ASSERT_TRUE(sub.SubclassWindow(h));
  // The window already belongs to sub, so the attempt by a second object is refused and leaves the
  // first in place.
  EXPECT_FALSE(CWnd().SubclassWindow(h));              // one permanent wrapper per window
  EXPECT_EQ(::SendMessage(h, WM_USER + 7, 0, 1), 2);   // the map
  EXPECT_EQ(::SendMessage(h, WM_USER + 9, 0, 0), 99);  // the old procedure
  // Puts the old procedure back and gives up the handle. The message that gave 1 + 1 = 2 through
  // the map now falls through to the default processing and gives 0.
  EXPECT_EQ(sub.UnsubclassWindow(), h);
  EXPECT_EQ(::SendMessage(h, WM_USER + 7, 0, 1), 0);
  ::DestroyWindow(h);
}

TEST_F(WndTest, RunPreTranslatesIdlesAndEndsWithTheQuitCode) {
  ::PostMessage(view->m_hWnd, WM_USER + 50, 0, 0);
  ::PostMessage(view->m_hWnd, WM_KEYDOWN, 'A', 1);
  ::PostQuitMessage(7);
  EXPECT_EQ(app.Run(), 7);
  // The first message is swallowed before dispatch, so the view never sees it. The key arrives as
  // 'A', which is 65, with repeat count 1 and flags 0 from an lParam of 1.
  EXPECT_EQ(g_log, (std::vector<std::string>{"app-pretranslate", "key 65 1 0"}));
  // With an empty queue: idle at counts 0 and 1 (which frees temporaries), then the timer's quit.
  app.idleCounts.clear();
  ::SetTimer(view->m_hWnd, 1, 10, [](HWND, UINT, UINT_PTR, DWORD) { ::PostQuitMessage(3); });
  EXPECT_EQ(app.Run(), 3);
  // An assertion and not an expectation, because the two lines below index into the vector.
  ASSERT_GE(app.idleCounts.size(), 2u);
  EXPECT_EQ(app.idleCounts[0], 0);
  EXPECT_EQ(app.idleCounts[1], 1);
  ::KillTimer(view->m_hWnd, 1);
}

TEST_F(WndTest, ClosingTheMainFrameQuitsAndDeletesIt) {
  // The frame must forget the view before it is deleted, or closing could reach a dead object.
  frame->SetActiveView(nullptr);
  delete view;
  view = nullptr;
  // Saved while the frame still exists. Run ends with the frame deleted, and both the check below
  // and TearDown need the handle.
  hFrame = frame->m_hWnd;
  ::PostMessage(frame->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(::IsWindow(hFrame));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(WndTest, TheFrameUsesTheWindowLayersMdiClient) {
  // Created with new and never deleted here: like the fixture's frame, it goes with its window.
  auto* mdi = new CMDIFrameWnd;
  ASSERT_TRUE(mdi->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  char name[32];
  GetClassName(mdi->m_hWndMDIClient, name, sizeof name);
  EXPECT_STREQ(name, "MDICLIENT");
  mdi->DestroyWindow();
}

TEST_F(WndTest, MdiChildGetsCommandsBeforeTheFrame) {
  auto* mdi = new CMDIFrameWnd;
  ASSERT_TRUE(mdi->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  ASSERT_NE(mdi->m_hWndMDIClient, nullptr);
  auto* child = new CMDIChildWnd;
  ASSERT_TRUE(
      child->Create(nullptr, "Doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 80), mdi));
  // The new child becomes the active one without a further call, which is what lets the command
  // below find it.
  EXPECT_EQ(mdi->MDIGetActive(), child);
  EXPECT_EQ(child->GetMDIFrame(), mdi);
  View* docView = new View;
  ASSERT_TRUE(docView->Create(nullptr, "v", WS_VISIBLE, CRect(0, 0, 10, 10), child, 1));
  child->SetActiveView(docView);
  g_log.clear();
  ::SendMessage(mdi->m_hWnd, WM_COMMAND, MAKEWPARAM(100, 0), 0);
  // The command goes from the MDI frame to its active child and on to that child's active view.
  // The fixture's own view logs the same word but is not on this route.
  EXPECT_EQ(g_log, std::vector<std::string>{"view"});
  // The order matters: the child drops the view before the view is deleted, and the child goes
  // before the frame that holds it.
  child->SetActiveView(nullptr);
  delete docView;
  child->MDIDestroy();
  EXPECT_EQ(mdi->MDIGetActive(), nullptr);
  mdi->DestroyWindow();
}

}  // namespace
