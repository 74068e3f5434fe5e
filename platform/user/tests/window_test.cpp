// Window classes, creation and destruction, the tree, extra bytes, properties and texts.
#include <cstring>

#include "platform/user/tests/user_test_support.h"

using namespace usertest;

namespace {

// Drives the window manager through its public calls and checks it by return values and by the
// message log. A typical test makes named windows, clears the log, performs one action and then
// compares the logged messages of one window, or of all windows, with an expected order. The log,
// the window names and the message override are shared by all tests; the fixture clears them
// around each one and destroys windows still alive under a recorded name. Windows created
// directly, without the fixture's naming helper, get no name, so the test must destroy them
// itself.
class WindowTest : public UserTest {};

TEST_F(WindowTest, RegisterClassRefusesDuplicatesAndBadClasses) {
  WNDCLASS wc{};
  wc.lpfnWndProc = LoggingProc;
  wc.lpszClassName = "WindowTestDup";
  ATOM atom = RegisterClass(&wc);
  // String atoms start at 0xC000 and a failed registration gives 0, so this one bound covers both.
  EXPECT_GE(atom, 0xC000);
  EXPECT_EQ(RegisterClass(&wc), 0) << "the same class twice for one instance";
  wc.lpszClassName = "windowtestdup";
  EXPECT_EQ(RegisterClass(&wc), 0) << "class names ignore case";
  // The copy gets an unused name below, so the null procedure is the only ground for refusing it.
  WNDCLASS bad = wc;
  bad.lpfnWndProc = nullptr;
  bad.lpszClassName = "WindowTestNoProc";
  EXPECT_EQ(RegisterClass(&bad), 0);
  EXPECT_EQ(RegisterClass(nullptr), 0);

  WNDCLASS info{};
  ASSERT_TRUE(GetClassInfo(nullptr, "WINDOWTESTDUP", &info));
  EXPECT_EQ(info.lpfnWndProc, LoggingProc);
  // By atom as well.
  EXPECT_TRUE(GetClassInfo(nullptr, MAKEINTATOM(atom), &info));

  // Created without Make, so Names holds no entry and TearDown would not find it. It has to be
  // destroyed here in any case, because the class cannot be unregistered while it lives.
  HWND w = CreateWindow("WindowTestDup", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(UnregisterClass("WindowTestDup", nullptr)) << "windows of the class still exist";
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("WindowTestDup", nullptr));
  EXPECT_FALSE(GetClassInfo(nullptr, "WindowTestDup", &info));
  EXPECT_EQ(CreateWindow("WindowTestDup", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
}

TEST_F(WindowTest, CreationSendsTheDocumentedSequence) {
  HWND parent = Make("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
  ASSERT_NE(parent, nullptr);
  // Drops the parent's own creation messages, so that what the parent logs from here on comes from
  // the child.
  Log().clear();
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 5, 6, 50, 40, parent, 7);
  ASSERT_NE(child, nullptr);
  std::vector<UINT> seq = MessagesOf("child", {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                                               WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED});
  // WM_SIZE and WM_MOVE come straight from creation here, size first and before the position
  // messages. A later MoveWindow gives them in the opposite order, after WM_WINDOWPOSCHANGED, as
  // MovingAndShowing checks. The last three come from showing the child, as it has WS_VISIBLE.
  std::vector<UINT> expected = {WM_NCCREATE,   WM_NCCALCSIZE,        WM_CREATE,          WM_SIZE, WM_MOVE,
                                WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED};
  EXPECT_EQ(seq, expected);
  std::vector<UINT> parentSaw = MessagesOf("parent", {WM_PARENTNOTIFY});
  ASSERT_EQ(parentSaw.size(), 1u);
  for (const Entry& e : Log()) {
    if (e.window == "parent" && e.msg == WM_PARENTNOTIFY) {
      // The low word of wParam holds the event and the high word the child's id, so id 7 with
      // WM_CREATE (1) arrives as 0x00070001.
      EXPECT_EQ(LOWORD(e.wParam), WM_CREATE);
      EXPECT_EQ(HIWORD(e.wParam), 7);
      EXPECT_EQ(reinterpret_cast<HWND>(e.lParam), child);
    }
  }
  EXPECT_EQ(GetDlgItem(parent, 7), child);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_TRUE(IsChild(parent, child));
  EXPECT_FALSE(IsChild(child, parent));
  char text[32];
  // Make passes the name as the window text too. The count leaves out the terminator: "child"
  // gives 5.
  EXPECT_EQ(GetWindowText(child, text, sizeof text), 5);
  EXPECT_STREQ(text, "child");
}

// A procedure can refuse at two points with different answers: 0 to WM_NCCREATE or -1 to
// WM_CREATE. Either way the caller gets null and the number of live windows returns to what it
// was.
TEST_F(WindowTest, CreateFailsWhenTheProcedureRefuses) {
  struct Case {
    UINT refuse;
    LRESULT answer;
  } cases[] = {{WM_NCCREATE, 0}, {WM_CREATE, -1}};
  for (const Case& c : cases) {
    int before = UserLiveWindowCount();
    // The case is captured by value. The override sees the messages of every window, so it answers
    // the one refused message and leaves the rest to DefWindowProc.
    Override() = [c](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
      if (msg != c.refuse) return false;
      *r = c.answer;
      return true;
    };
    Log().clear();
    HWND w = Make("refused", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    EXPECT_EQ(w, nullptr) << c.refuse;
    EXPECT_EQ(UserLiveWindowCount(), before);
    EXPECT_EQ(MessagesOf("refused", {WM_NCDESTROY}).size(), 1u) << "the record is torn down";
    // Left in place, the override would also refuse the next window created.
    Override() = nullptr;
  }
}

// The owned popup goes first and completely. Then WM_DESTROY runs from the top down (frame, a,
// grand, b) while the children still exist, and WM_NCDESTROY runs from the bottom up (grand, a, b,
// frame), so a parent's last message comes after those of its children.
TEST_F(WindowTest, DestroyGoesParentFirstThenChildrenFirst) {
  MakeFrame();
  HWND grand = Make("grand", WS_CHILD | WS_VISIBLE, 1, 1, 5, 5, a_, 1);
  // For a WS_POPUP window the parent argument sets the owner, so this window is not a child of the
  // frame.
  HWND owned = Make("owned", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, frame_);
  ASSERT_NE(grand, nullptr);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), frame_);
  Log().clear();
  EXPECT_TRUE(DestroyWindow(frame_));
  std::vector<std::string> seq = Sequence({WM_DESTROY, WM_NCDESTROY});
  std::vector<std::string> expected = {
      Tag("owned", WM_DESTROY),   Tag("owned", WM_NCDESTROY), Tag("frame", WM_DESTROY),
      Tag("a", WM_DESTROY),       Tag("grand", WM_DESTROY),   Tag("b", WM_DESTROY),
      Tag("grand", WM_NCDESTROY), Tag("a", WM_NCDESTROY),     Tag("b", WM_NCDESTROY),
      Tag("frame", WM_NCDESTROY),
  };
  EXPECT_EQ(seq, expected);
  for (HWND h : {frame_, a_, b_, grand, owned}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTest, DestroyedHandlesAreRefusedAndNotReused) {
  HWND w = Make("gone", WS_POPUP, 0, 0, 10, 10);
  ASSERT_NE(w, nullptr);
  DestroyWindow(w);
  // Cleared after the destruction, so that WM_DESTROY and WM_NCDESTROY do not spoil the empty-log
  // check below.
  Log().clear();
  EXPECT_EQ(SendMessage(w, WM_USER, 1, 2), 0);
  EXPECT_FALSE(PostMessage(w, WM_USER, 1, 2));
  EXPECT_FALSE(DestroyWindow(w));
  EXPECT_FALSE(ShowWindow(w, SW_SHOW));
  EXPECT_FALSE(SetWindowPos(w, nullptr, 0, 0, 5, 5, 0));
  RECT rc;
  EXPECT_FALSE(GetClientRect(w, &rc));
  EXPECT_EQ(GetWindowLong(w, GWL_STYLE), 0);
  EXPECT_EQ(SetFocus(w), nullptr);
  EXPECT_EQ(GetDC(w), nullptr);
  EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 0u);
  EXPECT_TRUE(Log().empty()) << "nothing reached the dead window";
  // Made-up handles fail the same way.
  for (std::uintptr_t v : {std::uintptr_t{1}, std::uintptr_t{0x12345}, ~std::uintptr_t{0}}) {
    auto bogus = reinterpret_cast<HWND>(v);
    EXPECT_FALSE(IsWindow(bogus));
    EXPECT_EQ(SendMessage(bogus, WM_USER, 0, 0), 0);
  }
  // New windows get new handles.
  std::vector<HWND> made;
  // The windows stay open until the loop ends, so fifty handles are live at once and each must
  // differ from the dead one. They have no name and are destroyed by hand afterwards.
  for (int i = 0; i < 50; ++i) {
    HWND n = CreateWindow(kLogClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(n, w);
    made.push_back(n);
  }
  for (HWND n : made) DestroyWindow(n);
}

TEST_F(WindowTest, DestroyInsideItsOwnMessageIsSafe) {
  HWND w = Make("self", WS_POPUP | WS_VISIBLE, 0, 0, 30, 30);
  Override() = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    // DestroyWindow below sends further messages through this same override. They return false
    // here and get the default processing, so the handler does not destroy twice.
    if (msg != WM_USER + 5) return false;
    DestroyWindow(hwnd);
    // The handle is already gone, and calls on it are harmless.
    EXPECT_FALSE(IsWindow(hwnd));
    SetWindowText(hwnd, "after");
    *r = 77;
    return true;
  };
  // The answer still reaches the sender although the window was destroyed before its handler
  // returned.
  EXPECT_EQ(SendMessage(w, WM_USER + 5, 0, 0), 77);
  EXPECT_FALSE(IsWindow(w));
  PostMessage(nullptr, WM_USER, 0, 0);
  UserPumpUntilIdle();
}

TEST_F(WindowTest, DestroyingTheParentWhileAChildIsBeingDestroyedIsSafe) {
  MakeFrame();
  // Without the focus on a_ its destruction would send no WM_KILLFOCUS, and the nested destruction
  // below would not start.
  SetFocus(a_);
  // Losing the focus as it goes, the child takes its parent with it.
  Override() = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
    // The outer DestroyWindow(a_) is still running at this point. The nested call takes down the
    // frame with a_ and b_, so the outer one continues with a window that is already gone and must
    // not send WM_NCDESTROY again.
    if (hwnd == a_ && msg == WM_KILLFOCUS) DestroyWindow(frame_);
    if (hwnd == b_ && msg == WM_DESTROY) DestroyWindow(frame_);  // already going: refused
    // Returning false keeps the default processing; the messages are logged either way, since
    // LoggingProc logs before it asks the override.
    return false;
  };
  DestroyWindow(a_);
  EXPECT_FALSE(IsWindow(a_));
  EXPECT_FALSE(IsWindow(frame_));
  EXPECT_FALSE(IsWindow(b_));
  EXPECT_EQ(MessagesOf("a", {WM_NCDESTROY}).size(), 1u) << "each window is torn down once";
  EXPECT_EQ(MessagesOf("frame", {WM_NCDESTROY}).size(), 1u);
  EXPECT_EQ(GetFocus(), nullptr);
}

// The offsets rest on RegisterTestClasses, which gives this class 16 extra bytes per window and 8
// for the class. A value must fit in them completely.
TEST_F(WindowTest, ExtraBytesAndWindowLongs) {
  HWND w = Make("longs", WS_POPUP, 0, 0, 10, 10);
  // The setter returns the previous value, which is 0 because extra bytes start out zeroed.
  EXPECT_EQ(SetWindowLong(w, 0, 0x11223344), 0);
  EXPECT_EQ(GetWindowLong(w, 0), 0x11223344);
  // 0x11223344 is stored as the bytes 44 33 22 11, so the word at offset 0 is 0x3344 and the word
  // at offset 2 is 0x1122.
  EXPECT_EQ(GetWindowWord(w, 0), 0x3344) << "extra bytes are little-endian";
  EXPECT_EQ(GetWindowWord(w, 2), 0x1122);
  LONG_PTR p = static_cast<LONG_PTR>(0x0102030405060708LL);
  // Eight bytes at offset 8 fill bytes 8 to 15, the last place where a pointer-sized value fits.
  SetWindowLongPtr(w, 8, p);
  EXPECT_EQ(GetWindowLongPtr(w, 8), p);
  // Four bytes at offset 13 would reach byte 16, one past the end; 12 is the last valid offset for
  // a long.
  EXPECT_EQ(GetWindowLong(w, 13), 0) << "beyond the extra bytes";
  EXPECT_EQ(SetWindowLong(w, 14, 5), 0);
  EXPECT_EQ(GetWindowLong(w, -100), 0);
  SetWindowLongPtr(w, GWL_USERDATA, p);
  EXPECT_EQ(GetWindowLongPtr(w, GWL_USERDATA), p);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & WS_POPUP, WS_POPUP);
  EXPECT_EQ(GetWindowLong(w, GWL_WNDPROC), 0) << "a procedure does not fit in 32 bits";
  EXPECT_EQ(GetWindowLongPtr(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(LoggingProc));

  // These four bytes fill the end of the eight class bytes. They belong to the class and not to
  // this window, so all windows of the class share them.
  SetClassLong(w, 4, 0x55667788);
  EXPECT_EQ(GetClassLong(w, 4), 0x55667788u);
  EXPECT_EQ(GetClassWord(w, 4), 0x7788);
  EXPECT_EQ(GetClassLongPtr(w, GCLP_WNDPROC), reinterpret_cast<ULONG_PTR>(LoggingProc));
  EXPECT_EQ(GetClassLong(w, GCL_CBWNDEXTRA), 16u);
  char name[32];
  EXPECT_EQ(GetClassName(w, name, sizeof name), static_cast<int>(std::strlen(kLogClass)));
  EXPECT_STREQ(name, kLogClass);
}

LRESULT CALLBACK Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The procedure that Subclass replaced. It must be set before a subclassed window gets a message
// that Subclass passes on.
WNDPROC gOldProc = nullptr;
int gSubclassed = 0;

// Answers WM_USER + 1 itself and passes everything else to the old procedure. As that one is
// LoggingProc, the log shows exactly which messages were passed on.
LRESULT CALLBACK Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 1) {
    ++gSubclassed;
    return 42;
  }
  return CallWindowProc(gOldProc, hwnd, msg, wParam, lParam);
}

