// The small window objects in a headless window: a bitmap object loaded by id (the same id again
// loads nothing, a given rectangle keeps its size), the rounded rectangle's corners and fill, the
// button face's pressed state under a held left button, and painting one object at once; the
// latching button's releases, the bitmap face's two states, the objects owning a GDI object or two
// objects of their own, the size box between scroll bars, and the mouse and key tests.
#include <gtest/gtest.h>

#include "gdi.h"
#include "kernel.h"
#include "testing/picturecompare.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/smallwinobjects.h"
#include "winmgr/grids/winobjecthelpers.h"
#include "winmgr/menus/statusbar_ids.h"
#include "winmgr/program/programglobals.h"

namespace {

// A root that fills itself white, so that a painted object shows on a known ground.
class WhiteRoot : public RootWin {
 public:
  explicit WhiteRoot(HWND hwnd) : RootWin(hwnd) {}
  void DrawWin(HDC dc) override {
    // The device context starts at the object's own corner, so the area is the size of rect moved
    // to 0, 0.
    const RECT own{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    FillRect(dc, &own, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
};

// The root is made while CreateWindow is still running, so SetUp can fetch it as soon as that
// returns. On WM_DESTROY the root is deleted and the pointer cleared before the message is routed
// on; otherwise the routing, and the messages that follow, would reach a deleted object.
LRESULT CALLBACK SmallObjectsProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetRootWin(hwnd, new WhiteRoot(hwnd));
    return 0;
  }
  if (message == WM_DESTROY) {
    delete GetRootWin(hwnd);
    SetRootWin(hwnd, nullptr);
  }
  return RouteToRootWin(hwnd, message, wParam, lParam);
}

class SmallWinObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramInstance = GetModuleHandle(nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = SmallObjectsProc;
    wc.cbWndExtra = kRootWinBytes;
    wc.lpszClassName = "SmallWinObjectsTest";
    // Runs for every test of the fixture. If the class is already registered this call fails, and
    // the window is then made from the class that is there.
    RegisterClass(&wc);
    // A popup without caption or border has its client area at the window's corner, so a point in
    // the root's coordinates is the same point in the saved picture.
    window_ = CreateWindow("SmallWinObjectsTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    root_ = GetRootWin(window_);
    UserPumpUntilIdle();
  }
  // Destroying the window sends WM_DESTROY, and the window procedure deletes the root there, so
  // root_ must not be used afterwards.
  void TearDown() override { DestroyWindow(window_); }
  // Saves the window as a picture file and reads it back. A failed save is recorded without ending
  // the test, so a caller should look at Ok() before it reads pixels.
  picturetest::Picture Shot(const char* name) {
    const auto png = picturetest::PictureOutputDir("velq-smallwin") / name;
    EXPECT_TRUE(UserSaveWindowPNG(window_, png.c_str()));
    return picturetest::Picture(png);
  }
  HWND window_ = nullptr;
  mmBaseWin* root_ = nullptr;
};

// The structure starts as zeros, so a handle that GetObject does not accept gives a size of 0 by
// 0.
BITMAP SizeOf(HBITMAP bitmap) {
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  return info;
}

TEST_F(SmallWinObjects, ABitmapObjectLoadsByIdOnceAndGrowsOnlyWhenMadeWithoutWidth) {
  // The rectangle has a corner but no extent, which asks the object to take the bitmap's own size.
  auto* grown = ConstructBitmapWin(root_, RECT{10, 10, 10, 10}, IDB_STATUS_BOLD, kBitmapFromProgram);
  ASSERT_NE(grown->bitmap, nullptr) << "the program's bitmap is loaded";
  const BITMAP bold = SizeOf(grown->bitmap);
  EXPECT_EQ(grown->rect.right - grown->rect.left, bold.bmWidth);
  EXPECT_EQ(grown->rect.bottom - grown->rect.top, bold.bmHeight);
  // The same id again: 1, and the very bitmap stays (nothing loaded).
  HBITMAP shown = grown->bitmap;
  EXPECT_TRUE(SetBitmapWinImage(IDB_STATUS_BOLD, grown));
  EXPECT_EQ(grown->bitmap, shown);
  // An id with no bitmap: 0, the old one and its id stay, and the rectangle does not move.
  const RECT before = grown->rect;
  EXPECT_FALSE(SetBitmapWinImage(4321, grown));
  EXPECT_EQ(grown->bitmap, shown);
  EXPECT_EQ(grown->bitmapId, IDB_STATUS_BOLD);
  EXPECT_TRUE(EqualRect(&grown->rect, &before));

  // A rectangle given keeps its size through a change of bitmap, here to a system bitmap.
  auto* kept = ConstructBitmapWin(root_, RECT{50, 10, 58, 18}, IDB_STATUS_ITALIC, kBitmapFromProgram);
  ASSERT_NE(kept->bitmap, nullptr);
  // The source decides where the next id is looked up, so it is changed before the image is set;
  // with 0 the OBM id is found among the system's bitmaps.
  kept->bitmapSource = 0;
  EXPECT_TRUE(SetBitmapWinImage(OBM_CHECKBOXES, kept));
  EXPECT_EQ(kept->bitmapId, OBM_CHECKBOXES);
  // The new bitmap is wider than the 8 pixel rectangle, so a rectangle that grew with its bitmap
  // would be noticed below.
  EXPECT_GT(SizeOf(kept->bitmap).bmWidth, 8);
  const RECT same{50, 10, 58, 18};
  EXPECT_TRUE(EqualRect(&kept->rect, &same));
  DeleteChildObject(kept, root_);
  DeleteChildObject(grown, root_);
}

TEST_F(SmallWinObjects, ARoundedRectangleTakesItsCornersFromItsLargerSideWhenNoneAreGiven) {
  struct Case {
    RECT rect;
    // Null lets the shape work out its corner; otherwise both values are taken as they are.
    const SIZE* corner;
    WORD width, height;
  };
  const SIZE given{4, 9};
  const Case cases[] = {
      {{0, 0, 10, 40}, nullptr, 7, 7},                                 // (40 + 3) / 6
      {{0, 0, 40, 10}, nullptr, 7, 7}, {{5, 5, 8, 7}, nullptr, 1, 1},  // (3 + 3) / 6
      {{0, 0, 2, 2}, nullptr, 0, 0},   {{0, 0, 10, 40}, &given, 4, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rect.right - c.rect.left) + "x" +
                 std::to_string(c.rect.bottom - c.rect.top));
    // The shape has no parent and is not painted: the corner is already settled in the
    // constructor. The division drops the rest, so a side of 40 gives 43 / 6 = 7 and a side of 2
    // gives 5 / 6 = 0, a square corner.
    RoundRectWin shape(nullptr, c.rect, c.corner, RGB(0, 0, 255));
    EXPECT_EQ(shape.cornerWidth, c.width);
    EXPECT_EQ(shape.cornerHeight, c.height);
  }
}

TEST_F(SmallWinObjects, ARoundedRectangleFillsItsAreaWithoutAnOutlineAndLeavesItsCornersOut) {
  // The larger side is 60, so the corner is 63 / 6 = 10 pixels, enough to leave the pixel at 20,
  // 20 outside the shape.
  auto* shape = new RoundRectWin(root_, RECT{20, 20, 80, 60}, nullptr, RGB(0, 128, 0));
  (void)shape;
  // RDW_UPDATENOW paints before the call returns, so the picture taken next shows the shape
  // without the queue being run.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  const auto shot = Shot("roundrect.png");
  ASSERT_TRUE(shot.Ok());
  EXPECT_EQ(shot.At(50, 40), RGB(0, 128, 0)) << "filled";
  // One pixel below the top edge and away from the corners, where an outline would show if the pen
  // were drawn.
  EXPECT_EQ(shot.At(50, 21), RGB(0, 128, 0)) << "no outline of another colour on the edge";
  EXPECT_EQ(shot.At(20, 20), RGB(255, 255, 255)) << "the corner is rounded off";
  EXPECT_EQ(shot.At(85, 40), RGB(255, 255, 255)) << "nothing outside";
}

TEST_F(SmallWinObjects, AButtonFaceIsPressedWhileTheHeldButtonIsOverItAndPaintsAtOnce) {
  auto* button = new ButtonWin(root_, RECT{10, 10, 50, 30}, CreateSolidBrush(RGB(1, 2, 3)), 0);
  // The steps run in order on one button, so each starts from the state the one before left. The
  // button is 40 by 20 pixels, which makes 39, 19 the last point inside. Once the left button is
  // held the answer is 1 inside and outside alike; only the drawn state tells them apart.
  struct Step {
    WPARAM keys;
    POINT at;  // in the button's own coordinates
    LONG answer;
    WORD drawn;
  };
  const Step steps[] = {
      {0, {5, 5}, 0, 0},            // no button held: not handled
      {MK_LBUTTON, {5, 5}, 1, 1},   // held inside: pressed
      {MK_LBUTTON, {6, 6}, 1, 1},   // still inside
      {MK_LBUTTON, {60, 5}, 1, 0},  // outside: back at rest
      {MK_LBUTTON, {-1, 5}, 1, 0},
      {MK_LBUTTON, {39, 19}, 1, 1},  // the last pixel inside
      {MK_LBUTTON, {40, 19}, 1, 0},  // the right edge is outside
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.at.x) + "," + std::to_string(s.at.y));
    // The point is packed into two 16-bit halves, so -1 travels as FFFF and has to count as
    // outside. The fields go point, keys, message, window.
    WinMessage move{MAKELPARAM(s.at.x, s.at.y), s.keys, WM_MOUSEMOVE, window_};
    EXPECT_EQ(button->OnMouseMove(&move), s.answer);
    EXPECT_EQ(button->drawnState, s.drawn);
  }
  DeleteChildObject(button, root_);
}

