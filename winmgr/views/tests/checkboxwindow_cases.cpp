// The check box and picture field windows in a view's pane, made from their creation records: the
// space bar on a radio button and on a check box, a press released outside the box, a small box
// drawn with lines (against a small reference picture), two quick clicks on a picture, Clear with
// nothing drawn, and strokes recorded into the metafile as they were drawn. The pane's keys and
// commands are noted by a spy put before its procedure.
#include <gtest/gtest.h>

#include <vector>

#include "gdi.h"
#include "testing/picturecompare.h"
#include "user/input.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/checkboxwindow.h"
#include "winmgr/views/picturewindow.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using reporttest::ReportWindow;
using reporttest::TestObject;

// The picture window's pixels.
constexpr std::size_t kArea = std::size_t{120} * 80;

// What the pane was sent while the spy was on.
std::vector<std::pair<UINT, WPARAM>> g_seen;
WNDPROC g_paneProc = nullptr;
LRESULT CALLBACK PaneSpy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR || (message == WM_COMMAND && LOWORD(wParam) == kCheckBoxChangedCommand))
    g_seen.emplace_back(message, message == WM_COMMAND ? LOWORD(wParam) : wParam);
  return CallWindowProc(g_paneProc, window, message, wParam, lParam);
}

class FieldWindows : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    ASSERT_TRUE(OpenPeople(3));
    pane_ = GetViewPane(child_);
    MoveWindow(pane_, 0, 0, 300, 200, TRUE);
    UserPumpUntilIdle();
    g_seen.clear();
    g_paneProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(pane_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaneSpy)));
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
    if (pane_ && g_paneProc) SetWindowLongPtr(pane_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_paneProc));
    UserSetFakeClock(false);
    ReportWindow::TearDown();
  }

  // A check box window over the pane's pixels (20, 20) to (60, 50) whose box is the pixels given
  // (in the pane), of the kind, for the object (none: no object).
  void MakeCheckBox(const RECT& boxPixels, bool checkBox, bool checked, ViewObjectEntry* object = nullptr) {
    SetCurrentView(child_);
    RECT box = boxPixels;
    if (CurrentViewDC) DPtoLP(CurrentViewDC, reinterpret_cast<POINT*>(&box), 2);
    CheckBoxCreation record{static_cast<SHORT>(box.left),
                            static_cast<SHORT>(box.top),
                            static_cast<SHORT>(box.right),
                            static_cast<SHORT>(box.bottom),
                            1,
                            static_cast<SHORT>(checked ? 1 : 0),
                            static_cast<SHORT>(checkBox ? 1 : 0),
                            RGB(0, 0, 0xC0),
                            object};
    window_ = CreateWindow("FSChk", "", WS_CHILD | WS_VISIBLE, 20, 20, 40, 30, pane_, nullptr,
                           ProgramInstance, &record);
    ASSERT_NE(window_, nullptr);
    UserPumpUntilIdle();
  }
  void MakePicture() {
    window_ = CreateWindow("FSPict", "", WS_CHILD | WS_VISIBLE, 20, 20, 120, 80, pane_, nullptr,
                           ProgramInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    UserPumpUntilIdle();
  }
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(window_, &p);
    return p;
  }
  void Press(int x, int y) {
    const POINT p = Screen(x, y);
    UserInjectMouse(p.x, p.y, kMouseMove);
    UserInjectMouse(p.x, p.y, kMouseLeftDown);
    UserPumpUntilIdle();
  }
  void MoveTo(int x, int y) {
    const POINT p = Screen(x, y);
    UserInjectMouse(p.x, p.y, kMouseMove);
    UserPumpUntilIdle();
  }
  void Release(int x, int y) {
    const POINT p = Screen(x, y);
    UserInjectMouse(p.x, p.y, kMouseLeftUp);
    UserPumpUntilIdle();
  }
  LONG_PTR Checked() { return CheckBoxWord(window_, kCheckChecked); }

  HWND pane_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(FieldWindows, SpaceOnARadioButtonChecksItAndMovesOnAsTab) {
  MakeCheckBox(RECT{22, 22, 35, 35}, false, false);
  ASSERT_EQ(GetFocus(), window_);
  UserInjectChar(' ');
  UserPumpUntilIdle();
  EXPECT_EQ(Checked(), 1);
  EXPECT_EQ(g_seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_CHAR, 9}}));
}

TEST_F(FieldWindows, SpaceOnACheckBoxOnlyTogglesIt) {
  MakeCheckBox(RECT{22, 22, 35, 35}, true, false);
  UserInjectChar(' ');
  UserPumpUntilIdle();
  EXPECT_EQ(Checked(), 1);
  UserInjectChar(' ');
  UserPumpUntilIdle();
  EXPECT_EQ(Checked(), 0);
  EXPECT_TRUE(g_seen.empty());
  UserInjectChar('\t');
  UserPumpUntilIdle();
  EXPECT_EQ(g_seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_CHAR, 9}})) << "Tab goes to the view";
}

TEST_F(FieldWindows, APressReleasedOutsideTheBoxChangesNothingButStillReports3404) {
  MakeCheckBox(RECT{22, 22, 35, 35}, true, false);
  Press(6, 6);
  MoveTo(35, 25);
  Release(35, 25);
  EXPECT_EQ(Checked(), 0);
  EXPECT_EQ(g_seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, kCheckBoxChangedCommand}}));
  g_seen.clear();
  Press(6, 6);
  Release(6, 6);
  EXPECT_EQ(Checked(), 1) << "released on the box, it toggles";
  EXPECT_EQ(g_seen.size(), 1U);
}