TEST_F(WindowTest, SubclassingReplacesTheProcedure) {
  HWND w = Make("sub", WS_POPUP, 0, 0, 10, 10);
  gSubclassed = 0;
  // Setting GWL_WNDPROC returns the procedure it replaces, which is the one to call for unhandled
  // messages.
  gOldProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  EXPECT_EQ(gOldProc, LoggingProc);
  Log().clear();
  EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 42);
  EXPECT_EQ(gSubclassed, 1);
  EXPECT_TRUE(Log().empty());
  SendMessage(w, WM_USER + 2, 0, 0);
  EXPECT_EQ(MessagesOf("sub"), std::vector<UINT>{WM_USER + 2}) << "passed on to the old procedure";
}

TEST_F(WindowTest, PropertiesByStringAndAtom) {
  HWND w = Make("props", WS_POPUP, 0, 0, 10, 10);
  // Only the addresses matter: they serve as three distinct handle values and are not read
  // through.
  int dummy[3];
  EXPECT_TRUE(SetProp(w, "Alpha", &dummy[0]));
  EXPECT_TRUE(SetProp(w, "beta", &dummy[1]));
  // A property set by atom can also be found by the atom's string, as the "GammaProp" lookup
  // shows.
  ATOM atom = GlobalAddAtom("GammaProp");
  EXPECT_TRUE(SetProp(w, MAKEINTATOM(atom), &dummy[2]));
  EXPECT_EQ(GetProp(w, "ALPHA"), &dummy[0]) << "names ignore case";
  EXPECT_EQ(GetProp(w, "GammaProp"), &dummy[2]);
  EXPECT_EQ(GetProp(w, "missing"), nullptr);
  SetProp(w, "Alpha", &dummy[1]);
  EXPECT_EQ(GetProp(w, "Alpha"), &dummy[1]) << "setting again replaces";

  // Static because a lambda without captures, as a plain callback needs, can still reach it. It
  // outlives the test, so it is cleared before use.
  static std::vector<std::string> seen;
  seen.clear();
  EnumProps(w, [](HWND, LPCSTR name, HANDLE) -> BOOL {
    // The name may be an atom carried in the pointer value, which must not be read as a string.
    seen.push_back(IS_INTRESOURCE(name) ? "#atom" : name);
    return TRUE;
  });
  // Still three: setting "Alpha" again replaced its value and added no entry.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(RemoveProp(w, "beta"), &dummy[1]);
  EXPECT_EQ(GetProp(w, "beta"), nullptr);
  EXPECT_EQ(RemoveProp(w, "beta"), nullptr);
  DestroyWindow(w);
  // The window's string atom went with it; the caller's own atom stays.
  EXPECT_EQ(GlobalFindAtom("Alpha"), 0);
  EXPECT_EQ(GlobalFindAtom("GammaProp"), atom);
  GlobalDeleteAtom(atom);
  EXPECT_EQ(GetProp(w, "Alpha"), nullptr);
}