// Paints a colour chosen after the window was painted, so that only a paint done now shows it.
class Swatch : public ChildWin {
 public:
  using ChildWin::ChildWin;
  void DrawWin(HDC dc) override {
    // Made and deleted within each paint, so a colour set between two paints is used by the next
    // one.
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT own{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    FillRect(dc, &own, brush);
    DeleteObject(brush);
  }
  COLORREF colour = RGB(255, 0, 0);
};

TEST_F(SmallWinObjects, PaintingNowDrawsTheObjectAndItsChildrenWithoutAPaintMessage) {
  auto* holder = new Swatch(root_, RECT{30, 20, 130, 100}, 0);
  // A child's rectangle is relative to its parent: 10, 10 inside the holder at 30, 20 is 40, 30 in
  // the window. The point 45, 35 therefore lies in the inner object and 35, 25 in the holder
  // alone.
  auto* inner = new Swatch(holder, RECT{10, 10, 30, 30}, 0);
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // The red paint above has left nothing waiting, and setting a colour invalidates nothing. The
  // new colours can reach the window only through PaintWinNow.
  holder->colour = RGB(0, 0, 200);
  inner->colour = RGB(0, 200, 0);
  PaintWinNow(holder);
  EXPECT_FALSE(GetUpdateRect(window_, nullptr, FALSE)) << "nothing left for a paint message";
  const auto shot = Shot("paintnow.png");
  ASSERT_TRUE(shot.Ok());
  EXPECT_EQ(shot.At(35, 25), RGB(0, 0, 200)) << "the object at its place in the window";
  EXPECT_EQ(shot.At(45, 35), RGB(0, 200, 0)) << "its child, moved by the object's corner";
  EXPECT_EQ(shot.At(25, 25), RGB(255, 255, 255)) << "nothing outside it";
  // The window's origin is put back: a later paint draws in the same places.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  const auto again = Shot("paintnow-again.png");
  EXPECT_EQ(again.At(35, 25), RGB(0, 0, 200));
  // One pixel left of the holder: an origin left shifted by the earlier paint would put colour
  // here or miss the points inside.
  EXPECT_EQ(again.At(29, 25), RGB(255, 255, 255));
  DeleteChildObject(holder, root_);
}

// A bitmap of two halves, left red and right blue (or one colour when narrow).
HBITMAP TwoColourBitmap(HDC like, int width, int height, bool halves) {
  // Made to match the given context and not the memory one, because a new memory context holds a
  // one-colour bitmap and a bitmap made to match it would have no colours. The caller gets the
  // bitmap and has to delete it.
  HBITMAP bitmap = CreateCompatibleBitmap(like, width, height);
  HDC memory = CreateCompatibleDC(like);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const RECT left{0, 0, halves ? width / 2 : width, height};
  FillRect(memory, &left, red);
  if (halves) {
    const RECT right{width / 2, 0, width, height};
    FillRect(memory, &right, blue);
  }
  DeleteObject(red);
  DeleteObject(blue);
  // The bitmap has to leave the memory context before that is deleted, as a bitmap can be selected
  // into only one context at a time and the face will need it.
  SelectObject(memory, previous);
  DeleteDC(memory);
  return bitmap;
}

TEST_F(SmallWinObjects, ABitmapFaceShowsTheHalfOfItsStateOrTheWholeBitmapMovedWhilePressed) {
  struct Case {
    const char* name;
    int bitmapWidth;
    bool halves;
    WORD pressed;
    // An x of 0 means that no red point is checked, as when the blue half fills the whole face.
    POINT red;    // a point that shows red
    POINT other;  // and one that shows `otherColour`
    COLORREF otherColour;
  };
  // The object stands at (20, 20) and is 20 by 10 pixels.
  const Case cases[] = {
      {"twice as wide, up", 40, true, 0, {25, 25}, {25, 25}, RGB(255, 0, 0)},
      {"twice as wide, down", 40, true, 1, {0, 0}, {25, 25}, RGB(0, 0, 255)},
      {"narrower, up", 12, false, 0, {20, 20}, {33, 25}, RGB(255, 255, 255)},
      {"narrower, down", 12, false, 1, {22, 22}, {21, 21}, RGB(255, 255, 255)},
  };
  HDC screen = GetDC(window_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP picture = TwoColourBitmap(screen, c.bitmapWidth, 10, c.halves);
    auto* face = new FaceBitmapWin(root_, RECT{20, 20, 40, 30}, picture);
    // Set directly, without a mouse message, so that only the painting is tried here.
    face->pressed = c.pressed;
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const auto shot = Shot("bitmapface.png");
    ASSERT_TRUE(shot.Ok());
    if (c.red.x != 0) {
      EXPECT_EQ(shot.At(c.red.x, c.red.y), RGB(255, 0, 0));
    }
    EXPECT_EQ(shot.At(c.other.x, c.other.y), c.otherColour);
    DeleteChildObject(face, root_);
    // The face does not own the bitmap it shows; the test deletes it, and only once the face is
    // gone.
    DeleteObject(picture);
  }
  ReleaseDC(window_, screen);
}

TEST_F(SmallWinObjects, ABitmapFacePressedWithTheLeftButtonTakesTheMouseAndShowsDown) {
  auto* face = new FaceBitmapWin(root_, RECT{20, 20, 40, 30}, nullptr);
  WinMessage right{MAKELPARAM(5, 5), MK_RBUTTON, WM_RBUTTONDOWN, window_};
  // The right button gets the answer 0 and changes nothing, so the face is still up when the left
  // button follows.
  EXPECT_EQ(PressBitmapWin(&right, face), 0);
  EXPECT_EQ(face->pressed, 0);
  WinMessage left{MAKELPARAM(5, 5), MK_LBUTTON, WM_LBUTTONDOWN, window_};
  EXPECT_EQ(PressBitmapWin(&left, face), 1);
  EXPECT_EQ(face->pressed, 1);
  EXPECT_EQ(GetMouseCaptureObject(), face);
  // The capture is given up before the face is deleted, or it would go on naming an object that no
  // longer exists.
  ReleaseMouseCapture();
  DeleteChildObject(face, root_);
}

TEST_F(SmallWinObjects, ALatchingButtonPostsItsCommandOnEachReleaseDownAfterTheFirstUpAfterTheSecond) {
  struct Case {
    const char* name;
    WORD kind;
    // The state at rest after the first and after the second press and release. The latching
    // button alternates between latched and up; the plain one comes back up each time.
    WORD restAfter[2];
  };
  const Case cases[] = {{"latching", kButtonWinLatching, {kButtonWinLatched, kButtonWinUp}},
                        {"plain", 0, {kButtonWinUp, kButtonWinUp}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* button = new ButtonWin(root_, RECT{10, 10, 50, 30}, nullptr, kButtonWinUp);
    button->buttonKind = c.kind;
    button->commandId = 4711;
    // A release the button never saw pressed fires nothing.
    WinMessage up{MAKELPARAM(5, 5), 0, WM_LBUTTONUP, window_};
    // The button is told of a release with no press before it. It answers 0, and the same message
    // is used again below, where a press makes it count.
    EXPECT_EQ(button->OnMouseUp(&up), 0);
    // Both rounds use the same button, so the second press starts from the state the first release
    // left. That is what brings the latched button up again.
    for (WORD restAfter : c.restAfter) {
      WinMessage down{MAKELPARAM(5, 5), MK_LBUTTON, WM_LBUTTONDOWN, window_};
      EXPECT_EQ(button->OnMouseDown(&down), 1);
      EXPECT_EQ(GetMouseCaptureObject(), button);
      EXPECT_EQ(button->OnMouseUp(&up), 1);
      EXPECT_EQ(GetMouseCaptureObject(), nullptr) << "the capture is given back";
      EXPECT_EQ(button->restState, restAfter);
      EXPECT_EQ(button->drawnState, restAfter);
      MSG posted{};
      // The command is posted, not sent, so it waits in the queue. Taking it out here makes sure
      // the second round finds a command of its own.
      ASSERT_TRUE(PeekMessage(&posted, window_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
      EXPECT_EQ(posted.wParam, 4711u);
      EXPECT_EQ(posted.lParam, 0);
    }
    DeleteChildObject(button, root_);
  }
}

TEST_F(SmallWinObjects, AnObjectOwningAGdiObjectDeletesItAndOnlyIt) {
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  auto* owner = new GdiObjectWin(root_, RECT{}, brush);
  // GetObjectType gives 0 for a handle that is no longer an object. Seeing another value first
  // shows that the deletion of the owner made the difference.
  ASSERT_NE(GetObjectType(brush), 0u);
  DeleteChildObject(owner, root_);
  EXPECT_EQ(GetObjectType(brush), 0u) << "deleted with its object";
  // An owner without a GDI object must also come apart without trouble.
  auto* empty = new GdiObjectWin(root_, RECT{}, nullptr);
  DeleteChildObject(empty, root_);
}

// Counts its deletions.
int g_ownedDeleted = 0;
class OwnedPart : public CObject {
 public:
  // The destructor overrides a virtual one, so a deletion through a CObject pointer is counted
  // too.
  ~OwnedPart() override { ++g_ownedDeleted; }
};

TEST_F(SmallWinObjects, AHeaderPaneDeletesOnlyTheOwnedObjectsItMade) {
  struct Case {
    const char* name;
    bool first;
    bool second;
    int deleted;
  };
  const Case cases[] = {{"none made", false, false, 0},
                        {"the first", true, false, 1},
                        {"the second", false, true, 1},
                        {"both", true, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter is global and would otherwise carry the deletions of one case into the next.
    g_ownedDeleted = 0;
    // The pane has no grid, so it is deleted directly and not through a parent. A slot that is not
    // filled below must count as empty, or the case with none made would fail.
    auto* pane = new GridPane(nullptr, RECT{});
    if (c.first) pane->ownedObjects[0] = new OwnedPart;
    if (c.second) pane->ownedObjects[1] = new OwnedPart;
    delete pane;
    EXPECT_EQ(g_ownedDeleted, c.deleted);
  }
}

TEST(WinObjectHelpers, MouseMessagesAndHeldButtonsAreTestedPerButton) {
  struct Case {
    UINT message;
    WPARAM keys;
    bool left, right, middle;
    bool leftHeld, rightHeld, middleHeld;
  };
  // Two separate questions are asked of each message: whose button the message is about, and which
  // buttons its keys say are down. A left release belongs to the left button though nothing is
  // held, a right press can come with the left button held as well, and a mouse move belongs to no
  // button even while the middle one is down.
  const Case cases[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, true, false, false, true, false, false},
      {WM_LBUTTONUP, 0, true, false, false, false, false, false},
      {WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, true, false, false, true, false, false},
      {WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, false, true, false, true, true, false},
      {WM_RBUTTONDBLCLK, MK_RBUTTON, false, true, false, false, true, false},
      {WM_MBUTTONUP, MK_MBUTTON, false, false, true, false, false, true},
      {WM_MOUSEMOVE, MK_MBUTTON, false, false, false, false, false, true},
      {WM_KEYDOWN, 0, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const WinMessage message{0, c.keys, c.message, nullptr};
    // The helpers return BOOL, where any value but 0 means true, so the answer is turned into a
    // bool before it is compared.
    EXPECT_EQ(IsMouseMessageOfButton(kLeftButton, message) != FALSE, c.left);
    EXPECT_EQ(IsMouseMessageOfButton(kRightButton, message) != FALSE, c.right);
    EXPECT_EQ(IsMouseMessageOfButton(kMiddleButton, message) != FALSE, c.middle);
    EXPECT_EQ(IsButtonHeld(kLeftButton, message) != FALSE, c.leftHeld);
    EXPECT_EQ(IsButtonHeld(kRightButton, message) != FALSE, c.rightHeld);
    EXPECT_EQ(IsButtonHeld(kMiddleButton, message) != FALSE, c.middleHeld);
    // A number that names none of the three buttons matches no message.
    EXPECT_FALSE(IsMouseMessageOfButton(4, message));
  }
}

TEST(WinObjectHelpers, ClearingFlagsLeavesTheOtherBits) {
  ChildWin object(nullptr, RECT{}, 0);
  object.flags = 0x1003;
  object.flags2 = 0x00F0;
  // The first mask is for flags2 and the second for flags, the reverse of the order they are set
  // in above. Taking 0010 from 00F0 leaves 00E0, and taking 0001 from 1003 leaves 1002.
  ClearWinFlags(0x0010, 0x0001, &object);
  EXPECT_EQ(object.flags, 0x1002);
  EXPECT_EQ(object.flags2, 0x00E0);
}

TEST_F(SmallWinObjects, CtrlTabIsTabWithCtrlDown) {
  // Injected keys go to the window with the focus, so the test's window takes it first.
  SetFocus(window_);
  EXPECT_FALSE(IsCtrlTab(VK_TAB));
  // The key state follows the keys as their messages are taken.
  UserInjectKey(VK_CONTROL, true);
  UserPumpUntilIdle();
  EXPECT_TRUE(IsCtrlTab(VK_TAB));
  EXPECT_FALSE(IsCtrlTab(VK_RETURN));
  // The release is injected and pumped as well, which also keeps Ctrl from still being down for a
  // later test.
  UserInjectKey(VK_CONTROL, false);
  UserPumpUntilIdle();
  EXPECT_FALSE(IsCtrlTab(VK_TAB));
}

// The size box where a grid's two scroll bars meet.
class SizeBox : public ChildWin {
 public:
  using ChildWin::ChildWin;
  void DrawWin(HDC dc) override { PaintGrayBox(dc, this); }
};

TEST_F(SmallWinObjects, TheSizeBoxFillsItsAreaGrey) {
  // The box is 16 by 16 pixels, so 100, 60 and 115, 75 are its first and last pixels. The right
  // edge at 116 is already outside and keeps the root's white.
  auto* box = new SizeBox(root_, RECT{100, 60, 116, 76}, 0);
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  const auto shot = Shot("sizebox.png");
  ASSERT_TRUE(shot.Ok());
  EXPECT_EQ(shot.At(100, 60), RGB(128, 128, 128));
  EXPECT_EQ(shot.At(115, 75), RGB(128, 128, 128));
  EXPECT_EQ(shot.At(116, 75), RGB(255, 255, 255)) << "nothing outside it";
  DeleteChildObject(box, root_);
}

}  // namespace
