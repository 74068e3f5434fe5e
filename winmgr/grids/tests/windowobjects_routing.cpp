// Window objects in a real (headless) window: which object a mouse message reaches and with which
// point, the capture, hidden subtrees, message tables and WM_SIZE; and what the paint walk puts on
// the screen, read back from the window's PNG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/picturecompare.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/grids/windowobjects.h"

namespace {

// One mouse message as its receiver saw it: the point is in the receiver's own coordinates, not
// the window's.
struct Heard {
  std::string who;
  UINT message;
  POINT point;
};
// Shared by the probes and the root, so the order of its entries is the order in which the routing
// asked them. It outlives a test and has to be cleared before a press is judged.
std::vector<Heard> g_heard;

// A child that notes the mouse messages it gets and answers as told; it can paint itself.
class Probe : public ChildWin {
 public:
  // An answer of 1 ends the routing at this probe; 0 lets the message go on to whatever lies below
  // it.
  Probe(mmBaseWin* parentObject, const RECT& area, std::string probeName, LONG probeAnswer = 1)
      : ChildWin(parentObject, area, 0), name(std::move(probeName)), answer(probeAnswer) {}
  LONG OnMouseDown(WinMessage* m) override { return Note(m); }
  // The release is noted while the capture is still held, then the capture is given up if the test
  // asked for that.
  LONG OnMouseUp(WinMessage* m) override {
    const LONG a = Note(m);
    if (releaseOnUp) ReleaseMouseCapture();
    return a;
  }
  LONG OnMouseMove(WinMessage* m) override { return Note(m); }
  // The object's rectangle is in its parent's coordinates, but the DC has its origin at the
  // object, so the fill starts at (0, 0) and uses only the width and height. A colour of
  // CLR_INVALID means that part is not painted.
  void DrawWin(HDC dc) override {
    if (fill != CLR_INVALID) {
      HBRUSH brush = CreateSolidBrush(fill);
      const RECT own{0, 0, rect.right - rect.left, rect.bottom - rect.top};
      FillRect(dc, &own, brush);
      DeleteObject(brush);
    }
    if (dot != CLR_INVALID) SetPixel(dc, 0, 0, dot);
  }
  LONG Note(WinMessage* m) {
    g_heard.push_back({name, m->message, GetWinMessagePoint(*m)});
    if (captureOnDown && m->message == WM_LBUTTONDOWN) SetMouseCapture(this, this);
    return answer;
  }
  std::string name;
  LONG answer;
  bool captureOnDown = false;
  bool releaseOnUp = false;
  COLORREF fill = CLR_INVALID;
  COLORREF dot = CLR_INVALID;
};

// The root of the test windows. It answers 1 to the mouse messages it notes, so an entry from
// "root" shows that no child took the message.
class ProbeRoot : public RootWin {
 public:
  explicit ProbeRoot(HWND hwnd) : RootWin(hwnd) {}
  LONG OnMouseDown(WinMessage* m) override { return Note(m); }
  LONG OnMouseUp(WinMessage* m) override { return Note(m); }
  LONG OnMouseMove(WinMessage* m) override { return Note(m); }
  // A root does not erase: it fills itself.
  void DrawWin(HDC dc) override {
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    const RECT own{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    FillRect(dc, &own, brush);
    DeleteObject(brush);
  }
  LONG Note(WinMessage* m) {
    g_heard.push_back({"root", m->message, GetWinMessagePoint(*m)});
    return 1;
  }
};

RECT g_rectSeenBySize{};
// Copies the rectangle as it stands while the handler runs, which shows whether the object was
// sized before or after its table was asked.
LONG RecordSize(WinMessage*, mmBaseWin* object) {
  g_rectSeenBySize = object->rect;
  return 0;
}
LONG Answer7(WinMessage*, mmBaseWin*) {
  return 7;
}
LONG Answer9(WinMessage*, mmBaseWin*) {
  return 9;
}

// What the parent window answers to WM_CTLCOLORSTATIC; null stands for no brush. The tests own it,
// and the painting must leave it alive.
HBRUSH g_parentBrush = nullptr;

// The root object lives from WM_CREATE to WM_DESTROY. It is deleted and its pointer cleared before
// WM_DESTROY is routed on, so neither that message nor a later one such as WM_NCDESTROY can reach
// the deleted object.
LRESULT CALLBACK ObjectsProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetRootWin(hwnd, new ProbeRoot(hwnd));
    return 0;
  }
  if (message == WM_DESTROY) {
    delete GetRootWin(hwnd);
    SetRootWin(hwnd, nullptr);
  }
  return RouteToRootWin(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK HolderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(g_parentBrush);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Gives each test a fresh parent window with a 200 by 150 child window at its corner, whose root
// is a ProbeRoot. The parent is there to be asked for a brush when an object erases.
class WindowObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = ObjectsProc;
    // SetRootWin and GetRootWin keep the root with the window, so its class needs these extra
    // bytes; the holder class has no root and goes without.
    wc.cbWndExtra = kRootWinBytes;
    wc.lpszClassName = "GridsObjectsTest";
    RegisterClass(&wc);
    WNDCLASS holder{};
    holder.lpfnWndProc = HolderProc;
    holder.lpszClassName = "GridsObjectsHolder";
    holder.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClass(&holder);
    frame_ = CreateWindow("GridsObjectsHolder", "holder", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                          nullptr, nullptr, nullptr, nullptr);
    window_ = CreateWindow("GridsObjectsTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150, frame_, nullptr,
                           nullptr, nullptr);
    root_ = GetRootWin(window_);
    // Cleared last, so that nothing noted while the windows were made counts in the test.
    g_heard.clear();
  }
  void TearDown() override {
    ReleaseMouseCapture();
    // Destroying the frame destroys the child window too, and its WM_DESTROY deletes the root. The
    // brush goes after the windows that could still ask for it.
    DestroyWindow(frame_);
    if (g_parentBrush != nullptr) DeleteObject(g_parentBrush);
    g_parentBrush = nullptr;
  }
  // Takes client coordinates of the window. SendMessage returns after the message was handled, so
  // the notes can be read right away.
  LRESULT Mouse(UINT message, int x, int y) {
    return SendMessage(window_, message, message == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
  }
  HWND frame_ = nullptr;
  HWND window_ = nullptr;
  mmBaseWin* root_ = nullptr;
};

struct MouseCase {
  const char* what;
  LONG olderAnswer;
  LONG newerAnswer;
  bool hideNewer;
  POINT press;
  std::vector<std::string> heardBy;
  POINT firstPoint;
};

TEST_F(WindowObjects, APressGoesToTheNewestChildUnderItAndOnOnlyWhenItAnswersZero) {
  // The first point is the press less the corner of the first object that hears it: (50, 50) is
  // (10, 10) in the newer child at (40, 40), but (40, 40) in the older one at (10, 10).
  const MouseCase cases[] = {
      {"overlap: the newer child", 1, 1, false, {50, 50}, {"newer"}, {10, 10}},
      {"the newer answers 0: the older", 1, 0, false, {50, 50}, {"newer", "older"}, {10, 10}},
      {"both answer 0: the parent", 0, 0, false, {50, 50}, {"newer", "older", "root"}, {10, 10}},
      {"only the older holds the point", 1, 1, false, {20, 20}, {"older"}, {10, 10}},
      {"empty space: the parent", 1, 1, false, {150, 120}, {"root"}, {150, 120}},
      {"the newer hidden: the older", 1, 1, true, {50, 50}, {"older"}, {40, 40}},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the children of the case before; otherwise they would still lie under the press and
    // could answer it.
    DeleteChildren(root_);
    auto* older = new Probe(root_, RECT{10, 10, 60, 60}, "older", c.olderAnswer);
    auto* newer = new Probe(root_, RECT{40, 40, 90, 90}, "newer", c.newerAnswer);
    static_cast<void>(older);
    // The hidden child stays in the tree and keeps its rectangle; the cleared flag alone takes it
    // out of the hit test.
    if (c.hideNewer) newer->flags = static_cast<WORD>(newer->flags & ~kWinVisible);
    g_heard.clear();
    Mouse(WM_LBUTTONDOWN, c.press.x, c.press.y);
    std::vector<std::string> heardBy;
    heardBy.reserve(g_heard.size());
    for (const Heard& h : g_heard) heardBy.push_back(h.who);
    EXPECT_EQ(heardBy, c.heardBy);
    ASSERT_FALSE(g_heard.empty());
    EXPECT_EQ(g_heard[0].point.x, c.firstPoint.x);
    EXPECT_EQ(g_heard[0].point.y, c.firstPoint.y);
  }
}

TEST_F(WindowObjects, AHiddenObjectsChildrenGetNoMouseAndDoNotPaint) {
  auto* hidden = new Probe(root_, RECT{10, 10, 110, 110}, "hidden");
  // The inner child keeps its own visible flag and covers (10, 10) to (60, 60) of the window. The
  // press at (20, 20) and the pixel at (30, 30) both fall in it, so a blue pixel or a note from
  // "inner" would show that the hidden parent was passed over.
  auto* inner = new Probe(hidden, RECT{0, 0, 50, 50}, "inner");
  inner->fill = RGB(0, 0, 255);
  hidden->flags = static_cast<WORD>(hidden->flags & ~kWinVisible);
  Mouse(WM_LBUTTONDOWN, 20, 20);
  ASSERT_EQ(g_heard.size(), 1u);
  EXPECT_EQ(g_heard[0].who, "root");
  // RDW_UPDATENOW paints before the call returns, so the picture saved next holds the result.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  const auto png = picturetest::PictureOutputDir("velq-grids") / "hidden.png";
  ASSERT_TRUE(UserSaveWindowPNG(window_, png.c_str()));
  picturetest::Picture picture(png);
  ASSERT_TRUE(picture.Ok());
  EXPECT_EQ(picture.At(30, 30), GetSysColor(COLOR_WINDOW));
}

TEST_F(WindowObjects, TheCaptureHolderGetsAReleaseOutsideItInItsOwnCoordinates) {
  auto* parentObject = new Probe(root_, RECT{20, 20, 180, 140}, "parent");
  // In window coordinates the holder covers (50, 50) to (80, 80) and the other child (20, 20) to
  // (40, 40), so the move to (25, 25) is over the other child and the release at (5, 10) is
  // outside even the parent.
  auto* holder = new Probe(parentObject, RECT{30, 30, 60, 60}, "holder");
  new Probe(parentObject, RECT{0, 0, 20, 20}, "other");
  holder->captureOnDown = true;
  holder->releaseOnUp = true;
  Mouse(WM_LBUTTONDOWN, 55, 55);
  EXPECT_EQ(GetMouseCaptureObject(), holder);
  // Over another child and outside the holder: still the holder, no hit testing below it.
  Mouse(WM_MOUSEMOVE, 25, 25);
  Mouse(WM_LBUTTONUP, 5, 10);
  // Exactly three: the holder's messages are not offered to the parent or the root as well.
  ASSERT_EQ(g_heard.size(), 3u);
  for (const Heard& h : g_heard) EXPECT_EQ(h.who, "holder");
  // Both corners above the holder are taken off, and the result may be negative: 25 - 20 - 30 =
  // -25.
  EXPECT_EQ(g_heard[1].point.x, 25 - 20 - 30);
  EXPECT_EQ(g_heard[2].point.x, 5 - 20 - 30);
  EXPECT_EQ(g_heard[2].point.y, 10 - 20 - 30);
  EXPECT_EQ(GetMouseCaptureObject(), nullptr);
}

TEST_F(WindowObjects, ACapturedChildDeletedMidDragGetsNoFurtherMessage) {
  auto* holder = new Probe(root_, RECT{30, 30, 60, 60}, "holder");
  holder->captureOnDown = true;
  Mouse(WM_LBUTTONDOWN, 40, 40);
  ASSERT_EQ(GetMouseCaptureObject(), holder);
  // Deleting the holder has to end both captures, the object's and the window's. A capture left
  // behind would send the next move to a deleted object.
  DeleteChildObject(holder, root_);
  EXPECT_EQ(GetMouseCaptureObject(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(root_->children->GetCount(), 0);
  g_heard.clear();
  // With the capture gone, the point is hit tested again; no child is left, so the root hears both
  // messages.
  Mouse(WM_MOUSEMOVE, 45, 45);
  Mouse(WM_LBUTTONUP, 45, 45);
  ASSERT_EQ(g_heard.size(), 2u);
  EXPECT_EQ(g_heard[0].who, "root");
}

TEST_F(WindowObjects, TheCursorIsSetByTheObjectUnderThePointerNeverByAParentOverAChild) {
  HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
  HCURSOR beam = LoadCursor(nullptr, IDC_IBEAM);
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  // Both probes answer 0, so the move is passed up from the inner one to the outer one. That is
  // the situation in which a parent could replace the cursor its child has set.
  auto* area = new Probe(root_, RECT{10, 10, 150, 120}, "area", 0);
  auto* silent = new Probe(area, RECT{10, 10, 60, 60}, "silent", 0);
  area->cursor = cross;
  silent->cursor = beam;
  SetCursor(arrow);
  Mouse(WM_MOUSEMOVE, 30, 30);
  EXPECT_EQ(GetCursor(), beam) << "the parent set its cursor over a child that answered 0";
  Mouse(WM_MOUSEMOVE, 120, 100);
  EXPECT_EQ(GetCursor(), cross);
  // An object without a cursor of its own must not leave the cross standing from the move before:
  // the arrow comes back.
  area->cursor = nullptr;
  Mouse(WM_MOUSEMOVE, 120, 100);
  EXPECT_EQ(GetCursor(), arrow);
}

TEST_F(WindowObjects, TheFirstMatchingTableEntryAnswersAndWmSizeIsSeenAfterTheRectangle) {
  // Static, because the root keeps a pointer to the table and not a copy; the entry with a null
  // handler ends it. The pointer is taken back at the end of the test.
  static const MessageTableEntry table[] = {
      {WM_USER + 1, Answer7}, {WM_USER + 2, Answer9}, {WM_SIZE, RecordSize}, {0, nullptr}};
  root_->messageTable = table;
  EXPECT_EQ(SendMessage(window_, WM_USER + 2, 0, 0), 9);
  EXPECT_EQ(SendMessage(window_, WM_USER + 1, 0, 0), 7);
  auto* child = new Probe(root_, RECT{5, 5, 25, 25}, "child");
  // A wrong rectangle on purpose: a handler called before the object was sized would record 10 by
  // 10 instead of 321 by 123.
  root_->rect = RECT{0, 0, 10, 10};
  SendMessage(window_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(321, 123));
  EXPECT_EQ(g_rectSeenBySize.right, 321);
  EXPECT_EQ(g_rectSeenBySize.bottom, 123);
  EXPECT_EQ(child->rect.right, 25) << "a child is not sized to its window";
  root_->messageTable = nullptr;
}

struct EraseCase {
  const char* what;
  bool parentBrush;
  COLORREF expected;
};

TEST_F(WindowObjects, TheEraseTakesTheParentsStaticBrushOrTheWindowColourAndKeepsTheParentsBrush) {
  const EraseCase cases[] = {{"red brush of the parent", true, RGB(255, 0, 0)},
                             {"no brush: the window colour", false, GetSysColor(COLOR_WINDOW)}};
  for (const EraseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The root of a child window is not a tree root by class: a plain object root erases.
    auto* plain = new mmBaseWin(RECT{0, 0, 200, 150});
    plain->window = window_;
    mmBaseWin* probeRoot = root_;
    SetRootWin(window_, plain);
    // The brush of the case before has to live until its picture and its handle were checked, so
    // it is deleted here and not at the end of the loop.
    if (g_parentBrush != nullptr) DeleteObject(g_parentBrush);
    g_parentBrush = c.parentBrush ? CreateSolidBrush(RGB(255, 0, 0)) : nullptr;
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const auto png = picturetest::PictureOutputDir("velq-grids") /
                     (std::string("erase-") + (c.parentBrush ? "red" : "window") + ".png");
    ASSERT_TRUE(UserSaveWindowPNG(window_, png.c_str()));
    picturetest::Picture picture(png);
    ASSERT_TRUE(picture.Ok());
    EXPECT_EQ(picture.At(100, 75), c.expected);
    if (g_parentBrush != nullptr) {
      // A deleted handle has no object type, so this shows that the erase used the parent's brush
      // without deleting it.
      EXPECT_EQ(GetObjectType(g_parentBrush), static_cast<DWORD>(OBJ_BRUSH));
    }
    // The probe root goes back before the plain one is deleted: the window must not hold a deleted
    // root, and WM_DESTROY deletes the root it finds.
    SetRootWin(window_, probeRoot);
    delete plain;
  }
}

TEST_F(WindowObjects, AGrandchildDrawsAtItsOwnCornerAndOnlyInsideTheUpdate) {
  auto* child = new Probe(root_, RECT{20, 30, 120, 130}, "child");
  auto* grandchild = new Probe(child, RECT{10, 5, 40, 35}, "grandchild");
  grandchild->dot = RGB(0, 0, 255);
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // Redrawn with a red dot, but the update leaves the dot's pixel out.
  grandchild->dot = RGB(255, 0, 0);
  // The dot is at (20 + 10, 30 + 5) = (30, 35) in the window, and this update ends above row 30,
  // so the blue of the first painting has to stay.
  const RECT elsewhere{0, 0, 200, 30};
  RedrawWindow(window_, &elsewhere, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const auto png = picturetest::PictureOutputDir("velq-grids") / "grandchild.png";
  ASSERT_TRUE(UserSaveWindowPNG(window_, png.c_str()));
  picturetest::Picture picture(png);
  ASSERT_TRUE(picture.Ok());
  EXPECT_EQ(picture.At(30, 35), RGB(0, 0, 255));
  EXPECT_EQ(picture.At(31, 35), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(picture.At(29, 35), GetSysColor(COLOR_WINDOW));
}

TEST_F(WindowObjects, AnObjectsDCHasItsOriginAtTheObjectAndGivesTheOldOriginBack) {
  auto* child = new Probe(root_, RECT{20, 30, 120, 130}, "child");
  auto* grandchild = new Probe(child, RECT{10, 5, 40, 35}, "grandchild");
  // Painted first, and not again before the picture is saved, because a later painting would cover
  // the dots set through the DCs.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  const struct {
    const char* what;
    const mmBaseWin* object;
    POINT dot;
    POINT lands;
    COLORREF colour;
  } cases[] = {
      {"the grandchild's origin", grandchild, {0, 0}, {30, 35}, RGB(0, 128, 0)},
      {"inside the grandchild", grandchild, {4, 2}, {34, 37}, RGB(128, 0, 128)},
      {"the child's origin", child, {0, 0}, {20, 30}, RGB(0, 0, 128)},
  };
  for (const auto& c : cases) {
    HDC dc = GetWinObjectDC(c.object);
    ASSERT_NE(dc, nullptr);
    SetPixel(dc, c.dot.x, c.dot.y, c.colour);
    ReleaseWinObjectDC(c.object, dc);
  }
  HDC plain = GetDC(window_);
  // Starts at a value that cannot pass, so a call that left the point untouched would show.
  POINT origin{7, 7};
  GetWindowOrgEx(plain, &origin);
  ReleaseDC(window_, plain);
  EXPECT_EQ(origin.x, 0) << "the window's origin is back";
  EXPECT_EQ(origin.y, 0);
  const auto png = picturetest::PictureOutputDir("velq-grids") / "objectdc.png";
  ASSERT_TRUE(UserSaveWindowPNG(window_, png.c_str()));
  picturetest::Picture picture(png);
  ASSERT_TRUE(picture.Ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(picture.At(c.lands.x, c.lands.y), c.colour);
    EXPECT_NE(picture.At(c.lands.x + 1, c.lands.y), c.colour);
  }
  EXPECT_EQ(GetWinObjectDC(nullptr), nullptr);
}

TEST_F(WindowObjects, AControlObjectsWindowFollowsItsRectangleInWindowCoordinatesAndGoesWithIt) {
  auto* holder = new Probe(root_, RECT{20, 10, 180, 140}, "holder");
  auto* control = new ControlWin(holder, 5, 6, 50, 20, WS_CHILD | WS_VISIBLE, "STATIC", "text", nullptr, 77,
                                 nullptr, nullptr);
  ASSERT_NE(control->control, nullptr);
  // The holder has no window of its own, so the control's real parent is the tree's window, and
  // its place has to include the holder's corner.
  EXPECT_EQ(GetParent(control->control), window_);
  control->MoveWinTo(POINT{30, 40});
  RECT placed{};
  GetWindowRect(control->control, &placed);
  POINT corner{placed.left, placed.top};
  // GetWindowRect answers in screen coordinates; the expected place is in the window's.
  ScreenToClient(window_, &corner);
  EXPECT_EQ(corner.x, 20 + 30);
  EXPECT_EQ(corner.y, 10 + 40);
  EXPECT_EQ(placed.right - placed.left, 50);
  // Copied out, because the object that holds the handle is deleted next.
  HWND real = control->control;
  DeleteChildObject(control, holder);
  EXPECT_FALSE(IsWindow(real));
  // A control object without a class holds no window.
  ControlWin bare(nullptr, 0, 0, 10, 10, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(bare.control, nullptr);
}

// A subclassed control that answers one message of its own.
class Answering : public SubclassWin {
 public:
  Answering(mmBaseWin* holder, int y, LONG answer)
      : SubclassWin(holder, 5, y, 50, 20, WS_CHILD | WS_VISIBLE, "STATIC", "own text", nullptr, 0, nullptr,
                    nullptr),
        answer_(answer) {}
  LONG HandleMessage(WinMessage* message) override { return message->message == WM_USER + 5 ? answer_ : 0; }

 private:
  LONG answer_;
};

TEST_F(WindowObjects, SubclassedControlsShareOneProcedureThatFindsEachObjectAndPassesTheRestOn) {
  // The count covers the whole process, so a control left over from another test would show here.
  ASSERT_EQ(CountSubclassedWins(), 0);
  auto* first = new Answering(root_, 10, 11);
  auto* second = new Answering(root_, 40, 22);
  ASSERT_NE(first->control, nullptr);
  ASSERT_NE(second->control, nullptr);
  EXPECT_EQ(CountSubclassedWins(), 2);
  EXPECT_EQ(GetWindowLongPtr(first->control, GWLP_WNDPROC), GetWindowLongPtr(second->control, GWLP_WNDPROC));
  EXPECT_NE(first->previousProc, nullptr);
  EXPECT_EQ(SendMessage(first->control, WM_USER + 5, 0, 0), 11);
  EXPECT_EQ(SendMessage(second->control, WM_USER + 5, 0, 0), 22);
  // What the object leaves goes to the control's own procedure.
  char text[32] = {};
  // WM_GETTEXT returns the length without the closing zero: "own text" is 8 characters.
  EXPECT_EQ(SendMessage(second->control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 8);
  EXPECT_STREQ(text, "own text");
  HWND firstWindow = first->control;
  DeleteChildObject(first, root_);
  EXPECT_FALSE(IsWindow(firstWindow));
  EXPECT_EQ(CountSubclassedWins(), 1);
  EXPECT_EQ(SendMessage(second->control, WM_USER + 5, 0, 0), 22) << "the other stays served";
  DeleteChildObject(second, root_);
  EXPECT_EQ(CountSubclassedWins(), 0) << "the map goes with its last control";
  // A control made after the map went gets a new one.
  auto* third = new Answering(root_, 70, 33);
  EXPECT_EQ(SendMessage(third->control, WM_USER + 5, 0, 0), 33);
  DeleteChildObject(third, root_);
  EXPECT_EQ(CountSubclassedWins(), 0);
}

TEST_F(WindowObjects, ABitmapObjectDrawsItsBitmapInsideItsRectangleWithCyanLeftTransparent) {
  // 6 x 2: red, cyan, green, then three blue pixels past the object's 3-pixel width.
  const COLORREF key = kBitmapWinKeyColour;
  const COLORREF colours[12] = {
      RGB(255, 0, 0), key, RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255), key,
      RGB(1, 2, 3),   key, RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255)};
  std::vector<BYTE> bits;
  for (const COLORREF c : colours) {
    // A 32-bit pixel lies in memory as blue, green, red and a spare byte, the reverse of the order
    // in RGB().
    bits.push_back(GetBValue(c));
    bits.push_back(GetGValue(c));
    bits.push_back(GetRValue(c));
    bits.push_back(0);
  }
  HBITMAP picture = CreateBitmap(6, 2, 1, 32, bits.data());
  ASSERT_NE(picture, nullptr);
  auto* holder = new Probe(root_, RECT{20, 30, 120, 130}, "holder");
  auto* face = new BitmapWin(holder, RECT{10, 5, 13, 7}, 0, picture);
  WinMessage hit{0, 0, WM_NCHITTEST, window_};
  EXPECT_EQ(face->HandleMessage(&hit), 1);
  WinMessage other{0, 0, WM_USER, window_};
  EXPECT_EQ(face->HandleMessage(&other), 0);
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  const auto png = picturetest::PictureOutputDir("velq-grids") / "bitmapwin.png";
  ASSERT_TRUE(UserSaveWindowPNG(window_, png.c_str()));
  picturetest::Picture shot(png);
  ASSERT_TRUE(shot.Ok());
  // One pixel left of and above the bitmap object, which starts at (20 + 10, 30 + 5) = (30, 35).
  // The holder paints nothing, so this is also the colour expected under the transparent pixels.
  const COLORREF under = shot.At(29, 34);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      // The fourth column lies past the object's width and has to show the background, not the
      // bitmap's blue. Inside, (1, 1) is entry 7, the almost black RGB(1, 2, 3), which must be
      // drawn as it is.
      const COLORREF drawn = x < 3 ? colours[y * 6 + x] : under;
      EXPECT_EQ(shot.At(30 + x, 35 + y), drawn == key ? under : drawn) << x << "," << y;
    }
  DeleteChildObject(holder, root_);
  // The bitmap belongs to the test and is deleted after the object that draws it.
  DeleteObject(picture);
}

}  // namespace