TEST_F(WindowTest, TreeNavigationAndEnumeration) {
  MakeFrame();
  EXPECT_EQ(GetWindow(frame_, GW_CHILD), a_) << "children keep their creation order";
  EXPECT_EQ(GetWindow(a_, GW_HWNDNEXT), b_);
  EXPECT_EQ(GetWindow(b_, GW_HWNDPREV), a_);
  EXPECT_EQ(GetWindow(b_, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetTopWindow(frame_), a_);
  // With SWP_NOMOVE and SWP_NOSIZE the zero position and size are ignored, so only the order among
  // the siblings changes.
  SetWindowPos(b_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(frame_, GW_CHILD), b_);
  SetWindowPos(b_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(frame_, GW_CHILD), a_);

  static std::vector<HWND> found;
  found.clear();
  EnumChildWindows(
      frame_,
      [](HWND h, LPARAM) -> BOOL {
        found.push_back(h);
        return TRUE;
      },
      0);
  // Matches creation order only because b_ was put back at the bottom above.
  EXPECT_EQ(found, (std::vector<HWND>{a_, b_}));
  EXPECT_EQ(FindWindow(kLogClass, "FRAME"), frame_);
  EXPECT_EQ(FindWindow(nullptr, "a"), nullptr) << "only top-level windows";
  EXPECT_EQ(GetParent(frame_), nullptr);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), frame_) << "the newest top-level window is on top";

  HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  // SetParent returns the former parent.
  EXPECT_EQ(SetParent(b_, other), frame_);
  EXPECT_EQ(GetParent(b_), other);
  EXPECT_FALSE(IsChild(frame_, b_));
}