TEST_F(FieldWindows, ABoxSmallerThanTheTextIsDrawnWithLinesAtItsSmallerSide) {
  // An object of six by eight pixels: below the text height and below a bitmap cell.
  TestObject small;
  small.bounds = LongRect{0, 0, 6 * 240, 8 * 240};
  ViewObjectEntry entry{};
  entry.handler = &reporttest::TestObjectHandler;
  entry.data = &small;
  SetCurrentView(child_);
  LongSize size{};
  const LongRect bounds = GetObjectBounds(&entry);
  EXPECT_TRUE(UseVectorCheckBox(&size, &bounds));
  EXPECT_EQ(size.cx, bounds.right - bounds.left);
  EXPECT_EQ(size.cy, size.cx);
  MakeCheckBox(RECT{24, 24, 30, 32}, true, true, &entry);
  const auto made = picturetest::PictureOutputDir("velq-fieldwindows") / "small-checkbox.png";
  ASSERT_TRUE(UserSaveWindowPNG(window_, made.c_str()));
  picturetest::ExpectSamePixels(made, picturetest::ReferenceDir("winmgr/views/tests/data", "fieldwindows"),
                                "small-checkbox.png");
  DestroyWindow(window_);
  window_ = nullptr;
}

TEST_F(FieldWindows, ABoxWithoutAnObjectTakesTheBitmapMark) {
  SetCurrentView(child_);
  LongSize size{};
  EXPECT_FALSE(UseVectorCheckBox(&size, nullptr));
  EXPECT_GT(size.cx, 0);
  MakeCheckBox(RECT{22, 22, 35, 35}, true, true);
  const auto made = picturetest::PictureOutputDir("velq-fieldwindows") / "bitmap-checkbox.png";
  ASSERT_TRUE(UserSaveWindowPNG(window_, made.c_str()));
  picturetest::ExpectSamePixels(made, picturetest::ReferenceDir("winmgr/views/tests/data", "fieldwindows"),
                                "bitmap-checkbox.png");
}

TEST_F(FieldWindows, TwoClicksWithinTheDoubleClickTimePostOneSpace) {
  UserSetFakeClock(true);
  MakePicture();
  Press(30, 30);
  Release(30, 30);
  UserAdvanceClock(100);
  Press(30, 30);
  Release(30, 30);
  UserPumpUntilIdle();
  EXPECT_EQ(g_seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_CHAR, ' '}}));
}

TEST_F(FieldWindows, ClearWithNothingDrawnLeavesTheRecording) {
  MakePicture();
  const LONG_PTR recording = GetWindowLongPtr(window_, kPictureMetafileSlot);
  ASSERT_NE(recording, 0);
  EXPECT_EQ(SendMessage(window_, WM_CLEAR, 0, 0), 1);
  EXPECT_EQ(GetWindowLongPtr(window_, kPictureMetafileSlot), recording);
  EXPECT_EQ(GetWindowLongPtr(window_, kPictureStateSlot) & kPictureDrawnOn, 0);
}

// The window paints nothing of its own: what the pane shows under it is left out of the comparison.
TEST_F(FieldWindows, ThreeStrokesAreRecordedAsTheyWereDrawn) {
  MakePicture();
  std::vector<bool> before(kArea);
  HDC under = GetDC(window_);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) before[y * 120 + x] = GetPixel(under, x, y) != RGB(0xFF, 0xFF, 0xFF);
  ReleaseDC(window_, under);
  const POINT strokes[3][3] = {
      {{10, 10}, {60, 15}, {100, 60}}, {{20, 70}, {40, 20}, {45, 75}}, {{110, 5}, {70, 40}, {5, 40}}};
  for (const auto& stroke : strokes) {
    Press(stroke[0].x, stroke[0].y);
    MoveTo(stroke[1].x, stroke[1].y);
    MoveTo(stroke[2].x, stroke[2].y);
    Release(stroke[2].x, stroke[2].y);
  }
  EXPECT_NE(GetWindowLongPtr(window_, kPictureStateSlot) & kPictureDrawnOn, 0);
  // What shows in the window, black where a stroke went.
  HDC dc = GetDC(window_);
  std::vector<bool> shown(kArea);
  int black = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      if ((shown[y * 120 + x] = GetPixel(dc, x, y) == RGB(0, 0, 0)) && !before[y * 120 + x]) ++black;
  ReleaseDC(window_, dc);
  EXPECT_GT(black, 200);
  // The recording closed, as the picture object takes it, and played into a white bitmap.
  auto recording = reinterpret_cast<HDC>(GetWindowLongPtr(window_, kPictureMetafileSlot));
  SetWindowLongPtr(window_, kPictureMetafileSlot, 0);
  HMETAFILE picture = CloseMetaFile(recording);
  ASSERT_NE(picture, nullptr);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 80);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  PatBlt(memory, 0, 0, 120, 80, WHITENESS);
  PlayMetaFile(memory, picture);
  int differing = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      if (!before[y * 120 + x] && (GetPixel(memory, x, y) == RGB(0, 0, 0)) != shown[y * 120 + x]) ++differing;
  EXPECT_EQ(differing, 0);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  DeleteMetaFile(picture);
}

}  // namespace