TEST_F(WindowTest, TopmostWindowsStayAboveAndOwnedWindowsAboveTheirOwner) {
  HWND top = Make("topmost", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0, kLogClass, WS_EX_TOPMOST);
  HWND owner = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  HWND owned = Make("ownedpop", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner);
  HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), top) << "a new normal window goes below the topmost one";
  // The order from the top is now topmost, ownedpop, owner, other: the pair rises above other but
  // stays below the topmost window.
  BringWindowToTop(owner);
  EXPECT_EQ(GetWindow(top, GW_HWNDNEXT), owned) << "the owned window comes up with its owner";
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);
  EXPECT_EQ(GetWindow(owner, GW_HWNDNEXT), other);
  // Moving into the topmost group also sets WS_EX_TOPMOST and puts the window first in it.
  // HWND_NOTOPMOST below takes it back under the remaining topmost window.
  SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), other);
  EXPECT_NE(GetWindowLong(other, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  SetWindowPos(other, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), top);
  // Minimising the owner hides its popups; restoring brings them back.
  ShowWindow(owner, SW_MINIMIZE);
  EXPECT_FALSE(IsWindowVisible(owned));
  ShowWindow(owner, SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(owned));
  SetActiveWindow(owned);
  EXPECT_EQ(GetLastActivePopup(owner), owned);
  // Ownership cannot go round in a circle.
  EXPECT_EQ(SetWindowLongPtr(owner, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(owned)), 0);
  // The 0 above would also be the previous owner, as this window has none. This check shows that
  // nothing was set.
  EXPECT_EQ(GetWindow(owner, GW_OWNER), nullptr);
  BringWindowToTop(owner);
}

TEST_F(WindowTest, ClickingAChildCaptionActivatesTheChild) {
  HWND frame = Make("mdiframe", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300);
  HWND one = Make("c1", WS_CHILD | WS_CAPTION | WS_VISIBLE | WS_CLIPSIBLINGS, 10, 10, 150, 100, frame, 1);
  HWND two = Make("c2", WS_CHILD | WS_CAPTION | WS_VISIBLE | WS_CLIPSIBLINGS, 50, 50, 150, 100, frame, 2);
  UserPumpUntilIdle();
  Log().clear();
  RECT rc;
  GetWindowRect(one, &rc);
  // In frame client coordinates this is (30, 15): on the caption of c1, and outside c2, which
  // starts at (50, 50).
  UserInjectMouse(rc.left + 20, rc.top + 5, kMouseLeftDown);
  UserInjectMouse(rc.left + 20, rc.top + 5, kMouseLeftUp);
  UserPumpUntilIdle();
  EXPECT_EQ(MessagesOf("c1", {WM_CHILDACTIVATE}).size(), 1u);
  EXPECT_EQ(GetWindow(frame, GW_CHILD), one) << "brought above its sibling";
  (void)two;
}

TEST_F(WindowTest, CoordinatesMapThroughTheTree) {
  MakeFrame();
  RECT wr, cr;
  GetWindowRect(frame_, &wr);
  EXPECT_EQ(wr.left, 100);
  EXPECT_EQ(wr.right, 500);
  GetClientRect(frame_, &cr);
  int frame = GetSystemMetrics(SM_CXFRAME);
  int caption = GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(cr.right, 400 - 2 * frame);
  // The caption metric counts one pixel that overlaps the frame, so the caption takes caption - 1
  // rows of the client height.
  EXPECT_EQ(cr.bottom, 300 - 2 * frame - caption + 1);
  POINT pt = {0, 0};
  ClientToScreen(a_, &pt);
  // The child's client area sits inside its one-pixel border.
  EXPECT_EQ(pt.x, 100 + frame + 10 + 1);
  EXPECT_EQ(pt.y, 100 + frame + caption - 1 + 10 + 1);
  ScreenToClient(a_, &pt);
  EXPECT_EQ(pt.x, 0);
  POINT pts[1] = {{0, 0}};
  MapWindowPoints(b_, a_, pts, 1);
  // The client area of a_ starts at 10 + 1 in the frame because of its border, and that of b_ at
  // 150 as it has none, which gives 139.
  EXPECT_EQ(pts[0].x, 150 - 11);
  POINT inB = {100 + frame + 160, 100 + frame + caption + 20};
  EXPECT_EQ(WindowFromPoint(inB), b_);
  POINT inFrame = {100 + frame + 300, 100 + frame + caption + 150};
  EXPECT_EQ(WindowFromPoint(inFrame), frame_);
  // Takes client coordinates of the parent. A point on no child gives the parent itself, and a
  // point outside its client area gives null.
  EXPECT_EQ(ChildWindowFromPoint(frame_, {160, 20}), b_);
  EXPECT_EQ(ChildWindowFromPoint(frame_, {300, 150}), frame_);
  EXPECT_EQ(ChildWindowFromPoint(frame_, {-5, 0}), nullptr);
}

TEST_F(WindowTest, MovingAndShowing) {
  MakeFrame();
  MoveWindow(a_, 20, 30, 60, 50, TRUE);
  std::vector<UINT> seq = MessagesOf("a", {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE});
  // WM_MOVE and WM_SIZE come from the default processing of WM_WINDOWPOSCHANGED, so a procedure
  // that answers that message itself would not get them.
  EXPECT_EQ(seq, (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  RECT cr;
  GetClientRect(a_, &cr);
  // The width of 60 less a one-pixel border on each side.
  EXPECT_EQ(cr.right, 58);
  Log().clear();
  MoveWindow(a_, 25, 30, 60, 50, TRUE);
  EXPECT_EQ(MessagesOf("a", {WM_MOVE, WM_SIZE}), std::vector<UINT>{WM_MOVE}) << "moved, not sized";

  Log().clear();
  // ShowWindow returns whether the window was visible before the call: true here, and false when
  // it is shown again below.
  EXPECT_TRUE(ShowWindow(a_, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(a_));
  EXPECT_EQ(MessagesOf("a", {WM_SHOWWINDOW}), std::vector<UINT>{WM_SHOWWINDOW});
  EXPECT_FALSE(ShowWindow(a_, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(a_));
  ShowWindow(frame_, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(a_)) << "a child of a hidden window is not visible";
  ShowWindow(frame_, SW_SHOW);

  ShowWindow(frame_, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(frame_));
  RECT wr;
  GetWindowRect(frame_, &wr);
  // A maximised window hangs its sizing frame over the screen edges, so it starts at minus one
  // frame width and ends one past the screen.
  EXPECT_EQ(wr.left, -GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(wr.right, GetSystemMetrics(SM_CXSCREEN) + GetSystemMetrics(SM_CXFRAME));
  ShowWindow(frame_, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(frame_));
  EXPECT_FALSE(IsZoomed(frame_));
  ShowWindow(frame_, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(frame_)) << "an icon opens in the state it was minimised from";
  // The first restore led from the icon back to maximised; this second one returns to the normal
  // position, 100 to 500.
  ShowWindow(frame_, SW_RESTORE);
  GetWindowRect(frame_, &wr);
  EXPECT_EQ(wr.left, 100);
  EXPECT_EQ(wr.right, 500);
  bool sawSizeCodes[3] = {};
  for (const Entry& e : Log()) {
    // The bound keeps wParam within the array. SIZE_RESTORED, SIZE_MINIMIZED and SIZE_MAXIMIZED
    // are 0, 1 and 2, so they serve directly as indexes.
    if (e.window == "frame" && e.msg == WM_SIZE && e.wParam < 3) sawSizeCodes[e.wParam] = true;
  }
  EXPECT_TRUE(sawSizeCodes[SIZE_RESTORED] && sawSizeCodes[SIZE_MINIMIZED] && sawSizeCodes[SIZE_MAXIMIZED]);
}

TEST_F(WindowTest, TextsThroughMessages) {
  HWND w = Make("t", WS_POPUP, 0, 0, 10, 10);
  EXPECT_TRUE(SetWindowText(w, "Hello"));
  EXPECT_EQ(GetWindowTextLength(w), 5);
  char small[4];
  // Four bytes hold three characters and the terminator, so the text is cut and the count is 3.
  EXPECT_EQ(GetWindowText(w, small, sizeof small), 3);
  EXPECT_STREQ(small, "Hel");
  EXPECT_EQ(GetWindowText(w, small, 0), 0);
  // The two are the WM_SETTEXT and the one WM_GETTEXT with room for text. The length query uses a
  // message of its own, which the filter leaves out.
  EXPECT_EQ(MessagesOf("t", {WM_SETTEXT, WM_GETTEXT}).size(), 2u) << "a zero-sized buffer asks nothing";
}

TEST_F(WindowTest, DefaultPositionsForOverlappedWindows) {
  // CW_USEDEFAULT as x and as width leaves the position and size to the system, and the zeros
  // beside them are not used.
  HWND w = Make("def", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
  RECT rc;
  GetWindowRect(w, &rc);
  EXPECT_GT(rc.right - rc.left, 100);
  EXPECT_GT(rc.bottom - rc.top, 100);
  HWND c = Make("defchild", WS_CHILD, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, w, 3);
  GetWindowRect(c, &rc);
  // Default sizes are for overlapped windows only; a child that asks for one gets a width of 0.
  EXPECT_EQ(rc.right - rc.left, 0);
  EXPECT_EQ(CreateWindow(kLogClass, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr)
      << "a child needs a parent";
}

}  // namespace
